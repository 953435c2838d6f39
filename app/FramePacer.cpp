/*
 * Times the window's loop in two ways: FramePacer turns a rate into a budget and sleeps until the
 * next start, while FrameGate compares clock readings and digests to choose when to build and when
 * to present.
 */
#include "app/FramePacer.h"

#include <limits>
#include <thread>

namespace app {

void FramePacer::SetRate(int framesPerSecond) {
  const Clock::duration budget =
      framesPerSecond > 0
          ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))
          : Clock::duration{0};
  // A new budget drops the old spacing, so the next start is counted from `now`; setting the same
  // rate again keeps it.
  if (budget != budget_) started_ = false;
  budget_ = budget;
}

FramePacer::Clock::time_point FramePacer::NextStart(Clock::time_point now) {
  if (budget_ <= Clock::duration{0}) return now;
  next_ = started_ ? next_ + budget_ : now + budget_;
  started_ = true;
  // With a 10 ms budget, a start due at 110 when it is already 125 moves to 125, and the one after
  // is due at 135.
  if (next_ < now) next_ = now;
  return next_;
}

void FramePacer::Wait() {
  const auto now = Clock::now();
  const auto until = NextStart(now);
  if (until > now) std::this_thread::sleep_until(until);
}

namespace {
// Clock readings a few steps apart add up a little short of a frame; they count as a frame.
constexpr double kSlack = 1e-6;
}  // namespace

bool FrameGate::BuildDue(double now, bool input, bool routinesDue) const {
  if (!built_) return true;
  if (now + kSlack < EarliestBuild()) return false;
  return input || routinesDue || now + kSlack >= NextBuild();
}

bool FrameGate::Built(double now, bool input, uint64_t digest, bool mustPresent) {
  const bool changed = !built_ || digest != lastDigest_;
  built_ = true;
  lastBuild_ = now;
  lastDigest_ = digest;
  moving_ = changed;
  // Input sets 3; the next builds without input leave 2, 1 and 0.
  settle_ = input ? kSettleFrames : (settle_ > 0 ? settle_ - 1 : 0);
  return changed || mustPresent;
}

double FrameGate::NextBuild() const {
  if (!built_) return -std::numeric_limits<double>::infinity();
  return lastBuild_ + (Moving() ? kFrame : kIdleLook);
}

double FrameGate::EarliestBuild() const {
  return built_ ? lastBuild_ + kFrame : -std::numeric_limits<double>::infinity();
}

}  // namespace app
