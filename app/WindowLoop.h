#pragma once
#include <functional>
#include <memory>

#include "app/FrontEnd.h"
#include "game/Game.h"

namespace app {

// The window's loop once the game has started: each frame handles the events, runs the game's
// routines and draws, at no more than the game's target rate. It ends when the player closes the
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

  // One frame: events, the game's routines, drawing. False once the window is closed or
  // `quitAsked` says so; nothing is drawn then, and Finish ends the game.
  bool Step(const std::function<bool()>& quitAsked = {});
  // Quits the game (once): QuitSave and the five files.
  void Finish();

 private:
  game::Game& game_;
  FrontEnd& front_;
  std::unique_ptr<BackgroundWatch> background_;
  bool finished_ = false;
};

}  // namespace app
