#pragma once
#include <functional>
#include <memory>

#include "app/FramePacer.h"
#include "app/FrontEnd.h"
#include "game/Game.h"

namespace app {

// The window's loop once the game has started: each step handles the events and runs the game's
// routines, at no more than the game's target rate; the views are built and presented only when
// the frame can differ (FrameGate), and between steps the loop sleeps until the next input, the
// next routine's wake time or the next frame due. It ends when the player closes the
// window (its close button, Ctrl+Q) or `quitAsked` says so, and the game then quits through its
// quit handler: QuitSave, then the five files. Minimising or leaving the window pauses the game,
// coming back resumes it; both save.
void RunWindowLoop(game::Game& game, FrontEnd& front, const std::function<bool()>& quitAsked = {});

class BackgroundWatch;

// The same loop a frame at a time, for a host that calls it back (the browser's animation frame).
class WindowLoop {
 public:
  WindowLoop(game::Game& game, FrontEnd& front);
  ~WindowLoop();
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  // One step: events, the game's routines, and a frame built and presented when FrameGate says
  // so. False once the window is closed or `quitAsked` says so; nothing is drawn then, and
  // Finish ends the game.
  bool Step(const std::function<bool()>& quitAsked = {});
  // When the next step is due with no input, in the game clock's seconds: the next routine's
  // wake time or the next frame due, whichever comes first.
  double NextStep();
  // Waits for the next step: until input comes or NextStep, at most FrameGate::kIdleLook.
  void Sleep();
  // Something on screen moves, so frames are built at the full rate.
  bool Moving() const { return gate_.Moving(); }
  // Quits the game (once): QuitSave and the five files.
  void Finish();

 private:
  game::Game& game_;
  FrontEnd& front_;
  std::unique_ptr<BackgroundWatch> background_;
  FrameGate gate_;
  bool input_ = false;        // events since the last frame built
  bool routinesRan_ = false;  // routines resumed since the last frame built
  bool finished_ = false;
};

}  // namespace app
