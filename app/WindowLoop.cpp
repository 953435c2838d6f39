#include "app/WindowLoop.h"

#include <SDL.h>

#include "app/FramePacer.h"

namespace app {
namespace {

// Window minimised or restored, focus lost or regained: the app goes to the background or comes
// back, and the game saves either way.
class BackgroundWatch {
 public:
  explicit BackgroundWatch(game::Game& g) : game_(g) { SDL_AddEventWatch(&BackgroundWatch::OnEvent, this); }
  ~BackgroundWatch() { SDL_DelEventWatch(&BackgroundWatch::OnEvent, this); }
  BackgroundWatch(const BackgroundWatch&) = delete;
  BackgroundWatch& operator=(const BackgroundWatch&) = delete;

  // After the frame's events: one Pause or Resume per change.
  void Apply() {
    if (wanted_ == background_) return;
    background_ = wanted_;
    if (background_) {
      game_.Pause();
    } else {
      game_.Resume();
    }
  }

 private:
  static int OnEvent(void* self, SDL_Event* e) {
    if (e->type != SDL_WINDOWEVENT) return 0;
    auto& w = *static_cast<BackgroundWatch*>(self);
    switch (e->window.event) {
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_FOCUS_LOST:
        w.wanted_ = true;
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        w.wanted_ = false;
        break;
      default:
        break;
    }
    return 0;
  }

  game::Game& game_;
  bool wanted_ = false;
  bool background_ = false;
};

}  // namespace

void RunWindowLoop(game::Game& g, FrontEnd& front, const std::function<bool()>& quitAsked) {
  BackgroundWatch background(g);
  FramePacer pacer;
  while (front.window.PollEvents() && !(quitAsked && quitAsked())) {
    background.Apply();
    g.Frame();
    front.DrawFrame();
    pacer.SetRate(g.TargetFrameRate());
    pacer.Wait();
  }
  // Closed before the first frame registered the quit handler: everything is loaded, so it saves
  // all the same.
  if (g.TargetFrameRate() == 0) {
    g.QuitSave();
  } else {
    g.Quit();
  }
}

}  // namespace app
