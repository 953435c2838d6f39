// One game through the economy's loop on the manual clock, played through the screens' own
// operations the way a player's clicks call them, then quit and started again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "game/Game.h"
#include "platform/Format.h"

namespace {

namespace fs = std::filesystem;
using core::DBStatOptions;
using core::StatOptions;

// Plays one seeded game from first launch to quit inside an inner block, then builds a second Game
// on the same folder and compares what it loads with a snapshot taken just before the quit.
// Advance moves the manual clock, and Frame follows most menu changes before a screen is read.
// Each step leans on the one before: the case bought decides which key is bought, the two give the
// won item, and the sale of that item puts the price into the history checked at the end. The
// temporary folder is declared before both games, so it is removed after they are destroyed.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp replaces the X's in the buffer it is given, so the pattern must be a writable
    // string, not a literal.
    std::string pattern = (fs::temp_directory_path() / "loop-e2e-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec; a filesystem_error thrown out
    // of a destructor would end the process.
    fs::remove_all(path, ec);
  }
};

// Both starts share the folder and the seed and differ only in the time passed as now.
core::GameOptions Options(const fs::path& dataDir, platform::DateTime now) {
  core::GameOptions o;  // the shipped content
  o.dataDir = dataDir;
  o.manualClock = true;
  o.seeded = true;
  o.seed = 2026;
  o.startNow = now;
  o.logLine = [](const std::string&) {};
  return o;
}

// What a player sees of their profile: the money and every item with its stats.
struct Snapshot {
  float dollars = 0;
  std::vector<core::Item> items;
  // The defaulted comparison takes the items position by position and the money exactly, so a
  // reload that reorders items or rounds the money differs.
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const core::Data& d) {
  Snapshot s{d.dollars, {}};
  // Copies the items themselves, not their pointers, because the reloaded game holds other objects
  // with equal contents.
  for (const auto& item : d.items) s.items.push_back(*item);
  return s;
}

// Returns the first match in catalog order, or null while no such case has a lot. The pointer
// leads into g's own database, so it must not be used after g is gone.
const core::DBItem* KeyedCase(const game::Game& g) {
  for (const auto& e : g.ctx.database.dbItems)
    if (e.itemType == core::ItemType::Container && e.internalAccess && e.HasStat(DBStatOptions::KeyNeeded) &&
        g.marketplace.MarketItems.CheapestOf(e.id))
      return &e;
  return nullptr;
}

// Counts by catalog id, so two copies of the same item count as two.
size_t Owned(const game::Game& g, int32_t id) {
  size_t n = 0;
  for (const auto& item : g.playerData.items) n += item->id == id ? 1 : 0;
  return n;
}

TEST(LoopEndToEnd, ACaseFromTheMarketIsOpenedSoldToABotAndTheGameComesBackAfterAQuit) {
  TempDir dir;
  const auto start = platform::DateTime::FromParts(2026, 12, 23, 18, 0, 0);
  Snapshot beforeQuit;
  std::string nickname;
  core::ItemPtr won;
  float salePrice = 0;
  std::array<int32_t, 2> cases{};
  platform::DateTime quitAt;
  {
    game::Game g(Options(dir.path, start));
    ASSERT_EQ(g.Start(), std::nullopt);
    std::vector<std::string> notes;
    g.ctx.events.onNotificationCall.Subscribe(
        [&](core::IconType, std::string text) { notes.push_back(text); });
    auto& sh = *g.shell;
    g.Frame();

    // First launch: the warning, then the profile form.
    ASSERT_TRUE(sh.warning.panel.visible);
    ASSERT_TRUE(sh.auth.form.visible);
    sh.warning.ContinueButton();
    sh.auth.nicknameField.SetText("Mira");
    sh.auth.SelectAvatar(3);
    sh.auth.submitButton.Click();
    ASSERT_EQ(g.playerData.nickname, "Mira");
    ASSERT_TRUE(g.players.Find("Mira") && g.players.Find("Mira")->isPlayer);
    nickname = g.playerData.nickname;
    g.Frame();

    // The market: the bots have listed cases; find one that needs a key and buy the cheapest lot.
    const core::DBItem* keyed = KeyedCase(g);
    for (int wait = 0; !keyed && wait < 120; ++wait) {
      g.Advance(60);
      keyed = KeyedCase(g);
    }
    ASSERT_NE(keyed, nullptr) << "no bot listed a keyed case";
    sh.mainMenu.EnterToMenu("MarketPanel");
    g.Frame();
    auto& market = *g.marketplaceScreen;
    ASSERT_TRUE(market.Shown());
    market.nameSort.SetText(keyed->itemName);
    ASSERT_FALSE(market.lotsContent.Empty());
    market.lotsContent[0].Tap();
    ASSERT_TRUE(market.ListingInspectionPanel.visible);
    const core::ItemLot lot = market.listingContent[0].Item;
    EXPECT_EQ(lot.Price, g.marketplace.MarketItems.CheapestOf(keyed->id)->Price);
    const float wallet = g.playerData.dollars;
    market.listingContent[0].BuyingButton.Click();
    EXPECT_EQ(Owned(g, keyed->id), 1u);
    EXPECT_FLOAT_EQ(g.playerData.dollars, wallet - lot.Price);
    EXPECT_EQ(market.playerBalance.text, platform::Format("Wallet balance ${0:0.00}", g.playerData.dollars));
    market.CloseListing();

    // The shop sells the key the case needs.
    sh.mainMenu.EnterToMenu("ShopPanel");
    g.Frame();
    auto& shop = *g.shop;
    ASSERT_EQ(shop.ShopContent.Count(), 1u);
    EXPECT_EQ(shop.ShopContent[0].itemName.text, keyed->StatText(DBStatOptions::KeyNeeded));
    shop.ShopContent[0].BuyButton.Click();
    ASSERT_TRUE(g.itemActions->panel.visible);
    const float keyPrice = g.itemActions->price;
    const float beforeKey = g.playerData.dollars;
    g.itemActions->BuyButton.Click();
    const int32_t keyId = shop.ShopContent[0].item->id;
    EXPECT_EQ(Owned(g, keyId), 1u);
    // The shop charges the price it shows from the balance as shown: whole cents are left.
    EXPECT_NEAR(g.playerData.dollars, beforeKey - keyPrice, 0.0051f);
    EXPECT_NEAR(g.playerData.dollars * 100, std::round(g.playerData.dollars * 100), 1e-3);

    // The inventory shows both in its new-items strip.
    sh.mainMenu.EnterToMenu("InventoryPanel");
    g.Frame();
    auto& inventory = *g.inventory;
    ASSERT_TRUE(inventory.Shown());
    ASSERT_TRUE(inventory.NewItemsPanel.visible);
    ASSERT_EQ(inventory.NewItemsContent.Count(), 2u);

    // Open the case from its tile: the container and the key go, the won item comes at once.
    inventory::ItemBehaviour* caseTile = nullptr;
    for (auto& tile : inventory.InventoryContent)
      if (tile->item->id == keyed->id) caseTile = tile.get();
    ASSERT_NE(caseTile, nullptr);
    caseTile->OnTap({{0, 0}});
    g.itemOptions->Buttons[inventory::ItemsOptionsBehaviour::kOpenContainer].Click();
    ASSERT_TRUE(g.openingMenu->Shown());
    g.Frame();
    EXPECT_FALSE(inventory.Shown()) << "the inventory steps aside";
    EXPECT_EQ(g.openingMenu->OpenButton.label, "Use Key");
    won = g.openingMenu->WinningItem();
    g.openingMenu->OpenButton.Click();
    EXPECT_EQ(Owned(g, keyed->id), 0u);
    EXPECT_EQ(Owned(g, keyId), 0u);
    EXPECT_EQ(g.playerData.items.back(), won);

    // The roll runs for seven seconds, then the won item is inspected and accepted.
    for (int f = 0; f < 60 * 7 + 10; ++f) {
      g.Advance(1.0 / 60);
      g.Frame();
    }
    ASSERT_TRUE(sh.inspection.screen.visible);
    EXPECT_EQ(sh.inspection.inspectionItem, won);
    EXPECT_EQ(sh.inspection.ButtonText.text, "Accept");
    sh.inspection.CloseInspectMenu();
    g.Frame();
    EXPECT_FALSE(g.openingMenu->Shown());
    ASSERT_TRUE(inventory.Shown());
    EXPECT_EQ(inventory.InventoryContent[0].item, won);
    EXPECT_FALSE(won->HasStat(StatOptions::isNew));

    // Sell it below its value at a typed price with a comma; a bot buys it.
    inventory.InventoryContent[0].OnTap({{0, 0}});
    ASSERT_TRUE(g.itemOptions->Buttons[inventory::ItemsOptionsBehaviour::kSell].visible);
    g.itemOptions->Buttons[inventory::ItemsOptionsBehaviour::kSell].Click();
    salePrice = std::max(0.01f, platform::RoundHalfEven(g.items.GetItemPrice(*won) * 0.5f, 2));
    std::string typed = platform::Format("{0:0.00}", salePrice);
    std::replace(typed.begin(), typed.end(), '.', ',');
    g.itemActions->PriceInput.SetText(typed);
    g.itemActions->sellButton.Click();
    ASSERT_NE(g.marketplace.MarketItems.FindByItem(won.get()), nullptr);
    EXPECT_FLOAT_EQ(g.marketplace.MarketItems.FindByItem(won.get())->Price, salePrice);
    EXPECT_EQ(Owned(g, won->id), 0u);
    EXPECT_EQ(notes.back(), "Marketplace:Item successfully listed on the Marketplace");

    const float beforeSale = g.playerData.dollars;
    for (int minute = 0; minute < 24 * 60 && g.marketplace.MarketItems.FindByItem(won.get()); ++minute) {
      g.Advance(60);
      g.Frame();
    }
    ASSERT_EQ(g.marketplace.MarketItems.FindByItem(won.get()), nullptr) << "no bot bought it in a day";
    EXPECT_FLOAT_EQ(g.playerData.dollars, beforeSale + salePrice);
    EXPECT_EQ(notes.back(), platform::Format("Marketplace:You sold {0} for ${1:0.00}",
                                             g.items.GetItemName(*won, false, true, false), salePrice));

    // Quit.
    beforeQuit = Take(g.playerData);
    cases = g.gameState.casesID;
    quitAt = g.ctx.Now();
    g.Quit();
  }

  // A new start from the same folder: everything is still there.
  game::Game again(Options(dir.path, quitAt.AddSeconds(60)));
  ASSERT_EQ(again.Start(), std::nullopt);
  EXPECT_FALSE(again.shell->warning.panel.visible);
  EXPECT_FALSE(again.shell->auth.form.visible);
  EXPECT_EQ(again.playerData.nickname, nickname);
  EXPECT_EQ(Take(again.playerData), beforeQuit);
  EXPECT_EQ(again.gameState.casesID, cases);
  const auto* history = again.marketplace.priceHistoryList.Find(*won);
  ASSERT_NE(history, nullptr);
  EXPECT_NE(std::find(history->prices.begin(), history->prices.end(), salePrice), history->prices.end());
  EXPECT_EQ(again.players.playerList().size(), 201u);
  again.shell->mainMenu.EnterToMenu("InventoryPanel");
  again.Frame();
  EXPECT_EQ(again.inventory->InventoryContent.Count(), std::min<size_t>(24, beforeQuit.items.size()));
}

}  // namespace
