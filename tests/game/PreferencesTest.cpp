// The settings of our own file: what it reads and refuses, and the rules of the UI scale.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "game/Preferences.h"

namespace game {
namespace {

TEST(Preferences, AFileReadsWholeOrNotAtAllAndSaysWhy) {
  const struct {
    const char* name;
    const char* bytes;
    std::optional<std::string> error;  // a part of the reason
    Preferences read;
  } rows[] = {
      {"both settings", R"({"version":1,"quickRolls":true,"uiScale":1.25})", std::nullopt, {true, 1.25f}},
      {"an older file without a scale", R"({"version":1,"quickRolls":true})", std::nullopt, {true, std::nullopt}},
      {"the lowest scale", R"({"version":1,"uiScale":0.75})", std::nullopt, {false, 0.75f}},
      {"the highest scale", R"({"version":1,"uiScale":2})", std::nullopt, {false, 2.0f}},
      {"a scale between the steps", R"({"version":1,"uiScale":1.1})", std::nullopt, {false, 1.1f}},
      {"a scale too large", R"({"version":1,"quickRolls":true,"uiScale":9})", "\"uiScale\" is 9", {}},
      {"a scale too small", R"({"version":1,"uiScale":0.5})", "not between 0.75 and 2", {}},
      {"a scale that is text", R"({"version":1,"uiScale":"150%"})", "\"uiScale\" is not a number", {}},
      {"a scale that is null", R"({"version":1,"uiScale":null})", "\"uiScale\" is not a number", {}},
      {"a switch that is text", R"({"version":1,"quickRolls":"yes"})", "\"quickRolls\"", {}},
      {"another version", R"({"version":2,"uiScale":1.5})", "version 1", {}},
      {"cut short", R"({"version":1,"uiSc)", "not a JSON object", {}},
      {"a list", R"([1,2])", "not a JSON object", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Preferences out;
    out.quickRolls = true;
    // Both fields start at values an accepted file must replace. A file without "quickRolls" has
    // to bring the switch back to false, and one without "uiScale" has to clear 1.75, so a Decode
    // that touched only the keys it found would fail here.
    out.uiScale = 1.75f;
    const Preferences before = out;
    const auto error = Preferences::Decode(row.bytes, out);
    if (row.error) {
      ASSERT_TRUE(error);
      EXPECT_NE(error->find(*row.error), std::string::npos) << *error;
      EXPECT_EQ(out, before) << "a refused file changed the settings";
    } else {
      // The message is streamed only when the check fails, which is when error holds a value to
      // dereference.
      EXPECT_EQ(error, std::nullopt) << *error;
      EXPECT_EQ(out, row.read);
    }
  }
}

TEST(Preferences, WhatIsWrittenReadsBackTheSame) {
  const Preferences rows[] = {{}, {true, std::nullopt}, {false, 0.75f}, {true, 1.25f}, {false, 2.0f}};
  for (const auto& p : rows) {
    SCOPED_TRACE(p.Encode());
    // Starts with the opposite switch and a scale no row uses, so a field that Decode left alone
    // shows up: for {true, nullopt} it begins as {false, 1.5} and both must change.
    Preferences back{!p.quickRolls, 1.5f};
    EXPECT_EQ(Preferences::Decode(p.Encode(), back), std::nullopt);
    EXPECT_EQ(back, p);
  }
}

TEST(UiScaleRules, TheDisplaysScaleComesFromItsPixelsOrElseAClearlyDenseDpi) {
  const struct {
    float ratio, dpi, scale;
  } rows[] = {
      {1, 0, 1},      // nothing known
      {1, 96, 1},     // an ordinary screen
      {1, 110, 1},    // a guess from a monitor's size, not clearly dense
      {1, 120, 1.25f},
      {1, 144, 1.5f},
      {1, 192, 2},
      {1, 400, 2},   // no further than the largest step
      {2, 0, 2},     // the platform's own pixel ratio
      {2, 96, 2},    // wins over the DPI
      {1.5f, 220, 1.5f},
      {1.3f, 0, 1.25f},  // to the nearest step
      {1.4f, 0, 1.5f},
      {3, 0, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "ratio " << r.ratio << ", dpi " << r.dpi);
    // The DPI counts only at a ratio of 1, and then as a share of 96: 144 / 96 = 1.5. A DPI of 110
    // gives about 1.15, whose nearest step is 1.25, yet the result must be 1, so rounding alone
    // does not satisfy the table.
    EXPECT_FLOAT_EQ(DisplayUiScale(r.ratio, r.dpi), r.scale);
  }
}

TEST(UiScaleRules, StepsGoToTheNextStepWithinTheBounds) {
  const struct {
    float from;
    int steps;
    float to;
  } rows[] = {
      {1, 1, 1.25f},  {1, -1, 0.75f},   {1, 2, 1.5f},     {1.1f, 1, 1.25f}, {1.1f, -1, 1},
      {1.25f, -1, 1}, {2, 1, 2},        {0.75f, -1, 0.75f}, {1.75f, 3, 2},  {5, -1, 1.75f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.from << " by " << r.steps);
    // Steps are a quarter apart from 0.75 to 2. A value between them moves to the neighbouring
    // step, so 1.1 goes up to 1.25 and not to 1.35. One outside is first brought to the bound: 5
    // counts as 2, and one step down is 1.75.
    EXPECT_FLOAT_EQ(StepUiScale(r.from, r.steps), r.to);
  }
}

TEST(UiScaleRules, TheUiIsDrawnNoLargerThanTheWindowHoldsTheLayoutAt) {
  const struct {
    float wanted, fits, drawn;
  } rows[] = {
      {1.5f, 1.5f, 1.5f},  {1.5f, 2, 1.5f},   {1.5f, 1, 1},       {1.5f, 1.33f, 1.3f},  // in twentieths
      {1, 0.96f, 0.95f},   {1, 0.5f, 0.75f},  // never below the smallest step
      {2, 3, 2},           {0.75f, 1, 0.75f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.wanted << " in a window that fits " << r.fits);
    // The smaller of the two is rounded down to a twentieth: 1.33 * 20 = 26.6, so 26 / 20 = 1.3,
    // as the nearest twentieth, 1.35, would not fit. The lower bound of 0.75 wins even in a window
    // that fits only 0.5.
    EXPECT_FLOAT_EQ(EffectiveUiScale(r.wanted, r.fits), r.drawn);
  }
}

TEST(UiScaleRules, TheSettingsRowFollowsTheChoiceAndGoesBackWhenLeftUnsaved) {
  Preferences prefs;
  UiScaleSetting s(prefs);
  s.SetDisplay(1.5f, 1.25f);
  EXPECT_FLOAT_EQ(s.Wanted(), 1.5f);
  EXPECT_FLOAT_EQ(s.Effective(), 1.25f);
  EXPECT_EQ(s.caption.text, "UI scale: 150% (the display's), 125% until the window is larger");
  EXPECT_FALSE(s.fromDisplay.interactable) << "already the display's";

  // Hold notes the choice to come back to, here none. Clicks write straight into prefs, so Restore
  // has to undo them there.
  s.Hold();
  s.smaller.Click();
  EXPECT_EQ(prefs.uiScale, 1.25f);
  EXPECT_EQ(s.caption.text, "UI scale: 125%");
  EXPECT_TRUE(s.fromDisplay.interactable);
  s.Restore();
  EXPECT_EQ(prefs.uiScale, std::nullopt) << "left unsaved: back to the display's";

  // From the display's 1.5 two clicks reach 2; the other two must leave it there.
  for (int i = 0; i < 4; ++i) s.larger.Click();
  EXPECT_EQ(prefs.uiScale, 2.0f);
  EXPECT_FALSE(s.larger.interactable) << "at the largest step";
  EXPECT_TRUE(s.smaller.interactable);
  // Five clicks go from 2 to 0.75, and the sixth must change nothing.
  for (int i = 0; i < 6; ++i) s.smaller.Click();
  EXPECT_EQ(prefs.uiScale, 0.75f);
  EXPECT_FALSE(s.smaller.interactable) << "at the smallest step";
  // Clears the choice instead of storing 1.5, so the wanted scale follows the display again.
  s.fromDisplay.Click();
  EXPECT_EQ(prefs.uiScale, std::nullopt);
  EXPECT_FLOAT_EQ(s.Wanted(), 1.5f);
}

}  // namespace
}  // namespace game
