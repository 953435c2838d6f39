// A world that runs for days and restarts as a player's game does: whatever one run saves, the
// next start must take back whole, and the world must go on from exactly there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/SaveRecords.h"
#include "game/Game.h"
#include "game/Simulator.h"
#include "market/BotsBehaviour.h"
#include "market/BotsJson.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The saved state of the world, part by part, in the files' own encoding.
struct World {
  std::vector<std::pair<std::string, std::string>> parts;
};

World WorldOf(const Game& g) {
  World w;
  w.parts.emplace_back("the player", core::EncodeData(g.playerData));
  // The bots as their file holds them (JSON: a completed mission's reward is a copy there).
  for (const auto& bot : g.players.Bots())
    w.parts.emplace_back("bot " + bot->botData.nickname, market::BotsToJson({&bot->botData}));
  w.parts.emplace_back("the lots", core::EncodeItemLots(g.marketplace.MarketItems.Snapshot()));
  w.parts.emplace_back("the price histories", core::EncodePriceHistory(g.marketplace.priceHistoryList.List()));
  // The game state part by part, so a difference names its field.
  const auto& s = g.gameState;
  const auto only = [&](auto&& set) {
    core::GameStateData part;
    set(part);
    return core::EncodeGameState(part);
  };
  w.parts.emplace_back("the sound volume", only([&](auto& p) { p.soundVolume = s.soundVolume; }));
  w.parts.emplace_back("the betting match", only([&](auto& p) { p.currentMatch = s.currentMatch; }));
  w.parts.emplace_back("the operation", only([&](auto& p) { p.ongoingOperation = s.ongoingOperation; }));
  w.parts.emplace_back("the daily rewards", only([&](auto& p) { p.rewards = s.rewards; }));
  w.parts.emplace_back("the shop's containers", only([&](auto& p) {
                         p.casesID = s.casesID;
                         p.lastCaseUpdate = s.lastCaseUpdate;
                       }));
  w.parts.emplace_back("the lotteries", only([&](auto& p) {
                         p.lotteryList = s.lotteryList;
                         p.lotteryTime = s.lotteryTime;
                       }));
  w.parts.emplace_back("the match history", only([&](auto& p) { p.matchesHistory = s.matchesHistory; }));
  return w;
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (const unsigned char c : bytes) out += (c >= 32 && c < 127) ? static_cast<char>(c) : '.';
  return out;
}

// The first part that differs (and where), or nothing.
std::string FirstDifference(const World& saved, const World& started) {
  if (saved.parts.size() != started.parts.size())
    return std::to_string(saved.parts.size()) + " parts saved, " + std::to_string(started.parts.size()) + " started";
  for (size_t i = 0; i < saved.parts.size(); ++i) {
    if (saved.parts[i].first != started.parts[i].first)
      return "part " + std::to_string(i) + ": " + saved.parts[i].first + " saved, " + started.parts[i].first + " started";
    if (saved.parts[i].second != started.parts[i].second) {
      const auto& a = saved.parts[i].second;
      const auto& b = started.parts[i].second;
      size_t at = 0;
      while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
      return saved.parts[i].first + " differs from byte " + std::to_string(at) + ": \"" +
             Printable(a.substr(at > 24 ? at - 24 : 0, 64)) + "\" saved, \"" + Printable(b.substr(at > 24 ? at - 24 : 0, 64)) +
             "\" read";
    }
  }
  return {};
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Three days of the world, the local player's matches included, quit and started again every six
// hours with a new seed, as a player who plays in sessions would.
TEST(LongRun, AWorldRestartedEverySixHoursComesBackExactly) {
  const fs::path dir = fs::path(GAME_TEST_BINARY_DIR) / ("long-run-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const auto realNow = platform::DateTime::FromParts(2027, 1, 2, 9, 0, 0);
  // A quarter of the population: every rule still runs, the test costs a quarter.
  constexpr int kBots = 50;
  constexpr int kRestarts = 12;
  constexpr double kSession = 6 * 3600.0;
  World saved;
  for (int session = 0; session < kRestarts; ++session) {
    SCOPED_TRACE("session " + std::to_string(session));
    core::GameOptions o;
    o.dataDir = dir;
    o.manualClock = true;
    o.seeded = true;
    o.seed = 1000 + static_cast<uint64_t>(session);
    o.startNow = SimulationStart(dir, realNow);
    o.realNow = [realNow] { return realNow; };
    o.newProfileNickname = "Tester";
    o.logLine = [](const std::string&) {};
    Game g(o);
    g.players.botsCount = kBots;
    // Everything is read before the last step starts the world's routines (which may act at once,
    // as a betting match past its start does).
    auto steps = g.StartupSteps();
    for (size_t i = 0; i + 1 < steps.size(); ++i) ASSERT_EQ(steps[i].run(), std::nullopt) << steps[i].label;
    ASSERT_TRUE(g.ctx.saveFiles.setAside.empty()) << Lines(g.ctx.saveFiles.setAside);
    if (session > 0) {
      EXPECT_EQ(g.ctx.Now(), o.startNow);
      ASSERT_EQ(FirstDifference(saved, WorldOf(g)), "");
    }
    ASSERT_EQ(steps.back().run(), std::nullopt);
    const auto report = SimulateAndQuit(g, kSession);
    ASSERT_EQ(report.saveError, std::nullopt);
    ASSERT_TRUE(report.census.Balanced()) << Lines(report.census.faults);
    saved = WorldOf(g);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game
