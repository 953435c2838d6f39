/*
 * Checks the loadout screen, where a slot shows the item equipped for the side in view or else its
 * default name and picture. `loadout` reads the same inventory as the fixture's other screens, and
 * its equipItem callback leads to the options menu, so equipping from a slot follows the menu's
 * displacement rules. The view starts on the Terrorists. Tests write the Equipped stat first and
 * then refresh the slots through SetShown, SwitchSide or UpdateWeapons.
 */
#include <gtest/gtest.h>

#include "inventory/LoadoutBehaviour.h"
#include "tests/inventory/LoopFixture.h"

namespace loop {
namespace {

using core::StatOptions;

struct LoadoutTest : LoopFixture {
  inventory::LoadoutBehaviour loadout{ctx.database, items, local};
  // A member initializer used to run code: it must come after `loadout`, which it writes to, while
  // `options` already exists as part of the base class. EquipItem takes just a side, so the
  // selected item is set first.
  bool equipping = [this] {
    loadout.equipItem = [this](const core::ItemPtr& item, const std::string& side) {
      options.selectedItem = item;
      options.EquipItem(side);
    };
    return true;
  }();

  // Looks at a slot's first candidate, so the knife slot is "CTKnife" in both views. On a miss it
  // records a failure and returns the front slot to keep the reference valid, which needs a
  // non-empty AllWeapons.
  const inventory::LoadoutSlot& Slot(const std::string& defaultName) {
    for (const auto& s : loadout.AllWeapons)
      if (s.loadouts.front().defaultName == defaultName) return s;
    ADD_FAILURE() << "no slot " << defaultName;
    return loadout.AllWeapons.front();
  }
  static core::ItemPtr Equipped(core::ItemPtr item, const std::string& side) {
    item->AddStat(StatOptions::Equipped, side);
    return item;
  }
};

TEST_F(LoadoutTest, NothingEquippedShowsEverySlotsDefault) {
  loadout.SetShown(true);
  // The bytes D0 A1 are UTF-8 for a Cyrillic letter that looks like a Latin C; an ordinary C here
  // makes the comparison fail.
  EXPECT_EQ(loadout.totalCostText.text, "Total \xD0\xA1ost of Equipped Items: $0.00");
  for (const auto& slot : loadout.AllWeapons) {
    if (!slot.visible) continue;
    const std::string& first = slot.loadouts.front().defaultName;
    const std::string expected = first == "CTKnife" ? "Knife" : first == "CTGloves" ? "Gloves" : first;
    EXPECT_EQ(slot.name.text, expected);
    EXPECT_EQ(slot.picture.sprite.name, first);
    EXPECT_EQ(slot.frame.sprite.name, "defaultPreview");
    EXPECT_EQ(slot.item, nullptr);
  }
  // The slots come from the weapon list: one per weapon name, with its sides, then knife and gloves.
  EXPECT_EQ(Slot("Boreas Rifle").loadouts.size(), 2u);
  EXPECT_EQ(loadout.AllWeapons.size(), 5u);
  EXPECT_TRUE(Slot("Boreas Rifle").visible);
  EXPECT_FALSE(Slot("Marlin-9").visible) << "a CT weapon has no place in the Terrorists' view";
}

TEST_F(LoadoutTest, AKnifeForBothSidesCountsOnceAndShowsInBothViews) {
  const auto knife = Own(Equipped(Worn(kTalonWeb, "0.31000000000000"), "CT:T"));
  const auto rifle = Own(Equipped(Worn(kBoreas, "0.02000000000000", "Factory New"), "T"));
  Own(Worn(kKestrel, "0.10000000000000", "Minimal Wear"));  // not equipped
  loadout.SetShown(true);
  const float total = items.GetItemPrice(*knife) + items.GetItemPrice(*rifle);
  // A knife worth more than 1 would shift the total by more than a dollar if it were counted once
  // per side, so the text below would differ.
  ASSERT_GT(items.GetItemPrice(*knife), 1);
  EXPECT_EQ(loadout.totalCostText.text, platform::Format("Total \xD0\xA1ost of Equipped Items: ${0:0.00}", total));
  // The view starts on the Terrorists and each pass ends with SwitchSide, so the sides must stay
  // in this order.
  for (const char* side : {"T", "CT"}) {
    const auto& slot = Slot("CTKnife");
    EXPECT_EQ(slot.pickedSide, side);
    EXPECT_EQ(slot.item, knife) << side;
    EXPECT_EQ(slot.name.text, items.GetItemName(*knife, false, true, true));
    EXPECT_EQ(slot.frame.sprite.name, "CovertPreview");
    EXPECT_EQ(Slot("Boreas Rifle").item, std::string(side) == "T" ? rifle : nullptr) << side;
    loadout.SwitchSide();
  }
}

TEST_F(LoadoutTest, ASharedSlotShowsTheSecondWeaponWhenTheFirstHasNone) {
  inventory::LoadoutSlot shared;
  shared.loadouts = {{"Marlin-9", "CT"}, {"Kestrel SMG", "All"}};
  loadout.AllWeapons = {shared};
  const auto kestrel = Own(Equipped(Worn(kKestrel, "0.10000000000000", "Minimal Wear"), "CT"));
  loadout.SwitchSide();  // to the Counter Terrorists
  // The reference is read again after later refreshes, so it relies on the slots being updated in
  // place.
  const auto& slot = loadout.AllWeapons[0];
  EXPECT_EQ(slot.item, kestrel);
  const auto marlin = Own(Equipped(Worn(kMarlin, "0.20000000000000"), "CT"));
  loadout.UpdateWeapons();
  EXPECT_EQ(slot.item, marlin) << "the first candidate wins";
  loadout.SwitchSide();  // the Terrorists: only the Kestrel plays, and it is not equipped for T
  EXPECT_EQ(slot.item, nullptr);
  // With nothing equipped for the side, the slot falls back to its first candidate, even though
  // that is a CT weapon.
  EXPECT_EQ(slot.name.text, "Marlin-9");
  EXPECT_EQ(slot.picture.sprite.name, "Marlin-9");
}

TEST_F(LoadoutTest, SwitchingTwiceReturnsToTheTerrorists) {
  loadout.SwitchSide();
  EXPECT_EQ(loadout.sideText.text, "Counter Terrorists");
  EXPECT_EQ(loadout.sideImage.sprite.name, "CT");
  EXPECT_FLOAT_EQ(loadout.sideText.color.r, 0.54901963f);
  loadout.SwitchSide();
  EXPECT_EQ(loadout.currentSide, "Terrorists");
  EXPECT_EQ(loadout.sideText.text, "Terrorists");
  EXPECT_EQ(loadout.sideImage.sprite.name, "T");
  EXPECT_FLOAT_EQ(loadout.sideText.color.g, 0.9019608f);
}

TEST_F(LoadoutTest, EquippingFromASlotGoesThroughTheInventorysRules) {
  const auto older = Own(Equipped(Worn(kBoreas, "0.30000000000000"), "T"));
  const auto newer = Own(Worn(kBoreas, "0.01000000000000", "Factory New"));
  // Owned last so that local.items.back() finds it later; it does not belong in the Boreas slot.
  Own(Worn(kKestrel, "0.10000000000000", "Minimal Wear"));
  loadout.SetShown(true);
  size_t index = 0;
  while (loadout.AllWeapons[index].loadouts.front().defaultName != "Boreas Rifle") ++index;
  loadout.PickSlot(index);
  EXPECT_EQ(loadout.slotCandidates, (core::ItemList{older, newer}));
  loadout.Equip(newer);
  EXPECT_EQ(Slot("Boreas Rifle").item, newer);
  EXPECT_FALSE(older->HasStat(StatOptions::Equipped)) << "one item per slot and side";
  EXPECT_EQ(newer->StatText(StatOptions::Equipped), "T");
  // An item that is not offered for the slot is refused.
  const auto kestrel = local.items.back();
  loadout.Equip(kestrel);
  EXPECT_FALSE(kestrel->HasStat(StatOptions::Equipped));
}

TEST_F(LoadoutTest, TabsShowOnePanel) {
  loadout.EnterToMenu("Gear");
  for (const auto& p : loadout.menuPanels) EXPECT_EQ(p.visible, p.name == "Gear") << p.name;
  bool closed = false;
  loadout.onClosed = [&] { closed = true; };
  loadout.SetShown(true);
  loadout.CloseLoadout();
  EXPECT_FALSE(loadout.Shown());
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace loop
