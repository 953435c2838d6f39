// The developer panel as its makers reach it: Ctrl+Shift+D in the window, a click on an action,
// the question before the inventory is emptied, F12 for a screenshot and Escape to close.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "WindowHarness.h"

namespace {

using app::LayoutItem;

// A key pressed with modifiers held, as SDL reports it: the backend reads the held modifiers
// from SDL's own state.
void Chord(testing_window::WindowGame& w, SDL_Keycode key, SDL_Scancode code, Uint16 mods) {
  SDL_SetModState(static_cast<SDL_Keymod>(mods));
  w.Key(key, code);
  SDL_SetModState(KMOD_NONE);
}

TEST(DeveloperToolsWindow, TheKeysOpenThePanelWhereAClickedActionAsksFirst) {
  testing_window::WindowGame w("devtools");
  ASSERT_TRUE(w.opened) << w.failure;
  app::MakeDemoProfile(*w.game);
  w.front->painter.layout.enabled = true;
  w.Frames(2);
  auto& dev = *w.game->developerTools;
  auto& items = w.game->playerData.items;
  ASSERT_FALSE(items.empty());

  // Other combinations of the letter leave it shut.
  Chord(w, SDLK_d, SDL_SCANCODE_D, KMOD_LCTRL);
  Chord(w, SDLK_d, SDL_SCANCODE_D, KMOD_LSHIFT);
  EXPECT_FALSE(dev.panel.visible);
  EXPECT_FALSE(w.Find(LayoutItem::Kind::Button, "GenerateCaseDrop"));
  Chord(w, SDLK_d, SDL_SCANCODE_D, KMOD_LCTRL | KMOD_LSHIFT);
  ASSERT_TRUE(dev.panel.visible);
  w.Frames(1);

  const auto before = items;
  const auto action = w.Find(LayoutItem::Kind::Button, "GenerateCaseDrop");
  ASSERT_TRUE(action) << "the action is not drawn";
  w.Click(*action);
  ASSERT_TRUE(dev.confirmPanel.visible) << "emptied without asking";
  EXPECT_EQ(items, before);
  const auto cancel = w.Find(LayoutItem::Kind::Button, "Cancel");
  ASSERT_TRUE(cancel);
  w.Click(*cancel);
  EXPECT_FALSE(dev.confirmPanel.visible);
  EXPECT_EQ(items, before) << "cancelling lost items";

  w.Click(*action);
  const auto yes = w.Find(LayoutItem::Kind::Button, "Empty and Add");
  ASSERT_TRUE(yes);
  w.Click(*yes);
  ASSERT_EQ(items.size(), 1u);  // count starts at 1
  EXPECT_EQ(std::find(before.begin(), before.end(), items[0]), before.end());
  EXPECT_TRUE(items[0]->HasStat(core::StatOptions::isNew));

  // F12 writes the first free number in the data directory, the panel left out of the frame.
  const auto shot = w.options.dataDir / "screenshot-0001.png";
  w.Key(SDLK_F12, SDL_SCANCODE_F12);
  w.Frames(2);
  EXPECT_TRUE(std::filesystem::is_regular_file(shot)) << dev.statusText.text;
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
  EXPECT_EQ(dev.NextScreenshotPath().filename(), "screenshot-0002.png");
  EXPECT_TRUE(dev.panel.visible);

  // Escape closes the panel alone; the services under it stay open until the next one.
  auto& services = w.game->shell->mainMenu.servicesMenu;
  w.game->shell->mainMenu.EnterServicesMenu();
  w.Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(dev.panel.visible);
  EXPECT_TRUE(services.visible);
  w.Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(services.visible);
}

}  // namespace
