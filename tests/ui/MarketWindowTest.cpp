// The inventory, the item actions, the opening of a case and the market, driven through the window
// as a player drives them: clicks on the drawn widgets and typing, never the screens' setters.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "app/LoopViews.h"
#include "platform/Format.h"

namespace {

using app::LayoutItem;
using core::ItemType;
using core::StatOptions;
using testing_window::WindowGame;

struct Played {
  explicit Played(const std::string& name) : w(name) {
    if (!w.opened) return;
    app::MakeLoopDemoProfile(*w.game);
    w.game->botActions.paused = true;  // the bots would buy and list under the player's hands
    w.front->painter.layout.enabled = true;
    w.Frames(2);
  }
  game::Game& g() { return *w.game; }
  bool Click(LayoutItem::Kind kind, const std::string& label) { return w.ClickOn(kind, label); }
  bool Button(const std::string& label) { return Click(LayoutItem::Kind::Button, label); }
  WindowGame w;
};

// The first inventory tile whose item passes `want`, clicked: its options menu opens.
core::ItemPtr TapTile(Played& p, const std::function<bool(const core::Item&)>& want) {
  for (const auto& tile : p.g().inventory->InventoryContent) {
    if (!tile->item || !want(*tile->item)) continue;
    const auto item = tile->item;
    const auto at = p.w.FindLast(LayoutItem::Kind::Tile, tile->objectName);  // the grid comes after the new items' strip, with the same names
    if (!at) return nullptr;
    p.w.Click(*at);
    return item;
  }
  return nullptr;
}

// Two weapons listed from their tiles' options at typed prices, one cancelled from the own lots
// (its heading counts what is left), then a bot's lot bought from the lots of its kind.
TEST(MarketWindow, ListCancelAndBuyThroughTheScreens) {
  Played p("listcancelbuy");
  ASSERT_TRUE(p.w.opened) << p.w.failure;
  auto& g = p.g();
  auto& m = *g.marketplaceScreen;
  ASSERT_TRUE(p.Button("Inventory"));
  const float dollars = g.playerData.dollars;
  std::vector<core::ItemPtr> listed;
  for (const char* price : {"12,5", "3"}) {
    const auto item = TapTile(p, [&](const core::Item& i) {
      return g.items.GetItemType(i) == ItemType::Weapon && !i.HasStat(StatOptions::Equipped) &&
             std::none_of(listed.begin(), listed.end(), [&](const auto& l) { return l.get() == &i; });
    });
    ASSERT_TRUE(item);
    ASSERT_TRUE(p.Button("Sell"));
    ASSERT_TRUE(p.Click(LayoutItem::Kind::Field, "price"));
    p.w.Type(price);
    ASSERT_TRUE(p.Button("List on the Marketplace"));
    ASSERT_NE(g.marketplace.MarketItems.FindByItem(item.get()), nullptr) << price;
    listed.push_back(item);
  }
  ASSERT_TRUE(p.Button("Market"));
  ASSERT_TRUE(p.Button("My listings"));
  EXPECT_EQ(m.PlayerListingsText.text, "My sell listings (2):");
  ASSERT_TRUE(p.Button("Cancel ($12.50)"));
  EXPECT_EQ(g.marketplace.MarketItems.FindByItem(listed[0].get()), nullptr);
  EXPECT_EQ(std::count(g.playerData.items.begin(), g.playerData.items.end(), listed[0]), 1);
  EXPECT_FLOAT_EQ(g.playerData.dollars, dollars);  // a cancel moves no money
  EXPECT_NE(g.marketplace.MarketItems.FindByItem(listed[1].get()), nullptr);
  EXPECT_EQ(m.PlayerListingsContent.Count(), 1u);
  EXPECT_EQ(m.PlayerListingsText.text, "My sell listings (1):") << "the heading still counts the cancelled lot";
  ASSERT_TRUE(p.Button("My listings"));
  // Back on the market's page, the cancelled lot is gone from it (its tile would offer a cancel
  // that does nothing), and the one still listed is there.
  auto shown = [&](const core::ItemPtr& item) {
    for (const auto& tile : m.lotsContent)
      if (tile->Listing)
        for (const auto& l : *tile->Listing)
          if (l.sellingItem == item) return true;
    return false;
  };
  EXPECT_FALSE(shown(listed[0])) << "the market's page still offers the cancelled lot";
  EXPECT_TRUE(shown(listed[1]));

  // A bot's lot, from the lots of its kind: paid once, at its price, and the item is the player's.
  size_t group = m.lotsContent.Count();
  for (size_t k = 0; k < m.lotsContent.Count(); ++k)
    if (m.lotsContent[k].Item.Seller != g.playerData.nickname) group = k;
  ASSERT_LT(group, m.lotsContent.Count());
  ASSERT_TRUE(p.Click(LayoutItem::Kind::Tile, m.lotsContent[group].ItemName.text));
  ASSERT_TRUE(m.ListingInspectionPanel.visible);
  ASSERT_FALSE(m.listingContent.Empty());
  const core::ItemLot lot = m.listingContent[0].Item;
  ASSERT_NE(lot.Seller, g.playerData.nickname);
  const float before = g.playerData.dollars;
  ASSERT_TRUE(p.Button(m.listingContent[0].BuyingButton.label));
  EXPECT_FLOAT_EQ(g.playerData.dollars, before - lot.Price);
  EXPECT_EQ(std::count(g.playerData.items.begin(), g.playerData.items.end(), lot.sellingItem), 1);
  EXPECT_EQ(g.marketplace.MarketItems.FindByItem(lot.sellingItem.get()), nullptr);
  EXPECT_TRUE(p.w.Find(LayoutItem::Kind::Text, platform::Format("Wallet balance ${0:0.00}", g.playerData.dollars)));
}

// Three lots of one sticker from a bot, at $1, $2 and $3, bought from the lots of their kind. A
// double click on the first Buy buys that lot alone (the next lot moves up under the second
// press); a lot the player cannot pay stays on the page, as it stays in the market.
TEST(MarketWindow, ADoubleClickBuysOneLotAndOneTooDearStaysShown) {
  Played p("doublebuy");
  ASSERT_TRUE(p.w.opened) << p.w.failure;
  auto& g = p.g();
  auto& m = *g.marketplaceScreen;
  // However loaded the machine, the test's two presses make one double click.
  ImGui::GetIO().MouseDoubleClickTime = 30;
  std::string bot;
  g.marketplace.MarketItems.ForEach([&](const core::ItemLot& l) {
    if (bot.empty() && l.Seller != g.playerData.nickname) bot = l.Seller;
  });
  ASSERT_FALSE(bot.empty());
  int32_t sticker = -1;
  for (const auto& e : g.ctx.database.dbItems)
    if (e.itemType == ItemType::Sticker && e.isSellable) {
      sticker = e.id;
      break;
    }
  ASSERT_GE(sticker, 0);
  std::vector<core::ItemPtr> lots;
  for (const float price : {1.0f, 2.0f, 3.0f}) {
    lots.push_back(core::MakeItem(sticker));
    ASSERT_TRUE(g.marketplace.SellItem(lots.back(), price, bot));
  }
  ASSERT_TRUE(p.Button("Market"));
  std::string group;
  for (const auto& t : m.lotsContent)
    if (t->Item.sellingItem == lots[0]) group = t->ItemName.text;
  ASSERT_FALSE(group.empty()) << "the lots' group is not on the first page";
  ASSERT_TRUE(p.Click(LayoutItem::Kind::Tile, group));
  ASSERT_EQ(m.listingContent.Count(), 3u);

  const float dollars = g.playerData.dollars;
  const auto buy = p.w.Find(LayoutItem::Kind::Button, "Buy ($1.00)");
  ASSERT_TRUE(buy);
  p.w.Click(*buy);
  p.w.Click(*buy);
  EXPECT_FLOAT_EQ(g.playerData.dollars, dollars - 1) << "a double click bought the next lot too";
  EXPECT_EQ(g.marketplace.MarketItems.FindByItem(lots[0].get()), nullptr);
  EXPECT_NE(g.marketplace.MarketItems.FindByItem(lots[1].get()), nullptr);
  ASSERT_EQ(m.listingContent.Count(), 2u);

  // Money spent elsewhere since the page was filled: the button is still enabled, and the buy is
  // refused. The lot is still for sale, so its tile stays, its button now off.
  g.playerData.dollars = 1.5f;
  ASSERT_EQ(m.listingContent[0].Item.sellingItem, lots[1]);
  ImGui::GetIO().MouseDoubleClickTime = 0;  // the next press is a click of its own
  ASSERT_TRUE(p.Button("Buy ($2.00)"));
  EXPECT_FLOAT_EQ(g.playerData.dollars, 1.5f);
  EXPECT_NE(g.marketplace.MarketItems.FindByItem(lots[1].get()), nullptr);
  ASSERT_EQ(m.listingContent.Count(), 2u) << "the lot left the page though it is still for sale";
  EXPECT_EQ(m.listingContent[0].Item.sellingItem, lots[1]);
  EXPECT_FALSE(m.listingContent[0].BuyingButton.interactable);
}

// A finish with a long name (a name tag of the most a tag takes) in the loadout's list for its slot:
// the name fits its button, ending in an ellipsis, rather than running under the button's edge.
TEST(MarketWindow, ALongNameFitsTheLoadoutsSlotList) {
  Played p("loadoutname");
  ASSERT_TRUE(p.w.opened) << p.w.failure;
  auto& g = p.g();
  auto& loadout = *g.loadout;
  core::ItemPtr weapon;
  for (const auto& i : g.playerData.items)
    if (!weapon && g.items.GetItemType(*i) == ItemType::Weapon && !i->HasStat(StatOptions::Nametag)) weapon = i;
  ASSERT_TRUE(weapon);
  items::ItemsManager::RenameItem(*weapon, std::string(64, 'W'));
  ASSERT_TRUE(p.Button("Loadout"));
  // Its slot, on whichever side it plays, picked as its tile's tap picks it.
  auto pickIts = [&] {
    for (size_t i = 0; i < loadout.AllWeapons.size(); ++i) {
      if (!loadout.AllWeapons[i].visible) continue;
      loadout.EnterToMenu(loadout.AllWeapons[i].panel);
      loadout.PickSlot(i);
      const auto& c = loadout.slotCandidates;
      if (std::find(c.begin(), c.end(), weapon) != c.end()) return true;
    }
    return false;
  };
  if (!pickIts()) loadout.SwitchSide();
  ASSERT_TRUE(pickIts());
  p.w.Frames(3);
  const std::string name = g.items.GetItemName(*weapon, false, true, true);
  bool drawn = false;
  for (const auto& i : p.w.front->painter.layout.Items()) 
    drawn = drawn || (i.kind == LayoutItem::Kind::Text && i.label.starts_with(name));  // and its side, if any
  EXPECT_TRUE(drawn) << "the name is not painted to fit its button";
  for (const auto& f : p.w.front->painter.layout.Faults(ImGui::GetIO().DisplaySize)) ADD_FAILURE() << f;
}

// The item actions panel says what the player holds while it is open: a bot buying one of the
// player's lots meanwhile pays at once, and the panel's figure is the top bar's.
TEST(MarketWindow, TheActionsPanelsBalanceFollowsASaleWhileOpen) {
  Played p("panelbalance");
  ASSERT_TRUE(p.w.opened) << p.w.failure;
  auto& g = p.g();
  std::string bot;
  g.marketplace.MarketItems.ForEach([&](const core::ItemLot& l) {
    if (bot.empty() && l.Seller != g.playerData.nickname) bot = l.Seller;
  });
  ASSERT_FALSE(bot.empty());
  ASSERT_TRUE(p.Button("Inventory"));
  auto weapon = [&](const core::Item& i) {
    return g.items.GetItemType(i) == ItemType::Weapon && !i.HasStat(StatOptions::Equipped);
  };
  const auto sold = TapTile(p, weapon);
  ASSERT_TRUE(sold);
  ASSERT_TRUE(p.Button("Sell"));
  ASSERT_TRUE(p.Click(LayoutItem::Kind::Field, "price"));
  p.w.Type("7,25");
  ASSERT_TRUE(p.Button("List on the Marketplace"));
  const float before = g.playerData.dollars;
  ASSERT_TRUE(TapTile(p, weapon));
  ASSERT_TRUE(p.Button("Sell"));
  const auto shows = [&](float dollars) {
    return p.w.Find(LayoutItem::Kind::Text, platform::Format("Your Balance: ${0:0.00}", dollars)).has_value();
  };
  EXPECT_TRUE(shows(before));
  const core::ItemLot* lot = g.marketplace.MarketItems.FindByItem(sold.get());
  ASSERT_NE(lot, nullptr);
  ASSERT_TRUE(g.marketplace.BuyItem(*lot, bot));
  ASSERT_FLOAT_EQ(g.playerData.dollars, before + 7.25f);
  p.w.Frames(2);
  EXPECT_TRUE(shows(before + 7.25f)) << "the panel still shows the balance of when it opened";
}

// A keyed case opened from its tile's options: a double click on "Use Key" takes one case and one
// key and gives one item, which the inspection after the roll hands over.
TEST(MarketWindow, ADoubleClickOnUseKeyOpensOneCase) {
  Played p("opencase");
  ASSERT_TRUE(p.w.opened) << p.w.failure;
  auto& g = p.g();
  ASSERT_TRUE(p.Button("Inventory"));
  const auto held = [&] { return g.playerData.items; };
  const auto before = held();
  const auto chosen = TapTile(p, [&](const core::Item& i) {
    return g.items.GetItemType(i) == ItemType::Container &&
           g.items.EntryOf(i).HasStat(core::DBStatOptions::KeyNeeded);
  });
  ASSERT_TRUE(chosen);
  ASSERT_TRUE(p.Button("Open"));
  p.w.Frames(10);
  const auto use = p.w.Find(LayoutItem::Kind::Button, "Use Key");
  ASSERT_TRUE(use) << "the case's key is owned, yet there is no button to use it";
  p.w.Click(*use);
  p.w.Click(*use);
  const auto after = held();
  std::vector<core::ItemPtr> gone, added;
  for (const auto& i : before)
    if (std::find(after.begin(), after.end(), i) == after.end()) gone.push_back(i);
  for (const auto& i : after)
    if (std::find(before.begin(), before.end(), i) == before.end()) added.push_back(i);
  ASSERT_EQ(gone.size(), 2u) << "one case and one key";
  // A case of the tapped one's kind (the first such one held).
  EXPECT_TRUE(std::any_of(gone.begin(), gone.end(), [&](const auto& i) { return i->id == chosen->id; }));
  ASSERT_EQ(added.size(), 1u);
  const auto won = added[0];
  // The roll runs its course; the inspection offers the won item.
  for (int i = 0; i < 10 && !p.w.Find(LayoutItem::Kind::Button, "Accept"); ++i) {
    g.Advance(1);
    p.w.Frames(1);
  }
  ASSERT_TRUE(p.Button("Accept"));
  p.w.Frames(3);
  EXPECT_FALSE(g.openingMenu->Shown());
  EXPECT_EQ(std::count(g.playerData.items.begin(), g.playerData.items.end(), won), 1);
  EXPECT_EQ(g.playerData.items.size(), before.size() - 1);
}

}  // namespace
