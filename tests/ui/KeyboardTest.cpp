// The game played from the keyboard: SDL's key events pushed into the window reach the views as a
// player's would. Tab steps through the buttons, Enter presses the focused one, the arrows move the
// focus by place, Escape goes back one level, and typing into a field stays in the field.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "app/LoopViews.h"

namespace {

using app::LayoutItem;
using testing_window::WindowGame;

// A game past the first launch, on its home panel, its frames drawn and recorded.
struct Keyboard {
  explicit Keyboard(const std::string& name) : w(name) {
    if (!w.opened) return;
    app::MakeLoopDemoProfile(*w.game);
    w.front->painter.layout.enabled = true;
    w.Frames(2);
  }
  game::Game& g() { return *w.game; }
  shell::MainMenuBehaviour& menu() { return g().shell->mainMenu; }

  void Tab(int times = 1) {
    for (int i = 0; i < times; ++i) w.Key(SDLK_TAB, SDL_SCANCODE_TAB);
  }
  void ShiftTab() { w.Key(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT); }
  void Enter() { w.Key(SDLK_RETURN, SDL_SCANCODE_RETURN); }
  void Escape() { w.Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); }

  // The widget with the keyboard's focus in the last frame.
  std::optional<LayoutItem> Focused() const {
    for (const auto& i : w.front->painter.layout.Items())
      if (i.focused) return i;
    return std::nullopt;
  }
  std::string FocusedLabel() const {
    const auto f = Focused();
    return f ? f->label : "(nothing)";
  }
  // The buttons of the last frame in one window, in the order they were drawn.
  std::vector<LayoutItem> Buttons(const std::string& layer) const {
    std::vector<LayoutItem> out;
    for (const auto& i : w.front->painter.layout.Items())
      if (i.kind == LayoutItem::Kind::Button && i.layer == layer) out.push_back(i);
    return out;
  }
  // Tabs until the focus is on the widget of this label; false when a whole round never reaches it.
  bool TabTo(const std::string& label) {
    for (size_t i = 0; i <= w.front->painter.layout.Items().size(); ++i) {
      if (FocusedLabel() == label) return true;
      Tab();
    }
    return false;
  }
  bool Click(LayoutItem::Kind kind, const std::string& label) { return w.ClickOn(kind, label); }
  core::ItemPtr Weapon() {
    for (const auto& item : g().playerData.items)
      if (g().items.GetItemType(*item) == core::ItemType::Weapon) return item;
    return nullptr;
  }
  WindowGame w;
};

bool Same(const LayoutItem& a, const LayoutItem& b) {
  return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
}

TEST(Keyboard, TabToAButtonAndEnterPressesIt) {
  const struct {
    const char* button;
    std::function<bool(Keyboard&)> opened;
  } rows[] = {
      {"Inventory", [](Keyboard& k) { return k.menu().menus.IsShown("InventoryPanel"); }},
      {"Market", [](Keyboard& k) { return k.menu().menus.IsShown("MarketPanel"); }},
      {"Services", [](Keyboard& k) { return k.menu().servicesMenu.visible; }},
      {"Settings", [](Keyboard& k) { return k.g().shell->auth.form.visible; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.button);
    Keyboard k(std::string("enter-") + row.button);
    ASSERT_TRUE(k.w.opened) << k.w.failure;
    ASSERT_TRUE(k.TabTo(row.button)) << "Tab never reached it";
    EXPECT_FALSE(row.opened(k)) << "reaching a button must not press it";
    k.Enter();
    EXPECT_TRUE(row.opened(k)) << "Enter did not press " << row.button;
  }
}

TEST(Keyboard, TabVisitsTheButtonsInTheOrderDrawnAndShiftTabStepsBack) {
  Keyboard k("order");
  ASSERT_TRUE(k.w.opened) << k.w.failure;
  const auto buttons = k.Buttons("##main");
  ASSERT_GE(buttons.size(), 3u);
  for (size_t i = 0; i < buttons.size(); ++i) {
    k.Tab();
    const auto f = k.Focused();
    ASSERT_TRUE(f) << "nothing focused after " << i + 1 << " Tabs";
    EXPECT_TRUE(Same(*f, buttons[i])) << "Tab " << i + 1 << " went to " << f->label << ", not " << buttons[i].label;
  }
  k.Tab();  // past the last: round to the first
  ASSERT_TRUE(k.Focused());
  EXPECT_TRUE(Same(*k.Focused(), buttons.front())) << k.FocusedLabel();
  k.ShiftTab();  // and back across the end
  ASSERT_TRUE(k.Focused());
  EXPECT_TRUE(Same(*k.Focused(), buttons.back())) << k.FocusedLabel();
  k.ShiftTab();
  ASSERT_TRUE(k.Focused());
  EXPECT_TRUE(Same(*k.Focused(), buttons[buttons.size() - 2])) << k.FocusedLabel();
}

TEST(Keyboard, ArrowsMoveTheFocusToTheNeighbourOnThatSide) {
  Keyboard k("arrows");
  ASSERT_TRUE(k.w.opened) << k.w.failure;
  ASSERT_TRUE(k.TabTo("Inventory"));
  const auto start = *k.Focused();
  // The menu's tabs stand in one row: Right is the next one, Left comes back.
  k.w.Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  ASSERT_TRUE(k.Focused());
  const auto right = *k.Focused();
  EXPECT_GT(right.min.x, start.max.x - 1) << right.label;
  EXPECT_LT(std::abs(right.min.y - start.min.y), 1.0f) << "left the row for " << right.label;
  k.w.Key(SDLK_LEFT, SDL_SCANCODE_LEFT);
  ASSERT_TRUE(k.Focused());
  EXPECT_TRUE(Same(*k.Focused(), start)) << k.FocusedLabel();
  k.w.Key(SDLK_LEFT, SDL_SCANCODE_LEFT);
  ASSERT_TRUE(k.Focused());
  EXPECT_LT(k.Focused()->max.x, start.min.x + 1) << k.FocusedLabel();
  EXPECT_FALSE(k.menu().menus.IsShown("InventoryPanel")) << "moving the focus pressed a button";
}

TEST(Keyboard, EscapeGoesBackOneLevel) {
  Keyboard k("escape");
  ASSERT_TRUE(k.w.opened) << k.w.failure;
  auto& g = k.g();
  auto& menu = k.menu();
  const auto weapon = k.Weapon();
  ASSERT_TRUE(weapon);
  // Home, then two panels, the services over the second and an inspection over them.
  menu.EnterToMenu("InventoryPanel");
  k.w.Frames(2);
  menu.EnterToMenu("MarketPanel");
  k.w.Frames(2);
  menu.EnterServicesMenu();
  k.w.Frames(2);
  g.shell->inspection.InspectItem(weapon, false);
  k.w.Frames(2);
  struct State {
    bool inspection;
    bool services;
    const char* panel;
  };
  auto now = [&] {
    return State{g.shell->inspection.screen.visible, menu.servicesMenu.visible, ""};
  };
  const State afterEach[] = {
      {true, true, "MarketPanel"},    // as set up
      {false, true, "MarketPanel"},   // the inspection closes first
      {false, false, "MarketPanel"},  // then what it covered
      {false, false, "InventoryPanel"},
      {false, false, "HomePanel"},
      {false, false, "HomePanel"},  // home is the first level: nothing further back
  };
  for (size_t i = 0; i < std::size(afterEach); ++i) {
    SCOPED_TRACE(testing::Message() << "after " << i << " Escapes");
    if (i > 0) k.Escape();
    const auto& want = afterEach[i];
    EXPECT_EQ(now().inspection, want.inspection);
    EXPECT_EQ(now().services, want.services);
    EXPECT_EQ(menu.menus.Current(), want.panel);
  }
  EXPECT_FALSE(g.shell->auth.form.visible) << "Escape opened something";
}

TEST(Keyboard, EscapeClosesTheDialogOnTopAndLeavesItsPanel) {
  const struct {
    const char* dialog;
    const char* panel;
    std::function<void(Keyboard&)> open;
    std::function<bool(Keyboard&)> shown;
  } rows[] = {
      {"the stake panel", "CasinoPanel", [](Keyboard& k) { k.g().itemsInteraction->OpenInteraction("CrashBetting:3"); },
       [](Keyboard& k) { return k.g().itemsInteraction->Shown(); }},
      {"the item actions", "InventoryPanel",
       [](Keyboard& k) { k.g().itemActions->OpenActionsMenu(k.Weapon(), inventory::ActionType::Selling); },
       [](Keyboard& k) { return k.g().itemActions->panel.visible; }},
      {"the item options", "InventoryPanel", [](Keyboard& k) { k.g().itemOptions->Open(k.Weapon(), {400, 300}); },
       [](Keyboard& k) { return k.g().itemOptions->menu.visible; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dialog);
    Keyboard k(std::string("dialog-") + row.panel);
    ASSERT_TRUE(k.w.opened) << k.w.failure;
    k.menu().EnterToMenu(row.panel);
    k.w.Frames(2);
    row.open(k);
    k.w.Frames(2);
    ASSERT_TRUE(row.shown(k));
    k.Escape();
    EXPECT_FALSE(row.shown(k));
    EXPECT_EQ(k.menu().menus.Current(), row.panel) << "Escape went past the dialog";
  }
}

TEST(Keyboard, TypingInAFieldNeitherMovesTheFocusNorPressesAButton) {
  Keyboard k("typing");
  ASSERT_TRUE(k.w.opened) << k.w.failure;
  auto& auth = k.g().shell->auth;
  const std::string nick = k.g().playerData.nickname;
  ASSERT_TRUE(k.Click(LayoutItem::Kind::Button, "Settings"));
  ASSERT_TRUE(auth.form.visible);
  ASSERT_TRUE(k.TabTo(auth.cancelButton.label));  // the focus on a button, then the caret in the field
  ASSERT_TRUE(k.Click(LayoutItem::Kind::Field, "nickname"));
  k.w.Type(" a");  // a space would press a focused button
  for (const auto& [key, code] : {std::pair{SDLK_UP, SDL_SCANCODE_UP}, std::pair{SDLK_DOWN, SDL_SCANCODE_DOWN}})
    k.w.Key(key, code);
  k.w.Type("b");
  EXPECT_EQ(auth.nicknameField.Value(), nick + " ab") << "the arrows took the caret out of the field";
  EXPECT_TRUE(auth.form.visible) << "typing pressed Cancel";
  EXPECT_TRUE(ImGui::GetIO().WantTextInput) << "the field lost the keyboard";
  k.Enter();  // ends the typing; presses nothing
  EXPECT_TRUE(auth.form.visible) << "Enter in the field pressed a button";
  EXPECT_EQ(k.g().playerData.nickname, nick) << "Enter in the field saved the form";
  EXPECT_EQ(auth.nicknameField.Value(), nick + " ab");
  // Out of the field, the keys are the focus's again: Tab on to a button, Enter presses it.
  ASSERT_TRUE(k.TabTo(auth.submitButton.label));
  k.Enter();
  EXPECT_FALSE(auth.form.visible);
  EXPECT_EQ(k.g().playerData.nickname, nick + " ab");
}

TEST(Keyboard, TheFocusedWidgetIsMarkedOnScreen) {
  Keyboard k("mark");
  ASSERT_TRUE(k.w.opened) << k.w.failure;
  ASSERT_TRUE(k.Click(LayoutItem::Kind::Button, "Settings"));
  ASSERT_TRUE(k.g().shell->auth.form.visible);
  // A button ImGui draws and an avatar tile drawn by the view over an invisible button.
  const std::string avatar = "avatar " + k.g().shell->auth.avatarList[0].tile.name;
  auto gold = [](uint32_t px) {
    const int r = px & 0xFF, g = (px >> 8) & 0xFF, b = (px >> 16) & 0xFF;
    return r > 200 && g > 160 && b < 150;
  };
  // Whether the widget drawn in the next frame shows the mark, just inside its edge midway along
  // its top and along its left side.
  auto marked = [&](const std::string& label) {
    k.w.window.CaptureNextFrame();
    k.w.Frames(1);
    std::optional<LayoutItem> item;
    for (const auto& i : k.w.front->painter.layout.Items())
      if (i.label == label) item = i;
    if (!item) {
      ADD_FAILURE() << label << " was not drawn";
      return std::pair{false, false};
    }
    const ImVec2 top{(item->min.x + item->max.x) / 2, item->min.y + 1};
    const ImVec2 left{item->min.x + 1, (item->min.y + item->max.y) / 2};
    return std::pair{gold(k.w.window.CapturedPixel(top)), gold(k.w.window.CapturedPixel(left))};
  };
  for (const std::string& label : {k.g().shell->auth.submitButton.label, avatar}) {
    SCOPED_TRACE(label);
    EXPECT_EQ(marked(label), std::pair(false, false)) << "marked before the focus came";
    ASSERT_TRUE(k.TabTo(label));
    EXPECT_EQ(marked(label), std::pair(true, true));
    k.Tab();
    EXPECT_EQ(marked(label), std::pair(false, false)) << "the mark stays after the focus left";
  }
}

}  // namespace
