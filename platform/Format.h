#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/DateTime.h"

namespace platform {

// A colour with 0..1 channels; formats as eight-digit RRGGBBAA hex.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

// One argument of a composite format. Floats and doubles are kept apart: a 32-bit float
// formats its own exact binary value.
using FormatArg = std::variant<int64_t, float, double, std::string, DateTime, TimeSpan, Color>;

// .NET composite formatting with the invariant culture ("." as decimal separator):
//   {0}                 integers in decimal, floats and doubles in their shortest round-trip form,
//                       text as is, dates as "MM/dd/yyyy HH:mm:ss", colours as RRGGBBAA
//   {0:0}, {0:0.00}, {0:0.0000}, {0:0.00000000000000}
//                       fixed decimals from the exact binary value, halves away from zero
//   {0:hh\:mm\:ss} {0:mm\:ss} {0:m\:ss} {0:s\.f}      time spans
//   {0:dd MMMM yyyy} {0:dddd, MMMM dd, yyyy} {0:MMM dd, HH:mm}   dates (English names)
// "{{" and "}}" are literal braces. An unknown index or format yields the placeholder unchanged.
std::string FormatText(std::string_view composite, const std::vector<FormatArg>& args);

template <typename... Args>
std::string Format(std::string_view composite, const Args&... args) {
  std::vector<FormatArg> list;
  list.reserve(sizeof...(Args));
  auto push = [&list](const auto& a) {
    using T = std::decay_t<decltype(a)>;
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, DateTime> ||
                  std::is_same_v<T, TimeSpan> || std::is_same_v<T, Color>) {
      list.emplace_back(a);
    } else if constexpr (std::is_integral_v<T>) {
      list.emplace_back(static_cast<int64_t>(a));
    } else {
      list.emplace_back(std::string(a));
    }
  };
  (push(args), ...);
  return FormatText(composite, list);
}

// Fixed-decimal text of a float's exact binary value ("0.10000000149012" for 0.1f at 14).
std::string FormatFixed(double value, int decimals);

// Eight hex digits RRGGBBAA, upper case.
std::string ColorToHex(const Color& c);
// Accepts "RRGGBB", "RRGGBBAA", with or without "#".
std::optional<Color> ColorFromHex(std::string_view hex);

// Rounding helpers the rules name.
float RoundHalfEven(float value, int decimals);
double RoundHalfEven(double value, int decimals);

// Reads a number the way the game writes it: "." as decimal separator, optional sign,
// optional exponent, surrounding spaces allowed. Nothing else may follow.
std::optional<float> ParseFloat(std::string_view text);
// The same grammar read in double precision, for numbers the rules read "as a decimal number".
std::optional<double> ParseDouble(std::string_view text);
std::optional<int> ParseInt(std::string_view text);
// Typed input: accepts "." or "," as the decimal separator ("12,5" == "12.5").
// Returns nothing for text that is not a finite number.
std::optional<float> ParseTypedNumber(std::string_view text);

}  // namespace platform
