#include "game/Simulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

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
  r.matches = g.simulateMatches;
  r.matchesPlayed = g.matchFlow.matchesPlayed;
  r.botLobbies = g.matchFlow.botLobbiesSettled;
  r.kills = g.matchFlow.killCount;
  r.drops = g.matchFlow.dropCount;
  return r;
}

SimulationReport Simulate(Game& g, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  g.Frame();  // the first frame's steps, as in the window
  if (g.simulateMatches) g.matchFlow.StartSimulatedPlayers(!g.playerData.nickname.empty());
  // Hour by hour, so a long run's memory and time stay visible under a profiler.
  double left = seconds;
  while (left > 0) {
    const double step = std::min(left, 3600.0);
    g.Advance(step);
    left -= step;
  }
  SimulationReport r = Measure(g);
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
      << "  price histories    " << priceHistories << "\n";
  if (matches)
    out << "  matches played     " << matchesPlayed << " (kills " << kills << ", drops " << drops << ", bot lobbies "
        << botLobbies << ")\n";
  return out.str();
}

}  // namespace game
