/*
 * Turns the player's preferences into JSON and back, and works out the scale at which the UI is
 * drawn. The settings row changes the stored choice, while the window reports the display's scale
 * and the largest scale that fits. What is wanted (the choice, or else the display's scale) is
 * kept apart from what is drawn, so a small window never overwrites the choice. Every change ends
 * in a refresh, which rebuilds the caption and the buttons' states from those values.
 */
#include "game/Preferences.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Format.h"

namespace game {
namespace {

// Two scales closer than this are one step.
constexpr float kSameScale = 0.01f;
constexpr float kUsualDpi = 96;

float Clamp(float s) { return std::clamp(s, kUiScaleMin, kUiScaleMax); }

// For example 1.4 / 0.25 = 5.6, which rounds to 6 steps, or 1.5.
float NearestStep(float s) { return Clamp(std::round(s / kUiScaleStep) * kUiScaleStep); }

std::string Percent(float s) { return platform::Format("{0:0}%", std::round(s * 100)); }

}  // namespace

std::string Preferences::Encode() const {
  nlohmann::json file{{"version", 1}, {"quickRolls", quickRolls}};
  // Left out when there is no choice, which Decode reads back as none.
  if (uiScale) file["uiScale"] = *uiScale;
  return file.dump(1);
}

std::optional<std::string> Preferences::Decode(std::string_view bytes, Preferences& out) {
  // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
  const auto file = nlohmann::json::parse(bytes, nullptr, false);
  if (file.is_discarded() || !file.is_object()) return "it is not a JSON object";
  const auto version = file.find("version");
  if (version == file.end() || *version != 1) return "it has no version 1";
  Preferences read;
  if (const auto quick = file.find("quickRolls"); quick != file.end()) {
    if (!quick->is_boolean()) return "\"quickRolls\" is not true or false";
    read.quickRolls = quick->get<bool>();
  }
  if (const auto scale = file.find("uiScale"); scale != file.end()) {
    if (!scale->is_number()) return "\"uiScale\" is not a number";
    const double s = scale->get<double>();
    // An out-of-range scale is refused, not clamped. The negated test would also refuse a NaN.
    if (!(s >= kUiScaleMin && s <= kUiScaleMax))
      return platform::Format("\"uiScale\" is {0}, not between {1} and {2}", s, kUiScaleMin, kUiScaleMax);
    read.uiScale = static_cast<float>(s);
  }
  out = read;
  return std::nullopt;
}

float DisplayUiScale(float pixelRatio, float dpi) {
  // A ratio above one is the platform's own word for a high-density screen; the DPI is only a
  // guess from the monitor's reported size, so it counts only when clearly dense.
  if (pixelRatio > 1 + kSameScale) return NearestStep(pixelRatio);
  // Counts from 120 DPI up: 120 gives 1.25 and 144 gives 1.5.
  if (dpi >= kUsualDpi * 1.25f) return NearestStep(dpi / kUsualDpi);
  return 1;
}

float StepUiScale(float scale, int steps) {
  float s = Clamp(scale);
  // From 1.1 (4.4 steps) this goes to step 5, or 1.25. The small tolerance makes a scale a hair
  // under a step count as that step, so a press is not spent on closing the rounding gap.
  for (; steps > 0; --steps) s = Clamp((std::floor(s / kUiScaleStep + kSameScale) + 1) * kUiScaleStep);
  for (; steps < 0; ++steps) s = Clamp((std::ceil(s / kUiScaleStep - kSameScale) - 1) * kUiScaleStep);
  return s;
}

float EffectiveUiScale(float wanted, float fits) {
  // Shrunk to fit in twentieths, so that resizing the window does not rebuild the fonts at every
  // pixel.
  const float fitting = std::floor(fits * 20 + kSameScale) / 20;
  // The lower bound wins over the fit: a window that holds only 0.6 still gets 0.75.
  return Clamp(std::min(wanted, fitting));
}

UiScaleSetting::UiScaleSetting(Preferences& preferences) : preferences_(preferences) {
  smaller.name = "uiScaleSmaller";
  smaller.label = "-";
  larger.name = "uiScaleLarger";
  larger.label = "+";
  fromDisplay.name = "uiScaleFromDisplay";
  fromDisplay.label = "Display's";
  // The handlers keep this object's address, so the class cannot be copied.
  smaller.onClick = [this] { Step(-1); };
  larger.onClick = [this] { Step(+1); };
  fromDisplay.onClick = [this] { UseDisplayScale(); };
  Refresh();
}

void UiScaleSetting::SetDisplay(float displayScale, float fits) {
  display_ = Clamp(displayScale);
  fits_ = fits;
  Refresh();
}

float UiScaleSetting::Wanted() const { return preferences_.uiScale.value_or(display_); }

float UiScaleSetting::Effective() const { return EffectiveUiScale(Wanted(), fits_); }

void UiScaleSetting::Step(int steps) {
  // Steps from the wanted scale, not the drawn one, and turns a scale taken from the display into
  // an explicit choice.
  preferences_.uiScale = StepUiScale(Wanted(), steps);
  Refresh();
}

void UiScaleSetting::UseDisplayScale() {
  preferences_.uiScale.reset();
  Refresh();
}

void UiScaleSetting::Restore() {
  // An empty held_ brings back "no choice"; so does calling this without an earlier Hold.
  preferences_.uiScale = held_;
  Refresh();
}

void UiScaleSetting::Refresh() {
  const float wanted = Wanted(), shown = Effective();
  std::string text = "UI scale: " + Percent(wanted);
  if (!preferences_.uiScale) text += " (the display's)";
  // Wanting 1.5 where 1.2 fits reads "UI scale: 150%, 120% until the window is larger".
  if (std::abs(shown - wanted) > kSameScale) text += ", " + Percent(shown) + " until the window is larger";
  caption.text = text;
  smaller.interactable = wanted > kUiScaleMin + kSameScale;
  larger.interactable = wanted < kUiScaleMax - kSameScale;
  fromDisplay.interactable = preferences_.uiScale.has_value();
}

}  // namespace game
