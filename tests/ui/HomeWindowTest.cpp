// The first launch, the home tab and the settings as a player meets them in the window: the
// warning, the profile form, Settings, and a restart that brings every choice back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "WindowHarness.h"
#include "app/EconomyView.h"
#include "app/WindowLoop.h"
#include "platform/Format.h"

namespace {

namespace fs = std::filesystem;
using app::LayoutItem;
using testing_window::WindowGame;

struct DataDir {
  fs::path path = testing_window::FreshDataDir("home");
  ~DataDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};


// The game's first frame, as the window loop runs it.
void FirstFrame(WindowGame& w) {
  w.game->Frame();
  w.front->painter.layout.enabled = true;
  w.Frames(2);
}

// Ctrl+Q in the window, as the loop handles it, then the loop's quit.
void QuitWithCtrlQ(WindowGame& w) {
  app::WindowLoop loop(*w.game, *w.front);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_q;
  e.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&e);
  for (int i = 0; i < 10 && loop.Step(); ++i) {
  }
  loop.Finish();
}

// A first launch made with the mouse and the keyboard, Settings changed, Ctrl+Q, and two restarts:
// the name, the avatar and the volume come back each time, and the form and warning stay shut.
TEST(HomeWindow, TheFirstLaunchAndSettingsOutliveRestarts) {
  DataDir dir;
  float volume = 0;
  {
    WindowGame w("first", 1280, 800, dir.path);
    ASSERT_TRUE(w.opened) << w.failure;
    FirstFrame(w);
    auto& sh = *w.game->shell;
    ASSERT_TRUE(sh.warning.panel.visible);
    ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Button, sh.warning.continueButton.label));
    EXPECT_FALSE(sh.warning.panel.visible);
    ASSERT_TRUE(sh.auth.form.visible);
    ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Field, "nickname"));
    w.Type("Quill");
    ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Tile, "avatar 5"));
    ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Button, sh.auth.submitButton.label));
    EXPECT_FALSE(sh.auth.form.visible);
    EXPECT_EQ(w.game->playerData.nickname, "Quill");
    EXPECT_EQ(w.game->playerData.avatarID, 5);
    EXPECT_EQ(sh.playerPanel.Name.text, "Quill");
    EXPECT_EQ(sh.playerPanel.Avatar.sprite.name, "5");

    ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Button, "Settings"));
    ASSERT_TRUE(sh.auth.form.visible);
    EXPECT_EQ(sh.auth.selectedAvatar, 5);
    ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Tile, "avatar 7"));
    // The slider pressed a fifth of the way along.
    std::optional<LayoutItem> slider;
    for (const auto& i : w.front->painter.layout.Items())
      if (i.kind == LayoutItem::Kind::Field && i.label == "volume") slider = i;
    ASSERT_TRUE(slider);
    w.Click({slider->min.x + (slider->max.x - slider->min.x) * 0.2f, (slider->min.y + slider->max.y) / 2});
    volume = w.game->gameState.soundVolume;
    EXPECT_NEAR(volume, 0.2f, 0.03f);
    ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Button, "Save"));
    EXPECT_FALSE(sh.auth.form.visible);
    EXPECT_EQ(w.game->playerData.avatarID, 7);
    EXPECT_EQ(sh.playerPanel.Avatar.sprite.name, "7");
    QuitWithCtrlQ(w);
  }
  {
    {
      WindowGame again("again", 1280, 800, dir.path);
      ASSERT_TRUE(again.opened) << again.failure;
      FirstFrame(again);
      auto& sh2 = *again.game->shell;
      EXPECT_FALSE(sh2.warning.panel.visible);
      EXPECT_FALSE(sh2.auth.form.visible);
      EXPECT_EQ(again.game->playerData.nickname, "Quill");
      EXPECT_EQ(again.game->playerData.avatarID, 7);
      EXPECT_FLOAT_EQ(again.game->gameState.soundVolume, volume);
      EXPECT_EQ(sh2.playerPanel.Avatar.sprite.name, "7");
      ASSERT_TRUE(again.ClickOnTop(LayoutItem::Kind::Button, "Settings"));
      EXPECT_EQ(sh2.auth.selectedAvatar, 7);
      EXPECT_FLOAT_EQ(sh2.auth.volumeSlider.Value(), volume);
      ASSERT_TRUE(again.ClickOnTop(LayoutItem::Kind::Field, "nickname"));
      for (int i = 0; i < 5; ++i) again.Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
      again.Type("Quill Two");
      ASSERT_TRUE(again.ClickOnTop(LayoutItem::Kind::Button, "Save"));
      EXPECT_EQ(again.game->playerData.nickname, "Quill Two");
      QuitWithCtrlQ(again);
    }
  }
  WindowGame third("third", 1280, 800, dir.path);
  ASSERT_TRUE(third.opened) << third.failure;
  FirstFrame(third);
  EXPECT_EQ(third.game->playerData.nickname, "Quill Two");
  EXPECT_FALSE(third.game->shell->auth.form.visible);
  EXPECT_FALSE(third.game->shell->warning.panel.visible);
  EXPECT_EQ(third.game->players.Find("Quill"), nullptr) << "the old name left the registry";
  const auto* me = third.game->players.Find("Quill Two");
  ASSERT_NE(me, nullptr);
  EXPECT_TRUE(me->isPlayer);
}

// Settings chosen in the services list is a form over them: left with Cancel, Save or Escape, the
// services show the pane the player had open, not an empty "Settings" pane.
TEST(HomeWindow, SettingsFromTheServicesListLeavesTheirPaneAsItWas) {
  WindowGame w("services-settings");
  ASSERT_TRUE(w.opened) << w.failure;
  app::MakeDemoProfile(*w.game);
  FirstFrame(w);
  auto& sh = *w.game->shell;
  ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Button, "Services"));
  ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Button, "Economy"));
  ASSERT_EQ(sh.services.menus.Current(), "EconomyPanel");
  const struct {
    const char* leave;  // a button's label, or empty for Escape
  } cases[] = {{"Cancel"}, {"Save"}, {""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.leave ? c.leave : "Escape");
    ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Button, "Settings"));
    ASSERT_TRUE(sh.auth.form.visible);
    if (*c.leave) {
      ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Button, c.leave));
    } else {
      w.Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    }
    w.Frames(2);
    EXPECT_FALSE(sh.auth.form.visible);
    EXPECT_TRUE(sh.mainMenu.servicesMenu.visible);
    EXPECT_EQ(sh.services.menus.Current(), "EconomyPanel");
  }
}

// The longest nickname of wide letters, at the top level with the service medal's button showing:
// in the top bar and on the player panel it ends before the buttons beside it.
TEST(HomeWindow, ALongNicknameStaysClearOfTheButtonsBesideIt) {
  WindowGame w("long-name");
  ASSERT_TRUE(w.opened) << w.failure;
  auto& g = *w.game;
  app::MakeDemoProfile(g);
  g.playerData.nickname = std::string(shell::AuthBehaviour::kNicknameLimit, 'W');
  g.playerData.rank = {100, shell::PlayerPanelBehaviour::kTopLevel};
  g.shell->playerPanel.UpdateInfo();
  FirstFrame(w);
  ASSERT_TRUE(g.shell->playerPanel.GetServiceButton.visible);
  const auto& items = w.front->painter.layout.Items();
  int names = 0;
  for (const auto& text : items) {
    if (text.kind != LayoutItem::Kind::Text || text.label != g.playerData.nickname) continue;
    ++names;
    for (const auto& b : items) {
      if (b.kind != LayoutItem::Kind::Button) continue;
      const bool overlaps = text.inkMin.x < b.max.x && b.min.x < text.inkMax.x && text.inkMin.y < b.max.y &&
                            b.min.y < text.inkMax.y;
      EXPECT_FALSE(overlaps) << "the name at y " << text.min.y << " runs under \"" << b.label << "\"";
    }
  }
  EXPECT_EQ(names, 2) << "the top bar and the player panel";
  for (const auto& f : w.front->painter.layout.Faults(ImGui::GetIO().DisplaySize)) ADD_FAILURE() << f;
}

// A burst of pop-ups, one of them a sale of the catalog's longest name: each body stays inside its
// card, and no card is drawn cut off by the window's foot.
TEST(HomeWindow, NotificationsStayInsideTheirCardsAndTheWindow) {
  WindowGame w("notifications");
  ASSERT_TRUE(w.opened) << w.failure;
  auto& g = *w.game;
  app::MakeDemoProfile(g);
  FirstFrame(w);
  std::string longest;
  for (const auto& e : g.ctx.database.dbItems) {
    const std::string n = g.items.GetItemName(*core::MakeItem(e.id), false, true, false);
    if (n.size() > longest.size()) longest = n;
  }
  const std::string sold = "You sold " + longest + " for $1234.56";
  g.ctx.events.onNotificationCall(core::IconType::Coins, "Marketplace:" + sold);
  for (int i = 1; i < 12; ++i)
    g.ctx.events.onNotificationCall(core::IconType::Coins, "Marketplace:Sale number " + std::to_string(i));
  g.Advance(1.2);  // slid in
  w.Frames(2);
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  std::vector<std::string> shown;
  for (const auto& i : w.front->painter.layout.Items()) {
    if (i.kind != LayoutItem::Kind::Text || (i.label != sold && i.label.rfind("Sale number", 0) != 0)) continue;
    shown.push_back(i.label);
    EXPECT_LE(i.max.y, size.y) << i.label << " is drawn past the window's foot";
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), sold);
  EXPECT_LT(shown.size(), 12u) << "twelve cards do not fit a window of this height";
  for (const auto& f : w.front->painter.layout.Faults(size))
    if (f.find("runs past its box") != std::string::npos) ADD_FAILURE() << f;
}

// The players inspector as the services open on it: the player its list names is shown, and a
// player's money and items as they are when the pane comes back into view, not as they were.
TEST(HomeWindow, ThePlayersInspectorShowsThePlayerItNamesAsTheyAreNow) {
  WindowGame w("inspector");
  ASSERT_TRUE(w.opened) << w.failure;
  auto& g = *w.game;
  app::MakeDemoProfile(g);
  FirstFrame(w);
  auto& insp = g.shell->playersInspector;
  ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Button, "Services"));
  ASSERT_TRUE(g.shell->services.menus.IsShown("PlayersInspectorPanel"));
  const auto* option = insp.playerList.Selected();
  ASSERT_NE(option, nullptr);
  const std::string name = option->text;
  auto& profile = g.players.ReturnProfile(name);
  auto expectShown = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(insp.PlayerName.text, name);
    EXPECT_EQ(insp.PlayerBalance.text, platform::Format("{0:0.00}$", profile.dollars));
    EXPECT_EQ(insp.ItemsContent.Count(), profile.items.size());
  };
  expectShown("opened");
  // The player's money and items change while the pane is away: behind another pane, then with
  // the services shut.
  const struct {
    const char* away;
    const char* back;
  } ways[] = {{"Economy", "Players"}, {"Close", "Services"}};
  for (const auto& way : ways) {
    ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Button, way.away));
    profile.dollars += 123.45f;
    if (profile.items.empty()) {
      profile.items.push_back(core::MakeItem(g.ctx.database.dbItems.front().id));
    } else {
      profile.items.pop_back();
    }
    w.Frames(2);
    ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Button, way.back));
    expectShown(way.back);
  }
}

// The economy's money card after samples of some hundred thousand dollars: the range under the
// chart names the sampled sums to the cent, as the latest value above it does.
TEST(HomeWindow, TheEconomysMoneyRangeNamesTheSampledSumsToTheCent) {
  WindowGame w("economy");
  ASSERT_TRUE(w.opened) << w.failure;
  auto& g = *w.game;
  app::MakeDemoProfile(g);
  FirstFrame(w);
  g.economy.SampleNow();
  g.playerData.dollars += 1234.57f;
  g.Advance(1);
  g.economy.SampleNow();
  ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Button, "Services"));
  ASSERT_TRUE(w.ClickOnTop(LayoutItem::Kind::Button, "Economy"));
  const auto& samples = g.economy.Samples();
  ASSERT_GE(samples.size(), 2u);
  double lo = samples.front().moneyHeld, hi = lo;
  for (const auto& s : samples) {
    lo = std::min(lo, s.moneyHeld);
    hi = std::max(hi, s.moneyHeld);
  }
  ASSERT_GT(lo, 100000) << "sums where a float loses the cents";
  ASSERT_NE(lo, hi);
  const std::string latest = app::views::GroupedMoney(samples.back().moneyHeld);
  const std::string range = app::views::GroupedMoney(lo) + " to " + app::views::GroupedMoney(hi);
  bool latestShown = false, rangeShown = false;
  std::string ranges;
  for (const auto& i : w.front->painter.layout.Items()) {
    if (i.kind != LayoutItem::Kind::Text) continue;
    latestShown = latestShown || i.label == latest;
    rangeShown = rangeShown || i.label == range;
    if (i.label.find(" to $") != std::string::npos) ranges += " \"" + i.label + "\"";
  }
  EXPECT_TRUE(latestShown) << latest;
  EXPECT_TRUE(rangeShown) << "wanted \"" << range << "\"; drawn:" << ranges;
}

}  // namespace
