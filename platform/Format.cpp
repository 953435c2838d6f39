/*
 * Formats numbers, dates, time spans and colours by .NET-style format strings and parses numbers
 * and colours back. FormatText walks the composite string and hands each brace item to ExpandItem,
 * which picks the argument, formats it by its type through FormatArgument and pads the result. A
 * format that cannot be honoured travels back up as nullopt, and FormatText then leaves the item
 * in the output as it was written. Numbers go through a parsed NumberPattern to either the
 * shortest round-trip form or a fixed form built from decimal digits. Parsing checks the text's
 * grammar before it converts anything.
 */
#include "platform/Format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {
namespace {

constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
constexpr std::array<const char*, 12> kMonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 7> kDayAbbreviations = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

constexpr int kMaxDecimals = 10'000;  // bounds the text a hostile format can ask for
constexpr int kMaxAlignment = 1'000;
constexpr int64_t kTicksPerMinute = 60 * DateTime::kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;

// A minimum width, not a limit: 123 padded to 2 stays "123". A minus sign would count as a digit
// and end up behind the zeros, so pass magnitudes only.
std::string Padded(int64_t value, int minDigits) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return digits;
}

std::optional<std::string> NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  return std::nullopt;
}

// --- numbers ---------------------------------------------------------------------------------

// How many fraction digits the exact decimal expansion of a finite double has.
int ExactFractionDigits(double magnitude) {
  // Zero has no set bit, so the loop that looks for the lowest one would never end.
  if (magnitude == 0) return 0;
  int exponent = 0;
  const double mantissa = std::frexp(magnitude, &exponent);
  // Turns the value into an integer times a power of two. If the lowest set bit stands for 2^-k,
  // the decimal expansion has exactly k fraction digits. For 0.125 the integer is 2^52 with
  // lowestBit -55; after 52 shifts lowestBit is -3, so three digits.
  auto bits = static_cast<uint64_t>(std::ldexp(mantissa, 53));
  int lowestBit = exponent - 53;
  while ((bits & 1) == 0) {
    bits >>= 1;
    ++lowestBit;
  }
  return lowestBit < 0 ? -lowestBit : 0;
}

// Adds one unit in the last place of a run of decimal digits; returns the carry out.
bool IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  // Reached when the digits were all nines ("99" is now "00") and also for an empty run. The empty
  // case lets a value rounded to zero decimals carry straight into its integer part.
  return true;
}

void InsertGroupSeparators(std::string& integerDigits) {
  // Works from the right so that each insertion leaves the positions still to come unchanged:
  // "1234567" becomes "1234,567" and then "1,234,567".
  for (int pos = static_cast<int>(integerDigits.size()) - 3; pos > 0; pos -= 3)
    integerDigits.insert(pos, ",");
}

// A number split for printing: the digits of both parts carry no sign, and an empty fraction means
// no decimal point is printed.
struct FixedParts {
  bool negative = false;
  std::string integer;
  std::string fraction;
};

// Rounds the exact expansion, so 0.125 gives 0.13 and 1.005 (really 1.00499999...) gives 1.00.
FixedParts FixedFromExact(double value, int decimals) {
  FixedParts parts;
  parts.negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  // The largest double has 309 integer digits and the smallest needs 1074 fraction digits, so any
  // finite value fits. Callers must deal with NaN and infinity first.
  std::string text(1500, '\0');
  // Asking for the exact number of digits keeps to_chars from rounding, so the value is rounded
  // once, below, and halves go away from zero.
  const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                    std::chars_format::fixed, ExactFractionDigits(magnitude));
  text.resize(result.ptr - text.data());
  const size_t point = text.find('.');
  parts.integer = text.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  // Guarantees that a digit exists at index decimals, the one that decides the rounding, even when
  // the expansion is shorter.
  fraction.resize(std::max<size_t>(fraction.size(), decimals + 1), '0');
  const bool roundUp = fraction[decimals] >= '5';
  fraction.resize(decimals);
  // The order matters: the integer part is touched only if the fraction overflowed. For 9.996 with
  // two decimals, "99" turns into "00" with a carry, "9" into "0" with a carry, and the inserted
  // "1" gives 10.00.
  if (roundUp && IncrementDigits(fraction) && IncrementDigits(parts.integer)) parts.integer.insert(0, "1");
  parts.fraction = std::move(fraction);
  return parts;
}

FixedParts FixedFromInteger(int64_t value, int decimals) {
  FixedParts parts;
  parts.negative = value < 0;
  // Negating as unsigned also works for the smallest int64_t, whose magnitude does not fit a
  // signed value. Staying in integers keeps values beyond 2^53 exact, which a detour through
  // double would not.
  const uint64_t magnitude = parts.negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  parts.integer = std::to_string(magnitude);
  parts.fraction.assign(decimals, '0');
  return parts;
}

// .NET Core keeps the sign of a negative number that rounds to zero ("-0.00"); so do we.
std::string JoinFixed(FixedParts parts, int minIntegerDigits, bool grouped) {
  // The minimum width counts digits only, since the sign is added afterwards: -5 with the pattern
  // "00" prints as "-05".
  if (static_cast<int>(parts.integer.size()) < minIntegerDigits) {
    parts.integer.insert(0, minIntegerDigits - parts.integer.size(), '0');
  }
  if (grouped) InsertGroupSeparators(parts.integer);
  std::string text = parts.negative ? "-" : "";
  text += parts.integer;
  if (!parts.fraction.empty()) text += "." + parts.fraction;
  return text;
}

// Shortest round-trip digits laid out as .NET Core's general format does: plain notation unless the
// decimal exponent passes the type's precision (15 for double, 7 for float) or is below -4.
template <typename T>
std::string FormatShortest(T value) {
  if (auto special = NonFinite(value)) return *special;
  char buffer[64];
  // Without a precision, to_chars writes the fewest digits that read back as the same T, so a
  // float 0.1 stays "0.1" and does not show its widened double value. The scientific form is used
  // because it always has an 'e' and a signed exponent to split at.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view text(buffer, result.ptr - buffer);
  const size_t e = text.find('e');
  const bool negative = text.front() == '-';
  std::string digits;
  for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  // from_chars does not accept a leading '+', so that sign is skipped, while a '-' is left for it
  // to read.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  // The number of digits that stand before the decimal point. -125 arrives as "-1.25e+02", which
  // gives the digits "125", exponent 2 and scale 3.
  const int scale = exponent + 1;
  // More significant digits than the usual precision raise the limit. So 1234567890123456, with 16
  // digits, stays plain, while 1e15, with one digit and scale 16, prints as "1E+15".
  const int maxDigits = std::max(static_cast<int>(digits.size()), std::is_same_v<T, float> ? 7 : 15);

  std::string out = negative ? "-" : "";
  // At the low end 0.0001 has scale -3 and stays plain, while 0.00001 has scale -4 and prints as
  // "1E-05".
  if (scale > maxDigits || scale < -3) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    out += Padded(std::abs(exponent), 2);
  } else if (scale <= 0) {
    out += "0." + std::string(-scale, '0') + digits;
  } else if (scale >= static_cast<int>(digits.size())) {
    // The digits run out before the decimal point, so zeros fill the gap: 1200 has digits "12" and
    // scale 4.
    out += digits + std::string(scale - digits.size(), '0');
  } else {
    out += digits.substr(0, scale) + "." + digits.substr(scale);
  }
  return out;
}

// What a numeric format string asks for. With Shortest the other fields are not used.
struct NumberPattern {
  enum class Kind { Shortest, Fixed, Integer } kind = Kind::Shortest;
  int minIntegerDigits = 1;
  int decimals = 0;
  bool grouped = false;
};

std::optional<int> PrecisionDigits(std::string_view digits, int fallback) {
  if (digits.empty()) return fallback;
  int value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The digits must be used up completely and the number may not pass 99, so "F2x" and "F100" are
  // both refused.
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || value > 99)
    return std::nullopt;
  return value;
}

// The numeric formats the game uses: custom "0", "00.000" and the standard F, N, D, G, R.
std::optional<NumberPattern> ParseNumberPattern(std::string_view format) {
  NumberPattern pattern;
  if (format.empty()) return pattern;
  const char head = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
  if (head != '0') {
    // Only D has a fallback of one digit; a bare "F" or "N" means two decimals. Upper-casing the
    // head first makes "f2" and "F2" the same.
    const std::optional<int> precision = PrecisionDigits(format.substr(1), head == 'D' ? 1 : 2);
    if (!precision) return std::nullopt;
    switch (head) {
      case 'F':
      case 'N':
        pattern.kind = NumberPattern::Kind::Fixed;
        pattern.decimals = *precision;
        pattern.grouped = head == 'N';
        return pattern;
      case 'D':
        pattern.kind = NumberPattern::Kind::Integer;
        pattern.minIntegerDigits = *precision;
        return pattern;
      case 'G':
      case 'R':
        if (format.size() > 1) return std::nullopt;
        return pattern;
      default:
        return std::nullopt;
    }
  }
  const size_t point = format.find('.');
  const std::string_view integer = format.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? "" : format.substr(point + 1);
  const auto allZeros = [](std::string_view s) { return s.find_first_not_of('0') == std::string_view::npos; };
  // Anything but zeros around a single point is refused, including a second point, which would sit
  // inside fraction. "00.000" gives two integer digits and three decimals, so 3.14159 prints as
  // "03.142".
  if (!allZeros(integer) || !allZeros(fraction) || fraction.size() > kMaxDecimals) return std::nullopt;
  pattern.kind = NumberPattern::Kind::Fixed;
  pattern.minIntegerDigits = static_cast<int>(integer.size());
  pattern.decimals = static_cast<int>(fraction.size());
  return pattern;
}

std::optional<std::string> FormatInteger(int64_t value, std::string_view format) {
  const std::optional<NumberPattern> pattern = ParseNumberPattern(format);
  if (!pattern) return std::nullopt;
  if (pattern->kind == NumberPattern::Kind::Shortest) return std::to_string(value);
  // D pads the integer and has no decimals, so 7 with "D3" is "007", while 7 with "F2" is "7.00".
  const int decimals = pattern->kind == NumberPattern::Kind::Fixed ? pattern->decimals : 0;
  return JoinFixed(FixedFromInteger(value, decimals), pattern->minIntegerDigits, pattern->grouped);
}

template <typename T>
std::optional<std::string> FormatReal(T value, std::string_view format) {
  const std::optional<NumberPattern> pattern = ParseNumberPattern(format);
  // D is for integers only, so a float or double with it is refused and not rounded.
  if (!pattern || pattern->kind == NumberPattern::Kind::Integer) return std::nullopt;
  if (pattern->kind == NumberPattern::Kind::Shortest) return FormatShortest(value);
  // Must come before FixedFromExact, which needs a finite value. A float widens to double without
  // loss on the way there.
  if (auto special = NonFinite(value)) return *special;
  return JoinFixed(FixedFromExact(value, pattern->decimals), pattern->minIntegerDigits, pattern->grouped);
}

// --- dates and time spans ----------------------------------------------------------------------

size_t RunLength(std::string_view format, size_t pos) {
  // With pos inside the format the result is at least 1, which is what moves the pattern loops
  // forward.
  size_t end = pos;
  while (end < format.size() && format[end] == format[pos]) ++end;
  return end - pos;
}

// Reads a quoted literal starting at the quote; false when it is not closed.
bool AppendQuoted(std::string_view format, size_t& pos, std::string& out) {
  const char quote = format[pos++];
  while (pos < format.size() && format[pos] != quote) {
    // A backslash inside the quotes takes the next character literally, so a quote can be part of
    // the text. When the function succeeds, pos stands just after the closing quote.
    if (format[pos] == '\\' && pos + 1 < format.size()) ++pos;
    out += format[pos++];
  }
  if (pos >= format.size()) return false;
  ++pos;
  return true;
}

std::string FractionDigits(int64_t ticksOfSecond, size_t count, bool trimZeros) {
  // Pads to seven digits before cutting, so leading zeros survive: 500,000 ticks is "0500000" and
  // two digits of it are "05". Cutting truncates and does not round.
  std::string digits = Padded(ticksOfSecond, 7).substr(0, count);
  if (trimZeros) {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
  }
  return digits;
}

std::string_view StandardDatePattern(char specifier) {
  switch (specifier) {
    case 'd':
      return "MM/dd/yyyy";
    case 'D':
      return "dddd, dd MMMM yyyy";
    case 'f':
      return "dddd, dd MMMM yyyy HH:mm";
    case 'F':
      return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g':
      return "MM/dd/yyyy HH:mm";
    case 'G':
      return "MM/dd/yyyy HH:mm:ss";
    case 'm':
    case 'M':
      return "MMMM dd";
    case 's':
      return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't':
      return "HH:mm";
    case 'T':
      return "HH:mm:ss";
    case 'y':
    case 'Y':
      return "yyyy MMMM";
    default:
      return "";
  }
}

// Custom date patterns with the invariant culture; zone tokens (z, K) are not supported.
std::optional<std::string> FormatDate(const DateTime& date, std::string_view format) {
  if (format.empty()) format = "G";
  // One character alone is a standard specifier. To use a single custom letter, write it as "%d":
  // the length is then two and the loop skips the percent sign.
  if (format.size() == 1) {
    format = StandardDatePattern(format[0]);
    if (format.empty()) return std::nullopt;
  }
  const int year = date.Year();
  const int hour = date.Hour();
  const int64_t ticksOfSecond = date.ticks % DateTime::kTicksPerSecond;
  std::string out;
  size_t pos = 0;
  while (pos < format.size()) {
    const char c = format[pos];
    const size_t run = RunLength(format, pos);
    // Hours, minutes and seconds have no form longer than two digits, so "HHH" prints the same as
    // "HH".
    const int two = run >= 2 ? 2 : 1;
    switch (c) {
      case 'd':
        if (run <= 2)
          out += Padded(date.Day(), static_cast<int>(run));
        else
          out += (run == 3 ? kDayAbbreviations : kDayNames)[date.DayOfWeek()];
        break;
      case 'M':
        if (run <= 2)
          out += Padded(date.Month(), static_cast<int>(run));
        else
          out += (run == 3 ? kMonthAbbreviations : kMonthNames)[date.Month() - 1];
        break;
      case 'y':
        // One or two letters print the year within its century, three or more the full year as a
        // minimum width: 2005 gives "5", "05", "2005" and, for five letters, "02005".
        out += run <= 2 ? Padded(year % 100, static_cast<int>(run)) : Padded(year, static_cast<int>(run));
        break;
      case 'H':
        out += Padded(hour, two);
        break;
      case 'h':
        // Midnight and noon both print as 12 on the twelve-hour clock, and 13 prints as 1.
        out += Padded(hour % 12 == 0 ? 12 : hour % 12, two);
        break;
      case 'm':
        out += Padded(date.Minute(), two);
        break;
      case 's':
        out += Padded(date.Second(), two);
        break;
      case 'f':
      case 'F':
        // Ticks resolve seven decimal places, so a longer run has no digits to show and the whole
        // format is refused.
        if (run > 7) return std::nullopt;
        {
          const std::string digits = FractionDigits(ticksOfSecond, run, c == 'F');
          // .NET drops the point before an empty F fraction
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
          out += digits;
          break;
        }
      case 't':
        out += run == 1 ? std::string(1, hour < 12 ? 'A' : 'P') : std::string(hour < 12 ? "AM" : "PM");
        break;
      case 'g':
        out += "A.D.";
        break;
      case 'z':
      case 'K':
        return std::nullopt;
      case '\'':
      case '"':
        if (!AppendQuoted(format, pos, out)) return std::nullopt;
        // AppendQuoted has already moved pos past the literal. Falling through to the shared
        // advance by run would skip pattern text after it.
        continue;
      case '\\':
        if (pos + 1 >= format.size()) return std::nullopt;
        out += format[pos + 1];
        pos += 2;
        continue;
      case '%':
        if (pos + 1 >= format.size() || format[pos + 1] == '%') return std::nullopt;
        ++pos;
        continue;
      default:
        out += c;
        // Literals advance one character at a time. Separators such as '/', ':' and '-' are copied
        // as they stand.
        pos += 1;
        continue;
    }
    pos += run;
  }
  return out;
}

struct SpanParts {
  bool negative;
  int64_t days, hours, minutes, seconds, ticksOfSecond;
};

SpanParts SplitSpan(const TimeSpan& span) {
  const bool negative = span.ticks < 0;
  // Takes the magnitude in unsigned arithmetic, so even the most negative tick count has one. Days
  // are not wrapped, while the smaller units are remainders: -90 seconds gives negative, 1 minute
  // and 30 seconds.
  const uint64_t t = negative ? 0 - static_cast<uint64_t>(span.ticks) : static_cast<uint64_t>(span.ticks);
  return {negative,
          static_cast<int64_t>(t / DateTime::kTicksPerDay),
          static_cast<int64_t>(t / kTicksPerHour % 24),
          static_cast<int64_t>(t / kTicksPerMinute % 60),
          static_cast<int64_t>(t / DateTime::kTicksPerSecond % 60),
          static_cast<int64_t>(t % DateTime::kTicksPerSecond)};
}

// The forms differ in what they leave out. For 1.5 seconds 'g' gives "0:00:01.5", 'G' gives
// "0:00:00:01.5000000" and 'c' gives "00:00:01.5000000"; 'g' and 'c' also drop zero days and a
// zero fraction.
std::string FormatSpanStandard(const SpanParts& p, char specifier) {
  std::string out = p.negative ? "-" : "";
  switch (specifier) {
    case 'g':
      if (p.days > 0) out += std::to_string(p.days) + ":";
      out += std::to_string(p.hours) + ":" + Padded(p.minutes, 2) + ":" + Padded(p.seconds, 2);
      if (p.ticksOfSecond > 0) out += "." + FractionDigits(p.ticksOfSecond, 7, true);
      return out;
    case 'G':
      return out + std::to_string(p.days) + ":" + Padded(p.hours, 2) + ":" + Padded(p.minutes, 2) + ":" +
             Padded(p.seconds, 2) + "." + Padded(p.ticksOfSecond, 7);
    default:  // "c"
      if (p.days > 0) out += std::to_string(p.days) + ".";
      out += Padded(p.hours, 2) + ":" + Padded(p.minutes, 2) + ":" + Padded(p.seconds, 2);
      if (p.ticksOfSecond > 0) out += "." + Padded(p.ticksOfSecond, 7);
      return out;
  }
}

// Custom span patterns print components (hh is the hours part, not total hours) and no sign.
std::optional<std::string> FormatSpan(const TimeSpan& span, std::string_view format) {
  const SpanParts p = SplitSpan(span);
  if (format.empty()) return FormatSpanStandard(p, 'c');
  if (format.size() == 1) {
    if (std::string_view("cgGtT").find(format[0]) == std::string_view::npos) return std::nullopt;
    return FormatSpanStandard(p, format[0] == 't' || format[0] == 'T' ? 'c' : format[0]);
  }
  std::string out;
  size_t pos = 0;
  while (pos < format.size()) {
    const char c = format[pos];
    const size_t run = RunLength(format, pos);
    switch (c) {
      case 'd':
        if (run > 8) return std::nullopt;
        // A span of 36 hours has 1 day and 12 hours here, so a pattern that uses only hh shows 12.
        // Include d wherever spans can pass a day.
        out += Padded(p.days, static_cast<int>(run));
        break;
      case 'h':
      case 'm':
      case 's':
        if (run > 2) return std::nullopt;
        out += Padded(c == 'h' ? p.hours : c == 'm' ? p.minutes : p.seconds, static_cast<int>(run));
        break;
      case 'f':
      case 'F':
        if (run > 7) return std::nullopt;
        out += FractionDigits(p.ticksOfSecond, run, c == 'F');
        break;
      case '\'':
      case '"':
        if (!AppendQuoted(format, pos, out)) return std::nullopt;
        continue;
      case '\\':
        if (pos + 1 >= format.size()) return std::nullopt;
        out += format[pos + 1];
        pos += 2;
        continue;
      case '%':
        if (pos + 1 >= format.size() || format[pos + 1] == '%') return std::nullopt;
        ++pos;
        continue;
      default:
        return std::nullopt;  // .NET rejects unquoted literals in span patterns
    }
    pos += run;
  }
  return out;
}

// --- composite formatting ----------------------------------------------------------------------

std::optional<std::string> FormatArgument(const FormatArg& arg, std::string_view format) {
  struct Visitor {
    std::string_view format;
    std::optional<std::string> operator()(int64_t v) const { return FormatInteger(v, format); }
    std::optional<std::string> operator()(float v) const { return FormatReal(v, format); }
    std::optional<std::string> operator()(double v) const { return FormatReal(v, format); }
    // Text ignores its format, as a .NET string does.
    std::optional<std::string> operator()(const std::string& v) const { return v; }
    std::optional<std::string> operator()(const DateTime& v) const { return FormatDate(v, format); }
    std::optional<std::string> operator()(const TimeSpan& v) const { return FormatSpan(v, format); }
    // A colour has just the one text form, so a non-empty format is refused.
    std::optional<std::string> operator()(const Color& v) const {
      if (!format.empty()) return std::nullopt;
      return ColorToHex(v);
    }
  };
  return std::visit(Visitor{format}, arg);
}

bool ParseSmallInt(std::string_view text, int& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number; leftover characters make it fail. A leading '-' is accepted,
  // which negative alignments rely on, but a '+' is not.
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::string_view TrimSpaces(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// "index[,alignment][:format]" between the braces; nullopt when it cannot be honoured.
std::optional<std::string> ExpandItem(std::string_view item, const std::vector<FormatArg>& args) {
  // The first colon ends the head, so later colons, as in "HH:mm", and commas after it belong to
  // the format. "0,8:F2" with 3.14159 splits into index 0, alignment 8 and format "F2", giving
  // "3.14" behind four spaces.
  const size_t colon = item.find(':');
  const std::string_view format = colon == std::string_view::npos ? "" : item.substr(colon + 1);
  const std::string_view head = item.substr(0, colon);
  const size_t comma = head.find(',');
  int index = -1;
  if (!ParseSmallInt(TrimSpaces(head.substr(0, comma)), index) || index < 0 ||
      index >= static_cast<int>(args.size())) {
    return std::nullopt;
  }
  int alignment = 0;
  if (comma != std::string_view::npos && (!ParseSmallInt(TrimSpaces(head.substr(comma + 1)), alignment) ||
                                          std::abs(alignment) > kMaxAlignment)) {
    return std::nullopt;
  }
  std::optional<std::string> text = FormatArgument(args[index], format);
  if (!text) return std::nullopt;
  // Alignment is a minimum width in bytes: positive pads on the left, negative on the right, and
  // longer text is not cut.
  const size_t width = static_cast<size_t>(std::abs(alignment));
  if (text->size() < width) {
    if (alignment > 0)
      text->insert(0, width - text->size(), ' ');
    else
      text->append(width - text->size(), ' ');
  }
  return text;
}

uint8_t ChannelToByte(float c) {
  // The negated comparison sends NaN to 0 along with zero and negative values, so the cast below
  // sees only numbers in range.
  if (!(c > 0)) return 0;
  if (c >= 1) return 255;
  // nearbyint follows the current rounding mode. In the default one 0.5 becomes 127.5 and then
  // 128, which prints as "80".
  return static_cast<uint8_t>(std::nearbyint(c * 255.0f));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view TrimWhitespace(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Round half to even without relying on the floating-point environment's rounding mode.
double RoundToEven(double x) {
  // std::round takes halves away from zero, so an odd result that came from an exact half is moved
  // one step back towards zero: 2.5 goes to 3 and then 2, -2.5 to -3 and then -2, and 3.5 stays at
  // 4.
  const double r = std::round(x);
  if (std::fabs(r - x) == 0.5 && std::fmod(r, 2.0) != 0) return r - std::copysign(1.0, x);
  return r;
}

}  // namespace

std::string FormatText(std::string_view composite, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(composite.size() + 16);
  size_t pos = 0;
  while (pos < composite.size()) {
    const char c = composite[pos];
    // Doubled braces are tested first, so "{{0}}" comes out as the text "{0}" and is not taken as
    // an item.
    if ((c == '{' || c == '}') && pos + 1 < composite.size() && composite[pos + 1] == c) {
      out += c;
      pos += 2;
      continue;
    }
    if (c != '{') {
      out += c;
      ++pos;
      continue;
    }
    const size_t close = composite.find('}', pos + 1);
    const size_t nextOpen = composite.find('{', pos + 1);
    // With no further '{', nextOpen is npos, the largest value, and the comparison is false. In
    // "{a {0}" the first brace is therefore text and the second starts an item.
    if (close == std::string_view::npos || nextOpen < close) {
      out += c;  // a lone brace is kept as text
      ++pos;
      continue;
    }
    const std::string_view item = composite.substr(pos + 1, close - pos - 1);
    const std::optional<std::string> expanded = ExpandItem(item, args);
    // An item that cannot be expanded is copied with its braces, so "{5}" with one argument stays
    // visible. Expanded text is not scanned again, so braces inside an argument remain plain text.
    out += expanded ? *expanded : composite.substr(pos, close - pos + 1);
    pos = close + 1;
  }
  return out;
}

std::string FormatFixed(double value, int decimals) {
  if (auto special = NonFinite(value)) return *special;
  // Halves go away from zero here, so 0.125 with two decimals prints "0.13", while RoundHalfEven
  // turns the same value into 0.12.
  return JoinFixed(FixedFromExact(value, std::clamp(decimals, 0, kMaxDecimals)), 1, false);
}

// Each channel becomes one byte: clamped to [0, 1] (NaN as 0), times 255 in 32 bits, rounded
// half to even.
std::string ColorToHex(const Color& c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (float channel : {c.r, c.g, c.b, c.a}) {
    const uint8_t byte = ChannelToByte(channel);
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

std::optional<Color> ColorFromHex(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha starts at 1 so that the six-digit form means opaque. "#FF8000" gives red 1, green
  // 128/255, blue 0 and alpha 1.
  std::array<float, 4> channels = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

// Math.Round(value, decimals, ToEven): scale the binary value, round, scale back; values too large
// to have a fraction are returned unchanged.
double RoundHalfEven(double value, int decimals) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // Written so that NaN and infinities also return unchanged. It must come before the scaling,
  // which could otherwise overflow for large values.
  if (!(std::fabs(value) < 1e16)) return value;
  const double power = kPowers[std::clamp(decimals, 0, 15)];
  return RoundToEven(value * power) / power;
}

// C# code rounding a float calls Math.Round(double, int): the float widens, the result narrows.
float RoundHalfEven(float value, int decimals) {
  return static_cast<float>(RoundHalfEven(static_cast<double>(value), decimals));
}

namespace {

// Checks the text by hand, lets from_chars convert it and puts the sign back at the end. The sign
// is removed first because from_chars refuses a leading '+'; a second sign then fails for want of
// a digit. ".5" and "5." both pass the check, and surrounding whitespace is ignored.
template <typename Number>
std::optional<Number> ParseDecimal(std::string_view text) {
  text = TrimWhitespace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Check the whole grammar first: from_chars alone would also take "inf", "nan" and hex forms.
  size_t pos = 0;
  int mantissaDigits = 0;
  int64_t scale = 0;  // decimal exponent of the first nonzero digit, plus one
  bool seenNonzero = false;
  bool seenPoint = false;
  for (; pos < text.size() && (IsDigit(text[pos]) || (text[pos] == '.' && !seenPoint)); ++pos) {
    if (text[pos] == '.') {
      seenPoint = true;
      continue;
    }
    ++mantissaDigits;
    seenNonzero = seenNonzero || text[pos] != '0';
    // Follows the position of the first nonzero digit: "250" ends with scale 3 and "0.004" with
    // scale -2. It is needed only to tell overflow from underflow later.
    if (!seenPoint && seenNonzero) ++scale;
    if (seenPoint && !seenNonzero) --scale;
  }
  if (mantissaDigits == 0) return std::nullopt;
  int64_t exponent = 0;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    const bool negativeExponent = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const size_t firstDigit = pos;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
      // The cap keeps a very long exponent from overflowing int64_t, and it is still far beyond
      // what a double can hold.
      exponent = std::min<int64_t>(exponent * 10 + (text[pos] - '0'), 1'000'000);
    }
    if (pos == firstDigit) return std::nullopt;
    if (negativeExponent) exponent = -exponent;
  }
  if (pos != text.size()) return std::nullopt;

  Number value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero, as .NET reads it; overflow is not a number we accept.
    if (seenNonzero && scale + exponent > 0) return std::nullopt;
    value = 0;
  } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

std::optional<float> ParseFloat(std::string_view text) { return ParseDecimal<float>(text); }

std::optional<double> ParseDouble(std::string_view text) { return ParseDecimal<double>(text); }

std::optional<int> ParseInt(std::string_view text) {
  text = TrimWhitespace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars would accept a '-' of its own, so requiring a digit here refuses inputs such as
  // "--5".
  if (text.empty() || !IsDigit(text.front())) return std::nullopt;
  int64_t magnitude = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  // Converting in 64 bits and checking the range afterwards lets -2147483648 through, although its
  // magnitude does not fit an int.
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<float> ParseTypedNumber(std::string_view text) {
  std::string normalized(text);
  const size_t separators = std::count(normalized.begin(), normalized.end(), '.') +
                            std::count(normalized.begin(), normalized.end(), ',');
  // A comma and a point both count as the decimal separator, so two of them are ambiguous:
  // "1,234.5" is refused, while "1,234" reads as 1.234.
  if (separators > 1) return std::nullopt;
  std::replace(normalized.begin(), normalized.end(), ',', '.');
  return ParseFloat(normalized);
}

}  // namespace platform
