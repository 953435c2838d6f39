#include "core/NetworkClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using platform::DateTime;

// A time server the test answers by hand, so the frame side can be seen while it waits.
struct HeldServer {
  std::shared_ptr<std::promise<std::optional<DateTime>>> reply = std::make_shared<std::promise<std::optional<DateTime>>>();
  std::shared_future<std::optional<DateTime>> answer = reply->get_future().share();
  std::shared_ptr<int> asked = std::make_shared<int>(0);
  core::NetworkClock::Query Query() {
    return [answer = answer, asked = asked] {
      ++*asked;
      return answer.get();
    };
  }
};

// Polls until the query's thread is done (bounded: the test never hangs).
bool PollUntilIn(core::NetworkClock& clock) {
  for (int i = 0; i < 2000; ++i) {
    if (clock.Poll()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(NetworkClock, AsksOffTheFrameAndThenRunsOnTheGameClock) {
  const auto served = DateTime::FromParts(2026, 12, 23, 23, 59, 0);
  platform::ManualClock game(DateTime::FromParts(2001, 1, 1, 0, 0, 0));
  HeldServer server;
  core::NetworkClock clock(game, server.Query());

  // The first call returns at once with nothing: the server has not answered yet.
  EXPECT_EQ(clock.Now(), std::nullopt);
  EXPECT_TRUE(clock.Pending());
  EXPECT_EQ(clock.Now(), std::nullopt);  // no second query while one runs

  server.reply->set_value(served);
  ASSERT_TRUE(PollUntilIn(clock));
  EXPECT_FALSE(clock.Pending());
  EXPECT_EQ(*server.asked, 1);

  // From the answer on, the game clock's seconds move it; the device's date plays no part.
  game.SetSeconds(game.Seconds() + 90);
  ASSERT_TRUE(clock.Now().has_value());
  EXPECT_EQ(clock.Now()->ticks, served.AddSeconds(90).ticks);
  EXPECT_EQ(*server.asked, 1) << "an answer is kept, not asked again";
}

TEST(NetworkClock, AFailedQueryIsTriedAgainOnlyAfterAFewSeconds) {
  platform::ManualClock game(DateTime::FromParts(2026, 12, 23, 10, 0, 0));
  auto asked = std::make_shared<int>(0);
  core::NetworkClock clock(game, [asked] {
    ++*asked;
    return std::optional<DateTime>();
  });
  EXPECT_EQ(clock.Now(), std::nullopt);
  ASSERT_TRUE(PollUntilIn(clock));
  EXPECT_EQ(*asked, 1);

  const struct {
    double after;
    int askedThen;
  } steps[] = {{core::NetworkClock::kRetryAfterSeconds - 0.5, 1}, {0.5, 2}};
  for (const auto& s : steps) {
    game.SetSeconds(game.Seconds() + s.after);
    EXPECT_EQ(clock.Now(), std::nullopt);
    if (clock.Pending()) {
      ASSERT_TRUE(PollUntilIn(clock));
    }
    EXPECT_EQ(*asked, s.askedThen) << "after " << s.after << " s more";
  }
}

}  // namespace
