// What a player types reaches the screens through the real widgets: SDL's text and key events
// pushed into the window, a click to put the caret in the field, the views' input filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "WindowHarness.h"
#include "app/LoopViews.h"
#include "market/BotsBehaviour.h"

namespace {

using app::LayoutItem;
using core::ItemType;
using core::StatOptions;
using testing_window::WindowGame;

// A game past the first launch, with the loop's varied profile, its frames drawn and recorded.
struct Played {
  explicit Played(const std::string& name) : w(name) {
    // A window that failed to open leaves the game without its profile; each test asserts w.opened
    // before it goes on.
    if (!w.opened) return;
    app::MakeLoopDemoProfile(*w.game);
    w.front->painter.layout.enabled = true;
    w.Frames(2);
  }
  game::Game& g() { return *w.game; }
  // Clicks the widget drawn in the last frame; false when it was not drawn.
  bool Click(LayoutItem::Kind kind, const std::string& label) { return w.ClickOn(kind, label); }
  // Puts the caret in a field and types into it.
  bool TypeInto(const std::string& field, const std::string& text) {
    if (!Click(LayoutItem::Kind::Field, field)) return false;
    // Typing adds to what the field already holds; nothing is cleared first.
    w.Type(text);
    return true;
  }
  core::ItemPtr Weapon(size_t skip = 0) {
    for (const auto& item : g().playerData.items) {
      if (g().items.GetItemType(*item) != ItemType::Weapon || item->HasStat(StatOptions::Nametag) ||
          item->HasStat(StatOptions::Equipped))
        continue;
      // skip goes down only for weapons that passed the checks above, so Weapon(2) passes over two
      // of them and returns the third. The result is null when there are too few, which callers
      // have to check.
      if (skip-- == 0) return item;
    }
    return nullptr;
  }
  // Frames are drawn after the switch because clicks look for widgets in the last frame drawn.
  void EnterInventory() {
    g().shell->mainMenu.EnterToMenu("InventoryPanel");
    w.Frames(2);
  }
  WindowGame w;
};

TEST(TypedInput, APriceTypedWithEitherSeparatorListsAtThatPrice) {
  Played p("price");
  ASSERT_TRUE(p.w.opened) << p.w.failure;
  p.EnterInventory();
  struct Row {
    const char* typed;
    const char* field;  // what the field holds: the filter drops anything but digits and separators
    float listed;
  };
  // In the last row the filter removes x and $ from "1x2,5$", which leaves "12,5" and a price of
  // 12.5.
  const Row rows[] = {
      {"12,5", "12,5", 12.5f},  // a comma is a decimal separator, not dropped
      {"12.50", "12.50", 12.5f},
      {"0,07", "0,07", 0.07f},
      {"1x2,5$", "12,5", 12.5f},
  };
  size_t k = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    // The index grows with each row, so no weapon is listed twice; the profile must hold enough
    // untagged, unequipped weapons for all the rows.
    const auto weapon = p.Weapon(k++);
    ASSERT_TRUE(weapon);
    auto& actions = *p.g().itemActions;
    actions.OpenActionsMenu(weapon, inventory::ActionType::Selling);
    p.w.Frames(2);
    ASSERT_TRUE(p.TypeInto("price", row.typed)) << "the price field was not drawn";
    EXPECT_EQ(actions.PriceInput.Value(), row.field);
    ASSERT_TRUE(p.Click(LayoutItem::Kind::Button, actions.sellButton.label));
    const core::ItemLot* lot = p.g().marketplace.MarketItems.FindByItem(weapon.get());
    ASSERT_NE(lot, nullptr) << "not listed";
    EXPECT_FLOAT_EQ(lot->Price, row.listed);
    EXPECT_EQ(lot->Seller, p.g().playerData.nickname);
    // The next row opens the menu anew for another weapon, so this one is closed and a frame
    // without it is drawn first.
    actions.CloseMenu();
    p.w.Frames(2);
  }
}

TEST(TypedInput, AFirstNicknameIsTypedAndItsHintGoesWhenTyping) {
  // Uses WindowGame directly and not Played, since a demo profile would take the game past the
  // first launch that is tested here.
  WindowGame w("nickname");
  ASSERT_TRUE(w.opened) << w.failure;
  auto& sh = *w.game->shell;
  w.front->painter.layout.enabled = true;
  // The warning stands before the form, so it has to be passed before the form can be looked for.
  sh.warning.ContinueButton();
  w.Frames(2);
  auto& auth = sh.auth;
  ASSERT_TRUE(auth.form.visible);
  const auto submit = w.Find(LayoutItem::Kind::Button, auth.submitButton.label);
  ASSERT_TRUE(submit);
  w.Click(*submit);  // no name yet: refused with a reason
  EXPECT_TRUE(auth.nicknameHint.visible);
  EXPECT_TRUE(auth.form.visible);
  // The form keeps its button inside it with the hint showing.
  for (const auto& f : w.front->painter.layout.Faults(ImGui::GetIO().DisplaySize)) ADD_FAILURE() << f;

  const auto field = w.Find(LayoutItem::Kind::Field, "nickname");
  ASSERT_TRUE(field);
  w.Click(*field);
  w.Type("Mira Vale");
  EXPECT_EQ(auth.nicknameField.Value(), "Mira Vale");
  EXPECT_FALSE(auth.nicknameHint.visible) << "the reason stays after a name is typed";
  // This joins the name already typed, making 26 characters in all. They take one byte each, so
  // cutting by bytes with substr gives the same result as cutting by characters.
  w.Type("-and-more-letters");  // past the limit: whole characters are kept up to it
  EXPECT_EQ(auth.nicknameField.Value(), std::string("Mira Vale-and-more-letters").substr(0, auth.kNicknameLimit));
  // Looked up again and not taken from submit above: the hint has come and gone since then, and
  // the button may have moved with it.
  w.Click(*w.Find(LayoutItem::Kind::Button, auth.submitButton.label));
  EXPECT_FALSE(auth.form.visible);
  EXPECT_EQ(w.game->playerData.nickname, std::string("Mira Vale-and-more-letters").substr(0, auth.kNicknameLimit));
}

TEST(TypedInput, ANameTagTypedIsTheItemsName) {
  Played p("nametag");
  ASSERT_TRUE(p.w.opened) << p.w.failure;
  p.EnterInventory();
  const auto weapon = p.Weapon();
  ASSERT_TRUE(weapon);
  // Counts the Utility items afresh at each call, so the count from before the renaming can be
  // compared with the one after it.
  const auto tags = [&] {
    return std::count_if(p.g().playerData.items.begin(), p.g().playerData.items.end(), [&](const auto& i) {
      return p.g().items.GetItemType(*i) == ItemType::Utility;
    });
  };
  const auto tagsBefore = tags();
  auto& actions = *p.g().itemActions;
  actions.OpenActionsMenu(weapon, inventory::ActionType::Renaming);
  p.w.Frames(2);
  ASSERT_TRUE(p.TypeInto("rename", "Night Owl 7"));
  EXPECT_EQ(actions.RenameInput.Value(), "Night Owl 7");
  ASSERT_TRUE(p.Click(LayoutItem::Kind::Button, actions.renameButton.label));
  // Weapon() passes over items that already carry a name tag, so a tag found here comes from this
  // renaming.
  const auto* tag = weapon->FindStat(StatOptions::Nametag);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->statCapacity, "Night Owl 7");
  EXPECT_EQ(tags(), tagsBefore - 1) << "the name tag is used up";
}

TEST(TypedInput, TheMarketsSearchFiltersByWhatIsTyped) {
  Played p("search");
  ASSERT_TRUE(p.w.opened) << p.w.failure;
  // A few kinds on sale, listed by a simulated player (left alone, the bots buy up what they list).
  const std::string seller = p.g().players.BotProfiles().front()->nickname;
  std::vector<int32_t> listed;
  for (const auto& item : p.g().playerData.items) {
    // Stops at three different ids. Repeated ids are passed over, and an id counts only once
    // SellItem has accepted it, so a refused item just leads on to the next.
    if (listed.size() == 3) break;
    if (std::find(listed.begin(), listed.end(), item->id) != listed.end()) continue;
    // Sells a newly made item of the same id, not the player's own copy.
    if (p.g().marketplace.SellItem(core::MakeItem(item->id), 5.0f, seller)) listed.push_back(item->id);
  }
  p.g().shell->mainMenu.EnterToMenu("MarketPanel");
  p.w.Frames(2);
  auto& m = *p.g().marketplaceScreen;
  // Taken before anything is typed, as the measure for the filtered count; with a single group
  // there would be nothing to narrow down.
  const size_t all = m.FilteredGroups().size();
  ASSERT_GT(all, 1u);
  // The name of the last kind's item, up to its finish: at least that kind is found.
  const auto& last = *m.FilteredGroups().back().itemListing.front().sellingItem;
  const std::string full = p.g().items.GetItemName(last, false, true, false);
  // A name such as "Alpha | Beta" gives "Alpha". Without the separator find returns npos, and
  // substr then keeps the whole name.
  const std::string typed = full.substr(0, full.find(" |"));
  ASSERT_TRUE(p.TypeInto("search", typed));
  EXPECT_EQ(m.nameSort.Value(), typed);
  ASSERT_FALSE(m.lotsContent.Empty());
  // This needs at least one listed kind whose name lacks the typed text, so the profile's first
  // three kinds must not all share it.
  EXPECT_LT(m.FilteredGroups().size(), all);
  for (const auto& g : m.FilteredGroups())
    EXPECT_NE(p.g().items.GetItemName(*g.itemListing.front().sellingItem, false, true, false).find(typed),
              std::string::npos);
}

TEST(TypedInput, EscapeLeavesSettingsUnsavedAndClosesTheInspectionAndDialogs) {
  Played p("escape");
  ASSERT_TRUE(p.w.opened) << p.w.failure;
  auto& auth = p.g().shell->auth;
  const std::string nick = p.g().playerData.nickname;
  const int avatar = p.g().playerData.avatarID;

  ASSERT_TRUE(p.Click(LayoutItem::Kind::Button, "Settings"));
  ASSERT_TRUE(auth.form.visible);
  ASSERT_TRUE(p.TypeInto("nickname", "xyz"));
  EXPECT_EQ(auth.nicknameField.Value(), nick + "xyz");
  // The name, avatar and volume are all changed without submitting, so that leaving the form has
  // three things to undo.
  auth.SelectAvatar(avatar + 1);
  const float volume = p.g().shell->audio.Volume();
  // Picks the far side of the current volume, so the value always changes: 0.7 goes to 0.1, and
  // 0.3 goes to 0.9.
  auth.volumeSlider.SetValue(volume > 0.5f ? 0.1f : 0.9f);  // heard at once while the form is up
  EXPECT_NE(p.g().shell->audio.Volume(), volume);
  p.w.Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(auth.form.visible) << "the first Escape only lets go of the field being typed in";
  // With no field holding the keyboard any more, this Escape reaches the form itself.
  p.w.Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(auth.form.visible);
  EXPECT_EQ(p.g().playerData.nickname, nick);
  EXPECT_EQ(p.g().playerData.avatarID, avatar);
  EXPECT_EQ(p.g().shell->audio.Volume(), volume) << "the volume goes back";

  ASSERT_TRUE(p.Click(LayoutItem::Kind::Button, "Settings"));
  ASSERT_TRUE(auth.form.visible);
  EXPECT_EQ(auth.nicknameField.Value(), nick) << "the unsaved name is gone";
  // The cancel button is the other way out and must leave the name just as Escape did.
  ASSERT_TRUE(p.Click(LayoutItem::Kind::Button, auth.cancelButton.label));
  EXPECT_FALSE(auth.form.visible);
  EXPECT_EQ(p.g().playerData.nickname, nick);

  p.EnterInventory();
  const auto weapon = p.Weapon();
  ASSERT_TRUE(weapon);
  p.g().shell->inspection.InspectItem(weapon, false);
  p.w.Frames(2);
  p.w.Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(p.g().shell->inspection.screen.visible);

  p.g().itemActions->OpenActionsMenu(weapon, inventory::ActionType::Selling);
  p.w.Frames(2);
  // No field has been clicked since the dialog opened, so one Escape is enough here, where the
  // settings form needed two.
  p.w.Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(p.g().itemActions->panel.visible);
}

TEST(TypedInput, TheMarketsBalanceFollowsABotBuyingThePlayersLot) {
  Played p("balance");
  ASSERT_TRUE(p.w.opened) << p.w.failure;
  p.EnterInventory();
  const auto weapon = p.Weapon();
  ASSERT_TRUE(weapon);
  auto& actions = *p.g().itemActions;
  actions.OpenActionsMenu(weapon, inventory::ActionType::Selling);
  p.w.Frames(2);
  ASSERT_TRUE(p.TypeInto("price", "3,25"));
  ASSERT_TRUE(p.Click(LayoutItem::Kind::Button, actions.sellButton.label));
  actions.CloseMenu();
  p.g().shell->mainMenu.EnterToMenu("MarketPanel");
  p.w.Frames(2);

  // Read after listing and before the sale, so the rise checked below can only come from what
  // happens in between.
  const float before = p.g().playerData.dollars;
  const core::ItemLot* lot = p.g().marketplace.MarketItems.FindByItem(weapon.get());
  ASSERT_NE(lot, nullptr);
  const std::string bot = p.g().players.Bots().front()->Nickname();
  // Buys straight through the marketplace, past the screen, which has to pick up the new balance
  // by itself. lot is not used after this, since a sale may take it off the market.
  ASSERT_TRUE(p.g().marketplace.BuyItem(*lot, bot));  // while the screen is open
  p.w.Frames(2);
  ASSERT_GT(p.g().playerData.dollars, before);
  // Built from the balance as it is now, with two decimals: 103.25 would read "Wallet balance
  // $103.25".
  const std::string shown = platform::Format("Wallet balance ${0:0.00}", p.g().playerData.dollars);
  bool found = false;
  for (const auto& i : p.w.front->painter.layout.Items()) {
    // rfind with position 0 can match only at the start, so this is a prefix test. Every text that
    // passes is compared, so a second, stale balance would fail too.
    if (i.kind == LayoutItem::Kind::Text && i.label.rfind("Wallet balance", 0) == 0) {
      EXPECT_EQ(i.label, shown);
      found = true;
    }
  }
  EXPECT_TRUE(found) << "no balance drawn";
}

TEST(TypedInput, TheUpgradersMultiplierReadsEitherSeparator) {
  Played p("multiplier");
  ASSERT_TRUE(p.w.opened) << p.w.failure;
  // The upgrader lies two menus deep: the casino panel is entered first, then the game inside it.
  p.g().shell->mainMenu.EnterToMenu("CasinoPanel");
  p.g().shell->casinoMenu.EnterTheMenu("UpgraderPanel");
  p.w.Frames(2);
  auto& u = *p.g().upgraderGame;
  const auto weapon = p.Weapon();
  ASSERT_TRUE(weapon);
  // A weapon is chosen and drawn before the multiplier is touched, so the field is used as it
  // would be in play.
  u.SelectToUpgrade(weapon);
  p.w.Frames(2);
  struct Row {
    const char* typed;
    float multiplier;
  };
  const Row rows[] = {
      {"2,5", 2.5f},
      {"2.5", 2.5f},
      {"3,75", 3.75f},
      {"40", u.kMaxMultiplier},  // past the top: held at it
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    u.multiplierSlider.SetValue(6);  // away from every value typed, so a read that fails shows
    p.w.Frames(2);
    ASSERT_FLOAT_EQ(u.Multiplier(), 6);
    ASSERT_TRUE(p.Click(LayoutItem::Kind::Field, "multtext")) << "the multiplier field was not drawn";
    // End puts the caret behind the last character, wherever the click placed it, so that the
    // backspaces can reach all of the text.
    p.w.Key(SDLK_END, SDL_SCANCODE_END);
    // The length is taken once, before the loop, because the value shrinks with each backspace.
    const size_t shown = u.multiplierField.Value().size();
    for (size_t i = 0; i < shown; ++i) p.w.Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    // The field must be empty here, or the typed digits would join the old ones and a different
    // number would be read.
    EXPECT_EQ(u.multiplierField.Value(), "");
    p.w.Type(row.typed);
    // Return finishes the entry; the multiplier and the slider are read only after it.
    p.w.Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_FLOAT_EQ(u.Multiplier(), row.multiplier);
    EXPECT_FLOAT_EQ(u.multiplierSlider.Value(), row.multiplier) << "the slider follows the field";
  }
}

}  // namespace
