#include "game/Simulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include <map>

#include <nlohmann/json.hpp>

#include "core/SaveFiles.h"
#include "core/SaveRecords.h"
#include "market/BotsBehaviour.h"
#include "market/BotsJson.h"
#include "platform/Format.h"

namespace game {

std::optional<double> ParseDuration(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double unit = 1;
  switch (text.back()) {
    case 's': unit = 1; break;
    case 'm': unit = 60; break;
    case 'h': unit = 3600; break;
    case 'd': unit = 86400; break;
    default: unit = 0; break;
  }
  const auto number = platform::ParseFloat(unit == 0 ? text : text.substr(0, text.size() - 1));
  if (!number || *number < 0) return std::nullopt;
  return static_cast<double>(*number) * (unit == 0 ? 1 : unit);
}

SimulationReport SimulateAndQuit(Game& g, double seconds) {
  SimulationReport r = Simulate(g, seconds);
  r.saveError = g.QuitSave();
  return r;
}

namespace {

// Every item of the world with the number of places that hold it. The map keeps the items alive,
// so no freed address comes back as a new item.
std::map<core::ItemPtr, int> World(const Game& g) {
  std::map<core::ItemPtr, int> where;
  for (const auto& i : g.playerData.items) ++where[i];
  for (const auto& bot : g.players.Bots())
    for (const auto& i : bot->botData.items) ++where[i];
  g.marketplace.MarketItems.ForEach([&](const core::ItemLot& lot) { ++where[lot.sellingItem]; });
  for (const auto& bet : g.crash.crashBets)
    if (bet.betStatus == games::BetStatus::InProcess)
      for (const auto& i : bet.bet) ++where[i];
  for (const auto& i : g.jackpot.jackpotBank) ++where[i];
  const auto& drops = g.matchmaking.dropList;  // those handed out already are held by their owners
  for (size_t i = g.matchmaking.handedOutDrops; i < drops.size(); ++i) ++where[drops[i].drop];
  return where;
}

// Adds the samples the game's economy took since the last row (or since `start`), so a run
// longer than the samples the game keeps still reports every hour.
void CollectHours(const Game& g, platform::DateTime start, std::vector<SimulationReport::HourRow>& rows) {
  const double after = rows.empty() ? -1 : rows.back().hour;
  for (const auto& s : g.economy.Samples()) {
    const double hour = s.at.SecondsSince(start) / 3600.0;
    if (s.at >= start && hour > after) rows.push_back({hour, s});
  }
}

}  // namespace

SimulationReport Measure(const Game& g) {
  SimulationReport r;
  const auto& players = g.players;
  r.players = players.playerList().size();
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
  if (g.operationsScreen) {
    r.missionsCompleted = g.operationsScreen->missionsCompleted;
    r.passesBought = g.operationsScreen->passesBought;
  }
  r.passesActive = g.playerData.operation.activated ? 1 : 0;
  for (const auto& bot : players.Bots()) r.passesActive += bot->botData.operation.activated ? 1 : 0;
  if (g.lotteryGame) r.lotteryDraws = g.lotteryGame->drawsDone;
  if (g.tournaments) r.bettingMatches = g.tournaments->matchesSettled;
  r.bots = g.botActions.counts;
  r.census.enteredByBots = g.botActions.itemsEntered;
  r.census.leftByBots = g.botActions.itemsLeft;
  r.matches = g.simulateMatches;
  r.matchesPlayed = g.matchFlow.matchesPlayed;
  r.botLobbies = g.matchFlow.botLobbiesSettled;
  r.kills = g.matchFlow.killCount;
  r.drops = g.matchFlow.dropCount;
  return r;
}

SimulationReport Simulate(Game& g, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  const auto before = World(g);
  const auto startedAt = g.ctx.Now();
  g.economy.SampleNow();  // the start's sample, when the game took none at this moment
  std::vector<SimulationReport::HourRow> hourly;
  CollectHours(g, startedAt, hourly);
  g.Frame();  // the first frame's steps, as in the window
  if (g.simulateMatches) g.matchFlow.StartSimulatedPlayers(!g.playerData.nickname.empty());
  // Hour by hour, so a long run's memory and time stay visible under a profiler.
  double left = seconds;
  while (left > 0) {
    const double step = std::min(left, 3600.0);
    g.Advance(step);
    left -= step;
    CollectHours(g, startedAt, hourly);
  }
  g.economy.SampleNow();  // the end's, when it is not on the hour
  CollectHours(g, startedAt, hourly);
  SimulationReport r = Measure(g);
  r.hourly = std::move(hourly);
  const auto after = World(g);
  r.census.atStart = before.size();
  r.census.atEnd = after.size();
  for (const auto& [item, places] : before) r.census.gone += !after.contains(item);
  for (const auto& [item, places] : after) {
    r.census.appeared += !before.contains(item);
    r.census.heldTwice += places > 1;
  }
  r.gameSeconds = seconds;
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

namespace {

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

platform::DateTime SimulationStart(const std::filesystem::path& dataDir, platform::DateTime realNow) {
  platform::DateTime start = realNow;
  if (const auto bytes = ReadFile(core::SaveFilePath(dataDir, core::kPlayerDataFile))) {
    core::Data profile;
    if (!core::DecodeData(*bytes, profile)) start = std::max(start, profile.lastOnline);
  }
  if (const auto bytes = ReadFile(core::SaveFilePath(dataDir, core::kBotsDataFile))) {
    std::string json;
    std::vector<core::Data> bots;
    if (!core::DecodeText(*bytes, json) && !market::BotsFromJson(json, bots)) {
      for (const auto& bot : bots) start = std::max(start, bot.lastOnline);
    }
  }
  return start;
}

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
      << bots.matchSearches << ")\n"
      << "  item census        " << census.atStart << " at start, " << census.gone << " gone, " << census.appeared
      << " appeared, " << census.atEnd << " at the end, " << census.heldTwice << " held twice: "
      << (census.Balanced() ? "balanced" : "NOT balanced") << "\n";
  if (matches)
    out << "  matches played     " << matchesPlayed << " (kills " << kills << ", drops " << drops << ", bot lobbies "
        << botLobbies << ")\n";
  return out.str();
}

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
               {"matchSearches", bots.matchSearches}};
  j["census"] = {{"atStart", census.atStart},     {"gone", census.gone},
                 {"appeared", census.appeared},   {"atEnd", census.atEnd},
                 {"heldTwice", census.heldTwice}, {"enteredByBots", census.enteredByBots},
                 {"leftByBots", census.leftByBots}, {"balanced", census.Balanced()}};
  j["gameSeconds"] = gameSeconds;
  j["wallSeconds"] = wallSeconds;
  if (saveError) j["saveError"] = *saveError;
  return j.dump(2) + "\n";
}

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
  if (csv == path) csv += ".csv";
  for (const auto& [where, text] : {std::pair{path, report.Json()}, std::pair{csv, report.HourlyCsv()}}) {
    std::ofstream out(where, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return "cannot write " + where.string();
  }
  return std::nullopt;
}

}  // namespace game
