#include "game/Simulator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace game {
namespace {

TEST(SimulatorTest, DurationsReadAsPlayersWriteThem) {
  const struct {
    const char* text;
    std::optional<double> seconds;
  } cases[] = {{"90s", 90},   {"30m", 1800}, {"24h", 86400}, {"14d", 14 * 86400.0}, {"1.5h", 5400},
               {"45", 45},    {"", {}},      {"h", {}},      {"-3m", {}},            {"12x", {}}};
  for (const auto& c : cases) EXPECT_EQ(ParseDuration(c.text), c.seconds) << c.text;
}

core::GameOptions Options(const std::string& dir) {
  core::GameOptions o;
  o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/items";
  o.dataDir = dir;
  o.manualClock = true;
  o.seeded = true;
  o.seed = 77;
  o.startNow = platform::DateTime::FromParts(2026, 12, 23, 9, 0, 0);
  o.newProfileNickname = "Tester";
  return o;
}

TEST(SimulatorTest, SameSeedSameGameAndTheNextStartPicksUpTheSaves) {
  const std::string base = std::string(GAME_TEST_BINARY_DIR) + "/sim-" + std::to_string(::getpid());
  std::filesystem::remove_all(base);
  SimulationReport reports[2];
  for (int run = 0; run < 2; ++run) {
    Game g(Options(base + "/" + std::to_string(run)));
    ASSERT_EQ(g.Start(), std::nullopt);
    reports[run] = SimulateAndQuit(g, 6 * 3600.0);
    for (const char* file : {"/playerData.pd", "/gameState.pd", "/marketplaceData.pd", "/pricesHistory.pd", "/botsData.pd"})
      EXPECT_TRUE(std::filesystem::exists(base + "/" + std::to_string(run) + file)) << file;
  }
  const auto& a = reports[0];
  const auto& b = reports[1];
  EXPECT_EQ(a.players, 200u);
  EXPECT_GT(a.marketActions, 200u * 6 * 3600 / 240);
  EXPECT_EQ(a.itemsHeld, b.itemsHeld);
  EXPECT_EQ(a.lotsListed, b.lotsListed);
  EXPECT_EQ(a.listings, b.listings);
  EXPECT_EQ(a.sales, b.sales);
  EXPECT_EQ(a.marketActions, b.marketActions);
  EXPECT_EQ(a.moneyInCirculation, b.moneyInCirculation);
  EXPECT_EQ(a.priceHistories, b.priceHistories);
  // The bots' other actions ran, through the real games, and moved the same way both times.
  EXPECT_GT(a.bots.actions, 200u * 6 * 3600 / 19);
  EXPECT_GT(a.bots.containersOpened, 0u);
  EXPECT_GT(a.bots.equips, 0u);
  EXPECT_GT(a.bots.stakes, 0u);
  // Every game ran (but match betting: the fixture has no team pictures), and every item the world gained or lost went by a rule of theirs.
  EXPECT_GT(a.games.crashRounds, 0u);
  EXPECT_GT(a.games.crashBets, 0u);
  EXPECT_GT(a.games.jackpotDraws, 0u);
  EXPECT_GT(a.lotteryDraws, 0u);
  EXPECT_GT(a.bots.lotteryTickets, 0u);
  EXPECT_GT(a.games.upgrades, 0u);
  EXPECT_GT(a.botLobbies, 0u);
  EXPECT_GT(a.bots.matchSearches, 0u);
  EXPECT_TRUE(a.census.Balanced()) << a.Text();
  EXPECT_GT(a.census.appeared, 0u);
  for (const char* rule : {"container drop", "crash payout", "upgrade won", "match drop", "lottery prize"})
    EXPECT_GT(a.census.enteredBy.count(rule), 0u) << rule;
  for (const char* rule : {"container opened", "crash stake", "upgrade stake", "sticker applied"})
    EXPECT_GT(a.census.leftBy.count(rule), 0u) << rule;
  EXPECT_EQ(a.census.atStart + a.census.entered - a.census.left, a.census.atEnd);
  auto withoutWall = [](SimulationReport r) {
    r.wallSeconds = 0;
    return r.Json();
  };
  EXPECT_EQ(withoutWall(a), withoutWall(b));
  ASSERT_EQ(a.hourly.size(), 7u);
  EXPECT_EQ(a.HourlyCsv(), b.HourlyCsv());

  // The report's files: JSON with the figures, CSV beside it with a row per hour.
  const auto json = std::filesystem::path(base) / "report.json";
  ASSERT_EQ(WriteReport(a, json), std::nullopt);
  std::ifstream in(json);
  const auto parsed = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded());
  EXPECT_EQ(parsed["census"]["heldTwice"], 0);
  EXPECT_EQ(parsed["census"]["balanced"], true);
  EXPECT_EQ(parsed["census"]["enteredBy"]["container drop"], a.census.enteredBy.at("container drop"));
  EXPECT_EQ(parsed["games"]["crashRounds"], a.games.crashRounds);
  EXPECT_EQ(parsed["games"]["botLobbies"], a.botLobbies);
  EXPECT_EQ(parsed["bots"]["containersOpened"], a.bots.containersOpened);
  std::ifstream csv(std::filesystem::path(base) / "report.csv");
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(csv, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].rfind("hour,lotsListed,moneyHeld,medianConsumer", 0), 0u);
  EXPECT_EQ(lines[7].rfind("6.00,", 0), 0u);
  EXPECT_NE(WriteReport(a, std::filesystem::path(base) / "missing" / "report.json"), std::nullopt);

  // A later start finds the bots again and creates none; they catch up on the time away.
  auto later = Options(base + "/0");
  later.startNow = platform::DateTime::FromParts(2026, 12, 23, 19, 0, 0);
  Game g(later);
  ASSERT_EQ(g.Start(), std::nullopt);
  const auto after = Measure(g);
  EXPECT_EQ(after.players, 200u);
  EXPECT_EQ(g.players.Find("Tester")->isPlayer, true);
  // Four hours away at one action per 60 to 240 s: 60 to 240 actions each on top of the one
  // every new bot makes, but no new bot.
  EXPECT_GE(after.marketActions, 199u * 60);
  std::filesystem::remove_all(base);
}

TEST(SimulatorTest, TheClockStartsAtTheLaterOfTheRealNowAndTheSavedWorld) {
  const std::string dir = std::string(GAME_TEST_BINARY_DIR) + "/sim-start-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  const auto saved = platform::DateTime::FromParts(2026, 12, 23, 9, 0, 0);
  EXPECT_EQ(SimulationStart(dir, saved.AddSeconds(-3600)), saved.AddSeconds(-3600)) << "no saves yet";
  {
    // A run that went two hours past the real now.
    auto o = Options(dir);
    o.startNow = saved;
    Game g(o);
    ASSERT_EQ(g.Start(), std::nullopt);
    SimulateAndQuit(g, 2 * 3600.0);
  }
  const auto end = saved.AddSeconds(2 * 3600.0);
  const struct {
    const char* name;
    platform::DateTime realNow;
    platform::DateTime start;
  } cases[] = {{"the real now is behind the saves", saved.AddSeconds(60), end},
               {"the real now has caught up with them", end, end},
               {"the real now is past them", end.AddSeconds(1), end.AddSeconds(1)}};
  for (const auto& c : cases) EXPECT_EQ(SimulationStart(dir, c.realNow), c.start) << c.name;

  // The bots' file is the one stamped on every save; damaged, it counts for nothing.
  std::ofstream(dir + "/botsData.pd", std::ios::binary) << "damaged";
  EXPECT_EQ(SimulationStart(dir, saved.AddSeconds(60)), saved.AddSeconds(60));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game
