// The loading screen's run of the start-up: the bots' catch-up in slices, ending where
// Game::Start() ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/LoadingSequence.h"
#include "game/Game.h"

namespace {

namespace fs = std::filesystem;

// Owns a fresh directory for one test. Declare it before any game that stores data in it: locals
// are destroyed in reverse order, so the directory is removed only after the game is gone.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp overwrites the X's in place with a unique suffix, so the pattern has to be a
    // writable string.
    std::string pattern = (fs::temp_directory_path() / "loading-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The error_code overload reports a failed removal instead of throwing, which in a destructor
    // would end the whole test run.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// With the seed and the manual clock fixed here, two games given equal data and the same `now` can
// be compared with each other.
core::GameOptions Options(const fs::path& dataDir, platform::DateTime now) {
  core::GameOptions o;
  o.assetsDir = fs::path(GAME_FIXTURES_DIR) / "catalog";
  o.dataDir = dataDir;
  o.manualClock = true;
  o.seeded = true;
  o.seed = 21;
  o.startNow = now;
  o.logLine = [](const std::string&) {};
  return o;
}

struct Counts {
  size_t lots = 0;
  size_t sold = 0;
  size_t items = 0;
  double money = 0;
  // Money is compared exactly, with no tolerance, so both games must reach the very same sum.
  bool operator==(const Counts&) const = default;
};
Counts CountsOf(const game::Game& g) {
  // Only lots and sold are set here; items and money start from their zero defaults and are summed
  // over the bots.
  Counts c{g.marketplace.MarketItems.Size(), g.marketplace.soldCount};
  for (const auto* bot : g.players.BotProfiles()) {
    c.items += bot->items.size();
    c.money += bot->dollars;
  }
  return c;
}

TEST(LoadingSequenceTest, TheCatchUpRunsInSlicesAndEndsAsAStartAtOnceDoes) {
  const auto saved = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
  TempDir first, sliced, once;
  {
    // A first session saves its bots; six hours later they have an evening of market to catch up.
    game::Game g(Options(first.path, saved));
    ASSERT_EQ(g.Start(), std::nullopt);
    g.SaveAll();
  }
  // Both runs start from copies of one save, so nothing that one writes can reach the other.
  for (const auto& dir : {sliced.path, once.path})
    fs::copy(first.path, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const auto later = saved.AddSeconds(6 * 3600.0);

  game::Game atOnce(Options(once.path, later));
  ASSERT_EQ(atOnce.Start(), std::nullopt);

  game::Game g(Options(sliced.path, later));
  app::LoadingSequence sequence(g, 500);
  const float steps = static_cast<float>(g.StartupSteps().size());
  // Each start-up step has an equal share of the bar: with 5 steps, the last would begin at 4/5 =
  // 0.8.
  const float lastStepAt = (steps - 1) / steps;
  EXPECT_EQ(sequence.Label(), "Loading the catalog…");
  EXPECT_EQ(sequence.Progress(), 0);
  std::vector<std::string> labels;
  float lastProgress = 0;
  size_t slices = 0, lastDone = 0;
  while (sequence.RunNext()) {
    EXPECT_GE(sequence.Progress(), lastProgress);
    lastProgress = sequence.Progress();
    // The label is read after the call, so the list leaves out the one shown before the first
    // step.
    labels.push_back(sequence.Label());
    if (!sequence.CatchingUp()) continue;
    ++slices;
    const auto bots = g.players.StartupProgress();
    EXPECT_GE(bots.done, lastDone);
    lastDone = bots.done;
    EXPECT_EQ(labels.back(), app::LoadingSequence::Line("Catching up on the market", bots));
    EXPECT_LE(sequence.Progress(), 1.0f);
    EXPECT_GE(sequence.Progress(), lastStepAt) << "the catch-up moves the last step's share of the bar";
  }
  // RunNext() returns false after a failure as well as at the end, so the loop's exit alone does
  // not prove success.
  ASSERT_EQ(sequence.Failure(), std::nullopt);
  EXPECT_TRUE(sequence.Finished());
  EXPECT_GT(slices, 10u) << "the catch-up ran in one go";
  ASSERT_FALSE(labels.empty());
  const auto total = g.players.StartupProgress().total;
  EXPECT_GT(total, 0u);
  EXPECT_EQ(g.players.StartupProgress().done, total);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Meeting the other players…"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Catching up on the market…"), labels.end())
      << "before its first slice the last step shows its plain label";
  ASSERT_TRUE(g.shell);
  EXPECT_EQ(CountsOf(g), CountsOf(atOnce));
  EXPECT_EQ(g.ctx.scheduler.RunningCount(), atOnce.ctx.scheduler.RunningCount());
  EXPECT_FALSE(sequence.RunNext()) << "nothing is left to run";
}

TEST(LoadingSequenceTest, AFailingStepStopsTheSequenceWithItsMessage) {
  TempDir dir;
  auto o = Options(dir.path, platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0));
  // A path inside the new, empty directory cannot exist, so the very first step fails.
  o.assetsDir = dir.path / "no-such-content";
  game::Game g(o);
  app::LoadingSequence sequence(g);
  EXPECT_FALSE(sequence.RunNext());
  ASSERT_TRUE(sequence.Failure());
  EXPECT_NE(sequence.Failure()->find("\"ItemsDB\" is missing"), std::string::npos);
  EXPECT_FALSE(sequence.Finished());
  // A failed sequence stays stopped: another call does not retry the step.
  EXPECT_FALSE(sequence.RunNext());
  EXPECT_FALSE(g.shell);
}

}  // namespace
