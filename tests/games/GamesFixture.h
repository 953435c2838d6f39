/*
 * Builds the small world that the item game tests share: context, catalog, item manager,
 * marketplace, players and services. Construction is the whole setup. Members are built in
 * declaration order from earlier ones, and the bool members run setup code between them, so
 * reordering them can break the setup. Tests then hand out items with Give or GiveMany, let a game
 * take them as stakes, and check with Owns and Count where they ended up.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "games/CrashBehaviour.h"
#include "games/GameServices.h"
#include "games/JackpotBehaviour.h"
#include "games/TradeupContractBehaviour.h"
#include "games/UpgraderBehaviour.h"
#include "inventory/ItemBehaviour.h"
#include "inventory/ItemsInteractionBehaviour.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"

namespace gamestest {

// The item games over the small items catalog, with the local player "Me" and three bots on a
// manual clock, wired as the game wires them. Mission reports and sounds are recorded.
struct GamesFixture : ::testing::Test {
  // Ids in the items fixture.
  static constexpr int32_t kHarborCase = 100, kHarborKey = 101, kChampionsPackage = 106, kMarlin = 200, kKestrel = 201,
                           kBoreas = 202, kVandal = 203, kHalberd = 204, kTempest = 205, kDocksideMarlin = 400,
                           kDocksideKestrel = 401, kDocksideBoreas = 402, kDocksidePackage = 102, kQuarryMarlin = 410,
                           kQuarryKestrel = 411, kQuarryPackage = 103, kPaperCrane = 500, kNameTag = 600, kCoin = 700;

  // A fixed seed and start time make runs repeatable, and the process id in the data folder keeps
  // test processes running side by side apart.
  static core::GameOptions Options() {
    core::GameOptions o;
    o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/items";
    o.dataDir = std::string(GAME_TEST_BINARY_DIR) + "/games-test-data-" + std::to_string(::getpid());
    o.manualClock = true;
    o.seeded = true;
    o.seed = 14;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
    return o;
  }

  core::GameContext ctx{Options()};
  // Runs before the managers below are built, so they start over a filled catalog.
  bool loaded = [this] {
    const auto error = core::LoadCatalog(ctx.resources, ctx.database);
    EXPECT_EQ(error, std::nullopt);
    // Avatars are named after their index, so avatar 4 of "Me" shows a sprite named "4".
    for (int i = 0; i < 10; ++i) ctx.database.allAvatars.Add(std::to_string(i));
    for (const char* s : {"letterPickup", "contractChar1", "contractChar2", "contractApprove"})
      ctx.database.sounds.Add(s);
    return !error;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local = core::Data::Create(ctx.Now());
  market::Marketplace marketplace{ctx.database};
  market::PlayersInstructor players{ctx, items, local, marketplace};
  // Gives "Me" avatar 4 and the bots 1 to 3, so the avatars of all four players differ.
  bool populated = [this] {
    local.nickname = "Me";
    local.avatarID = 4;
    players.botsCount = 0;
    std::vector<core::Data> bots;
    for (int i = 0; i < 3; ++i) {
      auto d = core::Data::Create(ctx.Now());
      d.nickname = "Bot" + std::to_string(i);
      d.avatarID = i + 1;
      bots.push_back(std::move(d));
    }
    players.CreatePopulation(std::move(bots));
    return true;
  }();
  inventory::ItemViewServices views{ctx.database, items, ctx.resources, ctx.scheduler, ctx.random};
  games::GameServices services{ctx, items, players};

  // The defaulted comparison lets a test compare the whole list of reports at once, order
  // included.
  struct Report {
    core::MissionType type;
    std::string nickname, description;
    bool operator==(const Report&) const = default;
  };
  std::vector<Report> reports;
  std::vector<std::string> played;
  // The hook captures this fixture and must not be called after it is gone.
  games::MissionProgressHook Record() {
    return [this](core::MissionType t, const std::string& n, const std::string& d) { reports.push_back({t, n, d}); };
  }

  // The new item is in no inventory until Give adds it, which lets a test offer a stake nobody
  // holds.
  static core::ItemPtr Make(int32_t id, std::vector<core::ItemStats> stats = {}) {
    auto item = core::MakeItem(id);
    item->itemStats = std::move(stats);
    return item;
  }
  static core::ItemPtr Worn(int32_t id, const std::string& wear) {
    return Make(id, {{core::StatOptions::Wear, wear + ":10"}, {core::StatOptions::Condition, "Field Tested"}});
  }
  core::ItemPtr Give(const std::string& nickname, core::ItemPtr item) {
    // ReturnPlayerItems gives the live list, so adding to it changes what the player owns.
    players.ReturnPlayerItems(nickname).push_back(item);
    return item;
  }
  core::ItemList GiveMany(const std::string& nickname, int32_t id, size_t n) {
    core::ItemList out;
    for (size_t i = 0; i < n; ++i) out.push_back(Give(nickname, Make(id)));
    return out;
  }
  bool Owns(const std::string& nickname, const core::ItemPtr& item) {
    // Compares pointers, not ids: two items made from the same id are different items.
    for (const auto& i : players.ReturnPlayerItems(nickname))
      if (i == item) return true;
    return false;
  }
  size_t Count(const std::string& nickname) { return players.ReturnPlayerItems(nickname).size(); }
};

}  // namespace gamestest
