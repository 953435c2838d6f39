#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "items/ItemsManager.h"
#include "market/BotsBehaviour.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"

namespace market {

// A registry and market over the small items fixture, on a manual clock.
struct MarketFixture : ::testing::Test {
  static core::GameOptions Options() {
    core::GameOptions o;
    o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/items";
    // One folder per process: ctest runs tests side by side.
    o.dataDir = std::string(GAME_TEST_BINARY_DIR) + "/market-test-data-" + std::to_string(::getpid());
    o.manualClock = true;
    o.seeded = true;
    o.seed = 11;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
    return o;
  }

  core::GameContext ctx{Options()};
  bool loaded = [this] {
    const auto error = core::LoadCatalog(ctx.resources, ctx.database);
    EXPECT_EQ(error, std::nullopt);
    for (int i = 0; i < 10; ++i) ctx.database.allAvatars.Add(std::to_string(i));
    return !error;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local = core::Data::Create(ctx.Now());
  Marketplace marketplace{ctx.database};
  PlayersInstructor players{ctx, items, local, marketplace};

  // A weapon of the fixture with wear, ready to give away.
  core::ItemPtr Weapon() {
    auto drop = items.GenerateCaseDrop();
    EXPECT_TRUE(drop.has_value());
    return *drop;
  }
  // The id of the first catalog entry of a type.
  int32_t FirstOfType(core::ItemType type) const {
    for (const auto& e : ctx.database.dbItems)
      if (e.itemType == type) return e.id;
    return 0;
  }
  // A registry with the local player "Me" and `bots` bots without items.
  void Populate(int bots) {
    local.nickname = "Me";
    players.botsCount = 0;
    std::vector<core::Data> saved;
    for (int i = 0; i < bots; ++i) {
      auto d = core::Data::Create(ctx.Now());
      d.nickname = "Bot" + std::to_string(i);
      saved.push_back(std::move(d));
    }
    players.CreatePopulation(std::move(saved));
  }
  ~MarketFixture() override {
    std::error_code ec;
    std::filesystem::remove_all(ctx.dataDir, ec);
  }
  BotsBehaviour& Bot(const std::string& name) { return *players.Find(name)->_botData; }
};

}  // namespace market
