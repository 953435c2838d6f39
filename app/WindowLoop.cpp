#include "app/WindowLoop.h"

#include <SDL.h>

#include "app/FramePacer.h"

namespace app {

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

WindowLoop::WindowLoop(game::Game& g, FrontEnd& front)
    : game_(g), front_(front), background_(std::make_unique<BackgroundWatch>(g)) {}

WindowLoop::~WindowLoop() = default;

bool WindowLoop::Step(const std::function<bool()>& quitAsked) {
  if (finished_ || !front_.window.PollEvents() || (quitAsked && quitAsked())) return false;
  background_->Apply();
  game_.Frame();
  front_.DrawFrame();
  return true;
}

void WindowLoop::Finish() {
  if (finished_) return;
  finished_ = true;
  // Closed before the first frame registered the quit handler: everything is loaded, so it saves
  // all the same.
  if (game_.TargetFrameRate() == 0) {
    game_.QuitSave();
  } else {
    game_.Quit();
  }
}

void RunWindowLoop(game::Game& g, FrontEnd& front, const std::function<bool()>& quitAsked) {
  WindowLoop loop(g, front);
  FramePacer pacer;
  while (loop.Step(quitAsked)) {
    pacer.SetRate(g.TargetFrameRate());
    pacer.Wait();
  }
  loop.Finish();
}

}  // namespace app
