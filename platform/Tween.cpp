/*
 * Builds tweens as closures over their targets and plays them as scheduler routines. The starting
 * value is read when Drive calls begin, not when the tween is made, so a tween in a sequence
 * starts from wherever the earlier steps left the target. Drive then turns elapsed clock time into
 * eased progress, hands it to the setter on each pass, and finishes with a progress of 1. Play for
 * a sequence adds up due times instead of reading the clock after each step.
 */
#include "platform/Tween.h"

#include <algorithm>

namespace platform {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1;
      // At t = 0.5, u is -0.5 and the result is -0.125 + 1 = 0.875.
      return u * u * u + 1;
    }
    case Ease::Default:
      break;
  }
  // At t = 0.5 this gives -0.5 * -1.5 = 0.75.
  return -t * (t - 2);  // out-quad
}

namespace {

float Lerp(float a, float b, float k) { return a + (b - a) * k; }

Color LerpColor(const Color& a, const Color& b, float k) {
  return {Lerp(a.r, b.r, k), Lerp(a.g, b.g, k), Lerp(a.b, b.b, k), Lerp(a.a, b.a, k)};
}

Tween Make(double duration, std::function<std::function<void(float)>()> begin) {
  return Tween{duration < 0 ? 0 : duration, Ease::Default, std::move(begin)};
}

// Waits until the clock reaches `at`: frame by frame, and exactly onto `at` for the last stretch,
// so a manual clock lands on the tween's end instead of a frame past it.
Routine Drive(Scheduler& s, const Tween& tween, double start) {
  auto apply = tween.begin ? tween.begin() : std::function<void(float)>();
  const double end = start + tween.duration;
  while (s.Now() < end) {
    // With a zero duration, end equals start, so once the clock is at start the loop is skipped,
    // this division is not reached, and the setter is called once with full progress.
    if (apply) apply(Evaluate(tween.ease, static_cast<float>((s.Now() - start) / tween.duration)));
    const double left = end - s.Now();
    if (left <= s.FrameStep()) {
      co_await Seconds{left};
    } else {
      co_await NextFrame{};
    }
  }
  if (apply) apply(Evaluate(tween.ease, 1.0f));
}

}  // namespace

Tween TweenFloat(float& value, float to, double duration) {
  return Make(duration, [&value, to] {
    const float from = value;
    return [&value, from, to](float k) { value = Lerp(from, to, k); };
  });
}

Tween MoveTo(ui::Widget& w, ui::Vec2 to, double duration) {
  return Make(duration, [&w, to] {
    const ui::Vec2 from = w.position;
    return [&w, from, to](float k) { w.position = {Lerp(from.x, to.x, k), Lerp(from.y, to.y, k)}; };
  });
}

Tween MoveX(ui::Widget& w, float x, double duration) { return TweenFloat(w.position.x, x, duration); }
Tween MoveY(ui::Widget& w, float y, double duration) { return TweenFloat(w.position.y, y, duration); }
Tween RotateTo(ui::Widget& w, float degrees, double duration) { return TweenFloat(w.rotation, degrees, duration); }

Tween ScaleTo(ui::Widget& w, ui::Vec2 to, double duration) {
  return Make(duration, [&w, to] {
    const ui::Vec2 from = w.scale;
    return [&w, from, to](float k) { w.scale = {Lerp(from.x, to.x, k), Lerp(from.y, to.y, k)}; };
  });
}

Tween Fade(ui::Widget& w, float opacity, double duration) { return TweenFloat(w.opacity, opacity, duration); }

Tween ColorTo(Color& c, Color to, double duration) {
  return Make(duration, [&c, to] {
    const Color from = c;
    return [&c, from, to](float k) { c = LerpColor(from, to, k); };
  });
}

Tween FadeColor(Color& c, float alpha, double duration) { return TweenFloat(c.a, alpha, duration); }

Tween FillTo(ui::Image& image, float fill, double duration) { return TweenFloat(image.fillAmount, fill, duration); }

double Sequence::Duration() const {
  double total = 0;
  for (const auto& step : steps_) {
    if (const auto* t = std::get_if<Tween>(&step)) total += t->duration;
    if (const auto* w = std::get_if<Wait>(&step)) total += std::max(0.0, w->seconds);
  }
  return total;
}

Routine Play(Scheduler& s, Tween tween) {
  // Drive holds the tween by reference, so it has to live in this coroutine's frame until the
  // child has ended.
  const Tween t = std::move(tween);
  co_await Drive(s, t, s.Now());
}

Routine Play(Scheduler& s, Sequence sequence) {
  const Sequence seq = std::move(sequence);
  double at = s.Now();  // when the next step is due
  const auto& steps = seq.Steps();
  for (size_t i = 0; i < steps.size(); ++i) {
    const auto& step = steps[i];
    if (const auto* t = std::get_if<Tween>(&step)) {
      if (s.Now() < at) co_await Seconds{at - s.Now()};
      co_await Drive(s, *t, at);
      // The due time moves by the nominal duration. If a tween due to end at 2.5 is finished at
      // 2.52, the next one still counts from 2.5 and begins with 0.02 seconds already elapsed.
      at += t->duration;
    } else if (const auto* w = std::get_if<Sequence::Wait>(&step)) {
      // A wait does not suspend here; it only moves the due time, so consecutive waits merge into
      // one.
      at += std::max(0.0, w->seconds);
    } else if (const auto* call = std::get_if<Sequence::Call>(&step)) {
      if (s.Now() < at) co_await Seconds{at - s.Now()};
      // The callback may destroy the tween's owner, which stops this routine: touch nothing after.
      if (*call) (*call)();
      // Suspend once, so a stop the callback asked for takes effect before the next step runs.
      if (i + 1 < steps.size()) co_await NextFrame{};
    }
  }
  // Keeps the routine running through an interval at the end of the sequence.
  if (s.Now() < at) co_await Seconds{at - s.Now()};
}

}  // namespace platform
