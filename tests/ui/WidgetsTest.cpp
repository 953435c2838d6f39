/*
 * Exercises the rich text parser, the widget models and the line chart as plain objects, with no
 * window opened and nothing drawn. Each test builds its own object, drives it through its setters
 * and reads the state back. The toggle, slider and dropdown tests also subscribe a lambda that
 * records into a local, so they check what listeners are told as well as the value that is kept.
 */
#include <gtest/gtest.h>

#include "platform/LineChart.h"
#include "platform/RichText.h"
#include "platform/ui/Widgets.h"

namespace {

using platform::Color;
using platform::TextRun;

TEST(RichTextTest, SplitsTaggedTextIntoRuns) {
  struct Case {
    std::string text;
    std::vector<TextRun> runs;
  };
  const Color red{1, 0, 0, 1};
  // Each run is its text, its colour if any, and whether it is bold. Nested tags add up: in the
  // third row c sits inside both, so it is red and bold. Tags the parser does not know or cannot
  // read stay as text, a stray closing bold tag is dropped, and an empty pair gives no run.
  const Case cases[] = {
      {"plain", {{"plain", std::nullopt, false}}},
      {"<b>✓ Blade</b> | Fade", {{"✓ Blade", std::nullopt, true}, {" | Fade", std::nullopt, false}}},
      {"a<color=#FF0000FF>b<b>c</b></color>d",
       {{"a", std::nullopt, false}, {"b", red, false}, {"c", red, true}, {"d", std::nullopt, false}}},
      {"<color=#FF0000>six digits</color>", {{"six digits", red, false}}},
      {"<color=\"#FF0000FF\">quoted</color>", {{"quoted", red, false}}},
      {"x < y <i>not ours</i>", {{"x < y <i>not ours</i>", std::nullopt, false}}},
      {"<color=#ZZ>bad colour stays", {{"<color=#ZZ>bad colour stays", std::nullopt, false}}},
      {"unclosed <b", {{"unclosed <b", std::nullopt, false}}},
      {"</b>stray close", {{"stray close", std::nullopt, false}}},
      {"<b></b>", {}},
      {"two\nlines", {{"two\nlines", std::nullopt, false}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ParseRichText(c.text), c.runs) << c.text;
  }
  EXPECT_EQ(platform::StripRichText("<color=#00FF00FF>✓ </color><b>Name</b>"), "✓ Name");
}

TEST(WidgetsTest, ToggleTellsOnlyRealChanges) {
  platform::ui::Toggle toggle;
  std::vector<bool> heard;
  toggle.onValueChanged.Subscribe([&](bool on) { heard.push_back(on); });
  toggle.SetIsOn(true);
  toggle.SetIsOn(true);
  // This switches the toggle off silently, which makes the next call a real change and the second
  // entry heard.
  toggle.SetIsOnWithoutNotify(false);
  toggle.SetIsOn(true);
  EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

TEST(WidgetsTest, SliderClampsAndRounds) {
  platform::ui::Slider slider;
  slider.maxValue = 4000;
  std::vector<float> heard;
  slider.onValueChanged.Subscribe([&](float v) { heard.push_back(v); });
  // Listeners get the value after clamping and rounding: 5000 is heard as 4000, -1 as 0 and 12.6
  // as 13.
  slider.SetValue(5000);
  EXPECT_FLOAT_EQ(slider.Value(), 4000);
  slider.SetValue(-1);
  EXPECT_FLOAT_EQ(slider.Value(), 0);
  slider.wholeNumbers = true;
  slider.SetValue(12.6f);
  EXPECT_FLOAT_EQ(slider.Value(), 13);
  EXPECT_FLOAT_EQ(slider.Fraction(), 13.0f / 4000);
  EXPECT_EQ(heard, (std::vector<float>{4000, 0, 13}));
}

TEST(WidgetsTest, TextInputCutsWholeCharactersAtItsLimit) {
  platform::ui::TextInput input;
  input.characterLimit = 3;
  // A star is three bytes in UTF-8, so a limit of 3 that counted bytes would leave only one.
  input.SetText("★★★★");
  EXPECT_EQ(input.Value(), "★★★");
  input.SetText("abcdef");
  EXPECT_EQ(input.Value(), "abc");
  // Zero means no limit, not an empty field.
  input.characterLimit = 0;
  input.SetText("abcdef");
  EXPECT_EQ(input.Value(), "abcdef");
}

TEST(WidgetsTest, DropdownIgnoresChoicesOutOfRange) {
  platform::ui::Dropdown d;
  d.options = {{"a", {}}, {"b", {"Avatars/", "3"}}};
  // No option has index -1, so finding it unchanged proves the callback did not run.
  int heard = -1;
  d.onValueChanged.Subscribe([&](int v) { heard = v; });
  d.SetValue(5);
  EXPECT_EQ(d.Value(), 0);
  EXPECT_EQ(heard, -1);
  d.SetValue(1);
  EXPECT_EQ(heard, 1);
  ASSERT_NE(d.Selected(), nullptr);
  EXPECT_EQ(d.Selected()->image.Path(), "Avatars/3");
  d.ClearOptions();
  EXPECT_EQ(d.Selected(), nullptr);
}

TEST(WidgetsTest, ScrollListMakesTilesFromItsTemplate) {
  struct Tile {
    int made = 0;
  };
  int count = 0;
  platform::ui::ScrollList<Tile> list([&] {
    auto t = std::make_unique<Tile>();
    t->made = ++count;
    return t;
  });
  list.Add();
  // The reference is used after another Add, so a tile must stay where it is while the list grows.
  Tile& second = list.Add();
  list.Add();
  EXPECT_EQ(second.made, 2);
  EXPECT_TRUE(list.Remove(&second));
  EXPECT_FALSE(list.Remove(&second));
  ASSERT_EQ(list.Count(), 2u);
  // Removal closes the gap: the third tile made moves from index 2 to 1.
  EXPECT_EQ(list[1].made, 3);
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

TEST(WidgetsTest, ButtonClicksOnlyWhenItCan) {
  platform::ui::Button b;
  int clicks = 0;
  b.onClick = [&] { ++clicks; };
  b.Click();
  b.interactable = false;
  b.Click();
  b.interactable = true;
  b.visible = false;
  b.Click();
  EXPECT_EQ(clicks, 1);
}

TEST(LineChartTest, BoundsFollowTheDataAndNeverCollapse) {
  platform::LineChart chart;
  EXPECT_FLOAT_EQ(chart.Bounds().maxX, 1);
  // Equal values would give a range of zero height to divide by; the bounds widen evenly around 5,
  // which puts it at 0.5.
  chart.SetPoints({{0, 5}, {1, 5}});
  const auto flat = chart.Bounds();
  EXPECT_LT(flat.minY, 5);
  EXPECT_GT(flat.maxY, 5);
  EXPECT_FLOAT_EQ(chart.Normalized({0, 5}).y, 0.5f);
  chart.AddPoint({2, 15});
  chart.fixedMinY = 0;
  EXPECT_FLOAT_EQ(chart.Normalized({2, 15}).y, 1);
  EXPECT_FLOAT_EQ(chart.Normalized({1, 5}).x, 0.5f);
  // Of the points at x 0, 1 and 2 the oldest goes, leaving 1 in front.
  chart.KeepLast(2);
  EXPECT_EQ(chart.Points().front(), (platform::ChartPoint{1, 5}));
}

}  // namespace
