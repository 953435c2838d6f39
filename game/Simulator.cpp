/*
 * Runs a started game headless on its manual clock and turns what happened into a report. Simulate
 * takes stock of the items, records their flow, advances the game hour by hour, then fills the
 * report from the game's own counters and from a census that compares the recorded flow with the
 * items found at the end. Text, Json, HourlyCsv and WriteReport only format that finished report.
 * The other half deals with saves: SimulationStart picks a start time that is not behind the saved
 * profiles, and ReadBackSaves starts a second game on a temporary copy of a save set to learn what
 * a start would refuse. ReadsBackWhole wraps that as a check for any folder.
 */
#include "game/Simulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include <map>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/SaveFiles.h"
#include "core/SaveLimits.h"
#include "core/SaveRecords.h"
#include "market/BotsBehaviour.h"
#include "market/BotsJson.h"
#include "platform/AtomicFile.h"
#include "platform/Format.h"

namespace game {

// The last character picks the unit and is cut off before the number is read: "30m" gives 30 * 60
// = 1800 seconds. Empty text, an unreadable number and a negative one all give nothing.
std::optional<double> ParseDuration(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double unit = 1;
  switch (text.back()) {
    case 's': unit = 1; break;
    case 'm': unit = 60; break;
    case 'h': unit = 3600; break;
    case 'd': unit = 86400; break;
    // Zero marks that there is no suffix: the whole text is then read as the number and counted as
    // seconds, so "90" gives 90.
    default: unit = 0; break;
  }
  const auto number = platform::ParseFloat(unit == 0 ? text : text.substr(0, text.size() - 1));
  if (!number || *number < 0) return std::nullopt;
  return static_cast<double>(*number) * (unit == 0 ? 1 : unit);
}

// The figures and the census are taken before QuitSave runs, so they show the world as the run
// left it, with stakes still in play and not yet settled.
SimulationReport SimulateAndQuit(Game& g, double seconds) {
  SimulationReport r = Simulate(g, seconds);
  r.saveError = g.QuitSave();
  return r;
}

namespace {

// Adds the samples the game's economy took since the last row (or since `start`), so a run
// longer than the samples the game keeps still reports every hour.
void CollectHours(const Game& g, platform::DateTime start, std::vector<SimulationReport::HourRow>& rows) {
  // The last row's hour is the mark to continue from: with rows up to hour 3 and samples at 2, 3
  // and 4, only 4 is added. With no rows yet, -1 lets the sample at hour 0 through.
  const double after = rows.empty() ? -1 : rows.back().hour;
  for (const auto& s : g.economy.Samples()) {
    const double hour = s.at.SecondsSince(start) / 3600.0;
    // Both tests are needed: a sample from half an hour before the run has hour -0.5, which is
    // above -1 and would pass the second one alone.
    if (s.at >= start && hour > after) rows.push_back({hour, s});
  }
}

}  // namespace

// Counts by pointer, not by item id, so two entries that share one item add up to 2 and two
// distinct items never merge. A new place where items can wait must be added here, or the census
// will call the items in it lost.
std::map<core::ItemPtr, int> WorldItems(const Game& g) {
  std::map<core::ItemPtr, int> where;
  const auto add = [&](const core::ItemPtr& i) {
    if (i) ++where[i];
  };
  for (const auto& i : g.playerData.items) add(i);
  for (const auto& bot : g.players.Bots())
    for (const auto& i : bot->botData.items) add(i);
  g.marketplace.MarketItems.ForEach([&](const core::ItemLot& lot) { add(lot.sellingItem); });
  // Only bets still in process count as holding their stake; a settled bet may stay in the list
  // without its items being counted there.
  for (const auto& bet : g.crash.crashBets)
    if (bet.betStatus == games::BetStatus::InProcess)
      for (const auto& i : bet.bet) add(i);
  for (const auto& i : g.jackpot.jackpotBank) add(i);
  // Drops already handed out stay at the front of the list until the match is left.
  const auto& drops = g.matchmaking.dropList;
  // Starting from 0 would count a handed-out drop here and again in the inventory that received
  // it, which the census reports as held twice.
  for (size_t i = g.matchmaking.handedOutDrops; i < drops.size(); ++i) add(drops[i].drop);
  for (const auto& bet : g.gameState.currentMatch.betsList)
    for (const auto& i : bet.bet) add(i);
  for (const auto& lottery : g.gameState.lotteryList) add(lottery.lotteryItem);
  return where;
}

// Works out which items should exist and strikes off those that do. With A and B at the start, B
// recorded as left and C as entered, the expected world is A and C. If the end shows A and D, then
// D was made outside the rules and C is lost.
SimulationReport::Census TakeCensus(const std::map<core::ItemPtr, int>& before, const std::map<core::ItemPtr, int>& after,
                                    const core::ItemFlow& flow) {
  SimulationReport::Census c;
  c.atStart = before.size();
  c.atEnd = after.size();
  for (const auto& [rule, n] : flow.RecordedEnteredBy()) {
    c.entered += n;
    c.enteredBy[std::string(rule)] += n;
  }
  for (const auto& [rule, n] : flow.RecordedLeftBy()) {
    c.left += n;
    c.leftBy[std::string(rule)] += n;
  }
  // The flow's tracks are keyed by raw address, so the start's items are indexed the same way. The
  // pointers stay valid because `before` holds the items throughout.
  std::unordered_map<const core::Item*, const core::Item*> atStart;
  for (const auto& [item, places] : before) atStart.emplace(item.get(), item.get());
  const auto fault = [&](std::string_view what, const core::Item& item, std::string_view note) {
    c.faults.push_back(std::string(what) + ": item " + std::to_string(item.id) +
                       (note.empty() ? std::string() : " (" + std::string(note) + ")"));
  };
  // Each item in the world by the rules, with the rule that brought it ("" for the start): the
  // items the record saw, along the path of their start, and the start's items it did not see.
  std::unordered_map<const core::Item*, std::pair<const core::Item*, std::string_view>> world;
  for (const auto& [address, track] : flow.Tracks()) {
    const auto started = atStart.find(address);
    const bool fromStart = started != atStart.end();
    // A track carries one path for an item that was outside the world when recording began (0) and
    // one for an item already inside (1). Only `before` tells which applies, so the choice is made
    // here.
    const auto& path = track.path[fromStart ? 1 : 0];
    c.enteredTwice += path.enteredTwice;
    c.leftUnheld += path.leftUnheld;
    // Only items whose path ends inside the world are expected at the end. The item pointer is
    // kept beside the address so that a later "lost" line can name its id.
    if (path.in) world.emplace(address, std::pair{fromStart ? started->second : track.held.get(), path.rule});
  }
  // Faults are recorded per assumed start as well; those of the start that does not apply to the
  // item are dropped.
  for (const auto& f : flow.Faults())
    if (f.start == (atStart.contains(f.item) ? 1 : 0)) c.faults.push_back(f.text);
  // An item of the start with no track was never touched by a rule, so it should still be there.
  // Its empty rule name later reads as "there at the start".
  for (const auto& [item, places] : before)
    if (!flow.Tracks().contains(item.get())) world.emplace(item.get(), std::pair{item.get(), std::string_view()});
  for (const auto& [item, places] : after) {
    // Erasing is both the test and the bookkeeping: nothing erased means no rule accounts for the
    // item, and whatever stays in `world` after the loop is lost. An item held in two places is
    // one key of `after`, so it is struck off once and not mistaken for an unexplained one.
    if (world.erase(item.get()) == 0) {
      ++c.madeOutsideRules;
      fault("made outside the rules", *item, "");
    }
    if (places > 1) {
      ++c.heldTwice;
      fault("held twice", *item, "");
    }
    // `appeared` here and `gone` below compare only the two ends of the run. They are plain
    // figures and play no part in Balanced(); an item that entered and left during the run is in
    // neither.
    c.appeared += !before.contains(item);
  }
  c.lost = world.size();
  for (const auto& [address, entry] : world)
    fault("lost", *entry.first, entry.second.empty() ? "there at the start" : "entered by " + std::string(entry.second));
  // The same few for the same run, whatever the items' addresses.
  std::sort(c.faults.begin(), c.faults.end());
  // Only the listed lines are cut; the fault counters keep their full numbers. Cutting before the
  // sort would let the hash order choose which ten remain.
  if (c.faults.size() > 10) c.faults.resize(10);
  for (const auto& [item, places] : before) c.gone += !after.contains(item);
  return c;
}

// Reads the game's counters as they stand and subtracts no starting value. The hourly rows, census
// and times are left at their defaults for Simulate to fill in.
SimulationReport Measure(const Game& g) {
  SimulationReport r;
  const auto& players = g.players;
  r.players = players.playerList().size();
  // Counts inventories only: items listed, staked or raffled are left out, so this can be lower
  // than the census's count at the end.
  r.itemsHeld = g.playerData.items.size();
  r.moneyInCirculation = g.playerData.dollars;
  for (const auto& bot : players.Bots()) {
    r.itemsHeld += bot->botData.items.size();
    r.moneyInCirculation += bot->botData.dollars;
    r.marketActions += bot->marketActions;
  }
  r.lotsListed = g.marketplace.MarketItems.Size();
  r.listings = g.marketplace.listedCount;
  r.sales = g.marketplace.soldCount;
  r.playerPurchases = players.purchasesByPlayer;
  r.playerSales = players.salesByPlayer;
  r.priceHistories = g.marketplace.priceHistoryList.List().size();
  r.operation = g.gameState.ongoingOperation.Name;
  // Parts of the game that do not exist are skipped, here and below, and their figures stay 0.
  if (g.operationsScreen) {
    r.missionsCompleted = g.operationsScreen->missionsCompleted;
    r.passesBought = g.operationsScreen->passesBought;
  }
  r.passesActive = g.playerData.operation.activated ? 1 : 0;
  for (const auto& bot : players.Bots()) r.passesActive += bot->botData.operation.activated ? 1 : 0;
  if (g.lotteryGame) r.lotteryDraws = g.lotteryGame->drawsDone;
  if (g.tournaments) r.bettingMatches = g.tournaments->matchesSettled;
  r.bots = g.botActions.counts;
  if (g.crashGame) {
    r.games.crashRounds = g.crashGame->roundsPlayed;
    r.games.crashBets = g.crashGame->betsPlaced;
    r.games.crashCashouts = g.crashGame->cashouts;
  }
  if (g.jackpotGame) r.games.jackpotDraws = g.jackpotGame->drawsDone;
  if (g.tournaments) {
    r.games.matchBetRounds = g.tournaments->roundsPlayed;
    r.games.matchBets = g.tournaments->betsPlaced;
  }
  if (g.upgraderGame) {
    r.games.upgrades = g.upgraderGame->upgradesDone;
    r.games.upgradesWon = g.upgraderGame->upgradesWon;
  }
  r.matches = g.simulateMatches;
  r.matchesPlayed = g.matchFlow.matchesPlayed;
  r.botLobbies = g.matchFlow.botLobbiesSettled;
  r.kills = g.matchFlow.killCount;
  r.drops = g.matchFlow.dropCount;
  return r;
}

// The order matters: the stock of items, the start of recording and the first sample all come
// before the first frame, so whatever that frame makes or uses up is already followed.
SimulationReport Simulate(Game& g, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  // Nothing runs between this and the start of recording, since TakeCensus replays the record from
  // exactly this world.
  const auto before = WorldItems(g);
  g.ctx.itemFlow.Record(true);
  const auto startedAt = g.ctx.Now();
  g.economy.SampleNow();  // the start's sample, when the game took none at this moment
  std::vector<SimulationReport::HourRow> hourly;
  CollectHours(g, startedAt, hourly);
  g.Frame();  // the first frame's steps, as in the window
  if (g.simulateMatches) {
    // Frames as a 60 Hz display shows them: the map moves by the time that passed, and a match
    // costs a fifth of the frames it would at the 300 a second the window allows.
    g.ctx.scheduler.SetFrameStep(1.0 / 60.0);
    // The argument says whether a local player takes part: an empty nickname means there is none.
    g.matchFlow.StartSimulatedPlayers(!g.playerData.nickname.empty());
  }
  // Hour by hour, so a long run's memory and time stay visible under a profiler.
  double left = seconds;
  // 9000 seconds run as steps of 3600, 3600 and 1800. Taking the smaller value makes the last step
  // equal to what is left, so the loop ends at exactly 0. Zero seconds skip the loop and leave
  // only the first frame.
  while (left > 0) {
    const double step = std::min(left, 3600.0);
    g.Advance(step);
    left -= step;
    CollectHours(g, startedAt, hourly);
  }
  g.economy.SampleNow();  // the end's, when it is not on the hour
  // Adds nothing when the run ended on an hour already collected, because a row must be later than
  // the last one.
  CollectHours(g, startedAt, hourly);
  SimulationReport r = Measure(g);
  r.hourly = std::move(hourly);
  // The census needs the record, so recording is switched off only after it.
  r.census = TakeCensus(before, WorldItems(g), g.ctx.itemFlow);
  g.ctx.itemFlow.Record(false);
  r.gameSeconds = seconds;
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

namespace {

// The same bounded, non-blocking read the game's own load uses: a FIFO or a device in place of a
// save must not hang the start.
std::optional<std::string> ReadSave(const std::filesystem::path& dataDir, std::string_view name) {
  // The reason for a failed read is dropped: a missing file and an unreadable one look the same to
  // SimulationStart, which does without either.
  std::string bytes, why;
  if (platform::ReadWholeFile(core::SaveFilePath(dataDir, name), bytes, why) != platform::ReadStatus::Ok)
    return std::nullopt;
  return bytes;
}

}  // namespace

// Starts from the real now and only ever moves forward. If the clock says 12:00 and one bot was
// last online at 14:00, the run starts at 14:00, provided two hours is within the allowed lead.
platform::DateTime SimulationStart(const std::filesystem::path& dataDir, platform::DateTime realNow) {
  platform::DateTime start = realNow;
  // A lastOnline the load would take as now (far ahead of the clock) does not move the start.
  const auto consider = [&](const platform::DateTime& when) {
    // Each time is judged alone, so one bot stamped too far ahead is ignored while the others
    // still count.
    if (when.SecondsSince(realNow) <= core::limits::kMaxSecondsAhead) start = std::max(start, when);
  };
  if (const auto bytes = ReadSave(dataDir, core::kPlayerDataFile)) {
    core::Data profile;
    // The decoders return something only on failure, so the negation means the profile was read.
    if (!core::DecodeData(*bytes, profile)) consider(profile.lastOnline);
  }
  if (const auto bytes = ReadSave(dataDir, core::kBotsDataFile)) {
    std::string json;
    std::vector<core::Data> bots;
    // The second decoder runs only when the first has produced the JSON text; if either fails, no
    // bot is considered.
    if (!core::DecodeText(*bytes, json) && !market::BotsFromJson(json, bots)) {
      for (const auto& bot : bots) consider(bot.lastOnline);
    }
  }
  return start;
}

// The test is a real start: a second game loads the copy, and both its failure to start and the
// files it set aside become the answer.
std::vector<std::string> ReadBackSaves(const core::GameOptions& options) {
  // mkdtemp replaces the X characters in place and creates the folder, so the pattern must be a
  // writable string, and it holds the real name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "caseworks-readback-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return {"a folder to read the saves back in cannot be made"};
  const std::filesystem::path copy = pattern;
  std::vector<std::string> refused;
  // The files a save set is made of are the ones a save archive carries.
  for (const auto name : core::SaveArchiveNames()) {
    std::error_code ec;
    const auto from = options.dataDir / name;
    // A file the set does not have is no refusal; the start is then tried without it.
    if (!std::filesystem::is_regular_file(from, ec)) continue;
    std::filesystem::copy_file(from, copy / name, ec);
    if (ec) refused.push_back(std::string(name) + ": cannot be copied (" + ec.message() + ")");
  }
  // After a failed copy the game is not started, since it would judge a set with a file missing
  // that the original has.
  if (refused.empty()) {
    core::GameOptions next = options;
    next.dataDir = copy;
    next.manualClock = true;
    // The start time comes from the copied saves, so a set written by a long simulated run is not
    // read with a clock that lies behind it.
    next.startNow = SimulationStart(copy, next.realNow ? next.realNow() : platform::RealLocalNow());
    next.newProfileNickname.clear();
    next.logLine = [](const std::string&) {};
    // The game lives inside this block and is destroyed before the folder under it is removed.
    Game g(next);
    if (auto failure = g.Start()) refused.push_back("the game cannot start: " + *failure);
    for (const auto& why : g.ctx.saveFiles.setAside) refused.push_back(why);
  }
  std::error_code ec;
  // A folder that cannot be removed does not change the verdict, so the error is ignored.
  std::filesystem::remove_all(copy, ec);
  return refused;
}

core::SaveSetCheck ReadsBackWhole(core::GameOptions options) {
  // The options are captured by value because the check outlives this call. Each run works on its
  // own copy with the folder swapped in.
  return [options](const std::filesystem::path& dir) -> std::optional<std::string> {
    core::GameOptions at = options;
    at.dataDir = dir;
    const auto refused = ReadBackSaves(at);
    if (refused.empty()) return std::nullopt;
    return refused.front();
  };
}

// The speed is game time over wall time: 86400 seconds played in 12 are shown as 7200x, and a wall
// time of 0 shows 0 instead of dividing by it. A failed save is not mentioned here, only in
// Json().
std::string SimulationReport::Text() const {
  std::ostringstream out;
  out << "Simulated " << platform::Format("{0:0.0}", gameSeconds / 3600.0) << " h of game time in "
      << platform::Format("{0:0.000}", wallSeconds) << " s ("
      << platform::Format("{0:0}", wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0) << "x)\n"
      << "  players            " << players << "\n"
      << "  items held         " << itemsHeld << "\n"
      << "  lots listed now    " << lotsListed << "\n"
      << "  listings made      " << listings << "\n"
      << "  sales              " << sales << " (player bought " << playerPurchases << ", sold " << playerSales
      << ")\n"
      << "  bots' market acts  " << marketActions << "\n"
      << "  money held         " << platform::Format("${0:0.00}", moneyInCirculation) << "\n"
      << "  price histories    " << priceHistories << "\n"
      << "  operation          " << (operation.empty() ? "none" : operation) << "\n"
      << "  missions completed " << missionsCompleted << "\n"
      << "  passes bought      " << passesBought << " (" << passesActive << " players in the operation)\n"
      << "  lottery draws      " << lotteryDraws << "\n"
      << "  betting matches    " << bettingMatches << "\n"
      << "  bots' other acts   " << bots.actions << "\n"
      << "  containers         " << bots.containersOpened << " opened, " << bots.containersBought << " bought ("
      << bots.keysUsed << " keys used, " << bots.keysBought << " bought)\n"
      << "  loadout changes    " << bots.equips << "\n"
      << "  trade-ups          " << bots.tradeUps << "\n"
      << "  stickers, tags     " << bots.stickersApplied << ", " << bots.nameTags << "\n"
      << "  stakes offered     " << bots.stakes << " (upgrades " << bots.upgrades << ", match searches "
      << bots.matchSearches << ", lottery tickets " << bots.lotteryTickets << ")\n"
      << "  crash              " << games.crashRounds << " rounds, " << games.crashBets << " bets, "
      << games.crashCashouts << " cashed out\n"
      << "  jackpot draws      " << games.jackpotDraws << "\n"
      << "  match betting      " << games.matchBetRounds << " rounds, " << games.matchBets << " bets\n"
      << "  upgrades           " << games.upgrades << " (" << games.upgradesWon << " won)\n"
      << "  bot lobbies        " << botLobbies << " (drops " << drops << ")\n"
      << "  item census        " << census.atStart << " at start, " << census.entered << " entered, " << census.left
      << " left, " << census.atEnd << " at the end: " << (census.Balanced() ? "balanced" : "NOT balanced") << "\n";
  for (const auto& [rule, n] : census.enteredBy) out << "    entered  " << n << "  " << rule << "\n";
  for (const auto& [rule, n] : census.leftBy) out << "    left     " << n << "  " << rule << "\n";
  // These are the same five counts Balanced() tests, so a balanced census has nothing to print
  // here.
  if (!census.Balanced())
    out << "    faults: " << census.madeOutsideRules << " made outside the rules, " << census.lost << " lost, "
        << census.enteredTwice << " entered twice, " << census.leftUnheld << " left unheld, " << census.heldTwice
        << " held twice\n";
  for (const auto& f : census.faults) out << "    " << f << "\n";
  if (matches) out << "  matches played     " << matchesPlayed << " (kills " << kills << ")\n";
  return out.str();
}

// ordered_json keeps keys in the order they are added, so the order of these statements is the
// order in the file.
std::string SimulationReport::Json() const {
  nlohmann::ordered_json j;
  j["players"] = players;
  j["itemsHeld"] = itemsHeld;
  j["lotsListed"] = lotsListed;
  j["listings"] = listings;
  j["sales"] = sales;
  j["playerPurchases"] = playerPurchases;
  j["playerSales"] = playerSales;
  j["moneyInCirculation"] = moneyInCirculation;
  j["priceHistories"] = priceHistories;
  j["marketActions"] = marketActions;
  j["operation"] = operation;
  j["missionsCompleted"] = missionsCompleted;
  j["passesBought"] = passesBought;
  j["passesActive"] = passesActive;
  j["bots"] = {{"actions", bots.actions},
               {"containersOpened", bots.containersOpened},
               {"containersBought", bots.containersBought},
               {"keysUsed", bots.keysUsed},
               {"keysBought", bots.keysBought},
               {"equips", bots.equips},
               {"tradeUps", bots.tradeUps},
               {"stickersApplied", bots.stickersApplied},
               {"nameTags", bots.nameTags},
               {"stakes", bots.stakes},
               {"upgrades", bots.upgrades},
               {"matchSearches", bots.matchSearches},
               {"lotteryTickets", bots.lotteryTickets}};
  // Some entries come from outside the `games` struct, and several repeat a figure given elsewhere
  // in the report; both places read the same field, so they cannot differ.
  j["games"] = {{"crashRounds", games.crashRounds},
                {"crashBets", games.crashBets},
                {"crashCashouts", games.crashCashouts},
                {"jackpotDraws", games.jackpotDraws},
                {"lotteryDraws", lotteryDraws},
                {"bettingMatches", bettingMatches},
                {"matchBetRounds", games.matchBetRounds},
                {"matchBets", games.matchBets},
                {"upgrades", games.upgrades},
                {"upgradesWon", games.upgradesWon},
                {"tradeUps", bots.tradeUps},
                {"missionsCompleted", missionsCompleted},
                {"matchesPlayed", matchesPlayed},
                {"botLobbies", botLobbies},
                {"matchDrops", drops}};
  j["census"] = {{"atStart", census.atStart},
                 {"entered", census.entered},
                 {"left", census.left},
                 {"atEnd", census.atEnd},
                 {"enteredBy", census.enteredBy},
                 {"leftBy", census.leftBy},
                 {"gone", census.gone},
                 {"appeared", census.appeared},
                 {"madeOutsideRules", census.madeOutsideRules},
                 {"lost", census.lost},
                 {"enteredTwice", census.enteredTwice},
                 {"leftUnheld", census.leftUnheld},
                 {"heldTwice", census.heldTwice},
                 {"faults", census.faults},
                 {"balanced", census.Balanced()}};
  j["gameSeconds"] = gameSeconds;
  // Differs from run to run, so it must be left out when two reports of the same seed are
  // compared.
  j["wallSeconds"] = wallSeconds;
  // The key is present only when the save failed; its absence means no failure was reported.
  if (saveError) j["saveError"] = *saveError;
  return j.dump(2) + "\n";
}

// The header is fixed text while the medians come from a loop, so `medianPrice` must hold as many
// values as the header names, six, in the same order. Each row then has 11 columns.
std::string SimulationReport::HourlyCsv() const {
  std::ostringstream out;
  out << "hour,lotsListed,moneyHeld,medianConsumer,medianIndustrial,medianMilspec,medianRestricted,"
         "medianClassified,medianCovert,priceIndex,inventoryValue\n";
  for (const auto& row : hourly) {
    const auto& f = row.figures;
    out << platform::FormatFixed(row.hour, 2) << ',' << f.lotsListed << ',' << platform::FormatFixed(f.moneyHeld, 2);
    for (const double m : f.medianPrice) out << ',' << platform::FormatFixed(m, 2);
    out << ',' << platform::FormatFixed(f.priceIndex, 2) << ',' << platform::FormatFixed(f.inventoryValue, 2) << '\n';
  }
  return out.str();
}

std::optional<std::string> WriteReport(const SimulationReport& report, const std::filesystem::path& path) {
  auto csv = path;
  csv.replace_extension(".csv");
  // "run.json" gets "run.csv" beside it. If the report path itself ends in .csv the two names
  // would be equal and the second file would overwrite the first, so the rows go to "run.csv.csv".
  if (csv == path) csv += ".csv";
  for (const auto& [where, text] : {std::pair{path, report.Json()}, std::pair{csv, report.HourlyCsv()}}) {
    std::ofstream out(where, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing pushes the buffered text out so that a failed write shows now; a file that could
    // not be opened fails here too. The JSON goes first, so an error on the CSV leaves the JSON in
    // place.
    if (!out.flush()) return "cannot write " + where.string();
  }
  return std::nullopt;
}

}  // namespace game
