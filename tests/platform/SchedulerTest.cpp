/*
 * Runs coroutine routines on a clock the tests set by hand and compares their log with the exact
 * order and seconds expected. A started routine runs at once up to its first wait; after that the
 * scheduler resumes it. AdvanceBy moves the clock and wakes routines on the way, while SetSeconds
 * followed by RunDue takes the two steps apart. Time is just a number here, so two weeks can pass
 * inside one call.
 */
#include "platform/Scheduler.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace platform {
namespace {

struct SchedulerTest : ::testing::Test {
  ManualClock clock{DateTime::FromParts(2026, 12, 23, 12, 0, 0)};
  // Built from the clock and so declared after it: members are constructed in declaration order
  // and destroyed in reverse, which lets the clock outlive the scheduler.
  Scheduler scheduler{clock};
  std::vector<std::string> log;

  // Logs once before each wait and once at the end, so n waits give n + 1 entries. The name is
  // passed by value because the coroutine then keeps its own copy; a reference could outlive the
  // temporary string it was bound to.
  Routine Ticker(std::string name, double every, int times) {
    for (int i = 0; i < times; ++i) {
      // The cast cuts the fraction off: a tick at 1.5 seconds is logged as @1.
      log.push_back(name + std::to_string(i) + "@" + std::to_string(static_cast<int>(clock.Seconds())));
      co_await Seconds{every};
    }
    log.push_back(name + " done");
  }
};

TEST_F(SchedulerTest, RunsAtOnceUpToFirstWaitThenInWakeOrder) {
  scheduler.Start(Ticker("a", 3, 2));
  scheduler.Start(Ticker("b", 2, 2));
  EXPECT_EQ(log, (std::vector<std::string>{"a0@0", "b0@0"}));
  scheduler.AdvanceBy(clock, 10);
  // a wakes at 3 and 6, b at 2 and 4, so b ends first although it started second.
  EXPECT_EQ(log, (std::vector<std::string>{"a0@0", "b0@0", "b1@2", "a1@3", "b done", "a done"}));
  EXPECT_EQ(scheduler.RunningCount(), 0u);
  EXPECT_DOUBLE_EQ(clock.Seconds(), 10);
}

TEST_F(SchedulerTest, EqualWakeTimesResumeInStartOrder) {
  scheduler.Start(Ticker("x", 5, 1));
  scheduler.Start(Ticker("y", 5, 1));
  scheduler.AdvanceBy(clock, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"x0@0", "y0@0", "x done", "y done"}));
}

TEST_F(SchedulerTest, RunDueResumesOnlyWhatTheClockHasPassed) {
  scheduler.Start(Ticker("a", 1.5, 3));
  clock.SetSeconds(1.0);
  scheduler.RunDue();
  EXPECT_EQ(log.size(), 1u);
  clock.SetSeconds(1.5);
  scheduler.RunDue();
  EXPECT_EQ(log.back(), "a1@1");
}

TEST_F(SchedulerTest, StoppedRoutineNeverResumes) {
  const auto h = scheduler.Start(Ticker("a", 1, 5));
  scheduler.AdvanceBy(clock, 1);
  scheduler.Stop(h);
  scheduler.AdvanceBy(clock, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"a0@0", "a1@1"}));
  EXPECT_FALSE(scheduler.IsRunning(h));
  scheduler.Stop(h);  // stopping twice is harmless
}

TEST_F(SchedulerTest, AnEndedRoutinesHandleLeavesTheRoutineAfterItAlone) {
  // The second routine takes the ended one's place; the old handle must not reach it.
  const auto first = scheduler.Start(Ticker("a", 1, 1));
  scheduler.AdvanceBy(clock, 1);
  ASSERT_FALSE(scheduler.IsRunning(first));
  const auto second = scheduler.Start(Ticker("b", 1, 2));
  EXPECT_FALSE(scheduler.IsRunning(first));
  scheduler.Stop(first);
  EXPECT_TRUE(scheduler.IsRunning(second));
  scheduler.AdvanceBy(clock, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"a0@0", "a done", "b0@1", "b1@2", "b done"}));
}

TEST_F(SchedulerTest, StoppingWaitingRoutinesKeepsTheOthersInWakeOrder) {
  // Stops from the middle and the ends of the wake order; the rest run as if they were alone.
  std::vector<RoutineHandle> h;
  for (int i = 0; i < 9; ++i)
    h.push_back(scheduler.Start(Ticker(std::string(1, static_cast<char>('a' + i)), 9 - i, 1)));
  // Routine i waits 9 - i seconds, so this stops a, e, i and c with waits of 9, 5, 1 and 7. Left
  // are h 2, g 3, f 4, d 6 and b 8.
  for (const int i : {0, 4, 8, 2}) scheduler.Stop(h[static_cast<size_t>(i)]);
  log.clear();
  EXPECT_EQ(scheduler.RunningCount(), 5u);
  scheduler.AdvanceBy(clock, 9);
  EXPECT_EQ(log, (std::vector<std::string>{"h done", "g done", "f done", "d done", "b done"}));
  EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(SchedulerTest, OwnerEndsItsRoutines) {
  {
    RoutineGroup owner(scheduler);
    owner.Start(Ticker("a", 1, 5));
    owner.Start(Ticker("b", 1, 5));
    EXPECT_EQ(scheduler.RunningCount(), 2u);
  }
  EXPECT_EQ(scheduler.RunningCount(), 0u);
  scheduler.AdvanceBy(clock, 10);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(SchedulerTest, RoutineMayStopItselfAndAwaitChildren) {
  RoutineHandle self;
  // Both lambdas are named and outlive the run, because a coroutine lambda reaches its captures
  // through the closure object even after a wait.
  auto child = [this]() -> Routine {
    log.push_back("child start");
    co_await Seconds{2};
    log.push_back("child end");
  };
  auto parent = [&, this]() -> Routine {
    co_await child();
    log.push_back("after child @" + std::to_string(static_cast<int>(clock.Seconds())));
    scheduler.Stop(self);
    co_await Seconds{1};
    log.push_back("never");
  };
  // Start returns at the child's two-second wait, so self is set before the parent reads it to
  // stop itself.
  self = scheduler.Start(parent());
  scheduler.AdvanceBy(clock, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"child start", "child end", "after child @2"}));
  EXPECT_FALSE(scheduler.IsRunning(self));
}

TEST_F(SchedulerTest, FrameWaitsDoNotRunTwiceInOnePassAndAdvanceTerminates) {
  int frames = 0;
  auto spinner = [&]() -> Routine {
    for (;;) {
      ++frames;
      co_await NextFrame{};
    }
  };
  scheduler.Start(spinner());
  scheduler.RunDue();
  // One pass in Start and one in RunDue. The wait made during RunDue has to be left for a later
  // pass, or this endless loop would keep RunDue from returning.
  EXPECT_EQ(frames, 2);
  scheduler.SetFrameStep(0.25);
  scheduler.AdvanceBy(clock, 1.0);
  // Four steps of 0.25 fit in one second: 2 + 4 = 6.
  EXPECT_EQ(frames, 6);
}

TEST_F(SchedulerTest, LongJumpRunsEveryWakeUpOnTheWay) {
  int ticks = 0;
  auto minutely = [&]() -> Routine {
    for (;;) {
      ++ticks;
      co_await Seconds{60};
    }
  };
  scheduler.Start(minutely());
  scheduler.AdvanceBy(clock, 14 * 24 * 3600.0);
  // 14 * 24 * 60 = 20160 waits end on the way, the last one exactly at the end, plus the tick made
  // at the start.
  EXPECT_EQ(ticks, 14 * 24 * 60 + 1);
  EXPECT_EQ(clock.Now(), DateTime::FromParts(2027, 1, 6, 12, 0, 0));
}

// The window's loop sleeps until NextWake: it names the earliest live wait, a frame wait as due at
// once, and forgets waits of stopped routines rather than waking for them.
TEST_F(SchedulerTest, NextWakeIsTheEarliestLiveWait) {
  EXPECT_EQ(scheduler.NextWake(), std::numeric_limits<double>::infinity());
  const auto slow = scheduler.Start(Ticker("slow", 5, 3));
  const auto quick = scheduler.Start(Ticker("quick", 2, 3));
  EXPECT_DOUBLE_EQ(scheduler.NextWake(), 2);
  scheduler.Stop(quick);
  EXPECT_DOUBLE_EQ(scheduler.NextWake(), 5);
  clock.SetSeconds(1);
  auto everyFrame = []() -> Routine {
    for (;;) co_await NextFrame{};
  };
  const auto frames = scheduler.Start(everyFrame());
  EXPECT_DOUBLE_EQ(scheduler.NextWake(), 1) << "a frame wait is due now";
  scheduler.Stop(frames);
  scheduler.Stop(slow);
  EXPECT_EQ(scheduler.NextWake(), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace platform
