#pragma once
#include <chrono>

namespace app {

// Holds the window's loop at or under a frame rate: after a frame, the rest of its budget is slept.
// Frames are spaced from one wake-up to the next, so sleeping a little long does not lower the
// rate; a frame that runs late starts a new spacing rather than a burst of frames to make up.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // 0 or less: no limit.
  void SetRate(int framesPerSecond);
  // When the next frame may start, given that this one has just ended at `now`.
  Clock::time_point NextStart(Clock::time_point now);
  // Sleeps until then.
  void Wait();

 private:
  Clock::duration budget_{0};
  Clock::time_point next_{};
  bool started_ = false;
};

}  // namespace app
