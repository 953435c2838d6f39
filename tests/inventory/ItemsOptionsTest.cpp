/*
 * Checks the option menu of an item: which buttons it shows, how equipping changes the sides of
 * the player's other items, and which screen a button hands the item to. The tests run against the
 * fixture's real screens and its one local inventory, so the table-driven tests clear local.items
 * before each row. Visibility is read through Shown(), which refreshes the buttons without opening
 * the menu; the tests that act call Open() first and then click a button or call EquipItem. The
 * last test removes the item between Open() and the click, and expects nothing to change.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/inventory/LoopFixture.h"

namespace loop {
namespace {

using core::StatOptions;
using Options = inventory::ItemsOptionsBehaviour;

struct ItemsOptionsTest : LoopFixture {
  // Returns the indexes of all visible buttons, so a test can compare the whole set and notice an
  // extra button as well as a missing one. The item does not have to be owned, because the
  // selected item is set directly.
  std::set<size_t> Shown(const core::ItemPtr& item, bool buying = false) {
    options.selectedItem = item;
    options.UpdateItemOptions(buying);
    std::set<size_t> shown;
    for (size_t i = 0; i < options.Buttons.size(); ++i)
      if (options.Buttons[i].visible) shown.insert(i);
    return shown;
  }
  std::string Equipped(const core::ItemPtr& item) const {
    return item->HasStat(StatOptions::Equipped) ? item->StatText(StatOptions::Equipped) : "-";
  }
};

TEST_F(ItemsOptionsTest, ButtonsFollowTheItem) {
  // The kConvert button depends on the stat and not on the item id alone: the bare kCoin in the
  // table below shows no button, while this coin with its OperationCoin text shows kInspect and
  // kConvert.
  const auto medalCoin = Make(kCoin, {{StatOptions::OperationCoin, "Gold:12:05 March 2026"}});
  const auto serviceMedal = Make(kServiceMedal, {{StatOptions::ServiceMedal, "2:01 May 2026"}});
  const auto tagged = Worn(kMarlin, "0.20000000000000");
  tagged->AddStat(StatOptions::Nametag, "Old Faithful");
  const auto stickered = Worn(kKestrel, "0.20000000000000");
  // Four stickers are the limit. The row for this weapon owns a spare sticker and still expects
  // kScrapeSticker without kApplySticker.
  for (int i = 0; i < 4; ++i) stickered->AddStat(StatOptions::Sticker, "500");

  struct Case {
    const char* name;
    core::ItemPtr item;
    bool ownsSticker, ownsNameTag, buying;
    std::set<size_t> shown;
  };
  // Neighbouring rows differ in a few conditions, so that a button can be traced to its cause. The
  // plain Marlin gives kEquipCT as its one equip button, and owning a sticker and a name tag adds
  // kApplySticker and kAddNameTag. A weapon that already has a name gets kRemoveNameTag instead of
  // kAddNameTag. The Kestrel and the knife offer both sides, the Vandal neither.
  const std::vector<Case> cases{
      {"sticker: inspect and sell",
       Make(kPaperCrane),
       false,
       false,
       false,
       {Options::kInspect, Options::kSell}},
      {"key: sell only", Make(kHarborKey), false, false, false, {Options::kSell}},
      {"key while buying", Make(kHarborKey), false, false, true, {Options::kBuy, Options::kSell}},
      {"container: open and sell",
       Make(kHarborCase),
       false,
       false,
       false,
       {Options::kOpenContainer, Options::kSell}},
      {"a medal without its coin or medal stat: nothing", Make(kCoin), false, false, false, {}},
      {"CT weapon, nothing owned",
       Worn(kMarlin, "0.20000000000000"),
       false,
       false,
       false,
       {Options::kInspect, Options::kSell, Options::kEquipCT}},
      {"CT weapon with a sticker and a name tag owned",
       Worn(kMarlin, "0.20000000000000"),
       true,
       true,
       false,
       {Options::kInspect, Options::kSell, Options::kEquipCT, Options::kApplySticker, Options::kAddNameTag}},
      {"named weapon",
       tagged,
       true,
       true,
       false,
       {Options::kInspect, Options::kSell, Options::kEquipCT, Options::kApplySticker,
        Options::kRemoveNameTag}},
      {"four stickers: no room for a fifth",
       stickered,
       true,
       false,
       false,
       {Options::kInspect, Options::kSell, Options::kEquipCT, Options::kEquipT, Options::kScrapeSticker}},
      {"weapon without a loadout side",
       Worn(kVandal, "0.20000000000000"),
       false,
       false,
       false,
       {Options::kInspect, Options::kSell}},
      {"knife: both sides",
       Worn(kTalonWeb, "0.20000000000000"),
       false,
       true,
       false,
       {Options::kInspect, Options::kSell, Options::kEquipCT, Options::kEquipT, Options::kAddNameTag}},
      {"access pass", Make(kAccessPass), false, false, false, {Options::kSell, Options::kActivatePass}},
      {"operation coin", medalCoin, false, false, false, {Options::kInspect, Options::kConvert}},
      {"service medal", serviceMedal, false, false, false, {Options::kInspect, Options::kConvert}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local.items.clear();
    if (c.ownsSticker) Own(Make(kNightOwl));
    if (c.ownsNameTag) Own(Make(kNameTag));
    EXPECT_EQ(Shown(c.item, c.buying), c.shown);
  }
}

TEST_F(ItemsOptionsTest, TradeUpNeedsTheContractsCollectionCheck) {
  const auto weapon = Worn(kMarlin, "0.20000000000000");
  const auto souvenir = Worn(kMarlinSand, "0.20000000000000");
  souvenir->AddStat(StatOptions::Souvenir);
  EXPECT_FALSE(Shown(weapon).contains(Options::kTradeUp)) << "no trade-up screen, no button";
  // The fixture leaves checkCollection unset, which the check above relies on. This callback
  // accepts both ids, so the collection check cannot be what hides the button for the souvenir.
  options.checkCollection = [](int32_t id) { return id == kMarlin || id == kMarlinSand; };
  EXPECT_TRUE(Shown(weapon).contains(Options::kTradeUp));
  EXPECT_FALSE(Shown(souvenir).contains(Options::kTradeUp));
}

TEST_F(ItemsOptionsTest, EquippingDisplacesWhatTheSideAlreadyHas) {
  struct Owned {
    int32_t id;
    const char* equipped;  // "-" for none
  };
  struct Case {
    const char* name;
    std::vector<Owned> owned;  // the first one is selected
    const char* side;
    // Side text of the items after the equip, in the order of `owned`, so the first entry belongs
    // to the item that was equipped.
    std::vector<std::string> after;
  };
  // In the knife row the Talon Web already has T, so adding CT makes it "CT:T". The second knife
  // had CT alone and loses the stat, shown as "-", and the third goes from "CT:T" to "T". Knives
  // displace each other across ids, whereas weapons do so per weapon: the Boreas keeps T beside a
  // Kestrel on T.
  const std::vector<Case> cases{
      {"another finish of the weapon on both sides keeps CT",
       {{kKestrel, "-"}, {kKestrel, "CT:T"}},
       "T",
       {"T", "CT"}},
      {"a T finish of another weapon stays", {{kKestrel, "-"}, {kBoreas, "T"}}, "T", {"T", "T"}},
      {"the same finish for the other side of a CT weapon",
       {{kKestrel, "CT"}, {kKestrel, "T"}},
       "T",
       {"CT:T", "-"}},
      {"equipped CT is taken for T but left alone", {{kKestrel, "-"}, {kKestrel, "CT"}}, "T", {"T", "CT"}},
      {"knife already on T goes to both; CT leaves the other knives",
       {{kTalonWeb, "T"}, {kTalonDoppler, "CT"}, {kCleaver, "CT:T"}},
       "CT",
       {"CT:T", "-", "T"}},
      {"gloves replace gloves", {{kGloves, "-"}, {kGloves, "CT:T"}}, "CT", {"CT", "T"}},
      {"a knife does not displace gloves", {{kTalonWeb, "-"}, {kGloves, "CT"}}, "CT", {"CT", "CT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local.items.clear();
    for (const auto& o : c.owned) {
      auto item = Own(Worn(o.id, "0.20000000000000"));
      // An item without a side must lack the stat altogether; adding "-" as text would give it an
      // Equipped stat.
      if (std::string(o.equipped) != "-") item->AddStat(StatOptions::Equipped, o.equipped);
    }
    int refreshed = 0;
    // The handler holds a reference to `refreshed`, which ends with this pass of the loop, so it
    // is unsubscribed before the next row begins.
    const auto token = ctx.events.onNewItemsUpdate.Subscribe([&] { ++refreshed; });
    options.Open(local.items[0], {});
    options.EquipItem(c.side);
    ctx.events.onNewItemsUpdate.Unsubscribe(token);
    std::vector<std::string> after;
    for (const auto& item : local.items) after.push_back(Equipped(item));
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(options.menu.visible);
  }
}

TEST_F(ItemsOptionsTest, EquipButtonsHideForSidesAlreadyTaken) {
  const auto knife = Worn(kTalonWeb, "0.20000000000000");
  knife->AddStat(StatOptions::Equipped, "CT");
  auto shown = Shown(knife);
  EXPECT_FALSE(shown.contains(Options::kEquipCT));
  EXPECT_TRUE(shown.contains(Options::kEquipT));
  knife->FindStat(StatOptions::Equipped)->statCapacity = "CT:T";
  shown = Shown(knife);
  EXPECT_FALSE(shown.contains(Options::kEquipCT));
  EXPECT_FALSE(shown.contains(Options::kEquipT));
  // The first weapon-list entry of a name decides its side: the fixture lists Boreas Rifle as T, then CT.
  options.selectedItem = Worn(kBoreas, "0.20000000000000");
  EXPECT_EQ(options.CheckLoadout(), core::Team::T);
}

TEST_F(ItemsOptionsTest, ButtonsHandTheItemToTheRightScreen) {
  const auto capsule = Own(Make(kRookieCapsule));
  const auto package = Own(Make(kChampionsPackage));
  const auto weapon = Own(Worn(kMarlin, "0.20000000000000"));

  // Both containers use kOpenContainer, but the menu sends the package to `packages` and the
  // capsule to `opening`.
  options.Open(package, {});
  options.Buttons[Options::kOpenContainer].Click();
  EXPECT_TRUE(packages.panel.visible) << "an \"All Souvenirs\" container opens with the package opener";
  EXPECT_FALSE(opening.Shown());
  packages.ClosePanel();

  // The inventory has to be up first, otherwise the later checks prove nothing: opening hides it
  // through showInventoryPanel and closing the opening menu brings it back.
  inventory.SetShown(true);
  options.Open(capsule, {});
  options.Buttons[Options::kOpenContainer].Click();
  EXPECT_TRUE(opening.Shown());
  EXPECT_EQ(opening.selectedContainer, capsule);
  EXPECT_FALSE(inventory.Shown()) << "the inventory steps aside while a container opens";
  opening.CloseOpeningMenu();
  EXPECT_TRUE(inventory.Shown());

  options.Open(weapon, {});
  options.Buttons[Options::kSell].Click();
  EXPECT_FALSE(options.menu.visible);
  EXPECT_TRUE(actions.panel.visible);
  EXPECT_EQ(actions.purposeText.text, "Selling");
  EXPECT_EQ(actions.Item, weapon);
  actions.CloseMenu();

  options.Open(weapon, {});
  options.Buttons[Options::kInspect].Click();
  EXPECT_TRUE(inspection.screen.visible);
  EXPECT_EQ(inspection.inspectionItem, weapon);
  EXPECT_EQ(inspection.ButtonText.text, "Close");
}

}  // namespace
}  // namespace loop

namespace loop {
namespace {

// The menu stays up while its item leaves (sold, staked, opened elsewhere): no button acts on it.
TEST_F(ItemsOptionsTest, NoButtonActsOnAnItemThatLeftTheInventory) {
  struct Case {
    const char* name;
    int32_t id;
    size_t button;
  };
  const Case cases[] = {
      {"equip", kKestrel, Options::kEquipCT},       {"sell", kKestrel, Options::kSell},
      {"apply a sticker", kKestrel, Options::kApplySticker}, {"name", kKestrel, Options::kAddNameTag},
      {"open", kHarborCase, Options::kOpenContainer}, {"trade up", kKestrel, Options::kTradeUp},
      {"activate", kAccessPass, Options::kActivatePass}, {"convert", kCoin, Options::kConvert},
  };
  int tradeUps = 0, activations = 0;
  options.TradeUpPanel = [&](const core::ItemPtr&) { ++tradeUps; };
  options.operations = [&](const core::ItemPtr&) { ++activations; };
  options.checkCollection = [](int32_t) { return true; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local.items.clear();
    // The coin needs its stat, because a bare coin offers no kConvert to begin with.
    const auto item = Own(c.id == kCoin ? Make(kCoin, {{StatOptions::OperationCoin, "Gold:1:05 March 2026"}})
                                        : Worn(c.id, "0.20000000000000"));
    // With a sticker, a name tag and a key in the inventory, a missing companion item cannot be
    // the reason that a button does nothing.
    Own(Make(kPaperCrane));
    Own(Make(kNameTag));
    Own(Make(kHarborKey));
    options.Open(item, {});
    std::erase(local.items, item);
    const auto stats = item->itemStats;
    options.Buttons[c.button].Click();
    EXPECT_FALSE(options.menu.visible);
    EXPECT_FALSE(actions.panel.visible);
    EXPECT_FALSE(opening.Shown());
    EXPECT_EQ(item->itemStats, stats);
    // The three are the sticker, the name tag and the key: the click has used up none of them.
    EXPECT_EQ(local.items.size(), 3u);
  }
  EXPECT_EQ(tradeUps, 0);
  EXPECT_EQ(activations, 0);

  // The same buttons still work on an item in hand.
  local.items.clear();
  // Same weapon and button as the first row, but still owned, which shows that the refusal above
  // comes from the item's absence.
  const auto kept = Own(Worn(kKestrel, "0.20000000000000"));
  options.Open(kept, {});
  options.Buttons[Options::kEquipCT].Click();
  EXPECT_EQ(Equipped(kept), "CT");
}

}  // namespace
}  // namespace loop
