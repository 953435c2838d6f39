/*
 * Checks how the inventory screen turns the local player's items into pages of tiles, covering
 * order, paging, filters, sorting, the strip of new items and the tile menu. The tests put items
 * in the profile, show the screen, act through buttons, toggles or direct calls, and read back
 * tiles, page links and labels. Items added with Own before SetShown(true) are picked up when the
 * screen appears, while changes made through players must reach a screen that is already showing.
 * Tiles run newest first unless a sort toggle is on.
 */
#include <gtest/gtest.h>

#include "tests/inventory/LoopFixture.h"

namespace loop {
namespace {

using core::StatOptions;
using Inventory = inventory::InventoryBehaviour;

struct InventoryTest : LoopFixture {
  // Changes sort toggles the way a player does: open the panel, flip, close.
  void SetSorting(std::initializer_list<std::pair<size_t, bool>> toggles) {
    // One call both opens and closes the panel, and flipped toggles take effect on the closing
    // call. The panel must be closed on entry, or the flips would come after the filters had
    // already been applied.
    inventory.FilterMenuInteraction();
    for (const auto& [index, on] : toggles) inventory.sortingToggles[index].SetIsOn(on);
    inventory.FilterMenuInteraction();
  }
};

TEST_F(InventoryTest, PagesOfTwentyFourFromTheNewestItem) {
  struct Case {
    int items;
    bool nextShown;
  };
  // 24 items fill one page exactly, so no next link may appear; the 25th is the first to need a
  // second page.
  for (const Case c : {Case{24, false}, Case{25, true}}) {
    local.items.clear();
    // The screen is still showing when the second case starts. Hiding it and resetting the page
    // first means SetShown(true) builds page one from the finished item list.
    inventory.SetShown(false);
    inventory.currentPage = 0;
    for (int i = 0; i < c.items; ++i) Own(Make(kPaperCrane));
    const core::ItemPtr oldest = local.items.front();
    inventory.SetShown(true);
    SCOPED_TRACE(c.items);
    EXPECT_EQ(inventory.InventoryContent.Count(), 24u);
    EXPECT_EQ(inventory.nextPage.visible, c.nextShown);
    EXPECT_FALSE(inventory.prevPage.visible);
    EXPECT_EQ(inventory.PageText.text, "Page: 1");
    EXPECT_EQ(inventory.InventoryContent[0].item, local.items.back());
    // Only the 25-item case goes on. Newest first, the item left over for page two is the first
    // one added, hence the comparison with the front of the profile.
    if (!c.nextShown) continue;
    inventory.nextPage.Click();
    ASSERT_EQ(inventory.InventoryContent.Count(), 1u);
    EXPECT_EQ(inventory.InventoryContent[0].item, oldest);
    EXPECT_EQ(inventory.PageText.text, "Page: 2");
    EXPECT_TRUE(inventory.prevPage.visible);
    EXPECT_FALSE(inventory.nextPage.visible);
    inventory.prevPage.Click();
    EXPECT_EQ(inventory.InventoryContent.Count(), 24u);
    EXPECT_FALSE(inventory.prevPage.visible);
  }
}

// Rarity is the first sort key and wear the second. With only a wear toggle on, rarity plays no
// part, so the Restricted at 0.60 leads the highest-wear list, ahead of the Covert knife at 0.05.
TEST_F(InventoryTest, SortTogglesOrderByRarityAndWear) {
  // Profile order: a Milspec at 0.30, a sticker, a Covert knife at 0.05, a Restricted at 0.60, a key,
  // a Milspec at 0.10.
  const auto milspec30 = Own(Worn(kMarlin, "0.30000000000000"));
  const auto sticker = Own(Make(kPaperCrane));
  const auto knife05 = Own(Worn(kTalonWeb, "0.05000000000000", "Factory New"));
  const auto restricted60 = Own(Worn(kBoreas, "0.60000000000000"));
  const auto key = Own(Make(kHarborKey));
  const auto milspec10 = Own(Worn(kKestrel, "0.10000000000000", "Minimal Wear"));
  inventory.SetShown(true);

  struct Case {
    const char* name;
    bool rarity, lowest, highest;
    std::vector<core::ItemPtr> grid;  // first tile first
  };
  // Turning on either wear toggle also drops items that have no wear, so the sticker and the key
  // are missing from those grids. With rarity and lowest wear both on, the knife and the
  // Restricted come first, then the two Milspec weapons as 0.10 and 0.30.
  const std::vector<Case> cases{
      {"profile order, newest first",
       false,
       false,
       false,
       {milspec10, key, restricted60, knife05, sticker, milspec30}},
      // Stickers and keys are Milspec too; the stable sort keeps their profile order within the rarity.
      {"rarity", true, false, false, {knife05, restricted60, milspec10, key, sticker, milspec30}},
      {"lowest wear first", false, true, false, {knife05, milspec10, milspec30, restricted60}},
      {"highest wear first", false, false, true, {restricted60, milspec30, milspec10, knife05}},
      {"rarity, then lowest wear", true, true, false, {knife05, restricted60, milspec10, milspec30}},
      {"rarity, then highest wear", true, false, true, {knife05, restricted60, milspec30, milspec10}},
      {"lowest wear wins over highest", false, true, true, {knife05, milspec10, milspec30, restricted60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Toggle states persist between cases, so each case sets all three, including those that must
    // be off.
    SetSorting({{Inventory::kByRarity, c.rarity},
                {Inventory::kLowestWear, c.lowest},
                {Inventory::kHighestWear, c.highest}});
    EXPECT_EQ(GridItems(), c.grid);
  }
}

TEST_F(InventoryTest, FilterChangesWaitForThePanelToCloseAndReturnToPageOne) {
  for (int i = 0; i < 30; ++i) Own(Make(kPaperCrane));
  Own(Make(kHarborKey));
  inventory.SetShown(true);
  inventory.LoadNextPage();
  // currentPage is the offset of the page's first item, not a page number. With 31 items, page two
  // starts at offset 24 and holds 7 tiles.
  ASSERT_EQ(inventory.currentPage, 24);

  inventory.FilterMenuInteraction();
  EXPECT_TRUE(inventory.FilterMenu.visible);
  inventory.typeToggles[static_cast<size_t>(core::ItemType::Sticker)].SetIsOn(false);
  EXPECT_EQ(inventory.InventoryContent.Count(), 7u) << "nothing changes while the panel is open";

  // Closing applies the filter and also resets the offset. Left at 24, it would point past the
  // single remaining key and the page would look empty.
  inventory.FilterMenuInteraction();
  EXPECT_FALSE(inventory.FilterMenu.visible);
  EXPECT_EQ(inventory.currentPage, 0);
  EXPECT_EQ(inventory.PageText.text, "Page: 1");
  ASSERT_EQ(inventory.InventoryContent.Count(), 1u);
  EXPECT_EQ(inventory.InventoryContent[0].item->id, kHarborKey);

  // Rarity toggles filter the same way: the key is Milspec.
  inventory.FilterMenuInteraction();
  // The sticker toggle is still off from the earlier visit to the panel, so removing Milspec takes
  // away the one item left.
  inventory.rarityToggles[static_cast<size_t>(core::ItemRarity::Milspec)].SetIsOn(false);
  inventory.FilterMenuInteraction();
  EXPECT_TRUE(inventory.InventoryContent.Empty());
}

TEST_F(InventoryTest, StatTrakAndSouvenirItemsHideUntilTheScreenIsShownAgain) {
  const auto plain = Own(Worn(kMarlin, "0.20000000000000"));
  const auto statTrak = Own(Worn(kMarlin, "0.21000000000000"));
  statTrak->AddStat(StatOptions::StatTrak, "0");
  const auto souvenir = Own(Worn(kMarlinSand, "0.22000000000000"));
  souvenir->AddStat(StatOptions::Souvenir);
  inventory.SetShown(true);
  ASSERT_EQ(GridItems().size(), 3u);

  SetSorting({{Inventory::kShowStatTrak, false}});
  EXPECT_EQ(GridItems(), (std::vector<core::ItemPtr>{souvenir, plain}));
  // This call flips only the souvenir toggle. StatTrak stays hidden from the previous call, which
  // leaves just the plain weapon.
  SetSorting({{Inventory::kShowSouvenir, false}});
  EXPECT_EQ(GridItems(), (std::vector<core::ItemPtr>{plain}));

  // Hiding clears the tiles, and after the next showing both toggles are on again, so these two
  // filters last only for one visit to the screen.
  inventory.SetShown(false);
  EXPECT_TRUE(inventory.InventoryContent.Empty());
  inventory.SetShown(true);
  EXPECT_TRUE(inventory.sortingToggles[Inventory::kShowStatTrak].IsOn());
  EXPECT_TRUE(inventory.sortingToggles[Inventory::kShowSouvenir].IsOn());
  EXPECT_EQ(GridItems().size(), 3u);
}

TEST_F(InventoryTest, ItemChangesRefreshThePageInPlace) {
  for (int i = 0; i < 20; ++i) Own(Make(kPaperCrane));
  inventory.SetShown(true);
  std::vector<const inventory::ItemBehaviour*> before;
  // Raw addresses are kept to prove identity: a refresh must rebind existing tiles to new items
  // instead of destroying and recreating them.
  for (auto& t : inventory.InventoryContent) before.push_back(t.get());

  // Two more items: the twenty tiles stay, two are added at the end, and every tile shows its new item.
  players.AddItems({Make(kHarborKey), Make(kHarborCase)}, "Me");
  ASSERT_EQ(inventory.InventoryContent.Count(), 22u);
  for (size_t k = 0; k < before.size(); ++k) EXPECT_EQ(&inventory.InventoryContent[k], before[k]);
  EXPECT_EQ(inventory.InventoryContent[0].item->id, kHarborCase);
  EXPECT_EQ(inventory.InventoryContent[1].item->id, kHarborKey);

  // Taking three away removes three tiles from the front; the rest are the same objects.
  const auto* keptFirst = &inventory.InventoryContent[3];
  // These are the three oldest items, shown at the end of the grid, yet the tiles dropped are the
  // front ones. 22 tiles become 19, and the survivors have to be bound again to the right items.
  players.RemoveItems({local.items[0], local.items[1], local.items[2]}, "Me");
  ASSERT_EQ(inventory.InventoryContent.Count(), 19u);
  EXPECT_EQ(&inventory.InventoryContent[0], keptFirst);

  // A hidden screen ignores changes.
  inventory.SetShown(false);
  players.AddItem(Make(kHarborKey), "Me");
  EXPECT_TRUE(inventory.InventoryContent.Empty());
}

// A refresh after an item change keeps the current page offset, unlike a filter change, which
// returns to page one. After the sale 24 items remain while the offset is still 24, so page two
// has nothing to show and only the previous link leads away.
TEST_F(InventoryTest, SellingTheOnlyItemOfTheLastPageLeavesThatPageEmpty) {
  for (int i = 0; i < 25; ++i) Own(Make(kPaperCrane));
  inventory.SetShown(true);
  inventory.LoadNextPage();
  ASSERT_EQ(inventory.InventoryContent.Count(), 1u);
  const core::ItemPtr last = inventory.InventoryContent[0].item;

  actions.OpenActionsMenu(last, inventory::ActionType::Selling);
  actions.PriceInput.SetText("0.50");
  actions.SellItem();

  EXPECT_TRUE(inventory.InventoryContent.Empty());
  EXPECT_TRUE(inventory.prevPage.visible);
  EXPECT_FALSE(inventory.nextPage.visible);
  EXPECT_EQ(inventory.PageText.text, "Page: 2");
}

TEST_F(InventoryTest, NewItemsStripPagesByTwelveAndAcceptingEmptiesIt) {
  // Own does not flag an item as new, whereas players.AddItems does. The strip must therefore
  // count 13 items and leave this key out.
  Own(Make(kHarborKey));  // acknowledged already
  core::ItemList fresh;
  for (int i = 0; i < 13; ++i) fresh.push_back(Make(kPaperCrane));
  players.AddItems(fresh, "Me");
  inventory.SetShown(true);

  EXPECT_TRUE(inventory.NewItemsPanel.visible);
  ASSERT_EQ(inventory.NewItemsContent.Count(), 12u);
  EXPECT_EQ(inventory.NewItemsContent[0].item, fresh[0]) << "the strip is oldest first";
  EXPECT_TRUE(inventory.newnextPage.visible);
  EXPECT_FALSE(inventory.newprevPage.visible);
  inventory.newnextPage.Click();
  ASSERT_EQ(inventory.NewItemsContent.Count(), 1u);
  EXPECT_EQ(inventory.NewItemsContent[0].item, fresh[12]);
  EXPECT_TRUE(inventory.newprevPage.visible);
  EXPECT_FALSE(inventory.newnextPage.visible);

  // An item change puts the strip back on its first page.
  players.AddItem(Make(kNightOwl), "Me");
  EXPECT_EQ(inventory.currentNewItemsPage, 0);
  EXPECT_EQ(inventory.NewItemsContent.Count(), 12u);

  // The grid count is saved because accepting only removes the isNew stat; no item leaves the
  // profile.
  const size_t tiles = inventory.InventoryContent.Count();
  inventory.acceptButton.Click();
  EXPECT_FALSE(inventory.NewItemsPanel.visible);
  EXPECT_TRUE(inventory.NewItemsContent.Empty());
  for (const auto& item : local.items) EXPECT_FALSE(item->HasStat(StatOptions::isNew));
  EXPECT_EQ(inventory.InventoryContent.Count(), tiles) << "the grid keeps its tiles";

  // With nothing new the strip keeps whatever visibility it had.
  inventory.UpdateNewItemsContent();
  EXPECT_FALSE(inventory.NewItemsPanel.visible);
}

TEST_F(InventoryTest, TappingATileOpensItsOptionsAndTheBackgroundClosesThem) {
  const auto key = Own(Make(kHarborKey));
  inventory.SetShown(true);
  inventory.InventoryContent[0].OnTap({{1.0f, 2.0f}});
  EXPECT_TRUE(options.menu.visible);
  EXPECT_EQ(options.selectedItem, key);
  // The menu opens at an offset of +0.3 in x and -0.1 in y from the tap at (1.0, 2.0). The float
  // comparison tolerates rounding in those sums.
  EXPECT_FLOAT_EQ(options.menu.position.x, 1.3f);
  EXPECT_FLOAT_EQ(options.menu.position.y, 1.9f);
  inventory.TapBackground();
  EXPECT_FALSE(options.menu.visible);
  for (const auto& b : options.Buttons) EXPECT_FALSE(b.visible);

  // A rebuild of the page hides the menu too.
  inventory.InventoryContent[0].OnTap({});
  inventory.UpdateInventory();
  EXPECT_FALSE(options.menu.visible);
}

}  // namespace
}  // namespace loop
