/*
 * Works out when the next frame may start from a budget in clock ticks and sleeps until then;
 * without a positive rate from SetRate it does not wait.
 */
#include "app/FramePacer.h"

#include <thread>

namespace app {

void FramePacer::SetRate(int framesPerSecond) {
  const Clock::duration budget =
      framesPerSecond > 0
          ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))
          : Clock::duration{0};
  // Setting the same rate again keeps the running spacing; a new budget starts a fresh one.
  if (budget != budget_) started_ = false;
  budget_ = budget;
}

FramePacer::Clock::time_point FramePacer::NextStart(Clock::time_point now) {
  if (budget_ <= Clock::duration{0}) return now;
  next_ = started_ ? next_ + budget_ : now + budget_;
  started_ = true;
  if (next_ < now) next_ = now;
  return next_;
}

void FramePacer::Wait() {
  const auto now = Clock::now();
  const auto until = NextStart(now);
  if (until > now) std::this_thread::sleep_until(until);
}

}  // namespace app
