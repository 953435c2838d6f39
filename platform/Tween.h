#pragma once
#include <functional>
#include <variant>
#include <vector>

#include "platform/Format.h"
#include "platform/Scheduler.h"
#include "platform/ui/Widgets.h"

namespace platform {

enum class Ease { Default, Linear, InCubic, OutCubic };

// Eased progress for t in [0, 1]; the default ease is a gentle out-quad.
float Evaluate(Ease ease, float t);

// One animation: over `duration` seconds it drives a value from where it stands when the tween
// begins to a target. `begin` is called at that moment and returns the setter of eased progress.
struct Tween {
  double duration = 0;
  Ease ease = Ease::Default;
  std::function<std::function<void(float)>()> begin;

  Tween& SetEase(Ease e) {
    ease = e;
    return *this;
  }
};

// The tweens screens use. Every target must outlive the tween; owners stop their tweens first.
Tween TweenFloat(float& value, float to, double duration);
Tween MoveTo(ui::Widget& w, ui::Vec2 to, double duration);
Tween MoveX(ui::Widget& w, float x, double duration);
Tween MoveY(ui::Widget& w, float y, double duration);
Tween RotateTo(ui::Widget& w, float degrees, double duration);
Tween ScaleTo(ui::Widget& w, ui::Vec2 to, double duration);
Tween Fade(ui::Widget& w, float opacity, double duration);
Tween ColorTo(Color& c, Color to, double duration);  // an image's or a text's colour
Tween FadeColor(Color& c, float alpha, double duration);
Tween FillTo(ui::Image& image, float fill, double duration);

// Steps played one after the other on a fixed timeline: each step starts when the previous one
// was due to end, so a late frame never stretches the whole sequence.
class Sequence {
 public:
  struct Wait {
    double seconds;
  };
  using Call = std::function<void()>;
  using Step = std::variant<Tween, Wait, Call>;

  Sequence& Append(Tween t) {
    steps_.emplace_back(std::move(t));
    return *this;
  }
  Sequence& AppendInterval(double seconds) {
    steps_.emplace_back(Wait{seconds});
    return *this;
  }
  Sequence& AppendCallback(Call c) {
    steps_.emplace_back(std::move(c));
    return *this;
  }
  double Duration() const;
  const std::vector<Step>& Steps() const { return steps_; }

 private:
  std::vector<Step> steps_;
};

// The routine that plays one tween or a sequence; `co_await` it inside another routine.
Routine Play(Scheduler& scheduler, Tween tween);
Routine Play(Scheduler& scheduler, Sequence sequence);

// Owns running tweens: killing the owner (or destroying it) stops them where they stand.
// Declare it after the widgets it animates, so it goes first.
class Tweener {
 public:
  explicit Tweener(Scheduler& s) : routines_(s) {}
  RoutineHandle Start(Tween t) { return routines_.Start(Play(GetScheduler(), std::move(t))); }
  RoutineHandle Start(Sequence s) { return routines_.Start(Play(GetScheduler(), std::move(s))); }
  void Kill(RoutineHandle h) { routines_.Stop(h); }
  bool IsPlaying(RoutineHandle h) const { return routines_.GetScheduler().IsRunning(h); }
  void KillAll() { routines_.StopAll(); }
  Scheduler& GetScheduler() const { return routines_.GetScheduler(); }

 private:
  RoutineGroup routines_;
};

}  // namespace platform
