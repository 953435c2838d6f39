/*
 * Moves a manual clock through the scheduler and checks what the tweens have written into plain UI
 * objects by then. Tweens and sequences are mostly handed to a Tweener, which runs them on the
 * scheduler and stops them when it is destroyed; the last test awaits them inside a coroutine
 * instead. A RunningCount of zero shows that a finished or killed tween left nothing running.
 */
#include <gtest/gtest.h>

#include "platform/Tween.h"

namespace {

using platform::Ease;
using platform::ManualClock;
using platform::Scheduler;
using platform::Sequence;
using platform::Tweener;

// clock has to be declared before scheduler, which is constructed from it.
struct TweenFixture : ::testing::Test {
  ManualClock clock{platform::DateTime::FromParts(2025, 1, 1)};
  Scheduler scheduler{clock};
  void Advance(double s) { scheduler.AdvanceBy(clock, s); }
};

TEST(EaseTest, CurvesMeetTheirEndsAndShapes) {
  struct Case {
    Ease ease;
    float at;
    float expected;
  };
  // InCubic at 0.5 is 0.5^3 = 0.125 and OutCubic is 1 - 0.5^3 = 0.875; the 0.75 expected of
  // Default fits 1 - 0.5^2. Positions outside 0 to 1 are held at the ends, so 1.5 gives 1 and -0.5
  // gives 0.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},  {Ease::InCubic, 0.5f, 0.125f},  {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::Default, 0.5f, 0.75f},  {Ease::InCubic, 1.0f, 1.0f},    {Ease::OutCubic, 0.0f, 0.0f},
      {Ease::Linear, 1.5f, 1.0f},    {Ease::Linear, -0.5f, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(platform::Evaluate(c.ease, c.at), c.expected, 1e-6f)
        << "ease " << static_cast<int>(c.ease) << " at " << c.at;
  }
}

TEST_F(TweenFixture, MoveRunsItsDurationAndLandsOnTheTarget) {
  platform::ui::Image image;
  Tweener tweens(scheduler);
  tweens.Start(platform::MoveX(image, 100, 2.0).SetEase(Ease::Linear));
  Advance(1.0);
  // At 50 units a second the tolerance of 1 is worth 0.02 s of stepping; the landing below gets no
  // such slack.
  EXPECT_NEAR(image.position.x, 50, 1.0);
  Advance(1.0);
  EXPECT_FLOAT_EQ(image.position.x, 100);
  EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(TweenFixture, EachKindDrivesItsOwnField) {
  platform::ui::Image image;
  // Set away from the targets below, so a tween that wrote nothing would be noticed.
  image.color = {1, 1, 1, 1};
  image.fillAmount = 0;
  Tweener tweens(scheduler);
  tweens.Start(platform::RotateTo(image, 90, 0.5));
  tweens.Start(platform::ScaleTo(image, {2, 3}, 0.5));
  tweens.Start(platform::Fade(image, 0, 0.5));
  tweens.Start(platform::ColorTo(image.color, {1, 0, 0, 1}, 0.5));
  tweens.Start(platform::FillTo(image, 1, 0.5));
  tweens.Start(platform::MoveTo(image, {10, -10}, 0.5));
  Advance(0.5);
  EXPECT_FLOAT_EQ(image.rotation, 90);
  EXPECT_EQ(image.scale, (platform::ui::Vec2{2, 3}));
  EXPECT_FLOAT_EQ(image.opacity, 0);
  EXPECT_EQ(image.color, (platform::Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(image.fillAmount, 1);
  EXPECT_EQ(image.position, (platform::ui::Vec2{10, -10}));
}

TEST_F(TweenFixture, TheStartingValueIsReadWhenTheTweenBegins) {
  platform::ui::Text text;
  Tweener tweens(scheduler);
  Sequence seq;
  seq.AppendCallback([&] { text.position.x = 40; }).Append(platform::MoveX(text, 0, 1.0).SetEase(Ease::Linear));
  tweens.Start(std::move(seq));
  Advance(0.5);
  EXPECT_NEAR(text.position.x, 20, 1.0);  // from 40, not from where it stood when built
}

TEST_F(TweenFixture, SequenceKeepsItsTimelineAndRunsCallbacksOnTime) {
  platform::ui::Image image;
  Tweener tweens(scheduler);
  std::vector<double> calls;
  Sequence seq;
  seq.Append(platform::MoveX(image, -500, 1.0).SetEase(Ease::OutCubic))
      .AppendInterval(1.5)
      .Append(platform::MoveX(image, 500, 1.0).SetEase(Ease::InCubic))
      .AppendCallback([&] { calls.push_back(clock.Seconds()); });
  // 1.0 + 1.5 + 1.0; the callback takes no time of its own.
  EXPECT_DOUBLE_EQ(seq.Duration(), 3.5);
  tweens.Start(std::move(seq));
  // The steps follow the timeline: the first move ends at 1.0, the wait at 2.5 and the second move
  // at 3.5. The step of 0.9 stops at 3.4, just short of the callback.
  Advance(1.0);
  EXPECT_FLOAT_EQ(image.position.x, -500);
  Advance(1.5);
  EXPECT_FLOAT_EQ(image.position.x, -500);  // still waiting
  Advance(0.9);
  EXPECT_TRUE(calls.empty());
  Advance(0.1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NEAR(calls[0], 3.5, 1e-9);
  EXPECT_FLOAT_EQ(image.position.x, 500);
}

TEST_F(TweenFixture, KillStopsWhereItStandsAndDestroyingTheOwnerKillsAll) {
  platform::ui::Image image;
  bool called = false;
  {
    Tweener tweens(scheduler);
    const auto h = tweens.Start(platform::MoveX(image, 100, 1.0).SetEase(Ease::Linear));
    Advance(0.5);
    EXPECT_TRUE(tweens.IsPlaying(h));
    tweens.Kill(h);
    EXPECT_FALSE(tweens.IsPlaying(h));
    const float stopped = image.position.x;
    Advance(1.0);
    EXPECT_FLOAT_EQ(image.position.x, stopped);
    Sequence seq;
    seq.AppendInterval(1).AppendCallback([&] { called = true; });
    // The Tweener leaves scope with this sequence still in its first second. The 2 seconds that
    // pass afterwards go beyond the time its callback was due.
    tweens.Start(std::move(seq));
  }
  Advance(2.0);
  EXPECT_FALSE(called);
  EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(TweenFixture, CallbackMayDestroyTheOwnerOfItsOwnSequence) {
  auto image = std::make_unique<platform::ui::Image>();
  auto tweens = std::make_unique<Tweener>(scheduler);
  Sequence seq;
  seq.Append(platform::MoveX(*image, 10, 0.1))
      .AppendCallback([&] {
        // This runs from inside a sequence the Tweener owns, so the sequence has to survive its
        // owner going away in mid-call. The Tweener goes before the image because the move still
        // to come refers to that image.
        tweens.reset();
        image.reset();
      })
      .Append(platform::MoveX(*image, 20, 0.1));  // must never run
  tweens->Start(std::move(seq));
  Advance(1.0);
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(TweenFixture, TweensAwaitInsideRoutines) {
  platform::ui::Image image;
  platform::RoutineGroup group(scheduler);
  int loops = 0;
  // The lambda keeps a name because a coroutine lambda reaches its captures through the lambda
  // object, which must stay alive while the routine runs.
  auto routine = [&]() -> platform::Routine {
    for (int i = 0; i < 3; ++i) {
      co_await platform::Play(scheduler, platform::Fade(image, 1, 0.85));
      co_await platform::Play(scheduler, platform::Fade(image, 0, 0.85));
      ++loops;
    }
  };
  group.Start(routine());
  // One loop takes 0.85 + 0.85 = 1.7 s, so 3.41 s completes two and leaves the third barely begun.
  // The extra 0.01 keeps the check off the exact boundary.
  Advance(1.7 * 2 + 0.01);
  EXPECT_EQ(loops, 2);
}

}  // namespace
