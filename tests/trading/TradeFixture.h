#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/Game.h"

namespace trading::test {

// Ids in the items fixture: tradeable weapons, a knife, a sticker, and a coin that is not tradeable.
inline constexpr int32_t kMarlin = 200, kKestrel = 201, kBoreas = 202, kVandal = 203, kTalon = 300, kPaperCrane = 500,
                         kCoin = 700;

// A loopback address of this process's own (127.0.0.0/8 all answers on lo), so that tests running
// side by side never meet each other's hosts on the default ports.
inline std::string OwnLoopbackAddress(int salt = 0) {
  const auto pid = static_cast<unsigned>(::getpid()) + static_cast<unsigned>(salt) * 7919u;
  return "127." + std::to_string(1 + (pid >> 16) % 250) + "." + std::to_string((pid >> 8) & 255) + "." +
         std::to_string(1 + pid % 250);
}

inline core::GameOptions TradeGameOptions(const std::string& who, const std::string& nickname) {
  core::GameOptions o;
  o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/items";
  o.dataDir = std::string(GAME_TEST_BINARY_DIR) + "/trade-" + who + "-" + std::to_string(::getpid());
  o.manualClock = true;
  o.seeded = true;
  o.seed = 19;
  o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
  o.newProfileNickname = nickname;
  o.logLine = [](const std::string&) {};
  return o;
}

// A started game with no simulated players, whose trading listens on and looks at `address`.
inline void StartTradeGame(game::Game& g, const std::string& address) {
  std::filesystem::remove_all(g.ctx.options.dataDir);
  g.players.botsCount = 0;
  ASSERT_EQ(g.Start(), std::nullopt);
  g.tradeSettings.bindAddress = address;
  g.tradeSettings.broadcastAddress = address;
  g.Frame();
}

inline core::ItemPtr Give(game::Game& g, int32_t id, std::vector<core::ItemStats> stats = {}) {
  auto item = core::MakeItem(id);
  item->itemStats = std::move(stats);
  g.playerData.items.push_back(item);
  return item;
}

inline bool Owns(const game::Game& g, const core::ItemPtr& item) {
  for (const auto& i : g.playerData.items)
    if (i == item) return true;
  return false;
}

inline std::vector<int32_t> Ids(const core::ItemList& list) {
  std::vector<int32_t> ids;
  for (const auto& i : list) ids.push_back(i->id);
  return ids;
}

// Polls until the condition holds; false after about five seconds.
inline bool PumpUntil(const std::function<void()>& poll, const std::function<bool()>& done) {
  for (int i = 0; i < 5000; ++i) {
    poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Switches on the offer switch of that item's tile in the own inventory list.
inline bool Switch(game::Game& g, const core::ItemPtr& item, bool on = true) {
  for (auto& tile : g.trades.inventoriesContent) {
    if (tile->item == item && tile->useToggle.visible) {
      tile->useToggle.SetIsOn(on);
      return true;
    }
  }
  return false;
}

}  // namespace trading::test
