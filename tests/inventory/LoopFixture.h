/*
 * Builds the catalog, the market and the item screens as members of one test base class, so a test
 * starts with fresh screens over one local inventory and one random source. Construction is the
 * whole setup: members are initialized in declaration order, and bool members run lambdas between
 * them to load the catalog, create the bots and connect the callbacks. Later members take earlier
 * ones as arguments, so moving a declaration can break the setup. The helpers at the end make
 * items, add them to the inventory and look them up.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "containers/OpeningMenuBehaviour.h"
#include "containers/OpeningPackagesBehaviour.h"
#include "containers/ShopBehaviour.h"
#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "core/GameStateData.h"
#include "inventory/InventoryBehaviour.h"
#include "inventory/ItemActionsBehaviour.h"
#include "inventory/ItemInspectionBehaviour.h"
#include "inventory/ItemsOptionsBehaviour.h"
#include "items/ItemsManager.h"
#include "market/BotsBehaviour.h"
#include "market/Marketplace.h"
#include "market/MarketplaceBehaviour.h"
#include "market/PlayersInstructor.h"
#include "platform/AudioPlayer.h"

namespace loop {

// The screens of the economy's loop over the small items catalog, wired as the game wires them,
// with the local player "Me" and three bots, on a manual clock. Sounds played are recorded.
struct LoopFixture : ::testing::Test {
  // Ids in the items fixture.
  static constexpr int32_t kHarborCase = 100, kHarborKey = 101, kDocksidePackage = 102, kRookieCapsule = 104,
                           kChampionsPackage = 106, kMarlin = 200, kKestrel = 201, kBoreas = 202,
                           kVandal = 203, kTalonDoppler = 300, kTalonWeb = 301, kGloves = 302, kCleaver = 303,
                           kMarlinSand = 400, kPaperCrane = 500, kNightOwl = 501, kNameTag = 600,
                           kAccessPass = 601, kCoin = 700, kServiceMedal = 701;

  // Seed, start time and manual clock are fixed, so draws and dates do not depend on when a test
  // runs.
  static core::GameOptions Options() {
    core::GameOptions o;
    o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/items";
    o.dataDir = std::string(GAME_TEST_BINARY_DIR) + "/loop-test-data-" + std::to_string(::getpid());  // one per process
    o.manualClock = true;
    o.seeded = true;
    o.seed = 21;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
    return o;
  }

  core::GameContext ctx{Options()};
  // Runs between ctx and the objects that take the database. It uses EXPECT because the ASSERT
  // macros return without a value and would not compile in a lambda that returns bool; after a
  // failed load the failure is recorded and construction goes on.
  bool loaded = [this] {
    const auto error = core::LoadCatalog(ctx.resources, ctx.database);
    EXPECT_EQ(error, std::nullopt);
    for (int i = 0; i < 10; ++i) ctx.database.allAvatars.Add(std::to_string(i));
    for (const char* s : {"itemInspect", "caseScroll", "stickerScroll", "stickerSelect", "stickerScratch1",
                          "stickerScratch2"})
      ctx.database.sounds.Add(s);
    return !error;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local = core::Data::Create(ctx.Now());
  core::GameStateData gameState;
  market::Marketplace marketplace{ctx.database};
  market::PlayersInstructor players{ctx, items, local, marketplace};
  // Bot0 to Bot2 are handed over ready-made, before the screens that take `players` are built.
  bool populated = [this] {
    local.nickname = "Me";
    players.botsCount = 0;
    std::vector<core::Data> bots;
    for (int i = 0; i < 3; ++i) {
      auto d = core::Data::Create(ctx.Now());
      d.nickname = "Bot" + std::to_string(i);
      bots.push_back(std::move(d));
    }
    players.CreatePopulation(std::move(bots));
    return true;
  }();
  platform::AudioMixer mixer;
  float volume = 1;
  platform::AudioPlayer audio{ctx.database.sounds, ctx.resources, mixer, volume};
  inventory::ItemViewServices services{ctx.database, items, ctx.resources, ctx.scheduler, ctx.random};
  inventory::ItemInspectionBehaviour inspection{services, audio};
  inventory::ItemActionsBehaviour actions{ctx, items, players, marketplace, local, services};
  inventory::ItemsOptionsBehaviour options{ctx, items, local};
  inventory::InventoryBehaviour inventory{ctx, items, local, services, options};
  containers::OpeningMenuBehaviour opening{ctx, items, local, services, inspection};
  containers::OpeningPackagesBehaviour packages{ctx, items, local, inspection};
  containers::ShopBehaviour shop{ctx, items, players, local, gameState, actions};
  market::MarketplaceBehaviour market{ctx, items, marketplace, local};
  // Clips from the item actions and container opening screens, in playing order; the inspection
  // screen gets `audio` instead.
  std::vector<std::string> played;
  // Read through a callback at call time, as is operationRules, so a test can set them after
  // construction.
  std::string ongoingOperation;
  std::vector<inventory::OperationCoinRule> operationRules;

  // Comes last because it writes to the screens above. The lambdas hold `this`, so the fixture
  // must stay at one address. options.checkCollection, TradeUpPanel and operations are not set
  // here; tests that need them fill them in.
  bool wired = [this] {
    auto play = [this](const std::string& clip) { played.push_back(clip); };
    actions.playSound = play;
    opening.playSound = play;
    actions.ongoingOperationName = [this] { return ongoingOperation; };
    actions.operationsList = [this] { return operationRules; };
    options.ItemActionsPanel = &actions;
    options.ItemInspectMenu = &inspection;
    options.OpeningCaseMenu = [this](const core::ItemPtr& c) { opening.Open(c); };
    options.OpeningPackagesMenu = [this](const core::ItemPtr& p) { packages.Open(p); };
    opening.showInventoryPanel = [this](bool shown) { inventory.SetShown(shown); };
    // The explicit return type matters: without it the lambda would return a copy instead of the
    // live list.
    inspection.localItems = [this]() -> const core::ItemList& { return local.items; };
    inspection.openingShown = [this] { return opening.Shown(); };
    inspection.hideOpening = [this] { opening.CloseOpeningMenu(); };
    market.InLotItemInspection = [this](const core::ItemPtr& item) { inspection.InspectItem(item, false); };
    return true;
  }();

  static core::ItemPtr Make(int32_t id, std::vector<core::ItemStats> stats = {}) {
    auto item = core::MakeItem(id);
    item->itemStats = std::move(stats);
    return item;
  }
  // A weapon with a wear text and the Condition that goes with it.
  static core::ItemPtr Worn(int32_t id, const std::string& wear,
                            const std::string& condition = "Field Tested") {
    // The caller has to match the two, since the condition is not worked out from the wear. With
    // "0.31000000000000" the stored wear text is "0.31000000000000:10".
    return Make(id, {{core::StatOptions::Wear, wear + ":10"}, {core::StatOptions::Condition, condition}});
  }
  // Returns the same pointer that went into the list, so a test sees changes that the screens make
  // to the owned item.
  core::ItemPtr Own(core::ItemPtr item) {
    local.items.push_back(item);
    return item;
  }
  size_t CountOwned(int32_t id) const {
    size_t n = 0;
    for (const auto& i : local.items) n += i->id == id ? 1 : 0;
    return n;
  }
  // Compares pointers, so another item with the same id does not count; CountOwned goes by id.
  bool OwnsObject(const core::ItemPtr& item) const {
    for (const auto& i : local.items)
      if (i == item) return true;
    return false;
  }
  // The items of the grid's tiles, first tile first.
  std::vector<core::ItemPtr> GridItems() {
    std::vector<core::ItemPtr> out;
    for (auto& tile : inventory.InventoryContent) out.push_back(tile->item);
    return out;
  }
};

}  // namespace loop
