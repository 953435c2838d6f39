#pragma once
#include <array>
#include <map>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SaveArchive.h"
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
  // What the games did.
  struct GamesPlayed {
    size_t crashRounds = 0, crashBets = 0, crashCashouts = 0;
    size_t jackpotDraws = 0;
    size_t matchBetRounds = 0, matchBets = 0;
    size_t upgrades = 0, upgradesWon = 0;
  };
  GamesPlayed games;
  // The item census: every item held, listed, staked, raffled or waiting as a match drop, counted
  // by identity at the start and at the end of the run, against the items the rules made (entered)
  // and used up (left) in between, replayed in order.
  struct Census {
    size_t atStart = 0, atEnd = 0;
    size_t entered = 0, left = 0;
    std::map<std::string, size_t> enteredBy, leftBy;  // by rule
    size_t gone = 0;      // there at the start, not at the end
    size_t appeared = 0;  // there at the end, not at the start
    // The faults.
    size_t madeOutsideRules = 0;  // at the end, but neither there at the start nor entered by a rule
    size_t lost = 0;              // there at the start or entered, but neither at the end nor left by a rule
    size_t enteredTwice = 0;      // entered while already in the world
    size_t leftUnheld = 0;        // left while not in the world
    size_t heldTwice = 0;         // found in more than one place at the end
    std::vector<std::string> faults;  // the first few, each with its item and rule
    bool Balanced() const {
      return madeOutsideRules == 0 && lost == 0 && enteredTwice == 0 && leftUnheld == 0 && heldTwice == 0;
    }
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

// Every item of the world (held, listed, staked, raffled or waiting as a drop) with the number of
// places that hold it; the daily reward's slots only show what was given. The map keeps the items
// alive, so no freed address comes back as a new item.
std::map<core::ItemPtr, int> WorldItems(const Game& game);
// Follows what the rules made and used up, as the flow recorded it, from the world `before` and
// compares the result with the world `after`. `before` must be taken as the record begins.
SimulationReport::Census TakeCensus(const std::map<core::ItemPtr, int>& before, const std::map<core::ItemPtr, int>& after,
                                    const core::ItemFlow& flow);

// Reads the save set in `options.dataDir` back as the next start would (the same readers and
// bounds, on a copy, so nothing there is moved), and returns what that start would not take
// whole, "file: why" each; empty when every file comes back as it was written.
std::vector<std::string> ReadBackSaves(const core::GameOptions& options);
// The check an imported archive passes before it is staged: its files, unpacked in a folder, read
// back whole under the content of `options`. The reason names the first file that would not.
core::SaveSetCheck ReadsBackWhole(core::GameOptions options);

// The wall-clock time a simulated run starts at: the real now, or the latest lastOnline of the
// profile and bots saved in `dataDir` when an earlier run went further. So consecutive runs continue
// one world instead of finding the saves ahead of the clock (nothing to catch up, lastOnline
// stamped backwards). Files that cannot be read count for nothing; the game's own load reports them.
platform::DateTime SimulationStart(const std::filesystem::path& dataDir, platform::DateTime realNow);

}  // namespace game
