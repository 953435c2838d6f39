/*
 * Checks the seeded random source: the same seed replays the same draws, integer ranges include
 * both ends and fill evenly, and floats can land exactly on their upper bound. The seeds are
 * fixed, so the results repeat from run to run on the same generator.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(RandomTest, SameSeedReplaysTheSameDraws) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Int(0, 1000);
    EXPECT_EQ(x, b.Int(0, 1000));
    differs |= x != c.Int(0, 1000);
  }
  EXPECT_TRUE(differs);
}

TEST(RandomTest, DrawsStayInRangeAndReachBothEnds) {
  Random r(7);
  bool lowInt = false, highInt = false;
  std::vector<int> counts(6);
  for (int i = 0; i < 60000; ++i) {
    const int v = r.Int(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 3);
    // Shifts -2..3 onto slots 0..5, so a draw of 3 counts in slot 5.
    ++counts[static_cast<size_t>(v + 2)];
    lowInt |= v == -2;
    highInt |= v == 3;
  }
  EXPECT_TRUE(lowInt && highInt);
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);  // about 5 standard deviations

  EXPECT_EQ(r.Int(5, 5), 5);
  EXPECT_EQ(r.Index(1), 0u);

  for (int i = 0; i < 100000; ++i) {
    const float f = r.Float(0.25f, 0.75f);
    ASSERT_GE(f, 0.25f);
    ASSERT_LE(f, 0.75f);
  }
}

TEST(RandomTest, FloatReachesItsUpperBound) {
  // 2^24 + 1 steps: the top is hit about once per 16.8 million draws, so seek it by seed.
  bool hitTop = false, hitBottom = false;
  Random r(1);
  // The loop ends early once both ends are seen; 40 million draws should meet the top about 2.4
  // times.
  for (int i = 0; i < 40'000'000 && !(hitTop && hitBottom); ++i) {
    const float f = r.Value();
    hitTop |= f == 1.0f;
    hitBottom |= f == 0.0f;
  }
  EXPECT_TRUE(hitTop);
  EXPECT_TRUE(hitBottom);
}

}  // namespace
}  // namespace platform
