#include "game/TradeCli.h"

#include <chrono>
#include <thread>

#include "platform/Format.h"

namespace game {
namespace {

std::string Describe(Game& g, const core::ItemList& list) {
  if (list.empty()) return "nothing";
  std::string out;
  for (const auto& item : list) {
    if (!out.empty()) out += ", ";
    out += std::to_string(item->id) + " " + g.items.GetItemName(*item, false, true, false);
  }
  return out;
}

// Switches on the tiles of the first owned item of each id, in the order given.
std::optional<std::string> ChooseItems(Game& g, const std::vector<int32_t>& ids) {
  auto& trades = g.trades;
  trades.LoadPlayerInventory();
  std::vector<bool> taken(trades.inventoriesContent.Count(), false);
  for (const auto id : ids) {
    bool found = false;
    for (size_t i = 0; i < trades.inventoriesContent.Count() && !found; ++i) {
      auto& tile = trades.inventoriesContent[i];
      if (taken[i] || !tile.item || tile.item->id != id) continue;
      taken[i] = found = true;
      tile.useToggle.SetIsOn(true);
    }
    if (!found) return "no tradeable item " + std::to_string(id) + " in the inventory";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseIdList(std::string_view text, std::vector<int32_t>& ids) {
  ids.clear();
  while (!text.empty()) {
    const auto comma = text.find(',');
    const auto part = text.substr(0, comma);
    const auto n = platform::ParseInt(part);
    if (!n) return "\"" + std::string(part) + "\" is not an item id";
    ids.push_back(static_cast<int32_t>(*n));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (text.empty()) return "an item id is missing after the last comma";
  }
  return std::nullopt;
}

int RunTrade(Game& g, const TradeCliOptions& options, std::ostream& out, const std::function<bool()>& stop) {
  auto& trades = g.trades;
  auto& discovery = g.tradeDiscovery;
  bool ended = false;
  trades.onTradeEnded = [&](const trading::TradeOutcome&) { ended = true; };
  if (options.host) {
    discovery.CreateOffer();
    if (!trades.InSession()) {
      out << discovery.lastError << "\n";
      return 1;
    }
    out << "Offering a trade as " << g.playerData.nickname << " on port " << g.tradeSettings.sessionPort << "\n"
        << std::flush;
  } else {
    g.tradeSettings.broadcastAddress = options.joinTarget;
    discovery.FindOffers();
    if (discovery.mode() != trading::TradesNetworkDiscovery::Mode::Looking) {
      out << discovery.lastError << "\n";
      return 1;
    }
    out << "Looking for offers at " << options.joinTarget << "\n" << std::flush;
  }

  std::optional<std::chrono::steady_clock::time_point> chosenAt;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeoutSeconds);
  while (!ended && std::chrono::steady_clock::now() < deadline && !stop()) {
    g.Frame();
    if (!options.host && !trades.InSession()) {
      for (auto& tile : discovery.offersContent) {
        if (!tile->profile) continue;
        out << "Found " << tile->profile->nickname << " at " << tile->endpoint << "\n" << std::flush;
        tile->ConnectToOffer();
        break;
      }
    }
    // The host offers as soon as a client is in, so its offer travels right behind its profile;
    // the client offers once the host's profile is in and readies a moment later, when the host's
    // offer has arrived too. The host readies once the client is ready: what it accepts is then the
    // client's final offer.
    const bool canChoose = options.host ? trades.Connected() : trades.Connected() && trades.OtherProfileArrived();
    if (canChoose && !chosenAt) {
      if (auto error = ChooseItems(g, options.give)) {
        out << "Cannot offer: " << *error << "\n";
        trades.CancelTradeOffer();
        return 1;
      }
      chosenAt = std::chrono::steady_clock::now();
    }
    if (!trades.Connected()) chosenAt.reset();
    const bool own = options.host ? trades.readyStates[0] : trades.readyStates[1];
    const bool settled = chosenAt && std::chrono::steady_clock::now() - *chosenAt > std::chrono::milliseconds(500);
    if (chosenAt && !own && (options.host ? trades.readyStates[1] : settled)) trades.ReadyButton();
    // A client that steps back may change its offer: the host steps back too, and readies again
    // on the offer the client readies with.
    if (options.host && own && !trades.readyStates[1]) trades.ReadyButton();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Let the last messages go out and the session close.
  for (int i = 0; i < 500 && trades.InSession(); ++i) {
    g.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  trades.onTradeEnded = nullptr;
  if (!trades.lastOutcome) {
    out << "No trade happened\n";
    return 1;
  }
  const auto& outcome = *trades.lastOutcome;
  if (outcome.pending) {
    out << "Trade pending: " << outcome.reason << "\n";
    return 1;
  }
  if (!outcome.completed) {
    out << "Trade cancelled: " << outcome.reason << "\n";
    return 1;
  }
  out << "Gave: " << Describe(g, outcome.given) << "\n";
  out << "Received: " << Describe(g, outcome.received) << "\n";
  return 0;
}

}  // namespace game
