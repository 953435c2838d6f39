// The UI scale as a player meets it: chosen in Settings with the mouse, the whole UI drawn larger
// at once, kept in preferences.json across a restart, held back by a window too small for it, put
// back when the settings are left unsaved; and a damaged settings file costs nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "WindowHarness.h"

namespace {

namespace fs = std::filesystem;
using app::LayoutItem;
using testing_window::WindowGame;

struct DataDir {
  fs::path path = testing_window::FreshDataDir("uiscale");
  ~DataDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::optional<LayoutItem> Item(const WindowGame& w, LayoutItem::Kind kind, const std::string& label) {
  for (const auto& i : w.front->painter.layout.Items())
    if (i.kind == kind && i.label == label) return i;
  return std::nullopt;
}

// The game's first frame, as the window loop runs it: the start's notices show, and quitting
// from here on saves.
void FirstFrame(WindowGame& w) {
  w.game->Frame();
  w.front->painter.layout.enabled = true;
  w.Frames(2);
}

void Start(WindowGame& w) {
  app::MakeDemoProfile(*w.game);
  FirstFrame(w);
}

ImVec2 UiSize() { return ImGui::GetIO().DisplaySize; }

TEST(UiScale, ChosenInSettingsItDrawsTheWholeUiLargerAndOutlivesARestart) {
  DataDir dir;
  {
    WindowGame w("choose", 1920, 1200, dir.path);
    ASSERT_TRUE(w.opened) << w.failure;
    Start(w);
    auto& setting = w.game->uiScaleSetting;
    EXPECT_FLOAT_EQ(w.window.UiScale(), 1) << "a display of no particular density";
    EXPECT_EQ(setting.caption.text, "UI scale: 100% (the display's)");
    ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Settings"));
    ASSERT_TRUE(w.game->shell->auth.form.visible);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, setting.larger.label));
    EXPECT_EQ(setting.caption.text, "UI scale: 150%");
    EXPECT_FLOAT_EQ(w.window.UiScale(), 1.5f);
    // The layout sees the window's pixels over the scale, and its fonts keep their sizes in it.
    EXPECT_FLOAT_EQ(UiSize().x, 1280);
    EXPECT_FLOAT_EQ(UiSize().y, 800);
    EXPECT_FLOAT_EQ(w.window.regular->FontSize, 17);
    EXPECT_FLOAT_EQ(w.window.large->FontSize, 30);
    // What is drawn lands one and a half times as far out: the form's Save button is where its
    // place in the layout says, scaled.
    const auto save = Item(w, LayoutItem::Kind::Button, w.game->shell->auth.submitButton.label);
    ASSERT_TRUE(save);
    w.window.CaptureNextFrame();
    w.Frames(1);
    const uint32_t px = w.window.CapturedPixel({save->min.x + 6, (save->min.y + save->max.y) / 2});
    const int r = px & 0xFF, b = (px >> 16) & 0xFF;
    EXPECT_GT(b, r + 40) << std::hex << px << ": not the button's blue";
    ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, w.game->shell->auth.submitButton.label));
    EXPECT_FALSE(w.game->shell->auth.form.visible);
    w.game->Quit();
  }
  {
    WindowGame w("restart", 1920, 1200, dir.path);
    ASSERT_TRUE(w.opened) << w.failure;
    FirstFrame(w);
    ASSERT_TRUE(w.game->preferences.uiScale);
    EXPECT_FLOAT_EQ(*w.game->preferences.uiScale, 1.5f);
    EXPECT_FLOAT_EQ(w.window.UiScale(), 1.5f);
    EXPECT_FLOAT_EQ(UiSize().x, 1280);
  }
  {
    // A window that holds the layout only at its own size: drawn at that, the choice kept.
    WindowGame w("small", 1280, 800, dir.path);
    ASSERT_TRUE(w.opened) << w.failure;
    FirstFrame(w);
    EXPECT_FLOAT_EQ(w.window.UiScale(), 1);
    EXPECT_FLOAT_EQ(UiSize().x, 1280);
    EXPECT_EQ(w.game->uiScaleSetting.caption.text, "UI scale: 150%, 100% until the window is larger");
    ASSERT_TRUE(w.game->preferences.uiScale);
    EXPECT_FLOAT_EQ(*w.game->preferences.uiScale, 1.5f);
  }
}

TEST(UiScale, LeavingTheSettingsUnsavedPutsTheScaleBack) {
  const struct {
    const char* how;
    std::function<void(WindowGame&)> leave;
  } rows[] = {
      {"Cancel", [](WindowGame& w) { w.ClickOn(LayoutItem::Kind::Button, w.game->shell->auth.cancelButton.label); }},
      {"Escape", [](WindowGame& w) { w.Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.how);
    WindowGame w(std::string("leave-") + row.how, 1920, 1200);
    ASSERT_TRUE(w.opened) << w.failure;
    Start(w);
    auto& setting = w.game->uiScaleSetting;
    // Saved once at 125%, then opened again and made larger.
    ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Settings"));
    ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, setting.larger.label));
    ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, w.game->shell->auth.submitButton.label));
    ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Settings"));
    ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, setting.larger.label));
    ASSERT_FLOAT_EQ(w.window.UiScale(), 1.5f);
    row.leave(w);
    w.Frames(1);
    EXPECT_FALSE(w.game->shell->auth.form.visible);
    EXPECT_FLOAT_EQ(w.window.UiScale(), 1.25f);
    ASSERT_TRUE(w.game->preferences.uiScale);
    EXPECT_FLOAT_EQ(*w.game->preferences.uiScale, 1.25f);
  }
}

TEST(UiScale, ADamagedSettingsFileIsMovedAsideAndNothingElseIsLost) {
  DataDir dir;
  std::string nickname;
  float dollars = 0;
  size_t items = 0;
  {
    WindowGame w("before", 1280, 800, dir.path);
    ASSERT_TRUE(w.opened) << w.failure;
    Start(w);
    nickname = w.game->playerData.nickname;
    dollars = w.game->playerData.dollars;
    items = w.game->playerData.items.size();
    ASSERT_FALSE(nickname.empty());
    ASSERT_GT(items, 0u);
    w.game->Quit();
  }
  const std::string damaged = R"({"version":1,"quickRolls":true,"uiScale":9})";
  std::ofstream(dir.path / "preferences.json", std::ios::binary) << damaged;
  WindowGame w("after", 1280, 800, dir.path);
  ASSERT_TRUE(w.opened) << w.failure;
  FirstFrame(w);
  EXPECT_EQ(w.game->playerData.nickname, nickname);
  EXPECT_FLOAT_EQ(w.game->playerData.dollars, dollars);
  EXPECT_EQ(w.game->playerData.items.size(), items);
  EXPECT_EQ(w.game->preferences, game::Preferences{}) << "a part of the damaged file was taken";
  EXPECT_FLOAT_EQ(w.window.UiScale(), 1);
  // Kept as it was, beside, and told on screen by name.
  std::string aside;
  for (const auto& e : fs::directory_iterator(dir.path)) {
    if (e.path().filename().string().rfind("preferences.json.damaged-", 0) != 0) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    aside = bytes.str();
  }
  EXPECT_EQ(aside, damaged);
  bool told = false;
  for (const auto& n : w.game->shell->notifications.notifyContent)
    told = told || (n->MainText.text + " " + n->AdditionalText.text).find("preferences.json") != std::string::npos;
  EXPECT_TRUE(told) << "no message names the settings file";
}

}  // namespace
