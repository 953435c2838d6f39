#include "app/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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
  if (front_.window.TakeInput()) input_ = true;
  background_->Apply();
  auto& scheduler = game_.ctx.scheduler;
  const double now = scheduler.Now();
  // Whatever a routine changes may be on screen: the next frame built shows it.
  if (scheduler.NextWake() <= now) routinesRan_ = true;
  game_.Frame();
  if (!gate_.BuildDue(now, input_, routinesRan_)) return true;
  front_.BuildFrame();
  Window& window = front_.window;
  if (gate_.Built(now, input_, window.FrameDigest(), window.MustPresent())) window.Present();
  input_ = routinesRan_ = false;
  return true;
}

double WindowLoop::NextStep() {
  double next = std::min(game_.ctx.scheduler.NextWake(), gate_.NextBuild());
  if (input_ || routinesRan_) next = std::min(next, gate_.EarliestBuild());
  return next;
}

void WindowLoop::Sleep() {
  // A manual clock moves only when told: nothing to wait for.
  if (game_.ctx.manualClock) return;
  const double wait = std::min(NextStep() - game_.ctx.scheduler.Now(), FrameGate::kIdleLook);
  if (wait <= 0) return;
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000)));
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
    loop.Sleep();
  }
  loop.Finish();
}

}  // namespace app
