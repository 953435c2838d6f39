/*
 * Checks that raising an event calls its handlers synchronously in subscription order, and that a
 * token from Subscribe removes its handler.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(EventTest, EveryHandlerRunsInsideTheRaisingCallInOrder) {
  Event<int, std::string> channel;
  std::vector<std::string> seen;
  channel.Subscribe([&](int i, std::string s) { seen.push_back("a" + std::to_string(i) + s); });
  const auto b = channel.Subscribe([&](int i, std::string s) { seen.push_back("b" + std::to_string(i) + s); });
  channel(1, "x");
  EXPECT_EQ(seen, (std::vector<std::string>{"a1x", "b1x"}));
  channel.Unsubscribe(b);
  channel(2, "y");
  EXPECT_EQ(seen.back(), "a2y");
  EXPECT_EQ(seen.size(), 3u);
}

TEST(EventTest, HandlerMayUnsubscribeItselfWhileRaised) {
  Event<> channel;
  int calls = 0;
  Event<>::Token self = 0;
  // The lambda captures self by reference, so it sees the token assigned after Subscribe returns;
  // a copy would still hold 0.
  self = channel.Subscribe([&] {
    ++calls;
    channel.Unsubscribe(self);
  });
  channel();
  channel();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(channel.Empty());
}

}  // namespace
}  // namespace platform
