#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "platform/Clock.h"
#include "platform/DateTime.h"

namespace core {

// Network time without stalling the frame. The time server is asked on a thread of its own (an
// unanswered query takes three seconds); between answers the time moves on by the game clock's
// seconds, which moving the device's wall clock does not change.
class NetworkClock {
 public:
  // Asks the time server once; empty when it gave no answer. Runs off the frame's thread, so it
  // must own everything it uses.
  using Query = std::function<std::optional<platform::DateTime>()>;
  static constexpr double kRetryAfterSeconds = 5;

  NetworkClock(const platform::Clock& clock, Query query) : clock_(clock), query_(std::move(query)) {}
  NetworkClock(const NetworkClock&) = delete;
  NetworkClock& operator=(const NetworkClock&) = delete;

  // The network time now, or nothing until a server has answered. Without an answer it starts a
  // query when none is running and the last failure is a few seconds old.
  std::optional<platform::DateTime> Now();
  // Once a frame: takes in a finished query; true when one came in (answered or not).
  bool Poll();
  bool Pending() const { return inFlight_ != nullptr; }

 private:
  struct InFlight;
  void Ask();

  const platform::Clock& clock_;
  Query query_;
  std::shared_ptr<InFlight> inFlight_;
  std::optional<platform::DateTime> answer_;
  double answeredAt_ = 0;
  std::optional<double> failedAt_;
};

}  // namespace core
