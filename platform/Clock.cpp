/*
 * Reads steady_clock for elapsed seconds and system_clock for the date, so setting the machine's
 * time shifts Now() while Seconds() runs on evenly, and turns both into the types the clocks
 * return.
 */
#include "platform/Clock.h"

namespace platform {

DateTime RealLocalNow() {
  using namespace std::chrono;
  const double unix = duration<double>(system_clock::now().time_since_epoch()).count();
  return DateTime::FromUnixSecondsLocal(unix);
}

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

double RealClock::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

DateTime RealClock::Now() const { return RealLocalNow(); }

ManualClock::ManualClock(DateTime startNow) : startNow_(startNow) {}
ManualClock::ManualClock() : startNow_(RealLocalNow()) {}

}  // namespace platform
