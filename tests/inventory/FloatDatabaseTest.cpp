/*
 * Checks the table that lists worn items from player inventories and market lots, with its paging,
 * sorting and filters. A test fills the inventories and the market, shows the screen to build the
 * rows, then works the toggles, search field and page buttons and reads the table again. allItems
 * holds the rows that passed the filters, in display order, while itemContent holds only the rows
 * of the current page. An item added while the screen is open is followed by a call to
 * ApplyFilters.
 */
#include <gtest/gtest.h>

#include "inventory/ItemDBBehaviour.h"
#include "tests/inventory/LoopFixture.h"

namespace loop {
namespace {

struct FloatDatabaseTest : LoopFixture {
  inventory::ItemDBBehaviour db{ctx.database, items, players, marketplace};

  // Keeps the part of the wear text before the colon, so 0.4:12 would give 0.4. Without a colon,
  // find returns npos and substr takes the whole text.
  std::vector<std::string> Floats() const {
    std::vector<std::string> out;
    for (const auto& r : db.allItems) out.push_back(std::string(r.wear.substr(0, r.wear.find(':'))));
    return out;
  }
  // Returns a reference, so changes made through it reach the registered profile that the table
  // reads.
  core::Data& Bot(int i) { return players.ReturnProfile("Bot" + std::to_string(i)); }
};

TEST_F(FloatDatabaseTest, TenRowsAreOnePageAndTheEleventhOpensASecond) {
  // Gives the wears 0.10 to 0.19, written with 14 decimals.
  for (int i = 0; i < 10; ++i) Own(Worn(kMarlin, "0.1" + std::to_string(i) + "000000000000"));
  Own(Make(kHarborCase));  // no wear: never a row
  db.SetShown(true);
  EXPECT_EQ(db.ItemsCountText.text, "Items: 10");
  EXPECT_EQ(db.PageText.text, "Page: 1");
  EXPECT_EQ(db.itemContent.size(), 10u);
  // Ten rows fill the page exactly, which must not yet offer a second, empty one.
  EXPECT_FALSE(db.NextPage.visible);
  EXPECT_FALSE(db.PrevPage.visible);

  Own(Worn(kKestrel, "0.90000000000000", "Battle Scarred"));
  db.ApplyFilters();
  EXPECT_EQ(db.ItemsCountText.text, "Items: 11");
  EXPECT_TRUE(db.NextPage.visible);
  db.NextPage.Click();
  EXPECT_EQ(db.PageText.text, "Page: 2");
  ASSERT_EQ(db.itemContent.size(), 1u);
  // No sort is on, so the item added last is the one that lands on the second page.
  EXPECT_EQ(db.itemContent[0].ItemFloat.text, "0.90000000000000");
  EXPECT_FALSE(db.NextPage.visible);
  EXPECT_TRUE(db.PrevPage.visible);
  db.PrevPage.Click();
  EXPECT_EQ(db.PageText.text, "Page: 1");
  EXPECT_EQ(db.itemContent.size(), 10u);
}

TEST_F(FloatDatabaseTest, RowsCoverEveryPlayerAndLotInOrderAndSortByWear) {
  local.avatarID = 4;
  Own(Worn(kMarlin, "0.40000000000000", "Well Worn"));
  Bot(1).avatarID = 7;
  Bot(1).items.push_back(Worn(kTalonWeb, "0.05000000000000", "Factory New"));
  const auto listed = Worn(kBoreas, "0.20000000000000");
  marketplace.MarketItems.Append({listed, 12.5f, "Me"});
  marketplace.MarketItems.Append({Make(kHarborCase), 1, "Bot0"});
  marketplace.MarketItems.Append({Worn(kKestrel, "0.01000000000000"), 3, "Nobody"});  // not registered
  db.SetShown(true);
  // Inventories come first and lots after them. The wears are out of order, which shows that
  // nothing is sorted yet. The case without wear and the lot of the unknown seller are left out.
  EXPECT_EQ(Floats(), (std::vector<std::string>{"0.40000000000000", "0.05000000000000", "0.20000000000000"}));
  ASSERT_EQ(db.itemContent.size(), 3u);
  const auto& own = db.itemContent[0];
  EXPECT_EQ(own.Nickname.text, "Me");
  EXPECT_EQ(own.Avatar.sprite.name, "4");
  EXPECT_EQ(own.ItemName.text, items.GetItemName(*local.items[0], false, true, false) + " (WW)");
  EXPECT_EQ(own.ItemRarityText.text, "Milspec");
  EXPECT_EQ(own.ItemRarity.sprite.name, "MilspecTab");
  EXPECT_EQ(own.background.background.a, 0) << "rows of owned items keep the template's colour";
  EXPECT_EQ(db.itemContent[1].Nickname.text, "Bot1");
  EXPECT_EQ(db.itemContent[1].Avatar.sprite.name, "7");
  // The player's listed item: once, green, under the player's name.
  const auto& lot = db.itemContent[2];
  EXPECT_EQ(lot.item, listed);
  EXPECT_EQ(lot.Nickname.text, "Me");
  // The colour is stored as a fraction, 150 / 255 or about 0.588, so it is compared with a
  // tolerance.
  EXPECT_NEAR(lot.background.background.g, 150 / 255.0f, 1e-6);

  db.floatToggles[0].SetIsOn(true);
  EXPECT_EQ(Floats(), (std::vector<std::string>{"0.05000000000000", "0.20000000000000", "0.40000000000000"}));
  db.floatToggles[1].SetIsOn(true);  // ascending wins when both are on
  EXPECT_EQ(Floats(), (std::vector<std::string>{"0.05000000000000", "0.20000000000000", "0.40000000000000"}));
  // The second toggle stayed on while it was overruled, so descending order takes over now.
  db.floatToggles[0].SetIsOn(false);
  EXPECT_EQ(Floats(), (std::vector<std::string>{"0.40000000000000", "0.20000000000000", "0.05000000000000"}));

  std::vector<core::ItemPtr> opened;
  db.openListing = [&](const core::ItemPtr& item) { opened.push_back(item); };
  db.OpenRow(0);  // an owned item opens nothing
  // The index follows the sorted table: in descending order the listed item, with 0.20, is row 1,
  // though it was row 2 before sorting.
  db.OpenRow(1);
  EXPECT_EQ(opened, (std::vector<core::ItemPtr>{listed}));
}

TEST_F(FloatDatabaseTest, TypeTogglesAndTheSearchNarrowTheTable) {
  Own(Worn(kMarlin, "0.40000000000000"));
  Own(Worn(kTalonWeb, "0.05000000000000", "Factory New"));
  Own(Worn(kGloves, "0.30000000000000"));
  Own(Worn(kKestrel, "0.60000000000000", "Well Worn"));
  db.SetShown(true);
  struct Case {
    std::array<bool, 3> types;
    std::string search;
    std::vector<std::string> floats;
  };
  // The first three cases switch off one type each: the first hides the Marlin and the Kestrel,
  // the second the Talon Web, the third the gloves. The rest keep all types on and test the search
  // alone.
  const std::vector<Case> cases{
      {{false, true, true}, "", {"0.05000000000000", "0.30000000000000"}},
      {{true, false, true}, "", {"0.40000000000000", "0.30000000000000", "0.60000000000000"}},
      {{true, true, false}, "", {"0.40000000000000", "0.05000000000000", "0.60000000000000"}},
      {{true, true, true}, "Kestrel", {"0.60000000000000"}},
      {{true, true, true}, "kestrel", {}},  // case-sensitive
      {{true, true, true}, "Nothing Like It", {}},
  };
  for (const auto& c : cases) {
    // Toggles and search text carry over from case to case, so all of them are set every time.
    for (size_t i = 0; i < 3; ++i) db.typeToggles[i].SetIsOn(c.types[i]);
    db.nameSort.SetText(c.search);
    EXPECT_EQ(Floats(), c.floats) << c.search;
    EXPECT_EQ(db.ItemsCountText.text, "Items: " + std::to_string(c.floats.size()));
    // Holds for an empty table too, which still says page 1.
    EXPECT_EQ(db.PageText.text, "Page: 1");
    EXPECT_EQ(db.itemContent.size(), c.floats.size());
  }
  // Hiding the screen drops both the filtered rows and the widgets showing them.
  db.SetShown(false);
  EXPECT_TRUE(db.allItems.empty());
  EXPECT_TRUE(db.itemContent.empty());
}

}  // namespace
}  // namespace loop
