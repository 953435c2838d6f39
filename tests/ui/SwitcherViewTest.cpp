// Every switcher draws its chosen tab as chosen, and only that one: the top bar, the shop's two
// tabs, the casino's games and the services list, clicked through as a player would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowHarness.h"

namespace {

using app::LayoutItem;

std::vector<std::string> Selected(const testing_window::WindowGame& w) {
  std::vector<std::string> out;
  for (const auto& i : w.front->painter.layout.Items())
    if (i.kind == LayoutItem::Kind::Button && i.selected) out.push_back(i.label);
  return out;
}

TEST(SwitcherView, TheChosenTabOfEachSwitcherIsDrawnChosen) {
  testing_window::WindowGame w("tabs");
  ASSERT_TRUE(w.opened) << w.failure;
  app::MakeDemoProfile(*w.game);
  w.front->painter.layout.enabled = true;
  w.Frames(2);
  struct Step {
    const char* click;
    std::vector<std::string> chosen;  // in drawing order
  };
  const Step steps[] = {
      {"Shop", {"Shop", "Keys"}},
      {"Offers", {"Shop", "Offers"}},
      {"Keys", {"Shop", "Keys"}},
      {"Casino", {"Casino", "Crash"}},
      {"Jackpot", {"Casino", "Jackpot"}},
      {"Services", {"Casino", "Jackpot", "Players"}},
      {"Float Database", {"Casino", "Jackpot", "Float Database"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.click);
    const auto at = w.Find(LayoutItem::Kind::Button, step.click);
    ASSERT_TRUE(at) << "not drawn";
    w.Click(*at);
    w.Frames(1);
    EXPECT_EQ(Selected(w), step.chosen);
  }
}

}  // namespace
