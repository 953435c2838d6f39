/*
 * Drives the item actions panel through purchases, sales, stickers, name tags and conversions, and
 * checks what the panel shows against what happens to the inventory, the wallet and the
 * marketplace. The usual path is to prepare items and money, open the panel in one mode with
 * OpenActionsMenu, set a quantity, a text or a sticker, and confirm. Confirming goes through a
 * button's Click or straight to the method, which also reaches the method while its button is
 * disabled. State in the fixture outlives a table row, so the loops reset by hand what the next
 * row depends on.
 */
#include <gtest/gtest.h>

#include "platform/Format.h"
#include "tests/inventory/LoopFixture.h"

namespace loop {
namespace {

using core::StatOptions;
using inventory::ActionType;

// gtest builds a new fixture object for each TEST_F, so notes starts empty in each test but keeps
// collecting across the rows of one.
struct ItemActionsTest : LoopFixture {
  // Changes each catalog row that carries the id, so it does not matter which of several a lookup
  // finds, and reindexes once after the edits. The tests call it before opening the panel, which
  // then starts from the new price.
  void SetPrice(int32_t id, float price) {
    for (auto& e : ctx.database.dbItems)
      if (e.id == id) e.price = price;
    items.Reindex();
  }
  // Has to stay declared above listening: members are initialised in declaration order, and the
  // handler subscribed there appends to this vector.
  std::vector<std::pair<core::IconType, std::string>> notes;
  // The initializer is a lambda called on the spot, so the subscription happens during
  // construction and needs no SetUp override. The bool merely gives that call a place to run. The
  // handler captures this and so must not be called after the fixture is gone.
  bool listening = [this] {
    ctx.events.onNotificationCall.Subscribe([this](core::IconType icon, std::string text) {
      notes.push_back({icon, text});
    });
    return true;
  }();
  // Amounts are compared as the text a player would read. Two decimals hide anything smaller than
  // half a cent, which is why WhatIsShownIsWhatIsCharged looks at further digits itself.
  std::string Money() const { return platform::Format("${0:0.00}", local.dollars); }
};

// Three keys at 2.50 cost 7.50. A wallet of exactly 7.50 ends at zero, while 7.49 buys nothing at
// all, not the two keys it would cover.
TEST_F(ItemActionsTest, BuyingChargesThePriceForEveryUnit) {
  SetPrice(kHarborKey, 2.5f);
  struct Case {
    float wallet;
    size_t keysAfter;
    const char* moneyAfter;
  };
  for (const Case c : {Case{7.5f, 3, "$0.00"}, Case{7.49f, 0, "$7.49"}}) {
    SCOPED_TRACE(c.wallet);
    // The rows share one fixture, so keys bought in the first row would otherwise be counted in
    // the second.
    local.items.clear();
    local.dollars = c.wallet;
    actions.OpenActionsMenu(Make(kHarborKey), ActionType::Buying);
    EXPECT_EQ(actions.purposeText.text, "Buying");
    EXPECT_EQ(actions.playerBalance.text, platform::Format("Your Balance: ${0:0.00}", c.wallet));
    // Opening starts at a quantity of 1, so two steps make 3.
    actions.NextQTY();
    actions.NextQTY();
    EXPECT_EQ(actions.QTYText.text, "3");
    EXPECT_EQ(actions.buybtnText.text, "Buy ($7.50)");
    // keysAfter doubles as the flag for an affordable purchase: it is 3 or 0, never a part of the
    // order.
    EXPECT_EQ(actions.BuyButton.interactable, c.keysAfter == 3);
    // Called directly and not through the button, so in the 7.49 row the refusal has to come from
    // BuyItem itself.
    actions.BuyItem();
    EXPECT_EQ(CountOwned(kHarborKey), c.keysAfter);
    EXPECT_EQ(Money(), c.moneyAfter);
    if (c.keysAfter) {
      EXPECT_FALSE(actions.panel.visible);
      // Compares pointers, not contents. One object stored three times would share its stats, and
      // a sticker or name put on one key would appear on the others.
      EXPECT_NE(local.items[0], local.items[1]) << "three separate keys";
      EXPECT_TRUE(local.items[0]->HasStat(StatOptions::isNew));
    } else {
      EXPECT_TRUE(actions.panel.visible) << "too little money does nothing";
      actions.CloseMenu();
    }
  }
}

// At 2.50 each, 5.00 covers one and two keys but not three. The quantity may still rise to 3; the
// wallet limits the button, not the counter.
TEST_F(ItemActionsTest, QuantityStaysAtLeastOneAndTheButtonFollowsTheWallet) {
  SetPrice(kHarborKey, 2.5f);
  local.dollars = 5;
  actions.OpenActionsMenu(Make(kHarborKey), ActionType::Buying);
  // The quantity is already 1, so this step down has to be ignored.
  actions.PrevQTY();
  EXPECT_EQ(actions.quantity, 1);
  EXPECT_EQ(actions.QTYText.text, "1");
  EXPECT_TRUE(actions.BuyButton.interactable);
  actions.NextQTY();
  EXPECT_TRUE(actions.BuyButton.interactable) << "$5.00 covers two";
  actions.NextQTY();
  EXPECT_FALSE(actions.BuyButton.interactable);
  EXPECT_EQ(actions.buybtnText.text, "Buy ($7.50)");
  EXPECT_TRUE(actions.QTYSlider.visible);
  actions.CloseMenu();
  EXPECT_EQ(actions.quantity, 1) << "closing resets the quantity";
  EXPECT_EQ(actions.QTYText.text, "1");
}

// 10.00 x 1.5 gives 15.00 each; two cost 30.00, which leaves 10.00 of the 40.00.
TEST_F(ItemActionsTest, ALimitedOfferCostsHalfAsMuchAgain) {
  SetPrice(kHarborCase, 10);
  local.dollars = 40;
  // Set before opening, because the first button text already includes the surcharge.
  actions.isLimited = true;
  actions.OpenActionsMenu(Make(kHarborCase), ActionType::Buying);
  EXPECT_EQ(actions.buybtnText.text, "Buy ($15.00)");
  actions.NextQTY();
  actions.BuyItem();
  EXPECT_EQ(CountOwned(kHarborCase), 2u);
  EXPECT_EQ(Money(), "$10.00");
  EXPECT_FALSE(actions.isLimited) << "the next purchase is an ordinary one";
}

// The unit price is rounded to cents before it is multiplied. 0.25 x 1.5 = 0.375 becomes 0.38, and
// three cost 1.14; rounding after multiplying would give 1.125 and a total that does not match the
// price shown for one. Likewise 0.333 becomes 0.33, so three cost 0.99 and a wallet of 1.00 keeps
// a cent.
TEST_F(ItemActionsTest, WhatIsShownIsWhatIsCharged) {
  struct Case {
    float catalog;
    bool limited;
    int qty;
    float wallet;
    const char *each, *button, *after;
    bool bought;
  } cases[] = {
      {0.25f, true, 3, 200, "$0.38", "Buy ($1.14)", "$198.86", true},  // 0.375 each shows $0.38
      {0.31f, true, 3, 200, "$0.47", "Buy ($1.41)", "$198.59", true},  // 0.465 each shows $0.47
      {0.25f, true, 3, 1.14f, "$0.38", "Buy ($1.14)", "$0.00", true},  // exactly what the button says
      {0.25f, true, 3, 1.13f, "$0.38", "Buy ($1.14)", "$1.13", false},
      {0.333f, false, 3, 1, "$0.33", "Buy ($0.99)", "$0.01", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.wallet));
    SetPrice(kHarborCase, c.catalog);
    local.items.clear();
    local.dollars = c.wallet;
    // Assigned in each row, since closing the panel and completing a purchase both set it back to
    // false.
    actions.isLimited = c.limited;
    actions.OpenActionsMenu(Make(kHarborCase), ActionType::Buying);
    EXPECT_EQ(platform::Format("${0:0.00}", actions.price), c.each);
    // Counts from 1 because the panel opens with one unit, so a quantity of 3 takes two steps.
    for (int i = 1; i < c.qty; ++i) actions.NextQTY();
    EXPECT_EQ(actions.buybtnText.text, c.button);
    EXPECT_EQ(actions.BuyButton.interactable, c.bought);
    actions.BuyItem();
    EXPECT_EQ(CountOwned(kHarborCase), c.bought ? static_cast<size_t>(c.qty) : 0u);
    EXPECT_EQ(Money(), c.after);
    // The balance holds whole cents: nothing hides below what it shows.
    EXPECT_EQ(platform::Format("{0:0.0000}", local.dollars).substr(Money().size() - 1), "00");
    actions.CloseMenu();
  }
}

// The counter shows that the callback runs exactly once for the purchase, neither skipped nor
// repeated.
TEST_F(ItemActionsTest, AnAccessPassHasNoQuantityAndRefreshesTheOperations) {
  int refreshed = 0;
  actions.updateOperations = [&] { ++refreshed; };
  local.dollars = 100;
  actions.OpenActionsMenu(Make(kAccessPass), ActionType::Buying);
  EXPECT_FALSE(actions.QTYSlider.visible);
  actions.BuyItem();
  EXPECT_EQ(CountOwned(kAccessPass), 1u);
  EXPECT_EQ(refreshed, 1);
}

// A refused price keeps the panel open and the weapon owned, and an empty field does so without a
// reminder. A comma works as the decimal separator. The limit is half a cent after conversion to
// float: 0.005 is stored slightly below that and is refused, while 0.006 passes.
TEST_F(ItemActionsTest, TypedSalePrices) {
  struct Case {
    const char* typed;
    bool listed;
    float price;
    const char* reminder;
    bool panelOpen;
  };
  const std::vector<Case> cases{
      {"12.5", true, 12.5f, "", false},
      {"12,5", true, 12.5f, "", false},
      {"", false, 0, "", true},
      {"twelve", false, 0, inventory::ItemActionsBehaviour::kPriceNotANumber, true},
      {"12.5.1", false, 0, inventory::ItemActionsBehaviour::kPriceNotANumber, true},
      {"inf", false, 0, inventory::ItemActionsBehaviour::kPriceNotANumber, true},
      {"NaN", false, 0, inventory::ItemActionsBehaviour::kPriceNotANumber, true},
      // Prices that round below one cent would let any bot take the item for nothing.
      {"0", false, 0, inventory::ItemActionsBehaviour::kPriceBelowACent, true},
      {"0,00", false, 0, inventory::ItemActionsBehaviour::kPriceBelowACent, true},
      {"0.001", false, 0, inventory::ItemActionsBehaviour::kPriceBelowACent, true},
      {"0.0049", false, 0, inventory::ItemActionsBehaviour::kPriceBelowACent, true},
      {"-3", false, 0, inventory::ItemActionsBehaviour::kPriceBelowACent, true},
      {"0.005", false, 0, inventory::ItemActionsBehaviour::kPriceBelowACent, true},  // as a float, just below
      {"0.006", true, 0.006f, "", false},                                            // shown as $0.01
      {"0.01", true, 0.01f, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The checks below expect one lot or none and one note or none, so both lists must be empty at
    // the start of a row.
    marketplace.MarketItems.Clear();
    notes.clear();
    const auto weapon = Own(Worn(kMarlin, "0.20000000000000"));
    actions.OpenActionsMenu(weapon, ActionType::Selling);
    actions.PriceInput.SetText(c.typed);
    actions.SellItem();
    EXPECT_EQ(actions.panel.visible, c.panelOpen);
    EXPECT_EQ(actions.ReminderText.text, c.reminder);
    // Listing hands over the very object: it leaves the inventory, and the lot below holds the
    // same pointer. A weapon both owned and listed would be duplicated.
    EXPECT_EQ(OwnsObject(weapon), !c.listed);
    // ASSERT and not EXPECT, since At(0) below needs the lot to exist.
    ASSERT_EQ(marketplace.MarketItems.Size(), c.listed ? 1u : 0u);
    if (!c.listed) {
      EXPECT_TRUE(notes.empty());
      // A refusal leaves the panel open with the typed text in it, so it is closed before the next
      // row.
      actions.CloseMenu();
      continue;
    }
    const auto& lot = marketplace.MarketItems.At(0);
    EXPECT_EQ(lot.sellingItem, weapon);
    // The lot keeps the price as typed: 0.006 is stored as 0.006, although it is displayed as
    // 0.01.
    EXPECT_FLOAT_EQ(lot.Price, c.price);
    EXPECT_EQ(lot.Seller, "Me");
    EXPECT_EQ(actions.PriceInput.Value(), "");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].first, core::IconType::Coins);
    EXPECT_EQ(notes[0].second, "Marketplace:Item successfully listed on the Marketplace");
  }
}

// A lot counts as the same kind when id, condition and StatTrak agree. Among matching lots the
// first one listed sets the line, so lots at 9 and then 4 show $9.00.
TEST_F(ItemActionsTest, TheListingLineShowsTheEarliestLotOfTheSameKind) {
  // Adds the stat to the item passed in and returns that same pointer, which lets the table build
  // such weapons inline.
  auto statTrak = [](core::ItemPtr item) {
    item->AddStat(StatOptions::StatTrak, "0");
    return item;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<core::ItemPtr, float>> lots;  // in listing order
    core::ItemPtr mine;
    const char* line;
  };
  const std::vector<Case> cases{
      {"earliest, though a cheaper one came later",
       {{Worn(kMarlin, "0.01000000000000", "Factory New"), 9},
        {Worn(kMarlin, "0.02000000000000", "Factory New"), 4}},
       Worn(kMarlin, "0.03000000000000", "Factory New"),
       "Starting Price: $9.00"},
      {"another condition is another kind",
       {{Worn(kMarlin, "0.20000000000000", "Field Tested"), 3}},
       Worn(kMarlin, "0.03000000000000", "Factory New"),
       "This item isn't listed on the Marketplace."},
      {"a StatTrak weapon is not the plain one",
       {{Worn(kMarlin, "0.01000000000000", "Factory New"), 2}},
       statTrak(Worn(kMarlin, "0.03000000000000", "Factory New")),
       "This item isn't listed on the Marketplace."},
      {"StatTrak matches StatTrak",
       {{Worn(kMarlin, "0.01000000000000", "Factory New"), 2},
        {statTrak(Worn(kMarlin, "0.02000000000000", "Factory New")), 6}},
       statTrak(Worn(kMarlin, "0.03000000000000", "Factory New")),
       "Starting Price: $6.00"},
      {"without a condition the id alone decides",
       {{Make(kPaperCrane), 0.3f}},
       Make(kPaperCrane),
       "Starting Price: $0.30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    marketplace.MarketItems.Clear();
    // Lots are listed in the order of the vector, and that order is what makes one of them the
    // earliest.
    for (const auto& [item, price] : c.lots) marketplace.SellItem(item, price, "Bot0");
    actions.OpenActionsMenu(Own(c.mine), ActionType::Selling);
    EXPECT_EQ(actions.ListingText.text, c.line);
    EXPECT_EQ(actions.PlaceHolder.text,
              platform::Format("Avg. Price: ${0:0.00}", items.GetItemPrice(*c.mine)));
    actions.CloseMenu();
  }
}

// The stickers are owned in the order crane, owl, crane, which tells apart removal by kind from
// removal of the chosen object. The second crane is picked, but the first one is used up. Scraping
// later removes the sticker from the weapon without adding an item.
TEST_F(ItemActionsTest, ApplyingUsesUpOneStickerAndScrapingGivesNothingBack) {
  const auto weapon = Own(Worn(kMarlin, "0.20000000000000"));
  const auto crane1 = Own(Make(kPaperCrane));
  const auto owl = Own(Make(kNightOwl));
  const auto crane2 = Own(Make(kPaperCrane));

  actions.OpenActionsMenu(weapon, ActionType::Applying);
  EXPECT_EQ(actions.purposeText.text, "Applying Sticker");
  EXPECT_EQ(actions.ReminderText.text, "A Sticker can only be applied once");
  EXPECT_FALSE(actions.ItemObjectPanel.visible);
  ASSERT_EQ(actions.StickerDisplay.Count(), 3u);
  // The display follows inventory order, so index 2 is the crane acquired last.
  EXPECT_EQ(actions.StickerDisplay[2].sticker, crane2);
  EXPECT_EQ(actions.StickerDisplay[0].image.size, (platform::ui::Vec2{175, 175}));
  // Confirms before a sticker is selected; the panel must stay open, and nothing may be used up.
  actions.ApplySticker();
  EXPECT_TRUE(actions.panel.visible) << "no sticker chosen: nothing happens";

  actions.StickerDisplay[2].OnClick();
  EXPECT_EQ(actions.StickerText.text, "Use Paper Crane");
  // Exactly one sound so far, so neither opening the panel nor the confirm without a selection
  // played any.
  EXPECT_EQ(played, (std::vector<std::string>{"stickerSelect"}));
  actions.stickerButton.Click();
  // The weapon records a sticker as its catalog id in text form, not as a reference to the item
  // that was used.
  EXPECT_EQ(weapon->StatText(StatOptions::Sticker), std::to_string(kPaperCrane));
  EXPECT_FALSE(OwnsObject(crane1)) << "the first sticker of that kind is used up";
  EXPECT_TRUE(OwnsObject(crane2));
  EXPECT_TRUE(OwnsObject(owl));
  EXPECT_FALSE(actions.panel.visible);

  // Taken after applying and before scraping, so an equal count at the end proves that no sticker
  // came back.
  const size_t owned = local.items.size();
  actions.OpenActionsMenu(weapon, ActionType::Scraping);
  EXPECT_EQ(actions.ReminderText.text, "A Sticker will be permamently removed");
  EXPECT_EQ(actions.scratchSounds, (std::vector<std::string>{"stickerScratch1", "stickerScratch2"}));
  ASSERT_EQ(actions.StickerDisplay.Count(), 1u);
  EXPECT_EQ(actions.StickerDisplay[0].sticker->id, kPaperCrane);
  // The entry shown for scraping is built from the id on the weapon, hence a plain item without
  // stats.
  EXPECT_TRUE(actions.StickerDisplay[0].sticker->itemStats.empty());
  actions.StickerDisplay[0].OnClick();
  EXPECT_EQ(actions.StickerText.text, "Scrape Paper Crane");
  // Either scratch sound is accepted, so the test does not depend on which one is picked.
  EXPECT_TRUE(played.back() == "stickerScratch1" || played.back() == "stickerScratch2");
  // The same method applies or scrapes; the mode given to OpenActionsMenu decides which.
  actions.ApplySticker();
  EXPECT_FALSE(weapon->HasStat(StatOptions::Sticker));
  EXPECT_EQ(local.items.size(), owned);
}

// Starts with two tags so that both steps can be seen: naming brings the count to 1, and removing
// the name leaves it at 1 instead of returning a tag.
TEST_F(ItemActionsTest, NameTagsAreUsedOnceAndNotGivenBack) {
  const auto weapon = Own(Worn(kMarlin, "0.20000000000000"));
  Own(Make(kNameTag));
  Own(Make(kNameTag));
  actions.OpenActionsMenu(weapon, ActionType::Renaming);
  EXPECT_EQ(actions.purposeText.text, "Rename Item");
  EXPECT_EQ(actions.ReminderText.text, "A Name Tag can only be used once");
  EXPECT_TRUE(actions.RenameInput.visible);
  actions.RenameInput.SetText("Old Faithful");
  actions.renameButton.Click();
  EXPECT_EQ(weapon->StatText(StatOptions::Nametag), "Old Faithful");
  EXPECT_EQ(CountOwned(kNameTag), 1u);
  EXPECT_EQ(actions.RenameInput.Value(), "");

  actions.OpenActionsMenu(weapon, ActionType::Unnaming);
  EXPECT_EQ(actions.purposeText.text, "Remove Name Tag");
  EXPECT_EQ(actions.ReminderText.text, "A Name Tag will be permamently removed");
  EXPECT_FALSE(actions.RenameInput.visible);
  actions.renameButton.Click();
  EXPECT_FALSE(weapon->HasStat(StatOptions::Nametag));
  EXPECT_EQ(CountOwned(kNameTag), 1u);
}

// The stat text carries the value: a level before the date for a medal, a tier and a mission count
// for a coin. Missions add nothing to the silver coin despite its 30, and an unknown tier converts
// for $0.00 instead of being refused.
TEST_F(ItemActionsTest, MedalsAndCoinsConvertIntoMoney) {
  operationRules = {{"Riverside", kCoin, 3}, {"Ridgeline", 702, 4}};
  // kCoin belongs to Riverside, so with Ridgeline running the coins in the table are from an
  // operation that is over and may be converted.
  ongoingOperation = "Ridgeline";
  struct Case {
    const char* name;
    core::ItemPtr item;
    const char* reminder;
    bool convertible;
  };
  const std::vector<Case> cases{
      {"level 3 medal", Make(kServiceMedal, {{StatOptions::ServiceMedal, "3:01 May 2026"}}),
       "The item will disappear after conversion and you will receive $897.00", true},
      {"gold coin of a three-tier operation with 12 missions",
       Make(kCoin, {{StatOptions::OperationCoin, "Gold:12:05 March 2026"}}),
       "The item will disappear after conversion and you will receive $83.99", true},
      {"silver coin: no mission bonus",
       Make(kCoin, {{StatOptions::OperationCoin, "Silver:30:05 March 2026"}}),
       "The item will disappear after conversion and you will receive $39.99", true},
      {"unknown tier", Make(kCoin, {{StatOptions::OperationCoin, "Copper:3:05 March 2026"}}),
       "The item will disappear after conversion and you will receive $0.00", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // From an empty wallet the balance after the click equals the amount paid.
    local.dollars = 0;
    Own(c.item);
    actions.OpenActionsMenu(c.item, ActionType::Converting);
    EXPECT_EQ(actions.purposeText.text, "Converting");
    EXPECT_EQ(actions.ReminderText.text, c.reminder);
    EXPECT_TRUE(actions.convertButton.interactable);
    // Read before the click, while the item is still owned. The dereference relies on a value
    // being present, which holds for the convertible items of this table.
    const float value = *actions.ConversionValue(*c.item);
    actions.convertButton.Click();
    EXPECT_FALSE(OwnsObject(c.item));
    EXPECT_FLOAT_EQ(local.dollars, value);
  }

  // The running operation's coin cannot be converted yet.
  ongoingOperation = "Riverside";
  // The same gold coin that was worth $83.99 above; the running operation is the one thing that
  // differs.
  const auto active = Own(Make(kCoin, {{StatOptions::OperationCoin, "Gold:12:05 March 2026"}}));
  local.dollars = 0;
  actions.OpenActionsMenu(active, ActionType::Converting);
  EXPECT_EQ(actions.ReminderText.text, "This item cannot be converted as it is still active.");
  EXPECT_FALSE(actions.convertButton.interactable);
  // Bypasses the disabled button to show that ConvertItem refuses by itself.
  actions.ConvertItem();
  EXPECT_TRUE(OwnsObject(active));
  EXPECT_EQ(local.dollars, 0);
}

// Both coins have identical stats, so they differ in identity alone. Conversion must remove the
// selected object and not the first match, unlike applying a sticker, which takes the first of its
// kind.
TEST_F(ItemActionsTest, ConvertingTheSecondOfTwoCoinsKeepsTheFirst) {
  const auto first = Own(Make(kCoin, {{StatOptions::OperationCoin, "Bronze:1:05 March 2026"}}));
  const auto second = Own(Make(kCoin, {{StatOptions::OperationCoin, "Bronze:1:05 March 2026"}}));
  actions.OpenActionsMenu(second, ActionType::Converting);
  actions.ConvertItem();
  EXPECT_TRUE(OwnsObject(first));
  EXPECT_FALSE(OwnsObject(second));
}

// Fills the selection, the price text and the limited flag first, so that each reset has something
// to undo. A leftover flag would put the surcharge on the next purchase.
TEST_F(ItemActionsTest, ClosingResetsThePanel) {
  const auto weapon = Own(Worn(kMarlin, "0.20000000000000"));
  Own(Make(kPaperCrane));
  actions.isLimited = true;
  actions.OpenActionsMenu(weapon, ActionType::Applying);
  actions.StickerDisplay[0].OnClick();
  actions.PriceInput.SetText("3");
  actions.closeButton.Click();
  EXPECT_FALSE(actions.panel.visible);
  EXPECT_FALSE(actions.StickerPanel.visible);
  EXPECT_EQ(actions.Item, nullptr);
  EXPECT_EQ(actions.selectedSticker, nullptr);
  EXPECT_TRUE(actions.StickerDisplay.Empty());
  EXPECT_EQ(actions.PriceInput.Value(), "");
  EXPECT_FALSE(actions.isLimited);
}

}  // namespace
}  // namespace loop

namespace loop {
namespace {

// A confirm whose item, sticker or name tag has gone since the panel opened changes nothing:
// no item lost, none used up, no money paid.
TEST_F(ItemActionsTest, ConfirmsChangeNothingWhenWhatTheyActOnIsGone) {
  using Actions = inventory::ItemActionsBehaviour;
  // One row is a story in three steps: open prepares the panel, meanwhile changes the world behind
  // it, and confirm is the button pressed afterwards. An empty reminder differs from a null one:
  // the panel stays open with no message.
  struct Case {
    const char* name;
    std::function<void(core::ItemPtr weapon)> open;      // opens the panel and fills its input
    std::function<void(core::ItemPtr weapon)> meanwhile;  // what changed while it was open
    const char* reminder;                                 // null: the panel closes
    platform::ui::Button* confirm;
  };
  // Removes the first item with the id and returns at once, because erasing invalidates the
  // iterator the loop would go on with.
  auto forget = [this](int32_t id) {
    for (auto it = local.items.begin(); it != local.items.end(); ++it)
      if ((*it)->id == id) {
        local.items.erase(it);
        return;
      }
  };
  // Removes by pointer, so an item with the same id would stay.
  auto drop = [this](const core::ItemPtr& item) { std::erase(local.items, item); };
  const std::vector<Case> cases{
      {"selling an item the market does not take",
       [&](core::ItemPtr) {
         // This row and the converting one act on a medal of their own; the weapon is merely
         // present.
         const auto medal = Own(Make(kServiceMedal, {{StatOptions::ServiceMedal, "2:01 May 2026"}}));
         actions.OpenActionsMenu(medal, ActionType::Selling);
         actions.PriceInput.SetText("5");
       },
       [](core::ItemPtr) {}, Actions::kNotSellable, &actions.sellButton},
      {"selling an item sold meanwhile",
       [&](core::ItemPtr w) {
         actions.OpenActionsMenu(w, ActionType::Selling);
         actions.PriceInput.SetText("5");
       },
       drop, nullptr, &actions.sellButton},
      {"converting a medal that is gone",
       [&](core::ItemPtr) {
         const auto medal = Own(Make(kServiceMedal, {{StatOptions::ServiceMedal, "2:01 May 2026"}}));
         actions.OpenActionsMenu(medal, ActionType::Converting);
       },
       [&](core::ItemPtr) { forget(kServiceMedal); }, nullptr, &actions.convertButton},
      {"applying a sticker that is gone",
       [&](core::ItemPtr w) {
         actions.OpenActionsMenu(w, ActionType::Applying);
         actions.StickerDisplay[0].OnClick();
       },
       [&](core::ItemPtr) { forget(kPaperCrane); }, Actions::kStickerGone, &actions.stickerButton},
      {"applying a sticker to a weapon that is gone",
       [&](core::ItemPtr w) {
         actions.OpenActionsMenu(w, ActionType::Applying);
         actions.StickerDisplay[0].OnClick();
       },
       drop, nullptr, &actions.stickerButton},
      {"applying a fifth sticker",
       [&](core::ItemPtr w) {
         actions.OpenActionsMenu(w, ActionType::Applying);
         actions.StickerDisplay[0].OnClick();
       },
       [&](core::ItemPtr w) {
         // Fills the weapon with four stickers after the panel opened, so the check for a free
         // slot has to happen on confirming and not just on opening.
         for (int i = 0; i < 4; ++i) w->AddStat(StatOptions::Sticker, std::to_string(kNightOwl));
       },
       Actions::kNoStickerSlot, &actions.stickerButton},
      {"scraping a sticker that is no longer on the weapon",
       [&](core::ItemPtr w) {
         // The sticker has to be on the weapon before opening, since the scraping display is built
         // from its stats.
         w->AddStat(StatOptions::Sticker, std::to_string(kNightOwl));
         actions.OpenActionsMenu(w, ActionType::Scraping);
         actions.StickerDisplay[0].OnClick();
       },
       [&](core::ItemPtr w) { w->RemoveStat(StatOptions::Sticker); }, Actions::kStickerGone, &actions.stickerButton},
      {"naming with no name tag left",
       [&](core::ItemPtr w) {
         actions.OpenActionsMenu(w, ActionType::Renaming);
         actions.RenameInput.SetText("Lucky");
       },
       [&](core::ItemPtr) { forget(kNameTag); }, Actions::kNameTagGone, &actions.renameButton},
      {"buying in a mode that has no price",
       [&](core::ItemPtr w) { actions.OpenActionsMenu(w, ActionType::Selling); }, [](core::ItemPtr) {}, "",
       &actions.BuyButton},
      {"naming a weapon that is gone",
       [&](core::ItemPtr w) {
         actions.OpenActionsMenu(w, ActionType::Renaming);
         actions.RenameInput.SetText("Lucky");
       },
       drop, nullptr, &actions.renameButton},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local.items.clear();
    marketplace.MarketItems.Clear();
    local.dollars = 10;
    notes.clear();
    const auto weapon = Own(Worn(kMarlin, "0.20000000000000"));
    Own(Make(kPaperCrane));
    Own(Make(kNameTag));
    c.open(weapon);
    ASSERT_TRUE(actions.panel.visible);
    c.meanwhile(weapon);
    // Both snapshots are taken after meanwhile, so the comparison covers the confirm alone. The
    // list is a copy of pointers and shows lost or added items; a changed stat shows in the second
    // snapshot.
    const core::ItemList before = local.items;
    const auto stats = weapon->itemStats;

    c.confirm->Click();
    EXPECT_EQ(local.items, before);
    EXPECT_EQ(weapon->itemStats, stats);
    EXPECT_FLOAT_EQ(local.dollars, 10);
    EXPECT_TRUE(marketplace.MarketItems.Empty());
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(actions.panel.visible, c.reminder != nullptr);
    // Comparing a std::string with a null pointer is undefined behaviour, so rows that close the
    // panel skip this check.
    if (c.reminder) {
      EXPECT_EQ(actions.ReminderText.text, c.reminder);
    }
    actions.CloseMenu();
  }
}

// The limit counts characters and is applied on confirming, not while typing. A name that is too
// long uses no tag and keeps the panel open.
TEST_F(ItemActionsTest, NameTagTextIsUsedAsTypedUpToSixtyFourCharacters) {
  struct Case {
    std::string typed;
    bool named;
  };
  std::string accents;
  // Each accented letter takes two bytes in UTF-8, so a limit counted in bytes would refuse this
  // text at 128. One more letter makes 65 characters and is refused.
  for (int i = 0; i < 64; ++i) accents += "\xC3\xA9";  // 64 characters, 128 bytes
  const std::vector<Case> cases{
      {"The Quick Brown Fox Jumps", true},  // past the old cut at 20
      {std::string(64, 'x'), true},
      {accents, true},
      {std::string(65, 'x'), false},
      {accents + "e", false},
      {"", true},  // an empty text is a name too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    local.items.clear();
    const auto weapon = Own(Worn(kMarlin, "0.20000000000000"));
    Own(Make(kNameTag));
    actions.OpenActionsMenu(weapon, ActionType::Renaming);
    actions.RenameInput.SetText(c.typed);
    EXPECT_EQ(actions.RenameInput.Value(), c.typed) << "typing is not cut";
    actions.renameButton.Click();
    EXPECT_EQ(weapon->HasStat(StatOptions::Nametag), c.named);
    // An empty name uses up the tag too, so the count drops to 0 in that row as well.
    EXPECT_EQ(CountOwned(kNameTag), c.named ? 0u : 1u);
    EXPECT_EQ(actions.panel.visible, !c.named);
    if (c.named) {
      EXPECT_EQ(weapon->StatText(StatOptions::Nametag), c.typed);
    } else {
      EXPECT_EQ(actions.ReminderText.text, inventory::ItemActionsBehaviour::kNameTooLong);
      EXPECT_EQ(actions.RenameInput.Value(), c.typed) << "the text stays to be shortened";
    }
    actions.CloseMenu();
  }
}

}  // namespace
}  // namespace loop
