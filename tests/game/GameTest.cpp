/*
 * Builds whole games in one process on the catalog fixture, with a manual clock and a fixed seed.
 * The tests check that two games keep their events, random draws and clocks apart, that a start
 * without content returns an error, and that a nickname change reaches the lists that store one.
 * They begin with FixtureOptions and Start, then work on the game's public members directly and
 * read the results back there.
 */
#include "game/Game.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace game {
namespace {

core::GameOptions FixtureOptions(uint64_t seed) {
  core::GameOptions o;
  o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/catalog";
  // The process id keeps test programs that run at the same time out of each other's data
  // directory.
  o.dataDir = std::string(GAME_TEST_BINARY_DIR) + "/game-test-data-" + std::to_string(::getpid());
  o.manualClock = true;
  o.seeded = true;
  o.seed = seed;
  o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
  return o;
}

TEST(GameTest, TwoGamesLiveSideBySideWithoutSharingState) {
  Game a(FixtureOptions(5)), b(FixtureOptions(5));
  ASSERT_EQ(a.Start(), std::nullopt);
  ASSERT_EQ(b.Start(), std::nullopt);
  EXPECT_EQ(a.ctx.database.dbItems.size(), b.ctx.database.dbItems.size());

  // Only a has a subscriber, so the count leaves 0 only if b's event reaches a's handlers.
  int notifiedA = 0;
  a.ctx.events.onNotificationCall.Subscribe([&](core::IconType, std::string) { ++notifiedA; });
  b.ctx.events.onNotificationCall(core::IconType::Coins, "Marketplace:x");
  EXPECT_EQ(notifiedA, 0);

  // Same seed, same start: the same game so far.
  EXPECT_EQ(a.ctx.random.Int(0, 1 << 30), b.ctx.random.Int(0, 1 << 30));
  a.Advance(1800);
  EXPECT_EQ(a.ctx.Now(), platform::DateTime::FromParts(2026, 12, 23, 10, 30, 0));
  EXPECT_EQ(b.ctx.Now(), platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0));
}

TEST(GameTest, StartFailsCleanlyWithoutContent) {
  auto o = FixtureOptions(1);
  o.assetsDir = std::string(GAME_TEST_BINARY_DIR) + "/no-such-content";
  Game g(o);
  const auto error = g.Start();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("\"ItemsDB\" is missing"), std::string::npos);
  EXPECT_TRUE(g.ctx.database.dbItems.empty());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(GameTest, RenamingAPlayerReachesEveryListThatStoresNicknames) {
  Game g(FixtureOptions(3));
  ASSERT_EQ(g.Start(), std::nullopt);
  g.marketplace.MarketItems.Append({core::MakeItem(1), 2.0f, "Old"});
  g.gameState.currentMatch.betsList.push_back({});
  g.gameState.currentMatch.betsList.back().nickName = "Old";
  g.crash.crashBets.push_back({});
  g.crash.crashBets.back().nickname = "Old";
  g.jackpot.jackpotPlayers.push_back({});
  g.jackpot.jackpotPlayers.back().nickname = "Old";
  g.jackpot.jackpotPlayers.push_back({});
  // A second entry under another name shows that the rename changes matching entries only.
  g.jackpot.jackpotPlayers.back().nickname = "Other";

  g.players.ForceChangeNickname("Old", "New");
  // The lot was appended, so it is read from the end, however many lots Start left before it.
  EXPECT_EQ(g.marketplace.MarketItems.At(g.marketplace.MarketItems.Size() - 1).Seller, "New");
  EXPECT_EQ(g.gameState.currentMatch.betsList[0].nickName, "New");
  EXPECT_EQ(g.crash.crashBets[0].nickname, "New");
  EXPECT_EQ(g.jackpot.jackpotPlayers[0].nickname, "New");
  EXPECT_EQ(g.jackpot.jackpotPlayers[1].nickname, "Other");
}

}  // namespace
}  // namespace game
