/*
 * Setters for sliders, text fields and dropdowns, which bring a new value within the widget's
 * limits or ignore it before storing. The notifying versions return early when nothing changes.
 * Otherwise they store first and notify second, so a listener that reads the widget sees the new
 * value.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

float Slider::Clamp(float v) const {
  // NaN passes through std::clamp and equals nothing, so SetValue would notify on every call.
  if (std::isnan(v)) v = minValue;
  // std::clamp needs low <= high, so the bounds are put in order first.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  const float clamped = Clamp(v);
  if (clamped == value_) return;
  value_ = clamped;
  onValueChanged(value_);
}

namespace {

// Cuts UTF-8 text after `limit` characters, never inside one.
std::string CutToCharacters(std::string t, size_t limit) {
  if (limit == 0) return t;
  size_t count = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    // With limit 2, "aéb" is cut at byte 3, where "b" starts.
    if (count == limit) {
      t.resize(i);
      return t;
    }
    ++count;
  }
  return t;
}

}  // namespace

void TextInput::SetText(std::string t) {
  t = CutToCharacters(std::move(t), characterLimit);
  if (t == text_) return;
  text_ = std::move(t);
  onValueChanged(text_);
}

void TextInput::SetTextWithoutNotify(std::string t) { text_ = CutToCharacters(std::move(t), characterLimit); }

void Dropdown::SetValue(int index) {
  if (index < 0 || static_cast<size_t>(index) >= options.size()) return;
  if (index == value_) return;
  value_ = index;
  onValueChanged(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
  if (index < 0 || static_cast<size_t>(index) >= options.size()) return;
  value_ = index;
}

}  // namespace platform::ui
