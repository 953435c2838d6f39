#pragma once
#include <chrono>
#include <cstdint>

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

// Decides when the window's views are built and when a built frame is presented, so that an idle
// screen costs almost nothing: a frame reaches the renderer only when it draws something other
// than the frame presented last. Building is cheap (the views and ImGui's draw lists); rendering
// and presenting is what costs. Times are the game clock's seconds.
class FrameGate {
 public:
  // The most frames built in a second, at the display's usual rate.
  static constexpr double kFrame = 1.0 / 60;
  // An idle screen is built again this often, for what changes without a routine or input
  // behind it (a countdown read off the clock, a save's notice, a cursor's blink).
  static constexpr double kIdleLook = 0.25;
  // Frames built after input whatever they draw: ImGui acts on a release, or shows a click's
  // result, a frame or two after the event.
  static constexpr int kSettleFrames = 3;

  // Whether the views are built at `now`: `input` came or routines were due since the last build,
  // something moves, or the idle look is due; never sooner than a frame after the last build.
  bool BuildDue(double now, bool input, bool routinesDue) const;
  // A frame was built at `now` from the events in `input`: whether to present it. It is when its
  // `digest` differs from the last one presented, or when the window `mustPresent`.
  bool Built(double now, bool input, uint64_t digest, bool mustPresent);
  // Something moves: the last frame built drew something new, or input came a few frames ago.
  // Frames are then built at the full rate.
  bool Moving() const { return moving_ || settle_ > 0; }
  // When the views are due again with no input and no routine: at once before the first frame,
  // a frame on while something moves, else the idle look.
  double NextBuild() const;
  // The soonest the next frame may be built.
  double EarliestBuild() const;

 private:
  bool built_ = false;
  double lastBuild_ = 0;
  uint64_t lastDigest_ = 0;
  bool moving_ = false;
  int settle_ = 0;
};

}  // namespace app
