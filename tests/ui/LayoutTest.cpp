// Every screen the game can shoot, drawn with a little and with much content: no button, field or
// tile leaves the window or its panel, none covers another, no text runs past its box, and every
// entry of a list can be reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowHarness.h"

namespace {

std::vector<std::string> LayoutScreens() {
  std::vector<std::string> names;
  for (const auto& s : app::ScreenShots()) {
    // The walkthrough is a script of many screens, shot by the end-to-end test.
    if (s.name == "LoopWalkthrough" || s.name == "LoopAfterRestart") continue;
    names.push_back(s.name);
    names.push_back(s.name + app::kMuchContent);
  }
  return names;
}

// Opens a screen in a window of this size with the UI at this scale, and checks the last frame.
void CheckLayout(const std::string& screen, int width, int height, float scale) {
  const auto* shot = app::FindScreenShot(screen);
  ASSERT_NE(shot, nullptr);
  testing_window::WindowGame w(screen, width, height);
  ASSERT_TRUE(w.opened) << w.failure;
  w.game->preferences.uiScale = scale;
  shot->open(*w.front);
  w.front->painter.layout.enabled = true;
  // Long enough for tiles to settle after appearing: they come one every 0.1 s, and a much-content
  // container holds a few dozen.
  w.Frames(240);
  ASSERT_FLOAT_EQ(w.window.UiScale(), scale) << "drawn at another scale";
  const auto& items = w.front->painter.layout.Items();
  EXPECT_FALSE(items.empty()) << "the screen reported nothing it drew";
  std::string all;
  for (const auto& f : w.front->painter.layout.Faults(ImGui::GetIO().DisplaySize)) all += "\n  " + f;
  EXPECT_TRUE(all.empty()) << screen << ":" << all;
}

std::string TestName(std::string n) {
  for (auto& c : n)
    if (c == ':') c = '_';
  return n;
}

class ScreenLayout : public ::testing::TestWithParam<std::string> {};

TEST_P(ScreenLayout, WidgetsStayInsideAndApart) { CheckLayout(GetParam(), 1280, 800, 1); }

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayout, ::testing::ValuesIn(LayoutScreens()),
                         [](const auto& info) { return TestName(info.param); });

// A few screens of every kind with the UI scaled: larger in a window that holds the layout at that
// scale, and smaller in the layout's own window.
struct Scaled {
  std::string screen;
  int width, height;
  float scale;
};

std::vector<Scaled> ScaledScreens() {
  std::vector<Scaled> out;
  // Each is slow in a window this large: the menu, a dialog with fields, a grid of tiles, a
  // pop-up over it and a screen of much text.
  for (const char* s : {"MainMenuBehaviour", "SettingsBehaviour", "InventoryBehaviour", "ItemActionsBehaviour",
                        "ItemInspectionBehaviour"})
    out.push_back({std::string(s) + app::kMuchContent, 1920, 1200, 1.5f});
  for (const char* s : {"MainMenuBehaviour", "SettingsBehaviour"})
    out.push_back({std::string(s) + app::kMuchContent, 1280, 800, 0.75f});
  return out;
}

void PrintTo(const Scaled& s, std::ostream* os) {
  *os << s.screen << " in " << s.width << "x" << s.height << " at " << s.scale * 100 << "%";
}

class ScaledLayout : public ::testing::TestWithParam<Scaled> {};

TEST_P(ScaledLayout, WidgetsStayInsideAndApart) {
  const auto& p = GetParam();
  CheckLayout(p.screen, p.width, p.height, p.scale);
}

INSTANTIATE_TEST_SUITE_P(SomeScreens, ScaledLayout, ::testing::ValuesIn(ScaledScreens()), [](const auto& info) {
  return TestName(info.param.screen) + "_at" + std::to_string(static_cast<int>(info.param.scale * 100));
});

}  // namespace
