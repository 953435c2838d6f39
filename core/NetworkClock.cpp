#include "core/NetworkClock.h"

#include <mutex>
#include <thread>

namespace core {

// What the query's thread hands back. Shared, so a game that goes away before the answer leaves
// the thread nothing dangling.
struct NetworkClock::InFlight {
  std::mutex mutex;
  bool done = false;
  std::optional<platform::DateTime> result;
};

std::optional<platform::DateTime> NetworkClock::Now() {
  Poll();
  if (answer_) return answer_->AddSeconds(clock_.Seconds() - answeredAt_);
  const bool failedLately = failedAt_ && clock_.Seconds() - *failedAt_ < kRetryAfterSeconds;
  if (!inFlight_ && !failedLately) Ask();
  return std::nullopt;
}

bool NetworkClock::Poll() {
  if (!inFlight_) return false;
  std::optional<platform::DateTime> result;
  {
    std::lock_guard lock(inFlight_->mutex);
    if (!inFlight_->done) return false;
    result = inFlight_->result;
  }
  inFlight_.reset();
  if (result) {
    answer_ = result;
    answeredAt_ = clock_.Seconds();
  } else {
    failedAt_ = clock_.Seconds();
  }
  return true;
}

void NetworkClock::Ask() {
  inFlight_ = std::make_shared<InFlight>();
#ifdef __EMSCRIPTEN__
  // No threads in the browser: the page's host answers at once, and Poll takes it in.
  inFlight_->result = query_ ? query_() : std::nullopt;
  inFlight_->done = true;
#else
  std::thread([state = inFlight_, query = query_] {
    auto result = query ? query() : std::nullopt;
    std::lock_guard lock(state->mutex);
    state->result = result;
    state->done = true;
  }).detach();
#endif
}

}  // namespace core
