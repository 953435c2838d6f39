/*
 * Splits marked-up text into runs of one color and weight in a single pass. Plain characters
 * collect in a buffer, and a recognised tag flushes it before changing the style, so text keeps
 * the style that held where it stood.
 */
#include "platform/RichText.h"

namespace platform {
namespace {

// Colors nest as a stack and bold as a depth, so closing an inner tag brings back the outer style.
struct Style {
  std::vector<Color> colors;
  int bold = 0;
};

void Emit(std::vector<TextRun>& runs, std::string& pending, const Style& style) {
  if (pending.empty()) return;
  std::optional<Color> color;
  if (!style.colors.empty()) color = style.colors.back();
  const bool bold = style.bold > 0;
  // Text in an unchanged style joins the previous run: "a<b></b>c" gives one run, "ac".
  if (!runs.empty() && runs.back().color == color && runs.back().bold == bold) {
    runs.back().text += pending;
  } else {
    runs.push_back({pending, color, bold});
  }
  pending.clear();
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text) {
  std::vector<TextRun> runs;
  std::string pending;
  Style style;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      pending += text[i++];
      continue;
    }
    const size_t close = text.find('>', i);
    if (close == std::string_view::npos) {
      pending += text.substr(i);
      break;
    }
    const std::string_view tag = text.substr(i + 1, close - i - 1);
    bool known = true;
    if (tag == "b") {
      Emit(runs, pending, style);
      ++style.bold;
    } else if (tag == "/b") {
      Emit(runs, pending, style);
      // A closing tag with nothing open is dropped without effect.
      if (style.bold > 0) --style.bold;
    } else if (tag == "/color") {
      Emit(runs, pending, style);
      if (!style.colors.empty()) style.colors.pop_back();
    } else if (tag.starts_with("color=")) {
      std::string_view value = tag.substr(6);
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
      }
      const auto color = value.starts_with('#') ? ColorFromHex(value) : std::nullopt;
      if (color) {
        Emit(runs, pending, style);
        style.colors.push_back(*color);
      } else {
        known = false;
      }
    } else {
      known = false;
    }
    if (known) {
      i = close + 1;
    } else {
      // Only the '<' becomes text and scanning resumes right after it, so "<<b>x" gives a plain
      // "<" and a bold "x".
      pending += '<';
      ++i;
    }
  }
  Emit(runs, pending, style);
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (const auto& run : ParseRichText(text)) out += run.text;
  return out;
}

}  // namespace platform
