#pragma once
#include <chrono>

#include "platform/DateTime.h"

namespace platform {

// The one source of time: seconds that waits measure, and the local wall-clock "now".
class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since the clock started.
  virtual double Seconds() const = 0;
  // Local wall-clock date and time.
  virtual DateTime Now() const = 0;
};

class RealClock final : public Clock {
 public:
  RealClock();
  double Seconds() const override;
  DateTime Now() const override;

 private:
  std::chrono::steady_clock::time_point start_;
};

// Time stands still until told to move; the scheduler moves it from wake-up to wake-up.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(DateTime startNow);
  ManualClock();  // starts at the real local now
  double Seconds() const override { return seconds_; }
  DateTime Now() const override { return startNow_.AddSeconds(seconds_); }
  void SetSeconds(double s) { seconds_ = s; }

 private:
  DateTime startNow_;
  double seconds_ = 0;
};

DateTime RealLocalNow();

}  // namespace platform
