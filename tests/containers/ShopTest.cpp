/*
 * Exercises the shop's keys and offers tabs, its timed pair of cases and its adverts. A test
 * prepares the inventory, prices or gameState, rebuilds a tab with UpdateKeys or UpdateOther, then
 * reads the tiles left in shop.ShopContent. Purchases go on from a tile into the actions dialog
 * and are checked by the items owned and the dollars left. Timed behaviour needs shop.Start or a
 * built tab, followed by ctx.Advance. The fake adverts run their callbacks inside the call, so
 * payment, notification and replacement can be checked straight after a click.
 */
#include <gtest/gtest.h>

#include "platform/Format.h"
#include "tests/inventory/LoopFixture.h"

namespace loop {
namespace {

using containers::ADType;
using core::StatOptions;

// An advertising service whose adverts load at once and pay when shown.
class FakeAd : public containers::RewardedAd {
 public:
  bool IsLoaded() const override { return loaded; }
  // The callback runs before Load returns, so a test never has to wait for an advert.
  void Load() override {
    loaded = true;
    onAdLoaded();
  }
  // The advert counts as spent before either callback runs, and the reward comes before the
  // closing. Code reacting to onAdClosed therefore sees IsLoaded false and the payment already
  // made.
  void Show() override {
    loaded = false;
    onUserEarnedReward();
    onAdClosed();
  }
  bool loaded = false;
};

// Hands each advert over to its caller and keeps only a count, which is how a test can tell that a
// closed advert was replaced.
class FakeAdService : public containers::AdService {
 public:
  std::unique_ptr<containers::RewardedAd> CreateAd(ADType) override {
    ++created;
    return std::make_unique<FakeAd>();
  }
  int created = 0;
};

struct ShopTest : LoopFixture {
  // Names come in tile order, so comparing the result checks the order as well as the content.
  // Iterating ShopContent yields pointer-like elements, while indexing it yields the tile itself.
  std::vector<std::string> TileNames() {
    std::vector<std::string> names;
    for (auto& t : shop.ShopContent) names.push_back(t->itemName.text);
    return names;
  }
  // Edits the catalog entry in place and reindexes. Tests call it before they build the tab whose
  // prices they read.
  void SetPrice(int32_t id, float price) {
    for (auto& e : ctx.database.dbItems)
      if (e.id == id) e.price = price;
    items.Reindex();
  }
  // A second keyed case and its key, so that key groups can be told apart.
  void AddQuarryCase() {
    core::DBItem crate;
    crate.id = 150;
    crate.itemName = "Quarry Case";
    crate.itemSkin = "Vanilla";
    crate.itemType = core::ItemType::Container;
    crate.price = 0.4f;
    crate.isSellable = true;
    crate.internalAccess = true;
    crate.dbitemStats = {{core::DBStatOptions::Collection, "Quarry Collection"},
                         {core::DBStatOptions::KeyNeeded, "Quarry Key"},
                         {core::DBStatOptions::PriceList, "Regular"}};
    // Copying the crate keeps its finish, isSellable and internalAccess. The stats are then
    // replaced as a whole, so the key carries neither Collection nor KeyNeeded.
    core::DBItem key = crate;
    key.id = 151;
    key.itemName = "Quarry Key";
    key.itemType = core::ItemType::Key;
    key.price = 1.75f;
    key.dbitemStats = {{core::DBStatOptions::PriceList, "Regular"}};
    ctx.database.dbItems.push_back(crate);
    ctx.database.dbItems.push_back(key);
    ctx.database.RebuildIndex();
    items.Reindex();
  }
  std::vector<std::pair<core::IconType, std::string>> notes;
  // The flag exists for its initializer, which subscribes while the fixture is being built. It has
  // to stay declared after notes, the vector the handler fills, because members are initialized in
  // order of declaration.
  bool listening = [this] {
    ctx.events.onNotificationCall.Subscribe([this](core::IconType icon, std::string text) {
      notes.push_back({icon, text});
    });
    return true;
  }();
};

TEST_F(ShopTest, TheKeysTabOffersOneKeyPerKeyNameNewestGroupFirst) {
  AddQuarryCase();
  struct Case {
    const char* name;
    std::vector<int32_t> owned;
    std::vector<std::string> tiles;
    bool reminder;
  };
  const std::vector<Case> cases{
      {"nothing keyed", {kRookieCapsule, kHarborKey}, {}, true},
      {"three cases, one key",
       {kHarborCase, kHarborCase, kRookieCapsule, kHarborCase},
       {"Harbor Key"},
       false},
      {"groups in reverse order of first appearance",
       {kHarborCase, 150, kHarborCase},
       {"Quarry Key", "Harbor Key"},
       false},
  };
  // The cases share one shop, so each starts from an emptied inventory. The last one also leaves
  // its tiles for the checks after the loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local.items.clear();
    for (const int32_t id : c.owned) Own(Make(id));
    shop.UpdateKeys();
    EXPECT_EQ(TileNames(), c.tiles);
    EXPECT_EQ(shop.ReminderText.visible, c.reminder);
    if (c.reminder) {
      EXPECT_EQ(shop.ReminderText.text, "Keys not available. Try to get a case first");
    }
  }
  // Tile 1 of the last case is the Harbor Key; reordering the table would break the checks below.
  const auto& tile = shop.ShopContent[1];
  EXPECT_EQ(tile.itemPrice.text, "$2.49");
  EXPECT_TRUE(tile.keyImage.visible);
  EXPECT_EQ(tile.keyImage.sprite, (platform::ui::SpriteRef{"ItemSprites/", "101"}));
  EXPECT_EQ(tile.itemImage.sprite, (platform::ui::SpriteRef{"ItemSprites/", "100"}))
      << "the key shows its case";
  EXPECT_FALSE(tile.offerTime.visible);
}

TEST_F(ShopTest, TheRotationPicksTwoDropCasesAtTheFirstCheckThenEveryTenMinutes) {
  EXPECT_EQ(gameState.casesID, (std::array<int32_t, 2>{0, 0}));
  EXPECT_EQ(gameState.lastCaseUpdate, platform::DateTime::MinValue());
  const auto start = ctx.Now();
  shop.Start();
  // 0.9 s and then 0.2 s bring the clock to 1.1 s, either side of the first check at 1 s.
  ctx.Advance(0.9);
  EXPECT_EQ(gameState.casesID, (std::array<int32_t, 2>{0, 0})) << "the first check comes after a second";
  ctx.Advance(0.2);
  const auto first = gameState.lastCaseUpdate;
  EXPECT_EQ(first, start.AddSeconds(1));
  for (const int32_t id : gameState.casesID) EXPECT_TRUE(id == kHarborCase || id == kRookieCapsule) << id;

  // The clock is now at 600.1 s, only 599.1 s after the first pick. The next 1.5 s take it past
  // the ten minutes.
  ctx.Advance(599);
  EXPECT_EQ(gameState.lastCaseUpdate, first);
  ctx.Advance(1.5);
  EXPECT_GT(gameState.lastCaseUpdate, first);

  // Over many rotations both cases come up, and sometimes twice in the same rotation.
  bool same = false, harbor = false, capsule = false;
  // The flags add up over the rotations because no single one can set all three: a pair of equal
  // cases shows only one of the two.
  for (int i = 0; i < 60; ++i) {
    ctx.Advance(600);
    same = same || gameState.casesID[0] == gameState.casesID[1];
    for (const int32_t id : gameState.casesID) {
      harbor = harbor || id == kHarborCase;
      capsule = capsule || id == kRookieCapsule;
    }
  }
  EXPECT_TRUE(same && harbor && capsule);
}

TEST_F(ShopTest, TheOffersTabShowsTheLimitedCasesAtHalfAsMuchAgainAndTheUtilityItems) {
  SetPrice(kHarborCase, 1.0f);
  gameState.casesID = {kHarborCase, kHarborCase};
  // Ten minutes less 61 seconds leaves 539 seconds, shown as 00:08:59.
  gameState.lastCaseUpdate = ctx.Now().AddSeconds(-61);
  shop.UpdateOther();
  EXPECT_EQ(TileNames(), (std::vector<std::string>{"Harbor Case", "Harbor Case", "Name Tag"}));
  const auto& limited = shop.ShopContent[0];
  EXPECT_TRUE(limited.isLimited);
  EXPECT_EQ(limited.itemPrice.text, "$1.50");
  EXPECT_FALSE(limited.keyImage.visible);
  EXPECT_EQ(limited.itemImage.sprite, (platform::ui::SpriteRef{"ItemSprites/", "100"}));
  EXPECT_EQ(limited.offerTime.text, "Offer Expires: 00:08:59");
  ctx.Advance(2);
  EXPECT_EQ(limited.offerTime.text, "Offer Expires: 00:08:57");
  EXPECT_EQ(shop.ShopContent[2].itemPrice.text, "$1.99");
  EXPECT_FALSE(shop.ShopContent[2].isLimited);
  EXPECT_FALSE(shop.ReminderText.visible);

  // Buying from a limited tile charges the markup.
  local.dollars = 3;
  shop.ShopContent[0].BuyButton.Click();
  EXPECT_EQ(actions.purposeText.text, "Buying");
  EXPECT_EQ(actions.buybtnText.text, "Buy ($1.50)");
  // Raises the quantity to two, and 2 x $1.50 uses up the $3 exactly.
  actions.NextQTY();
  actions.BuyItem();
  EXPECT_EQ(CountOwned(kHarborCase), 2u);
  EXPECT_EQ(platform::Format("${0:0.00}", local.dollars), "$0.00");
}

TEST_F(ShopTest, ThreeKeysWithExactlyEnoughMoney) {
  // 2.5 and 7.5 have exact binary values, so three keys leave a true zero and the balance can be
  // compared without a tolerance.
  SetPrice(kHarborKey, 2.5f);
  Own(Make(kHarborCase));
  local.dollars = 7.5f;
  shop.UpdateKeys();
  shop.ShopContent[0].BuyItem();
  EXPECT_FALSE(actions.isLimited);
  actions.NextQTY();
  actions.NextQTY();
  actions.BuyButton.Click();
  EXPECT_EQ(CountOwned(kHarborKey), 3u);
  EXPECT_EQ(local.dollars, 0);
}

TEST_F(ShopTest, WithoutAnAdvertisingServiceNoAdvertTilesAreBuilt) {
  shop.Start();
  EXPECT_EQ(shop.randContainer, nullptr);
  EXPECT_EQ(shop.fiftyMoney, nullptr);
  shop.UpdateOther();
  for (auto& t : shop.ShopContent) EXPECT_FALSE(t->isAD);
}

TEST_F(ShopTest, AdvertsPayWhenWatchedAndAreReplacedWhenClosed) {
  FakeAdService service;
  // The service has to be in place before Start, which builds no adverts without one.
  shop.adService = &service;
  shop.Start();
  ASSERT_NE(shop.randContainer, nullptr);
  ASSERT_NE(shop.fiftyMoney, nullptr);
  shop.UpdateOther();
  EXPECT_EQ(TileNames()[0], "2 Random Containers");
  EXPECT_EQ(TileNames()[1], "30 Dollars");
  auto& money = shop.ShopContent[1];
  EXPECT_EQ(money.BuyButton.label, "Watch AD");
  EXPECT_EQ(money.itemImage.sprite, (platform::ui::SpriteRef{"OtherGUI/", "CoinsIcon"}));

  local.dollars = 10;
  // One click runs the whole chain: showing, paying 30 dollars on top of 10, notifying, closing
  // and replacing.
  money.BuyButton.Click();
  EXPECT_FLOAT_EQ(local.dollars, 40);
  EXPECT_EQ(notes.back(),
            (std::pair<core::IconType, std::string>{core::IconType::Ad, "30 Dollars:Check your Balance!"}));
  EXPECT_EQ(money.BuyButton.label, "Not available");
  EXPECT_FALSE(money.BuyButton.interactable);
  // Two adverts for the two tiles and one replacement make three.
  EXPECT_EQ(service.created, 3) << "the closed advert is replaced by a new one";
  money.BuyButton.Click();
  EXPECT_FLOAT_EQ(local.dollars, 40) << "a disabled tile shows nothing";

  // With the inventory emptied, whatever it holds after the click came from the advert.
  local.items.clear();
  shop.ShopContent[0].BuyButton.Click();
  ASSERT_EQ(local.items.size(), 2u);
  for (const auto& item : local.items) {
    EXPECT_EQ(items.GetItemType(*item), core::ItemType::Container);
    EXPECT_TRUE(items.CheckItemInternalAccess(*item)) << "never a souvenir package";
    EXPECT_TRUE(item->HasStat(StatOptions::isNew));
  }
  EXPECT_EQ(notes.back().second, "2 Random Containers:Check your Inventory!");

  // The offers tab shown again offers the new adverts.
  shop.UpdateOther();
  EXPECT_EQ(TileNames()[0], "2 Random Containers");
  EXPECT_EQ(shop.ShopContent[0].BuyButton.label, "Watch AD");
}

}  // namespace
}  // namespace loop
