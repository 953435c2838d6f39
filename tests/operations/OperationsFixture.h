/*
 * Builds the object graph that the operations tests share: a context on a manual clock, the
 * catalog, the market, the players and the operations screen. The members depend on each other in
 * declaration order, and the two initializer lambdas do setup work at fixed points in that order.
 * Tests then drive the state through the local profile, the bots and the ongoing record, which the
 * screen also works on.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"
#include "operations/MissionGenerator.h"
#include "operations/OperationsBehaviour.h"

namespace ops {

// The small items catalog with two operations of our own added, the local player "Me" and two
// bots, on a manual clock.
struct OperationsFixture : ::testing::Test {
  static constexpr int32_t kHarborCase = 100, kMarlin = 200, kKestrel = 201, kKnife = 300;
  static constexpr int32_t kTidePass = 620, kTideCoin = 720, kAshPass = 621, kAshCoin = 721;

  // The process id in the data directory keeps test processes that run at the same time apart. The
  // fixed start moment is what the coin dates in the tests, such as 05 March 2026, come from.
  static core::GameOptions Options() {
    core::GameOptions o;
    o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/items";
    o.dataDir = std::string(GAME_TEST_BINARY_DIR) + "/operations-test-data-" + std::to_string(::getpid());
    o.manualClock = true;
    o.seeded = true;
    o.seed = 5;
    o.startNow = platform::DateTime::FromParts(2026, 3, 5, 9, 30, 0);
    return o;
  }

  core::GameContext ctx{Options()};
  // Runs after ctx and before the items manager, so everything declared below is constructed on
  // the completed catalog.
  bool loaded = [this] {
    const auto error = core::LoadCatalog(ctx.resources, ctx.database);
    EXPECT_EQ(error, std::nullopt);
    auto add = [this](int32_t id, const std::string& name, core::ItemType type, float price) {
      core::DBItem e;
      e.id = id;
      e.itemName = name;
      e.itemSkin = "Vanilla";
      e.itemType = type;
      e.itemRarity = core::ItemRarity::Classified;
      e.price = price;
      e.dbitemStats = {{core::DBStatOptions::PriceList, "Regular"}};
      ctx.database.dbItems.push_back(e);
    };
    add(kTidePass, "Operation Tidewatch Access Pass", core::ItemType::Utility, 14.99f);
    add(kTideCoin, "Operation Tidewatch Coin", core::ItemType::Medal, 19.99f);
    add(kAshPass, "Operation Ashfall Access Pass", core::ItemType::Utility, 9.5f);
    add(kAshCoin, "Operation Ashfall Coin", core::ItemType::Medal, 19.99f);
    // The entries above went straight into dbItems, so the index is rebuilt once after the last of
    // them.
    ctx.database.RebuildIndex();
    // Registers one pattern per coin level, named by coin id and level, for example 720Bronze. The
    // first operation has four levels and the second three.
    for (const char* level : {"Bronze", "Silver", "Gold", "Platinum"})
      ctx.database.allSkinPatterns.Add(std::to_string(kTideCoin) + level);
    for (const char* level : {"Bronze", "Silver", "Gold"})
      ctx.database.allSkinPatterns.Add(std::to_string(kAshCoin) + level);
    return !error;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local = core::Data::Create(ctx.Now());
  market::Marketplace marketplace{ctx.database};
  market::PlayersInstructor players{ctx, items, local, marketplace};
  // Each level is keyed by the completed count that grants it: in the first operation 2 missions
  // give Silver, in the second it takes 10.
  std::vector<operations::OperationData> operationsList{
      {"Tidewatch", "Harbor Case", kTidePass, kTideCoin, {{0, "Bronze"}, {2, "Silver"}, {4, "Gold"}, {6, "Platinum"}}},
      {"Ashfall", "Null", kAshPass, kAshCoin, {{0, "Bronze"}, {10, "Silver"}, {30, "Gold"}}},
  };
  core::OperationTempData ongoing;
  operations::MissionGenerator generator{ctx.database, items, ctx.random};
  operations::OperationsBehaviour operations{ctx, items, players, local, operationsList, ongoing, generator};

  // Stays the last member, because the mission callback uses operations, which must exist by then.
  // The nickname Me is the one the tests report under.
  bool populated = [this] {
    local.nickname = "Me";
    players.botsCount = 0;
    std::vector<core::Data> bots;
    for (const char* name : {"Bot0", "Bot1"}) {
      auto d = core::Data::Create(ctx.Now());
      d.nickname = name;
      bots.push_back(std::move(d));
    }
    players.CreatePopulation(std::move(bots));
    players.generateMissions = [this] { return operations.GenerateMissions(); };
    return true;
  }();

  // Only 0 and 1 name bots made here. The reference lets a test change the profile in place.
  core::Data& Bot(int i) { return players.ReturnProfile("Bot" + std::to_string(i)); }
  // Runs the named operation with the local player's pass activated.
  void RunActivated(const std::string& name) {
    ongoing = {name, ctx.Now()};
    // Clears the completed count and the old missions first, so that a test starts from zero
    // whatever ran before.
    local.operation = {};
    local.operation.missionsList = operations.GenerateMissions();
    local.operation.activated = true;
  }
  // The mission starts at progress 0 and is complete once it reaches target; key must equal the
  // reported key exactly.
  static core::Mission MissionOf(core::MissionType type, const std::string& key, int32_t target,
                                 int32_t rewardId = kMarlin) {
    core::Mission m;
    m.missionType = type;
    m.description = key;
    m.objective = {0, target};
    m.reward = core::MakeItem(rewardId);
    return m;
  }
  // Compares catalog ids, so separate copies of one item add up.
  size_t CountOwned(const core::Data& who, int32_t id) const {
    size_t n = 0;
    for (const auto& i : who.items) n += i->id == id ? 1 : 0;
    return n;
  }
  // Returns the first owned item with this id, or null when there is none.
  core::ItemPtr Coin(const core::Data& who, int32_t id) const {
    for (const auto& i : who.items)
      if (i->id == id) return i;
    return nullptr;
  }
};

}  // namespace ops
