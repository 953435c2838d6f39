#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Format.h"

namespace platform {

// A run of text with one style.
struct TextRun {
  std::string text;
  std::optional<Color> color;  // none: the widget's own colour
  bool bold = false;
  bool operator==(const TextRun&) const = default;
};

// Splits text carrying <color=#RRGGBBAA>...</color> and <b>...</b> (nested in any order) into
// styled runs. A tag that is not one of these, or a colour that does not parse, stays as text;
// an unmatched closing tag is dropped. Line breaks stay inside the runs.
std::vector<TextRun> ParseRichText(std::string_view text);

// The text without its tags, as a player reads it.
std::string StripRichText(std::string_view text);

}  // namespace platform
