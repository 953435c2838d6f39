/*
 * Tests the panel on which the player picks items to stake or upgrade. It is opened with a text of
 * the form purpose:limit, where -1 means no limit, and lists the usable items of the profile as
 * tiles with toggles. Ticks collect items in selectedItems, sorting rebuilds the list, and
 * confirming passes the selection to the callback for the purpose. The fixture replaces the three
 * callbacks with recorders, so the tests see what would be handed over without running any game.
 */
#include "GamesFixture.h"

namespace gamestest {
namespace {

struct StakePanel : GamesFixture {
  inventory::ItemsInteractionBehaviour panel{views, local};
  std::vector<std::pair<core::ItemList, std::string>> crashBets, jackpotBets;
  std::vector<core::ItemPtr> upgrades;
  bool wired = [this] {
    panel.crash = [this](const core::ItemList& l, const std::string& n) { crashBets.push_back({l, n}); };
    panel.jackpot = [this](const core::ItemList& l, const std::string& n) { jackpotBets.push_back({l, n}); };
    panel.upgrader = [this](const core::ItemPtr& i) { upgrades.push_back(i); };
    return true;
  }();
  void Tick(size_t tile) { panel.ItemsContent[tile].UseToggle.SetIsOn(true); }
  // Counts tiles from one, whereas Tick takes an index from zero: Tick(1) shows up here as 2.
  std::vector<size_t> TickedTiles() {
    std::vector<size_t> out;
    for (size_t i = 0; i < panel.ItemsContent.Count(); ++i)
      if (panel.ItemsContent[i].UseToggle.IsOn()) out.push_back(i + 1);
    return out;
  }
};

// Going over the limit does not refuse the new tick; it removes the oldest one. With a limit of 1,
// the second tile therefore replaces the first, and the value shown is that of the second item.
TEST_F(StakePanel, ALimitOfOneDropsTheFirstTickForTheSecond) {
  Give("Me", Make(kMarlin));   // $1.00
  Give("Me", Make(kKestrel));  // $2.00
  panel.OpenInteraction("CrashBetting:1");
  EXPECT_EQ(panel.TabText.text, "Place a Bet");
  Tick(0);
  Tick(1);
  EXPECT_EQ(TickedTiles(), (std::vector<size_t>{2}));
  ASSERT_EQ(panel.selectedItems.size(), 1u);
  EXPECT_EQ(panel.selectedItems[0]->id, kKestrel);
  EXPECT_EQ(panel.SelectedInfoText.text, "1/1 selected Items\n$2.00");
}

TEST_F(StakePanel, WithoutALimitTheInfoLineSumsTheTickedValues) {
  Give("Me", Make(kNameTag));     // $1.99
  Give("Me", Make(kPaperCrane));  // $0.10
  Give("Me", Make(kKestrel));     // $2.00
  panel.OpenInteraction("JackpotBetting:-1");
  EXPECT_EQ(panel.SelectedInfoText.text, "0 selected Items\n$0.00");
  EXPECT_FALSE(panel.ConfirmButton.interactable);
  for (size_t i = 0; i < 3; ++i) Tick(i);
  EXPECT_EQ(panel.SelectedInfoText.text, "3 selected Items\n$4.09");
  EXPECT_TRUE(panel.ConfirmButton.interactable);
}

// Select all ticks the tiles in order under the same rule. With eight tiles and a limit of five,
// tile 6 pushes out tile 1, tile 7 pushes out 2 and tile 8 pushes out 3, leaving 4 to 8.
TEST_F(StakePanel, SelectAllWithALimitLeavesTheLastTilesTicked) {
  for (int i = 0; i < 8; ++i) Give("Me", Make(kMarlin));
  panel.OpenInteraction("CrashBetting:5");
  panel.SelectingItems(true);
  EXPECT_EQ(TickedTiles(), (std::vector<size_t>{4, 5, 6, 7, 8}));
  EXPECT_EQ(panel.SelectedInfoText.text, "5/5 selected Items\n$5.00");
  panel.SelectingItems(false);
  EXPECT_TRUE(TickedTiles().empty());
  EXPECT_FALSE(panel.ConfirmButton.interactable);
}

// The rarities and prices are chosen so that the orders differ: the key is worth more than the owl
// but is of lower rarity, and crane and key share a rarity.
TEST_F(StakePanel, SortingRebuildsTheListAndClearsTheSelection) {
  const auto crane = Give("Me", Make(kPaperCrane));  // Milspec $0.10
  const auto owl = Give("Me", Make(501));            // Restricted $0.40
  const auto key = Give("Me", Make(kHarborKey));     // Milspec $2.49
  const auto halberd = Give("Me", Make(kHalberd));   // Classified $15
  panel.OpenInteraction("CrashBetting:-1");
  Tick(0);
  panel.priceSort.SetIsOn(true);
  EXPECT_EQ(panel.items, (core::ItemList{halberd, key, owl, crane}));
  EXPECT_EQ(panel.ItemsContent[0].item, halberd);
  // The tiles are rebuilt in a new order, so the earlier tick is dropped rather than carried over
  // to another item.
  EXPECT_TRUE(panel.selectedItems.empty());
  EXPECT_TRUE(TickedTiles().empty());
  // The price order is still on, so it decides between the two Milspec items: the key at $2.49
  // comes before the crane at $0.10.
  panel.raritySort.SetIsOn(true);  // by rarity, by value within one rarity
  EXPECT_EQ(panel.items, (core::ItemList{halberd, owl, key, crane}));

  // Closing resets both sort toggles, so the next opening starts in the order of the profile
  // again.
  panel.ClosePanel();
  EXPECT_FALSE(panel.priceSort.IsOn());
  EXPECT_FALSE(panel.raritySort.IsOn());
  panel.OpenInteraction("CrashBetting:-1");
  EXPECT_EQ(panel.items, (core::ItemList{crane, owl, key, halberd}));  // profile order again
  panel.raritySort.SetIsOn(true);  // rarity alone keeps profile order within a rarity
  EXPECT_EQ(panel.items, (core::ItemList{halberd, owl, crane, key}));
}

// The panel still opens when nothing qualifies, and confirming an empty selection must not call
// the game.
TEST_F(StakePanel, OnlyItemsWithInternalAccessAreOffered) {
  Give("Me", Make(kCoin));             // no internal access
  Give("Me", Make(kDocksidePackage));  // no internal access
  panel.OpenInteraction("JackpotBetting:-1");
  EXPECT_TRUE(panel.Shown());
  EXPECT_EQ(panel.ItemsContent.Count(), 0u);
  EXPECT_FALSE(panel.ConfirmButton.interactable);
  panel.ConfirmItems();
  EXPECT_TRUE(jackpotBets.empty());
}

// The selection keeps the order of ticking. An upgrade takes one item, the first ticked, while a
// bet receives the whole list together with the player's name.
TEST_F(StakePanel, ConfirmHandsOverByPurposeAndEmptiesThePanel) {
  const auto a = Give("Me", Make(kMarlin));
  const auto b = Give("Me", Make(kKestrel));
  panel.OpenInteraction("Upgrading:-1");
  EXPECT_EQ(panel.TabText.text, "Select a Item");
  Tick(1);
  Tick(0);
  panel.ConfirmItems();
  ASSERT_EQ(upgrades.size(), 1u);
  EXPECT_EQ(upgrades[0], b);  // the first ticked, not the first tile
  EXPECT_FALSE(panel.Shown());
  EXPECT_EQ(panel.SelectedInfoText.text, "Selected Items: 0\n$0.00");
  EXPECT_EQ(Count("Me"), 2u);  // the panel never takes items

  // Reopening starts with nothing selected, and the earlier upgrade leaves no trace in the bet
  // that follows.
  panel.OpenInteraction("CrashBetting:10");
  EXPECT_EQ(panel.SelectedInfoText.text, "0/10 selected Items\n$0.00");
  Tick(0);
  panel.ConfirmItems();
  ASSERT_EQ(crashBets.size(), 1u);
  EXPECT_EQ(crashBets[0].first, core::ItemList{a});
  EXPECT_EQ(crashBets[0].second, "Me");
  EXPECT_TRUE(jackpotBets.empty());
}

// None of these texts has a number after a colon, so no limit can be read and the panel stays
// hidden.
TEST_F(StakePanel, AnOpeningTextWithoutALimitKeepsThePanelClosed) {
  Give("Me", Make(kMarlin));
  for (const char* text : {"CrashBetting", "CrashBetting:many", ""}) {
    panel.OpenInteraction(text);
    EXPECT_FALSE(panel.Shown()) << text;
  }
}

}  // namespace
}  // namespace gamestest
