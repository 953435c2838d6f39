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

class ScreenLayout : public ::testing::TestWithParam<std::string> {};

TEST_P(ScreenLayout, WidgetsStayInsideAndApart) {
  const auto* shot = app::FindScreenShot(GetParam());
  ASSERT_NE(shot, nullptr);
  testing_window::WindowGame w(GetParam());
  ASSERT_TRUE(w.opened) << w.failure;
  shot->open(*w.front);
  w.front->painter.layout.enabled = true;
  // Long enough for tiles to settle after appearing: they come one every 0.1 s, and a much-content
  // container holds a few dozen.
  w.Frames(240);
  const auto& items = w.front->painter.layout.Items();
  EXPECT_FALSE(items.empty()) << "the screen reported nothing it drew";
  std::string all;
  for (const auto& f : w.front->painter.layout.Faults(ImGui::GetIO().DisplaySize)) all += "\n  " + f;
  EXPECT_TRUE(all.empty()) << GetParam() << ":" << all;
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayout, ::testing::ValuesIn(LayoutScreens()),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (auto& c : n)
                             if (c == ':') c = '_';
                           return n;
                         });

}  // namespace
