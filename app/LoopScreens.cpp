/*
 * Prepares the game for pictures of the screens around getting, opening and selling items.
 * LoopScreenShots returns a table whose entries carry a name, a description and a function that
 * brings the game to that screen. Most of these functions first fill the profile with
 * MakeLoopDemoProfile and then work the game's own menus and buttons, so their order of calls is
 * the order a player would follow. One entry differs in kind: it installs a Walkthrough as the
 * front end's overlay, which plays through the whole loop step by step over many frames.
 */
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/LoopViews.h"
#include "market/MarketKind.h"

namespace app {

namespace {

using core::DBStatOptions;
using core::ItemType;
using core::StatOptions;

// Returns a pointer into the database's own list, not a copy, or null when nothing matches.
// Callers here test for null before they use it, as the content depends on the database.
const core::DBItem* FirstEntry(const game::Game& g, const std::function<bool(const core::DBItem&)>& pred) {
  for (const auto& e : g.ctx.database.dbItems)
    if (pred(e)) return &e;
  return nullptr;
}

// A case of the ordinary economy that needs a key, and that key.
std::pair<const core::DBItem*, const core::DBItem*> KeyedCase(const game::Game& g) {
  // The case names its key by text, so the key is found in a second search over the item names.
  // The second pointer can be null although the first is not.
  const auto* keyed = FirstEntry(g, [](const core::DBItem& e) {
    return e.itemType == ItemType::Container && e.internalAccess && e.HasStat(DBStatOptions::KeyNeeded);
  });
  if (!keyed) return {nullptr, nullptr};
  const std::string keyName = keyed->StatText(DBStatOptions::KeyNeeded);
  return {keyed, FirstEntry(g, [&](const core::DBItem& e) { return e.itemName == keyName; })};
}

// The capsule that holds the most stickers.
const core::DBItem* LargestCapsule(const game::Game& g) {
  // Counts, for each capsule that opens without a key, the stickers belonging to the same
  // collection, and keeps the highest count. A tie stays with the capsule that comes first, and
  // one without stickers is never chosen, so the result can be null.
  const core::DBItem* best = nullptr;
  size_t most = 0;
  for (const auto& e : g.ctx.database.dbItems) {
    if (e.itemType != ItemType::Container || !e.internalAccess || e.HasStat(DBStatOptions::KeyNeeded)) continue;
    const std::string c = e.StatText(DBStatOptions::Collection);
    if (e.itemName.find("Capsule") == std::string::npos || c.empty()) continue;
    size_t n = 0;
    for (const auto& s : g.ctx.database.dbItems)
      n += s.itemType == ItemType::Sticker && s.HasStat(DBStatOptions::Collection) &&
                   s.StatText(DBStatOptions::Collection) == c
               ? 1
               : 0;
    if (n > most) {
      most = n;
      best = &e;
    }
  }
  return best;
}

// Goes by the type the game works out for the item, in the order of the profile's list; null when
// the player owns none.
core::ItemPtr FirstOwned(game::Game& g, ItemType type) {
  for (const auto& item : g.playerData.items)
    if (g.items.GetItemType(*item) == type) return item;
  return nullptr;
}

// Finds an owned item by its database id. Of several copies the first is returned.
core::ItemPtr FirstOwnedId(game::Game& g, int32_t id) {
  for (const auto& item : g.playerData.items)
    if (item->id == id) return item;
  return nullptr;
}

// Leads to the inventory and brings the screens up to date, so that callers can go straight on to
// its tiles.
void EnterInventory(FrontEnd& f) {
  f.game.shell->mainMenu.EnterToMenu("InventoryPanel");
  f.game.SyncScreens();
}

// The market after half an hour of the bots trading.
void BusyMarket(FrontEnd& f) { f.game.Advance(1800); }

// Opens the keyed case of the demo profile on the opening screen, as its tile's menu does.
// With much content, the largest capsule instead.
void OpenDemoCase(FrontEnd& f) {
  // The profile must be filled first: the item to open is looked up among the player's own by its
  // id, and it is this call that puts the keyed case, or with much content the largest capsule,
  // there.
  MakeLoopDemoProfile(f.game, f.muchContent);
  EnterInventory(f);
  const auto [keyed, key] = KeyedCase(f.game);
  const core::DBItem* opened = f.muchContent ? LargestCapsule(f.game) : keyed;
  if (!opened) return;
  f.game.itemOptions->Open(FirstOwnedId(f.game, opened->id), {});
  f.game.itemOptions->OpenCaseMenu();
}

// Drives one game through the loop in the window, a few frames per step, taking a picture of each
// screen on the way into the data directory. Runs as the shot's per-frame overlay.
struct Walkthrough {
  // Counts the calls, one per drawn frame; the waiting below is measured in it.
  int frame = 0;
  int step = 0;
  int waitUntil = 0;
  float moneyBeforeSale = 0;
  // The item from the opened case. It is held from the opening until the sale, as later steps need
  // it to list it and to ask whether its lot is still on the market.
  core::ItemPtr won;
  int shots = 0;
  // Frames spent waiting for a buyer, which limits how long that step can go on.
  int waited = 0;

  // Files are numbered in the order taken, so the first is "loop-1-marketplace-listing.png". The
  // steps that call this wait two frames before the next one changes the screen.
  void Shoot(FrontEnd& f, const std::string& name) {
    const auto file = f.game.ctx.dataDir / ("loop-" + std::to_string(++shots) + "-" + name + ".png");
    f.window.RequestScreenshot(file);
    std::cout << "game: walkthrough " << name << " -> " << file.string() << "\n";
  }
  bool Waiting() const { return frame < waitUntil; }
  // Next(10) at frame 1 sets the limit to 11: frames 2 to 10 return early, and the following step
  // runs at frame 11.
  void Wait(int frames) { waitUntil = frame + frames; }

  // Performs at most one step a call. A step that ends with Next moves on; one that returns
  // without it is tried again on the next frame, which is how the walk waits for the bots.
  void operator()(FrontEnd& f) {
    ++frame;
    if (Waiting()) return;
    auto& g = f.game;
    auto& sh = *g.shell;
    switch (step) {
      case 0:  // first launch: the warning, then the profile form
        g.botActions.paused = true;  // the bots would open the cases this walk buys from them
        sh.warning.ContinueButton();
        sh.auth.nicknameField.SetText("Mira");
        sh.auth.SelectAvatar(5);
        sh.auth.submitButton.Click();
        Next(10);
        break;
      case 1: {  // the market: find the cheapest keyed case the bots listed
        const auto [keyed, key] = KeyedCase(g);
        // Null while nobody offers the case. The step then lets two more game minutes pass and
        // looks again on the next frame.
        const core::ItemLot* lot = keyed ? g.marketplace.MarketItems.CheapestOf(keyed->id) : nullptr;
        if (!lot) {
          g.Advance(120);  // wait for a bot to list one
          return;
        }
        sh.mainMenu.EnterToMenu("MarketPanel");
        g.SyncScreens();
        // The name typed into the search narrows the market to this case, so the first tile should
        // be the right one to tap.
        g.marketplaceScreen->nameSort.SetText(keyed->itemName);
        if (!g.marketplaceScreen->lotsContent.Empty()) g.marketplaceScreen->lotsContent[0].Tap();
        Next(20);
        break;
      }
      case 2:
        Shoot(f, "marketplace-listing");
        Next(2);
        break;
      case 3:  // buy the two cheapest lots of the case, one to open and one to keep
        // Both purchases take the first entry, so this counts on the list dropping a lot once it
        // is bought. The test for an empty list is repeated before the second.
        for (int lot = 0; lot < 2 && !g.marketplaceScreen->listingContent.Empty(); ++lot)
          g.marketplaceScreen->listingContent[0].BuyItem();
        g.marketplaceScreen->CloseListing();
        // Takes the name typed earlier out of the search again.
        g.marketplaceScreen->nameSort.SetText("");
        Next(10);
        break;
      case 4:  // the shop offers its key
        sh.mainMenu.EnterToMenu("ShopPanel");
        Next(10);
        break;
      case 5:
        Shoot(f, "shop");
        Next(2);
        break;
      case 6:  // two keys
        // The shop's button opens the purchase panel; one click on its plus button then raises the
        // quantity to two. The money is spent two steps later, by the panel's own buy button.
        if (!g.shop->ShopContent.Empty()) g.shop->ShopContent[0].BuyButton.Click();
        g.itemActions->nextQTYButton.Click();
        Next(10);
        break;
      case 7:
        Shoot(f, "buying-key");
        Next(2);
        break;
      case 8:
        g.itemActions->BuyButton.Click();
        EnterInventory(f);
        Next(15);
        break;
      case 9:
        Shoot(f, "inventory-new-items");
        Next(2);
        break;
      case 10: {  // open the case from its tile's menu
        const auto [keyed, key] = KeyedCase(g);
        for (auto& tile : g.inventory->InventoryContent) {
          // Looked up by id, since the place of the case in the grid depends on the other items
          // and the sorting. A tile may hold no item.
          if (tile->item && keyed && tile->item->id == keyed->id) {
            // A point measured from the screen's centre with y upwards, as the inventory view
            // passes it: 200 to the left and 100 above the middle.
            tile->OnTap({{-200, 100}});
            break;
          }
        }
        Next(10);
        break;
      }
      case 11:
        Shoot(f, "item-options");
        Next(2);
        break;
      case 12:
        g.itemOptions->Buttons[inventory::ItemsOptionsBehaviour::kOpenContainer].Click();
        Next(50);
        break;
      case 13:
        Shoot(f, "opening-inspection");
        Next(2);
        break;
      case 14:
        // Fetched before the click that starts the roll, since the result is settled already and
        // the item is needed again for the sale.
        won = g.openingMenu->WinningItem();
        g.openingMenu->OpenButton.Click();
        Next(80);
        break;
      case 15:
        Shoot(f, "opening-roll");
        Next(2);
        break;
      case 16:
        g.Advance(5.6);  // the rest of the roll
        Next(20);
        break;
      case 17:
        Shoot(f, "inspection-accept");
        Next(2);
        break;
      case 18:
        sh.inspection.CloseInspectMenu();
        Next(10);
        break;
      case 19:
        Shoot(f, "inventory-won-item");
        Next(2);
        break;
      case 20: {  // list it below its value, so that a bot takes it soon
        if (!won) return;
        g.itemOptions->Open(won, {-200, 100});
        g.itemOptions->Buttons[inventory::ItemsOptionsBehaviour::kSell].Click();
        // Half the value with a floor of one cent: 3.50 is typed as "1,75", while 0.01 would halve
        // to 0.005 and is raised to 0.01. The comma form also exercises the price field's reading
        // of it.
        const float value = g.items.GetItemPrice(*won);
        std::string typed = platform::Format("{0:0.00}", std::max(0.01f, value * 0.5f));
        std::replace(typed.begin(), typed.end(), '.', ',');  // typed with a comma
        g.itemActions->PriceInput.SetText(typed);
        Next(10);
        break;
      }
      case 21:
        Shoot(f, "selling");
        Next(2);
        break;
      case 22:
        // Noted before the item is listed, so that the difference after the sale is what it
        // brought in.
        moneyBeforeSale = g.playerData.dollars;
        g.itemActions->sellButton.Click();
        Next(5);
        break;
      case 23:  // wait for a bot to buy it, a game minute a frame, at most a few game hours
        // The counter moves only while the lot is still listed, and the 240th such frame goes on
        // without a buyer: at most 239 frames of 60 seconds, just under four game hours. Within a
        // frame the inner loop stops at the second the lot disappears.
        if (g.marketplace.MarketItems.FindByItem(won.get()) && ++waited < 240) {
          // In steps of a second, so that the sale's pop-up is still in view when it comes.
          for (int s = 0; s < 60 && g.marketplace.MarketItems.FindByItem(won.get()); ++s) g.Advance(1);
          return;
        }
        Next(20);
        break;
      case 24:
        Shoot(f, "sold-notification");
        std::cout << "game: walkthrough sold for "
                  << platform::Format("${0:0.00}", g.playerData.dollars - moneyBeforeSale) << "\n";
        Next(2);
        break;
      case 25:
        // Saved before the figures are printed. The entry LoopAfterRestart prints the same two
        // from the loaded profile, so the two lines can be compared.
        g.QuitSave();
        std::cout << "game: walkthrough saved " << g.playerData.items.size() << " items and "
                  << platform::Format("${0:0.00}", g.playerData.dollars) << "\n";
        Next(1);
        break;
      // After the last step the overlay is still called on each frame and does nothing more.
      default:
        break;
    }
  }
  void Next(int frames) {
    ++step;
    Wait(frames);
  }
};

}  // namespace

// Builds on MakeDemoProfile and adds what the loop's screens need: cases, a key, a capsule,
// stickers, a name tag and some drops. It then marks a few items as equipped, named, stickered or
// new. With much content there are more of them, and long names go on the market. Entries the
// database lacks are skipped.
void MakeLoopDemoProfile(game::Game& g, bool much) {
  MakeDemoProfile(g, much);
  auto& items = g.playerData.items;
  auto add = [&](int32_t id) {
    auto item = core::MakeItem(id);
    items.push_back(item);
    return item;
  };
  const auto [keyed, key] = KeyedCase(g);
  // Two of the case but one key, so that a case remains after one has been opened.
  if (keyed) add(keyed->id);
  if (keyed) add(keyed->id);
  if (key) add(key->id);
  if (const auto* capsule = FirstEntry(g, [](const core::DBItem& e) {
        return e.itemType == ItemType::Container && e.internalAccess &&
               e.itemName.find("Capsule") != std::string::npos;
      }))
    add(capsule->id);
  int stickers = 0;
  const int wanted = much ? 60 : 3;
  // Goes through the database's stickers again and again until enough are added: with 25 of them
  // and 60 wanted, the passes end at 25, 50 and 60. A pass that adds none ends the loop, which
  // would otherwise never finish.
  while (stickers < wanted) {
    const int before = stickers;
    for (const auto& e : g.ctx.database.dbItems) {
      if (e.itemType == ItemType::Sticker && e.internalAccess && stickers < wanted) {
        add(e.id);
        ++stickers;
      }
    }
    if (stickers == before) break;
  }
  if (much) {
    // One of each other case that needs a key; the keyed case is left out as it was added above.
    for (const auto& e : g.ctx.database.dbItems)
      if (e.itemType == ItemType::Container && e.HasStat(DBStatOptions::KeyNeeded) && e.id != (keyed ? keyed->id : 0))
        add(e.id);
    if (const auto* capsule = LargestCapsule(g)) add(capsule->id);
  }
  if (const auto tag = inventory::ItemsOptionsBehaviour::NameTagId(g.ctx.database)) add(*tag);
  if (auto souvenir = g.items.GenerateCaseDrop("All Souvenirs")) items.push_back(*souvenir);
  // Drops are drawn by chance, so up to 300 are tried and the first StatTrak one is kept. The
  // others are thrown away, and it may be that none turns up.
  for (int i = 0; i < 300; ++i) {  // a StatTrak weapon for the orange names
    auto drop = g.items.GenerateCaseDrop();
    if (drop && (*drop)->HasStat(StatOptions::StatTrak)) {
      items.push_back(*drop);
      break;
    }
  }
  for (int i = 0; i < 8; ++i)
    if (auto drop = g.items.GenerateCaseDrop()) items.push_back(*drop);
  // A loadout, a name tag and a sticker on the weapons, and three items not yet seen.
  int weapons = 0;
  // The counter goes up for weapons alone, so the first is equipped, the second gets a name tag
  // and the third a sticker. With much content the second to the sixth are all named. Knives are
  // equipped for both sides and not counted.
  for (const auto& item : items) {
    const auto type = g.items.GetItemType(*item);
    if (type == ItemType::Knife) item->AddStat(StatOptions::Equipped, "CT:T");
    if (type != ItemType::Weapon) continue;
    if (weapons == 0) item->AddStat(StatOptions::Equipped, "CT");
    if (weapons == 1 || (much && weapons < 6)) item->AddStat(StatOptions::Nametag, much ? "Wandering Whirlwind" : "Old Faithful");
    if (weapons == 2 && stickers > 0) {
      for (const auto& e : g.ctx.database.dbItems) {
        if (e.itemType == ItemType::Sticker) {
          item->AddStat(StatOptions::Sticker, std::to_string(e.id));
          break;
        }
      }
    }
    ++weapons;
  }
  const size_t fresh = much ? 12 : 3;
  // Marks the last items of the list. The size is compared first because the subtraction is
  // unsigned: with two items and three wanted, it would wrap round to a huge number instead of
  // starting at 0.
  for (size_t i = items.size() >= fresh ? items.size() - fresh : 0; i < items.size(); ++i)
    if (!items[i]->HasStat(StatOptions::isNew)) items[i]->AddStat(StatOptions::isNew);
  if (much) {
    // Long names on the market, some of them the player's own lots.
    int listed = 0;
    for (const auto& e : g.ctx.database.dbItems) {
      // Takes up to eight sellable entries, other than weapons, whose names have at least 30
      // bytes.
      if (!e.isSellable || e.itemType == ItemType::Weapon || e.itemName.size() < 30 || listed >= 8) continue;
      // The counter raises each price by a dollar, 1234.56, 1235.56 and so on, so the lots can be
      // told apart. The nickname makes them the player's own.
      g.marketplace.SellItem(core::MakeItem(e.id), 1234.56f + static_cast<float>(listed), g.playerData.nickname);
      ++listed;
    }
    // Fills up to fourteen lots together with those above, again within 300 draws. These drops go
    // straight to the market and are never in the player's list.
    for (int i = 0; i < 300 && listed < 14; ++i) {
      auto drop = g.items.GenerateCaseDrop();
      if (!drop || !(*drop)->HasStat(StatOptions::StatTrak)) continue;
      (*drop)->AddStat(StatOptions::Nametag, "Wandering Whirlwind");
      g.marketplace.SellItem(*drop, 987.65f + static_cast<float>(listed), g.playerData.nickname);
      ++listed;
    }
  }
  // Comes last because the items were put into the profile directly, and the panel should show the
  // final state.
  g.shell->playerPanel.UpdateInfo();
}

// Appends this file's entries to the list passed in, which keeps its order and comes first.
std::vector<ScreenShot> WithLoopScreenShots(std::vector<ScreenShot> shots) {
  for (auto& s : LoopScreenShots()) shots.push_back(std::move(s));
  return shots;
}

// Each function gets a front end whose game it may change freely, and leaves it on the screen to
// be pictured. The much-content switch is read when the function runs, not when the table is
// built.
std::vector<ScreenShot> LoopScreenShots() {
  return {
      {"InventoryBehaviour", "the inventory: new items, the grid of a varied profile, its pages",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game, f.muchContent);
         EnterInventory(f);
       }},
      {"InventoryFilters", "the inventory's filter panel, sorted by rarity",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game, f.muchContent);
         EnterInventory(f);
         auto& inv = *f.game.inventory;
         inv.AcceptNewItems();
         // Opens the filter menu, changes the sorting and closes it, because the choice is applied
         // on closing. The third call opens it again so that it is in the picture.
         inv.FilterMenuInteraction();
         inv.sortingToggles[inventory::InventoryBehaviour::kByRarity].SetIsOn(true);
         inv.FilterMenuInteraction();
         inv.FilterMenuInteraction();
       }},
      {"ItemsOptionsBehaviour", "the options of a weapon tile, with equipping and a name tag",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game, f.muchContent);
         EnterInventory(f);
         for (auto& tile : f.game.inventory->InventoryContent) {
           // A weapon that already carries a name tag is passed over, so that naming is among the
           // options to show.
           if (tile->item && f.game.items.GetItemType(*tile->item) == ItemType::Weapon &&
               !tile->item->HasStat(StatOptions::Nametag)) {
             tile->OnTap({{-120, 60}});
             break;
           }
         }
       }},
      {"ItemActionsBehaviour", "listing a weapon on the market at a typed price",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game, f.muchContent);
         BusyMarket(f);
         EnterInventory(f);
         if (auto weapon = FirstOwned(f.game, ItemType::Weapon)) {
           f.game.itemActions->OpenActionsMenu(weapon, inventory::ActionType::Selling);
           // Typed with a decimal comma, as a player may do.
           f.game.itemActions->PriceInput.SetText("12,5");
         }
       }},
      {"StickerBehaviour", "choosing a sticker to apply to a weapon",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game, f.muchContent);
         EnterInventory(f);
         if (auto weapon = FirstOwned(f.game, ItemType::Weapon)) {
           auto& a = *f.game.itemActions;
           a.OpenActionsMenu(weapon, inventory::ActionType::Applying);
           // Choosing the first sticker makes the picture show the highlighted choice and its
           // name.
           if (!a.StickerDisplay.Empty()) a.StickerDisplay[0].OnClick();
         }
       }},
      {"OpeningMenuInspection", "a case with its key: what it holds, appearing tile by tile", OpenDemoCase},
      {"OpeningMenuBehaviour", "a case mid-roll, the strip slowing under the marker",
       [](FrontEnd& f) {
         OpenDemoCase(f);
         f.game.openingMenu->OpenTheCase();
       }},
      {"OpeningMenuAccept", "the won item to accept after the roll",
       [](FrontEnd& f) {
         OpenDemoCase(f);
         f.game.openingMenu->OpenTheCase();
         // Just past the length of the roll in game seconds, so the result is up without waiting
         // for it in frames.
         f.game.Advance(7.05);
       }},
      {"OpeningPackagesBehaviour", "a souvenir package counting down",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game, f.muchContent);
         EnterInventory(f);
         // Recognised by its collection and not by its name. The package is made here and added to
         // the player's items before it is opened, so it does not depend on what the demo profile
         // holds.
         const auto* package = FirstEntry(f.game, [](const core::DBItem& e) {
           return e.itemType == ItemType::Container &&
                  e.StatText(DBStatOptions::Collection) == "All Souvenirs";
         });
         if (!package) return;
         auto item = core::MakeItem(package->id);
         f.game.playerData.items.push_back(item);
         f.game.openingPackages->Open(item);
         f.game.openingPackages->OpenPackage();
       }},
      {"ShopBehaviour", "the shop's offers: the two limited cases and the name tag",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game, f.muchContent);
         f.game.Advance(1.5);  // the first rotation
         f.game.shell->mainMenu.EnterToMenu("ShopPanel");
         f.game.shop->UpdateOther();
       }},
      {"ShopKeys", "the shop's keys for the cases the player owns",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game, f.muchContent);
         f.game.shell->mainMenu.EnterToMenu("ShopPanel");
       }},
      {"MarketplaceBehaviour", "the market full of the bots' lots, one tile per kind",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game, f.muchContent);
         BusyMarket(f);
         f.game.shell->mainMenu.EnterToMenu("MarketPanel");
         f.game.SyncScreens();
       }},
      {"MarketplaceOwnListings", "the player's own lots in place of the market's page",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game, f.muchContent);
         BusyMarket(f);
         // Two of the player's items listed as the item actions panel lists them.
         int listed = 0;
         // Loops over a copy of the list, because putting an item up for sale can change the
         // player's own list while the loop is running.
         for (const auto& item : std::vector<core::ItemPtr>(f.game.playerData.items)) {
           if (listed == 2 || f.game.items.GetItemType(*item) != ItemType::Weapon) continue;
           // Each lot goes through the panel from opening to closing, with a price typed in, so it
           // is listed the same way as a player's.
           f.game.itemActions->OpenActionsMenu(item, inventory::ActionType::Selling);
           f.game.itemActions->PriceInput.SetText("4,75");
           f.game.itemActions->sellButton.Click();
           f.game.itemActions->CloseMenu();
           ++listed;
         }
         f.game.shell->mainMenu.EnterToMenu("MarketPanel");
         f.game.SyncScreens();
         f.game.marketplaceScreen->ShowPlayerListingsPanel();
       }},
      {"MarketplaceListing", "the lots of one kind, cheapest first, with the prices last paid",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game, f.muchContent);
         // Three game hours of trading, so that there are past prices to show next to the lots.
         f.game.Advance(3 * 3600);
         f.game.shell->mainMenu.EnterToMenu("MarketPanel");
         f.game.SyncScreens();
         auto& m = *f.game.marketplaceScreen;
         // The kind with the longest price history and the most lots.
         const std::vector<market::ItemListing> groups = m.FilteredGroups();
         const market::ItemListing* best = nullptr;
         size_t bestScore = 0;
         for (const auto& group : groups) {
           const auto* h = f.game.marketplace.priceHistoryList.Find(*group.itemListing.front().sellingItem);
           // The length of the price history comes first and the number of lots breaks ties: 4
           // prices and 12 lots score 4012, ahead of 3 prices and 900 lots with 3900. This order
           // holds as long as a kind has fewer than 1000 lots. A kind without history counts as 0
           // prices.
           const size_t score = (h ? h->prices.size() : 0) * 1000 + group.itemListing.size();
           if (score > bestScore) {
             bestScore = score;
             // Points into groups, which is why that list is kept in a variable of its own until
             // the listing has been copied out.
             best = &group;
           }
         }
         if (!best) return;
         // The lots have to be in place before OpenListing is called, since no tile is tapped here
         // to choose them.
         m.CurrentListing = best->itemListing;
         m.OpenListing();
       }},
      {"LoopWalkthrough", "one game through the loop, a picture of each screen in the data directory",
       [](FrontEnd& f) {
         // The step and frame counters must outlive this function and last from frame to frame.
         // Held by a shared pointer, they stay the same ones even if the overlay function is
         // copied.
         auto script = std::make_shared<Walkthrough>();
         f.overlay = [script](FrontEnd& fe) { (*script)(fe); };
       }},
      {"LoopAfterRestart", "the inventory as a saved game comes back",
       [](FrontEnd& f) {
         // No demo profile is made here: the picture and the printed figures come from whatever
         // profile the game has loaded.
         EnterInventory(f);
         std::cout << "game: restarted with " << f.game.playerData.items.size() << " items and "
                   << platform::Format("${0:0.00}", f.game.playerData.dollars) << " for "
                   << f.game.playerData.nickname << "\n";
       }},
  };
}

}  // namespace app
