/*
 * Drives the marketplace screen through its widgets and checks the tiles, texts, buttons and money
 * that follow. Lots enter through marketplace.SellItem, SetShown(true) fills lotsContent with one
 * tile per group of alike lots, a tap on a tile opens the listing view with the single lots of
 * that group, and playerListingsButton opens the player's own. The views share the market and the
 * local profile but keep the tiles built when they were filled. A test therefore lists its lots
 * and sets the wallet before it opens a view, or calls UpdateListing afterwards.
 */
#include <gtest/gtest.h>

#include "market/MarketKind.h"
#include "platform/Format.h"
#include "tests/inventory/LoopFixture.h"

namespace loop {
namespace {

using core::StatOptions;
using Market = market::MarketplaceBehaviour;

struct MarketplaceScreenTest : LoopFixture {
  // Hands the same pointer back so that a test can later compare it with what a tile or an
  // inventory holds. A failed sale is reported with EXPECT because gtest's ASSERT macros need a
  // function that returns void.
  core::ItemPtr List(core::ItemPtr item, float price, const std::string& seller = "Bot0") {
    EXPECT_TRUE(marketplace.SellItem(item, price, seller));
    return item;
  }
  // Changes the given item in place and returns it, so it can wrap Worn() inside a List() call.
  // The counter starts at "0".
  static core::ItemPtr StatTrak(core::ItemPtr item) {
    item->AddStat(StatOptions::StatTrak, "0");
    return item;
  }
  // Reads the tiles in display order and only from the page on show, so the result reflects both
  // sorting and paging.
  std::vector<std::string> GroupPrices() {
    std::vector<std::string> out;
    for (auto& t : market.lotsContent) out.push_back(t->ItemPrice.text);
    return out;
  }
  std::vector<std::pair<core::IconType, std::string>> notes;
  // The initializer runs the lambda once per fixture object, which subscribes before any test body
  // starts. It has to stay below notes: members are initialised in declaration order, and the
  // handler writes into that vector through this.
  bool listening = [this] {
    ctx.events.onNotificationCall.Subscribe([this](core::IconType icon, std::string text) {
      notes.push_back({icon, text});
    });
    return true;
  }();
};

TEST_F(MarketplaceScreenTest, GroupsPageByTwenty) {
  struct Case {
    int groups;
    bool next;
  };
  // The cases sit on the page boundary: 20 groups fill page one exactly and must not offer a next
  // page, while the 21st group needs one.
  for (const Case c : {Case{0, false}, Case{20, false}, Case{21, true}}) {
    SCOPED_TRACE(c.groups);
    // Hiding and clearing come before the new lots so that SetShown(true) below fills the screen
    // from this case alone, starting at page one.
    market.SetShown(false);
    marketplace.MarketItems.Clear();
    // Seven weapons in three conditions make 21 kinds.
    for (int g = 0; g < c.groups; ++g) {
      const char* conditions[] = {"Factory New", "Minimal Wear", "Field Tested"};
      const int32_t ids[] = {kMarlin, kKestrel, kBoreas, kVandal, 204, 205, 402};
      // g % 7 picks the weapon and g / 7 the condition, so no pair repeats: g = 6 is id 402 in
      // Factory New, g = 7 is kMarlin in Minimal Wear, and g = 20 is id 402 in Field Tested at
      // $21.
      List(Worn(ids[g % 7], "0.10000000000000", conditions[g / 7]), 1.0f + static_cast<float>(g));
    }
    market.SetShown(true);
    EXPECT_EQ(market.lotsContent.Count(), static_cast<size_t>(std::min(c.groups, 20)));
    EXPECT_EQ(market.PageTextLs.text, "Page: 1");
    EXPECT_EQ(market.NextPageLs.visible, c.next);
    EXPECT_FALSE(market.PrevPageLs.visible);
    if (!c.next) continue;
    market.NextPageLs.Click();
    ASSERT_EQ(market.lotsContent.Count(), 1u);
    // Without a sort toggle the groups keep market order, so the tile left for page two is the
    // last one listed, g = 20 at 1 + 20 dollars.
    EXPECT_EQ(market.lotsContent[0].ItemPrice.text, "$21.00");
    EXPECT_EQ(market.PageTextLs.text, "Page: 2");
    EXPECT_TRUE(market.PrevPageLs.visible);
    EXPECT_FALSE(market.NextPageLs.visible);
    market.PrevPageLs.Click();
    EXPECT_EQ(market.lotsContent.Count(), 20u);
    EXPECT_FALSE(market.PrevPageLs.visible);
  }
}

TEST_F(MarketplaceScreenTest, LotsGroupByMarketKind) {
  struct Case {
    const char* name;
    std::vector<core::ItemPtr> lots;
    size_t groups;
  };
  // Condition and StatTrak separate lots of one weapon, while the exact wear value and the isNew
  // mark do not.
  const std::vector<Case> cases{
      {"two conditions of one weapon",
       {Worn(kMarlin, "0.01000000000000", "Factory New"), Worn(kMarlin, "0.20000000000000", "Field Tested")},
       2},
      {"with and without StatTrak",
       {Worn(kMarlin, "0.01000000000000", "Factory New"),
        StatTrak(Worn(kMarlin, "0.02000000000000", "Factory New"))},
       2},
      {"one condition, different wear values",
       {Worn(kMarlin, "0.01000000000000", "Factory New"), Worn(kMarlin, "0.02000000000000", "Factory New")},
       1},
      {"two stickers", {Make(kPaperCrane), Make(kPaperCrane, {{StatOptions::isNew, std::nullopt}})}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    marketplace.MarketItems.Clear();
    // The screen is never shown here: FilteredGroups works from the current market, so clearing
    // and relisting is enough between cases.
    for (const auto& item : c.lots) List(item, 1);
    EXPECT_EQ(market.FilteredGroups().size(), c.groups);
  }
}

// Checks the grouping against a plain nested scan over the same random lots. The scan is slow but
// easy to verify by eye, and it also fixes the order of the groups and of the lots inside each
// one.
TEST_F(MarketplaceScreenTest, GroupingGivesTheAnswersOfTheScan) {
  // Many lots of few kinds, the odd one damaged (a Condition on an id that has none, or a null text).
  const int32_t ids[] = {kMarlin, kKestrel, kPaperCrane, kTalonWeb};
  const char* conditions[] = {"Factory New", "Minimal Wear", nullptr};
  for (int i = 0; i < 400; ++i) {
    auto item = Make(ids[ctx.random.Index(4)]);
    const bool damaged = ctx.random.Chance(0.3f);
    // The two tests differ for exactly two mixes: an undamaged id other than kPaperCrane gets a
    // Condition, and so does a damaged kPaperCrane. A damaged weapon is left without one, like an
    // undamaged crane.
    if ((item->id != kPaperCrane) != damaged) {
      const char* c = conditions[ctx.random.Index(3)];
      // A null pick still adds the stat, so HasStat(Condition) is true while its text is empty of
      // any value. One pick in three takes this path.
      item->AddStat(StatOptions::Condition, c ? std::optional<std::string>(c) : std::nullopt);
    }
    if (ctx.random.Chance(0.3f)) item->AddStat(StatOptions::StatTrak, "0");
    if (ctx.random.Chance(0.2f)) item->AddStat(StatOptions::Souvenir);
    List(item, ctx.random.Float(1, 50));
  }
  // The scan: for a lot with a Condition, the first group whose first lot is of its kind; else the
  // first group of its id.
  std::vector<std::vector<core::ItemLot>> scan;
  marketplace.MarketItems.ForEach([&](const core::ItemLot& lot) {
    for (auto& g : scan) {
      // The rule is not symmetric, so listing order matters. If a Factory New Marlin opens a
      // group, a later Marlin without a Condition joins it by id alone, although the two are not
      // of one kind. Only the front lot speaks for a group, and lots that joined later are not
      // consulted.
      const bool match = lot.sellingItem->HasStat(StatOptions::Condition)
                             ? market::SameMarketKind(*lot.sellingItem, *g.front().sellingItem)
                             : g.front().sellingItem->id == lot.sellingItem->id;
      if (match) {
        g.push_back(lot);
        // Leaves the lambda for this lot only, so a lot joins at most one group. Falling out of
        // the loop means nothing matched, and the lot opens a new group at the end.
        return;
      }
    }
    scan.push_back({lot});
  });
  const auto groups = market.FilteredGroups();
  // Must stop the test on a mismatch, because the loop below indexes both lists with the same g.
  ASSERT_EQ(groups.size(), scan.size());
  for (size_t g = 0; g < scan.size(); ++g) {
    ASSERT_EQ(groups[g].itemListing.size(), scan[g].size()) << g;
    EXPECT_EQ(groups[g].id, scan[g].front().sellingItem->id);
    for (size_t k = 0; k < scan[g].size(); ++k)
      EXPECT_EQ(groups[g].itemListing[k].sellingItem, scan[g][k].sellingItem);
  }
}

TEST_F(MarketplaceScreenTest, TheTwoSortKeys) {
  // A group at $5 and $50 listed first, a $20 group, and a $30 one.
  List(Make(kPaperCrane), 5);
  List(Make(kNightOwl), 20);
  List(Make(kPaperCrane), 50);
  List(Make(kHarborKey), 30);
  // A tile shows its group's lowest price, so the crane group reads $5.00 in every order below,
  // even where its $50 lot decides its place.
  market.SetShown(true);
  EXPECT_EQ(GroupPrices(), (std::vector<std::string>{"$5.00", "$20.00", "$30.00"}))
      << "market order, lowest shown";

  struct Case {
    const char* name;
    bool highestUp, lowestDown;
    std::vector<std::string> prices;
  };
  // The crane group's keys are 50 for the highest price and 5 for the lowest. Ascending by highest
  // compares 20, 30, 50 and puts it last. Descending by lowest compares 30, 20, 5 and puts it last
  // as well, but with the other two swapped.
  const std::vector<Case> cases{
      {"ascending by the highest price", true, false, {"$20.00", "$30.00", "$5.00"}},
      {"descending by the lowest price", false, true, {"$30.00", "$20.00", "$5.00"}},
      {"the first toggle wins", true, true, {"$20.00", "$30.00", "$5.00"}},
      {"neither", false, false, {"$5.00", "$20.00", "$30.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both toggles are set in every case because they keep their state from the previous one. The
    // tiles follow a toggle at once, without showing the screen again.
    market.sortToggles[Market::kHighestPriceUp].SetIsOn(c.highestUp);
    market.sortToggles[Market::kLowestPriceDown].SetIsOn(c.lowestDown);
    EXPECT_EQ(GroupPrices(), c.prices);
  }
}

TEST_F(MarketplaceScreenTest, FiltersExcludeLotsAndGoBackToPageOne) {
  List(Worn(kMarlin, "0.01000000000000", "Factory New"), 1);             // Milspec weapon
  List(StatTrak(Worn(kBoreas, "0.01000000000000", "Factory New")), 2);   // Restricted StatTrak weapon
  auto souvenir = Worn(kMarlinSand, "0.01000000000000", "Factory New");  // Consumer souvenir weapon
  souvenir->AddStat(StatOptions::Souvenir);
  List(souvenir, 3);
  List(Worn(kTalonWeb, "0.01000000000000", "Factory New"), 4);  // Covert knife
  List(Make(kHarborCase), 5);                                   // container
  List(Make(kHarborKey), 6);                                    // key: never filtered by type
  market.SetShown(true);
  // The six lots are of six different kinds, so each has its own tile and a tile count below is
  // also a lot count.
  ASSERT_EQ(market.lotsContent.Count(), 6u);

  auto count = [this] { return market.lotsContent.Count(); };
  // Type and rarity toggles start on and exclude when switched off. This one removes the two
  // Marlins and the Boreas, leaving the knife, the case and the key. Each filter is restored
  // before the next is tried, so the counts do not compound.
  market.typeToggles[0].SetIsOn(false);
  EXPECT_EQ(count(), 3u) << "no weapons";
  market.typeToggles[0].SetIsOn(true);
  market.typeToggles[3].SetIsOn(false);
  EXPECT_EQ(count(), 5u) << "no containers, but the key stays";
  market.typeToggles[3].SetIsOn(true);
  market.rarityToggles[static_cast<size_t>(core::ItemRarity::Milspec)].SetIsOn(false);
  EXPECT_EQ(count(), 3u) << "the Marlin, the case and the key are Milspec";
  market.rarityToggles[static_cast<size_t>(core::ItemRarity::Milspec)].SetIsOn(true);
  // The two "only" toggles work the other way round: they start off and narrow the list when
  // switched on.
  market.sortToggles[Market::kOnlyStatTrak].SetIsOn(true);
  EXPECT_EQ(count(), 1u);
  market.sortToggles[Market::kOnlyStatTrak].SetIsOn(false);
  market.sortToggles[Market::kOnlySouvenir].SetIsOn(true);
  EXPECT_EQ(count(), 1u);
  market.sortToggles[Market::kOnlySouvenir].SetIsOn(false);
  market.nameSort.SetText("Talon");
  EXPECT_EQ(count(), 1u);
  market.nameSort.SetText("talon");
  EXPECT_EQ(count(), 0u) << "the name filter minds letter case";
  market.nameSort.SetText("");
  EXPECT_EQ(count(), 6u);
}

TEST_F(MarketplaceScreenTest, TilesShowTheKindTheirCheapestPriceAndTheirColours) {
  const auto first = List(Worn(kMarlin, "0.50000000000000", "Field Tested"), 7);
  List(Worn(kMarlin, "0.40000000000000", "Field Tested"), 3);
  List(StatTrak(Worn(kKestrel, "0.02000000000000", "Factory New")), 9);
  auto souvenir = Worn(kMarlinSand, "0.01000000000000", "Factory New");
  souvenir->AddStat(StatOptions::Souvenir);
  // This lot carries both marks on purpose: tile 2 below must show the Souvenir colour, not the
  // StatTrak one that tile 1 has.
  souvenir->AddStat(StatOptions::StatTrak, "0");
  List(souvenir, 1);
  List(Worn(kTalonWeb, "0.01000000000000", "Factory New"), 100);
  List(Make(kPaperCrane), 0.25f);
  market.SetShown(true);
  ASSERT_EQ(market.lotsContent.Count(), 5u);

  // The tile mixes two sources: its item is the first lot, listed at $7, while its price is the
  // lowest of the group, the $3 of the second lot.
  const auto& group = market.lotsContent[0];
  EXPECT_TRUE(group.LotInMarket.visible);
  EXPECT_FALSE(group.LotBuying.visible);
  EXPECT_EQ(group.Item.sellingItem, first) << "the first-listed lot stands for the group";
  EXPECT_EQ(group.ItemName.text, "Marlin-9 | Tidewater (Field Tested)");
  EXPECT_EQ(group.LotQuantity.text, "2");
  EXPECT_EQ(group.ItemPrice.text, "$3.00");

  struct Colour {
    size_t tile;
    platform::Color expected;
  };
  const platform::Color kTemplate{1, 1, 1, 1};
  // Tiles follow listing order: plain Marlin, StatTrak Kestrel, Souvenir Marlin, knife, sticker.
  // The plain ones keep the template colour, and frame and name always share one colour.
  for (const Colour c : {Colour{0, kTemplate}, Colour{1, {1, 0.54901963f, 0, 1}}, Colour{2, {1, 1, 0, 1}},
                         Colour{3, {0.43137255f, 0, 0.6666667f, 1}}, Colour{4, kTemplate}}) {
    SCOPED_TRACE(c.tile);
    EXPECT_EQ(market.lotsContent[c.tile].ItemPlace.color, c.expected);
    EXPECT_EQ(market.lotsContent[c.tile].ItemName.color, c.expected);
  }
  EXPECT_EQ(market.lotsContent[4].ItemName.text, "Paper Crane") << "no finish, no condition";
}

TEST_F(MarketplaceScreenTest, TheListingViewShowsTheKindCheapestFirstWithItsPriceHistory) {
  std::vector<core::ItemPtr> sold;
  // Prices fall from $30 to $6 in listing order, the reverse of what the view must show. Cheapest
  // first, page one holds $6 to $25 and page two the five lots from $26 to $30.
  for (int i = 0; i < 25; ++i) List(Make(kPaperCrane), static_cast<float>(30 - i));
  market.SetShown(true);
  ASSERT_EQ(market.lotsContent.Count(), 1u);
  market.lotsContent[0].Tap();
  EXPECT_TRUE(market.ListingInspectionPanel.visible);
  EXPECT_FALSE(market.MarketPanel.visible);
  EXPECT_EQ(market.ListingCount.text, "Listing: 25");
  EXPECT_EQ(market.ListingItemName.text, "Paper Crane");
  ASSERT_EQ(market.listingContent.Count(), 20u);
  EXPECT_EQ(market.listingContent[0].BuyingButtonText.text, "Buy ($6.00)");
  EXPECT_EQ(market.listingContent[19].BuyingButtonText.text, "Buy ($25.00)");
  EXPECT_EQ(market.listingContent[0].SellerName.text, "Seller: Bot0");
  EXPECT_FALSE(market.listingContent[0].InspectButton.interactable) << "nothing to inspect without wear";
  EXPECT_TRUE(market.NextPageL.visible);
  EXPECT_TRUE(market.PriceNotFoundText.visible) << "no sales yet";
  EXPECT_FALSE(market.priceHistory.visible);
  market.NextPageL.Click();
  EXPECT_EQ(market.listingContent.Count(), 5u);
  EXPECT_EQ(market.PageTextL.text, "Page: 2");
  EXPECT_TRUE(market.PrevPageL.visible);

  // One sale is not a history; two are. The fifth sale drops the oldest.
  local.dollars = 1000;
  // Closed while on page two: the page index, which counts from 0 although the label counts from
  // 1, must be back at 0 for the next tap.
  market.CloseListing();
  EXPECT_TRUE(market.MarketPanel.visible);
  EXPECT_EQ(market.currentPageL, 0);
  for (int sale = 1; sale <= 5; ++sale) {
    market.lotsContent[0].Tap();
    // The first tile is the cheapest lot left, so the five sales cost 6, 7, 8, 9 and 10 dollars,
    // 40 in all, which leaves the $960 checked below. UpdateListing then refills the view so that
    // it picks up the new sale.
    market.listingContent[0].BuyItem();
    market.UpdateListing();
    SCOPED_TRACE(sale);
    if (sale == 1) {
      EXPECT_TRUE(market.PriceNotFoundText.visible);
    } else {
      EXPECT_FALSE(market.PriceNotFoundText.visible);
      EXPECT_TRUE(market.priceHistory.visible);
    }
    market.CloseListing();
  }
  market.lotsContent[0].Tap();
  const auto& points = market.priceHistory.Points();
  // The history keeps four prices. The $6 sale is gone, and the points are numbered from 0 again:
  // (0, 7) to (3, 10).
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0], (platform::ChartPoint{0, 7}));
  EXPECT_EQ(points[3], (platform::ChartPoint{3, 10}));
  EXPECT_EQ(market.playerBalance.text, "Wallet balance $960.00");
  market.CloseListing();
  EXPECT_FALSE(market.priceHistory.visible);
  EXPECT_TRUE(market.priceHistory.Points().empty());
}

TEST_F(MarketplaceScreenTest, ABuyButtonIsDisabledWhenTheWalletIsShortAtFillTime) {
  // Listed dearest first, yet the view sorts by price, so tile 0 is the $5 lot and tile 1 the $10
  // one. A wallet of $7 lies between them.
  List(Make(kPaperCrane), 10);
  List(Make(kPaperCrane), 5);
  local.dollars = 7;
  market.SetShown(true);
  market.lotsContent[0].Tap();
  EXPECT_TRUE(market.listingContent[0].BuyingButton.interactable) << "$5.00";
  EXPECT_FALSE(market.listingContent[1].BuyingButton.interactable) << "$10.00";
  local.dollars = 100;
  EXPECT_FALSE(market.listingContent[1].BuyingButton.interactable)
      << "money that arrives later changes nothing";
  market.UpdateListing();
  EXPECT_TRUE(market.listingContent[1].BuyingButton.interactable);
}

TEST_F(MarketplaceScreenTest, ATileWhoseLotABotTookMeanwhileBuysNothing) {
  const auto crane = List(Make(kPaperCrane), 4);
  local.dollars = 10;
  market.SetShown(true);
  market.lotsContent[0].Tap();
  ASSERT_EQ(market.listingContent.Count(), 1u);
  // A bot buys the lot while the view is open: the tile is a snapshot and stays.
  marketplace.BuyItem(marketplace.MarketItems.At(0), "Bot1");
  ASSERT_EQ(market.listingContent.Count(), 1u);
  notes.clear();
  // With $10 against a $4 lot, money cannot be what stops this purchase: the lot has left the
  // market. The click must empty the list without charging, giving an item or notifying.
  market.listingContent[0].BuyingButton.Click();
  EXPECT_TRUE(market.listingContent.Empty());
  EXPECT_FLOAT_EQ(local.dollars, 10);
  EXPECT_FALSE(OwnsObject(crane));
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(marketplace.priceHistoryList.Find(*crane)->prices, (std::vector<float>{4, 4}))
      << "the bot's purchase and the failed one are both recorded";
  EXPECT_EQ(market.ListingCount.text, "Listing: 1") << "the view keeps its snapshot until reopened";
}

TEST_F(MarketplaceScreenTest, OwnListingsCanBeCancelled) {
  const auto mine = Worn(kMarlin, "0.50000000000000", "Field Tested");
  List(mine, 12, "Me");
  List(Make(kPaperCrane), 1);
  List(Make(kNightOwl), 2, "Me");
  // Far below the $12 asked, so an enabled button shows that cancelling does not look at the
  // wallet.
  local.dollars = 1;
  market.SetShown(true);
  market.playerListingsButton.Click();
  ASSERT_TRUE(market.PlayerListingsPanel.visible);
  EXPECT_EQ(market.PlayerListingsText.text, "My sell listings (2):");
  ASSERT_EQ(market.PlayerListingsContent.Count(), 2u);
  auto& tile = market.PlayerListingsContent[0];
  EXPECT_EQ(tile.BuyingButtonText.text, "Cancel ($12.00)");
  EXPECT_TRUE(tile.BuyingButton.interactable) << "a cancel needs no money";
  EXPECT_TRUE(tile.itemScratches.visible);
  EXPECT_FLOAT_EQ(tile.itemScratches.color.a, 128.0f / 255.0f) << "0.5 of 255 rounds to the even 128";
  EXPECT_FLOAT_EQ(tile.itemScratches.rotation, 10);
  tile.InspectButton.Click();
  EXPECT_TRUE(inspection.screen.visible);
  EXPECT_EQ(inspection.inspectionItem, mine);

  // Cancelling brings the item back marked as new and leaves the wallet at $1. It still goes
  // through the price history, which gains the $12 although no money moved.
  tile.BuyingButton.Click();
  EXPECT_EQ(market.PlayerListingsContent.Count(), 1u);
  EXPECT_TRUE(OwnsObject(mine));
  EXPECT_TRUE(mine->HasStat(StatOptions::isNew));
  EXPECT_FLOAT_EQ(local.dollars, 1);
  EXPECT_EQ(marketplace.MarketItems.Size(), 2u);
  EXPECT_EQ(marketplace.priceHistoryList.Find(*mine)->prices, (std::vector<float>{12}));

  // The same button closes the panel it opened, and closing drops the tiles.
  market.playerListingsButton.Click();
  EXPECT_FALSE(market.PlayerListingsPanel.visible);
  EXPECT_TRUE(market.PlayerListingsContent.Empty());
}

TEST_F(MarketplaceScreenTest, ShowingFillsThePlayerLineAndHidingDropsTheTiles) {
  local.avatarID = 4;
  local.dollars = 12.5f;
  List(Make(kPaperCrane), 1);
  // A page far past the end for a single lot. Opening must reset it to 0, or the grid would have
  // nothing to show.
  market.currentPageLs = 40;
  market.SetShown(true);
  EXPECT_EQ(market.Avatar.sprite, (platform::ui::SpriteRef{"Avatars/", "4"}));
  EXPECT_EQ(market.Nickname.text, "Me");
  EXPECT_EQ(market.playerBalance.text, "Wallet balance $12.50");
  EXPECT_EQ(market.currentPageLs, 0);
  EXPECT_EQ(market.lotsContent.Count(), 1u);
  market.SetShown(false);
  EXPECT_TRUE(market.lotsContent.Empty());
}

}  // namespace
}  // namespace loop

namespace loop {
namespace {

// The player renames himself while his listings are on screen: cancelling still gives the lot
// back for nothing, rather than buying it from the old name.
TEST_F(MarketplaceScreenTest, CancellingAfterARenameReturnsTheLotForFree) {
  const auto mine = List(Make(kPaperCrane), 3, "Me");
  local.dollars = 5;
  market.SetShown(true);
  market.playerListingsButton.Click();
  ASSERT_EQ(market.PlayerListingsContent.Count(), 1u);
  ASSERT_EQ(market.PlayerListingsContent[0].BuyingButtonText.text, "Cancel ($3.00)");

  // The list entry is found by its isPlayer flag rather than by a fixed index. It is renamed
  // before ForceChangeNickname, and only after both steps is the profile's own nickname checked.
  for (size_t i = 0; i < players.playerList().size(); ++i)
    if (players.playerList()[i].isPlayer) players.RenameEntry(i, "Quill");
  players.ForceChangeNickname("Me", "Quill");
  ASSERT_EQ(local.nickname, "Quill");

  // This tile was built under the old name. The $5 wallet could pay the $3 price, so a mistaken
  // purchase would show up as $2 left.
  market.PlayerListingsContent[0].BuyingButton.Click();
  EXPECT_TRUE(OwnsObject(mine));
  EXPECT_FLOAT_EQ(local.dollars, 5);
  EXPECT_TRUE(marketplace.MarketItems.Empty());
  EXPECT_TRUE(notes.empty());
}

}  // namespace
}  // namespace loop
