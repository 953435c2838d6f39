#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/Game.h"

namespace game {

// What a headless run did, in figures. Every figure but the wall time is the same for the same
// seed and content.
struct SimulationReport {
  size_t players = 0;
  size_t itemsHeld = 0;
  size_t lotsListed = 0;
  size_t listings = 0;
  size_t sales = 0;
  size_t playerPurchases = 0;
  size_t playerSales = 0;
  double moneyInCirculation = 0;
  size_t priceHistories = 0;
  size_t marketActions = 0;
  std::string operation;         // the running operation's name
  size_t missionsCompleted = 0;  // by every player, through the operations' one entry point
  size_t passesBought = 0;
  size_t passesActive = 0;       // players whose operation is activated
  size_t lotteryDraws = 0;      // lottery sets drawn
  size_t bettingMatches = 0;    // betting matches settled
  // What the bots did besides the market.
  market::BotActions::Counts bots;
  // The item census: every item held, listed, staked or waiting as a match drop, counted by
  // identity at the start and at the end of the run.
  struct Census {
    size_t atStart = 0, atEnd = 0;
    size_t gone = 0;      // there at the start, not at the end
    size_t appeared = 0;  // there at the end, not at the start
    size_t heldTwice = 0;  // items found in more than one place at the end
    // Entered and left through the bots' own actions (containers, keys, trade-ups, stickers).
    size_t enteredByBots = 0, leftByBots = 0;
    // No item is in two places at once.
    bool Balanced() const { return heldTwice == 0; }
  };
  Census census;
  // The economy's samples of the run (the game's own, every simulated hour, and one at the end),
  // with the hours since the run's start.
  struct HourRow {
    double hour = 0;
    market::EconomySample figures;
  };
  std::vector<HourRow> hourly;
  bool matches = false;  // the run played matches
  size_t matchesPlayed = 0, botLobbies = 0, kills = 0, drops = 0;
  double gameSeconds = 0;
  double wallSeconds = 0;
  std::optional<std::string> saveError;  // why the final save failed, if it did

  std::string Text() const;
  // The same figures as JSON, and the hourly rows as CSV with a header line.
  std::string Json() const;
  std::string HourlyCsv() const;
};

// Writes Json() to `path` and HourlyCsv() beside it (same name, extension .csv); why it failed.
std::optional<std::string> WriteReport(const SimulationReport& report, const std::filesystem::path& path);

// "90s", "30m", "24h", "14d" (a plain number is seconds); nothing for anything else.
std::optional<double> ParseDuration(std::string_view text);

// Runs a started game on its manual clock for `seconds` of game time, as fast as it goes. Unless
// `Game::simulateMatches` is cleared, the bots queue for matches (their lobbies settled at once)
// and the local player, when there is one, plays its matches on the map.
SimulationReport Simulate(Game& game, double seconds);
// The same, then quits as the app does (settles what is in play and writes all five files); the
// report says when that save failed.
SimulationReport SimulateAndQuit(Game& game, double seconds);
SimulationReport Measure(const Game& game);

// The wall-clock time a simulated run starts at: the real now, or the latest lastOnline of the
// profile and bots saved in `dataDir` when an earlier run went further. So consecutive runs continue
// one world instead of finding the saves ahead of the clock (nothing to catch up, lastOnline
// stamped backwards). Files that cannot be read count for nothing; the game's own load reports them.
platform::DateTime SimulationStart(const std::filesystem::path& dataDir, platform::DateTime realNow);

}  // namespace game
