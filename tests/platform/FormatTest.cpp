/*
 * Table-driven checks of .NET-style composite formatting, the number and colour parsers that go
 * with it, and a separate rounding function. A placeholder that cannot be filled, or whose pattern
 * is invalid, is expected back as its own text, and a parser answers refused input with an empty
 * optional. Fixed-decimal text rounds halves away from zero on the exact binary value, while
 * RoundHalfEven scales first and sends ties to the even neighbour, so the two can differ for the
 * same input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Format.h"

namespace platform {
namespace {

struct FormatCase {
  std::string composite;
  // Float and double must stay distinct here: at 14 decimals 0.1f shows its own error as
  // 0.10000000149012, while 0.1 shows none.
  std::vector<FormatArg> args;
  std::string expected;
};

TimeSpan Seconds(double s) { return TimeSpan::FromSeconds(s); }

TEST(FormatTest, ProducesTheTextsDotNetWould) {
  // The single-digit month, day, minute and second reveal missing or unwanted padding, and hour 14
  // separates the 24-hour clock from the 12-hour one.
  const DateTime afternoon = DateTime::FromParts(2026, 3, 5, 14, 7, 9, 123);
  // Hour 0 has to read as 12 on a 12-hour clock, and the zero fraction makes FFF vanish together
  // with the dot before it.
  const DateTime midnight = DateTime::FromParts(2024, 2, 29);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 0.125 is an exact tie and becomes 0.13, while 2.675 is stored slightly low and becomes 2.67.
  // Custom span patterns drop the sign and the whole days, so -90 seconds gives 1:30 and a day
  // plus 3725 seconds gives 01:02:05; the default span text keeps both. Colour channels are
  // clamped to 0..1 and scaled by 255, so 0.5 becomes 80 in hex, and NaN counts as 0.
  const std::vector<FormatCase> cases = {
      // Shortest round-trip numbers, switching to exponents where .NET Core does.
      {"{0}", {0.1f}, "0.1"},
      {"{0}", {200.0f}, "200"},
      {"{0}", {-3.5}, "-3.5"},
      {"{0}", {0.1}, "0.1"},
      {"{0}", {1.0f / 3.0f}, "0.33333334"},
      {"{0}", {1.0 / 3.0}, "0.3333333333333333"},
      {"{0}", {1e14}, "100000000000000"},
      {"{0}", {1e15}, "1E+15"},
      {"{0}", {0.0001}, "0.0001"},
      {"{0}", {0.00001}, "1E-05"},
      {"{0}", {1e7f}, "1E+07"},
      {"{0}", {16777216.0f}, "16777216"},
      {"{0}", {-0.0}, "-0"},
      {"{0}", {nan}, "NaN"},
      {"{0}", {-std::numeric_limits<double>::infinity()}, "-Infinity"},
      {"{0}", {int64_t{42}}, "42"},
      {"{0}", {int64_t{-7}}, "-7"},
      {"{0}", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
      {"{0}", {std::string("Karst AR")}, "Karst AR"},
      // Fixed decimals from the exact binary value, halves away from zero.
      {"{0:0.00000000000000}", {0.1f}, "0.10000000149012"},
      {"{0:0.00000000000000}", {0.07f}, "0.07000000029802"},
      {"{0:0.00000000000000}", {0.1}, "0.10000000000000"},
      {"{0:0.00000000000000}:{1}", {0.25f, int64_t{270}}, "0.25000000000000:270"},
      {"{0:0.00}", {9.0f}, "9.00"},
      {"{0:0.00}", {0.125}, "0.13"},
      {"{0:0.00}", {1.005}, "1.00"},  // really 1.00499999999999989...
      {"{0:0.00}", {2.675}, "2.67"},
      {"{0:0.00}", {0.995f}, "1.00"},
      {"{0:0.00}", {999.999}, "1000.00"},
      {"{0:0.00}", {-1.5f}, "-1.50"},
      {"{0:0.00}", {-0.125}, "-0.13"},
      {"{0:0.00}", {-0.001}, "-0.00"},
      {"{0:0}", {2.5}, "3"},
      {"{0:0}", {-2.5}, "-3"},
      {"{0:0}", {0.49999997f}, "0"},
      {"{0:0.0000}", {1234.56789}, "1234.5679"},
      {"{0:0.00}", {int64_t{5}}, "5.00"},
      {"{0:0.00}", {int64_t{-5}}, "-5.00"},
      {"{0:00}", {int64_t{7}}, "07"},
      {"{0:00.0}", {3.25}, "03.3"},
      {"{0:F2}", {0.125}, "0.13"},
      {"{0:N0}", {int64_t{1234567}}, "1,234,567"},
      {"{0:N2}", {-1234.5}, "-1,234.50"},
      {"{0:0.00}", {nan}, "NaN"},
      {"${0:0.00}", {12.5f}, "$12.50"},
      {"x{0:0.00}", {2.0}, "x2.00"},
      {"{0} {1:0.00}", {std::string("Ana"), 3.14159}, "Ana 3.14"},
      {"{0:0.00}x ", {2.5}, "2.50x "},
      // Time spans: components, not totals; tenths truncated.
      {"{0:mm\\:ss}", {Seconds(90)}, "01:30"},
      {"{0:m\\:ss}", {Seconds(90)}, "1:30"},
      {"{0:m\\:ss}", {Seconds(9)}, "0:09"},
      {"{0:hh\\:mm\\:ss}", {Seconds(3725)}, "01:02:05"},
      {"{0:hh\\:mm\\:ss}", {Seconds(86400 + 3725)}, "01:02:05"},
      {"{0:s\\.f}", {Seconds(7.34)}, "7.3"},
      {"{0:s\\.f}", {Seconds(0.99)}, "0.9"},
      {"{0:s\\.f}", {Seconds(10)}, "10.0"},
      {"{0:m\\:ss}", {Seconds(-90)}, "1:30"},
      {"{0}", {Seconds(3725.5)}, "01:02:05.5000000"},
      {"{0}", {Seconds(86401)}, "1.00:00:01"},
      {"{0}", {Seconds(-61)}, "-00:01:01"},
      {"{0:hh:mm}", {Seconds(60)}, "{0:hh:mm}"},  // unescaped ':' is an error in span patterns
      {"{0:hhh}", {Seconds(60)}, "{0:hhh}"},
      // Dates, invariant English names.
      {"{0:dd MMMM yyyy}", {afternoon}, "05 March 2026"},
      {"{0:dddd, MMMM dd, yyyy}", {afternoon}, "Thursday, March 05, 2026"},
      {"{0:MMM dd, HH:mm}", {afternoon}, "Mar 05, 14:07"},
      {"Bronze:0:{0:dd MMMM yyyy}", {afternoon}, "Bronze:0:05 March 2026"},
      {"{0}", {afternoon}, "03/05/2026 14:07:09"},
      {"{0:h:mm tt}", {afternoon}, "2:07 PM"},
      {"{0:hh t}", {midnight}, "12 A"},
      {"{0:yy-M-d ddd}", {afternoon}, "26-3-5 Thu"},
      {"{0:yyyy'T'HH\\h}", {afternoon}, "2026T14h"},
      {"{0:ss.fff}", {afternoon}, "09.123"},
      {"{0:HH:mm:ss.FFF}", {midnight}, "00:00:00"},
      {"{0:dddd dd/MM/yyyy}", {midnight}, "Thursday 29/02/2024"},
      {"{0:%d}", {midnight}, "29"},
      {"{0:D}", {midnight}, "Thursday, 29 February 2024"},
      {"{0:zzz}", {afternoon}, "{0:zzz}"},
      {"{0:Q}", {afternoon}, "{0:Q}"},
      {"{0:'open}", {afternoon}, "{0:'open}"},
      // Colours.
      {"{0}", {Color{1, 0, 0.5f, 1}}, "FF0080FF"},
      {"{0}", {Color{0.2f, 0.4f, 0.6f, 0.8f}}, "336699CC"},
      {"{0}", {Color{-1, 2, nan, 1}}, "00FF00FF"},
      {"{0:X}", {Color{}}, "{0:X}"},
      // Braces, alignment and placeholders that cannot be filled.
      {"{{0}}", {int64_t{5}}, "{0}"},
      {"{{{0}}}", {int64_t{5}}, "{5}"},
      {"a } b", {}, "a } b"},
      {"{0", {int64_t{5}}, "{0"},
      {"{{0", {int64_t{5}}, "{0"},
      {"{1}", {int64_t{5}}, "{1}"},
      {"{0}", {}, "{0}"},
      {"{}", {int64_t{5}}, "{}"},
      {"{-1}", {int64_t{5}}, "{-1}"},
      {"{x}", {int64_t{5}}, "{x}"},
      {"{0 {0}", {int64_t{5}}, "{0 5"},
      {"{0:0.0x}", {1.5}, "{0:0.0x}"},
      {"{0:0.00}", {std::string("abc")}, "abc"},  // text ignores its format
      {"[{0,5}]", {int64_t{42}}, "[   42]"},
      {"[{0,-4}]", {int64_t{7}}, "[7   ]"},
      {"{0,99999}", {int64_t{7}}, "{0,99999}"},
  };
  for (const FormatCase& c : cases) {
    // Doubled braces collapse to one before any argument is used, so {{{0}}} with 5 gives {5}. A
    // brace that opens no valid placeholder is plain text and scanning goes on after it, which is
    // why "{0 {0}" still fills its second half.
    EXPECT_EQ(FormatText(c.composite, c.args), c.expected) << c.composite;
  }
  // The variadic front end keeps floats and doubles apart and widens integers.
  EXPECT_EQ(Format("{0:0.00000000000000} {1:0.00000000000000} {2}", 0.1f, 0.1, 3u),
            "0.10000000149012 0.10000000000000 3");
  EXPECT_EQ(Format("{0}: {1:0.00}", "Total", 7.0f), "Total: 7.00");

  EXPECT_EQ(FormatFixed(0.1f, 14), "0.10000000149012");
  // An exact half with no decimals goes up to 1, where half-even rounding would give 0.
  EXPECT_EQ(FormatFixed(0.5, 0), "1");
  EXPECT_EQ(FormatFixed(5e-324, 2), "0.00");
  // This value exceeds a 64-bit integer and must still be written in full, without an exponent.
  EXPECT_EQ(FormatFixed(1e21, 1), "1000000000000000000000.0");
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 2), "Infinity");
  // A negative number of decimals counts as zero, so 1.5 rounds to 2.
  EXPECT_EQ(FormatFixed(1.5, -3), "2");
  EXPECT_EQ(ColorToHex(Color{0, 0, 0, 0}), "00000000");
}

TEST(FormatTest, ParsersAcceptTheGamesNumbersAndRejectTheRest) {
  // Both parsers run on every text. Their answers differ only where a comma stands for the decimal
  // point, which ParseTypedNumber accepts once and ParseFloat refuses.
  struct ParseCase {
    std::string text;
    std::optional<float> asFloat;  // ParseFloat
    std::optional<float> asTyped;  // ParseTypedNumber
  };
  const std::optional<float> none;
  // Overflow is refused, even for 3.5e38, which is just above the largest float, but underflow is
  // accepted: 1e-50 reads as 0. Spelled-out NaN and infinity are refused too, so a parsed number
  // is finite.
  const std::vector<ParseCase> cases = {
      {"1.5", 1.5f, 1.5f},
      {" -2.25 ", -2.25f, -2.25f},
      {"+3", 3.0f, 3.0f},
      {"\t4\n", 4.0f, 4.0f},
      {"12.5", 12.5f, 12.5f},
      {"12,5", none, 12.5f},
      {" 12 ", 12.0f, 12.0f},
      {"-3", -3.0f, -3.0f},
      {".5", 0.5f, 0.5f},
      {"5.", 5.0f, 5.0f},
      {",5", none, 0.5f},
      {"1e3", 1000.0f, 1000.0f},
      {"1.5E-2", 0.015f, 0.015f},
      {"0.10000000149012", 0.1f, 0.1f},
      {"1e-50", 0.0f, 0.0f},
      {"", none, none},
      {"   ", none, none},
      {".", none, none},
      {"-", none, none},
      {"abc", none, none},
      {"1.5x", none, none},
      {"1 2", none, none},
      {"--1", none, none},
      {"12.5.3", none, none},
      {"1,2,3", none, none},
      {"1.2,3", none, none},
      {"NaN", none, none},
      {"nan", none, none},
      {"inf", none, none},
      {"-Infinity", none, none},
      {"0x1p3", none, none},
      {"1e", none, none},
      {"1e+", none, none},
      {"e5", none, none},
      {"1e999", none, none},
      {"3.5e38", none, none},
      {"1e99999999999999999999", none, none},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(ParseFloat(c.text), c.asFloat) << '"' << c.text << '"';
    EXPECT_EQ(ParseTypedNumber(c.text), c.asTyped) << '"' << c.text << '"';
  }
  // The sign bit needs its own check because -0 compares equal to 0.
  EXPECT_TRUE(std::signbit(ParseFloat("-0").value()));

  // Values outside int are refused instead of clamped: 2147483647 parses and 2147483648 does not.
  const std::vector<std::pair<std::string, std::optional<int>>> ints = {
      {"42", 42},
      {" -7 ", -7},
      {"+5", 5},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"2147483648", {}},
      {"-2147483649", {}},
      {"99999999999999999999", {}},
      {"1.0", {}},
      {"", {}},
      {"-", {}},
      {"12a", {}},
      {"1 2", {}},
      {"+-1", {}},
  };
  for (const auto& [text, expected] : ints) EXPECT_EQ(ParseInt(text), expected) << '"' << text << '"';

  // The wear text written with 14 decimals reads back as the same float.
  for (float wear : {0.0f, 0.07f, 0.1f, 0.15f, 0.38f, 0.44999999f, 0.8f, 0.99999994f, 1.0f, 0.000123f}) {
    // The comparison can be exact because 14 decimals are off by at most 5e-15, while floats near
    // 0.000123, the smallest non-zero value here, lie about 1.5e-11 apart.
    EXPECT_EQ(ParseFloat(Format("{0:0.00000000000000}", wear)), wear) << wear;
  }

  // The hash is optional and letter case does not matter. Six digits get an opaque alpha of FF,
  // eight carry their own, and other lengths are refused.
  const std::vector<std::pair<std::string, std::optional<std::string>>> colours = {
      {"#FF0080", "FF0080FF"},
      {"336699CC", "336699CC"},
      {"ff0080", "FF0080FF"},
      {"GG0000", {}},
      {"#12345", {}},
      {"", {}},
      {"#", {}},
      {"336699CC00", {}},
  };
  for (const auto& [text, expected] : colours) {
    const std::optional<Color> colour = ColorFromHex(text);
    // Going back through ColorToHex compares whole colours as text and also shows that each byte
    // survives the trip through float channels.
    EXPECT_EQ(colour ? std::optional<std::string>(ColorToHex(*colour)) : std::nullopt, expected) << text;
  }
}

TEST(FormatTest, RoundHalfEvenWorksOnTheScaledBinaryValue) {
  struct RoundCase {
    double value;
    int decimals;
    double expected;
  };
  // 0.125 scales to 12.5 and goes to the even 12, giving 0.12; 0.375 scales to 37.5 and goes to
  // 38. Decimals of -1 act as 0, so 7.5 gives 8, and 20 decimals leave the value unchanged.
  const std::vector<RoundCase> cases = {
      {2.5, 0, 2},         {3.5, 0, 4},
      {-2.5, 0, -2},       {-3.5, 0, -4},
      {2.4, 0, 2},         {2.6, 0, 3},
      {0.125, 2, 0.12},    {0.375, 2, 0.38},
      {1.005, 2, 1.0},   // scales to 100.49999999999999
      {2.675, 2, 2.68},  // really 2.67499999..., but scales to exactly 267.5
      {1.23456, 3, 1.235}, {1e17 + 1, 2, 1e17 + 1},
      {7.5, -1, 8},        {7.5, 20, 7.5},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
  }
  // The result has to be a float as well, since a double 0.12 would not compare equal to 0.12f.
  EXPECT_EQ(RoundHalfEven(0.125f, 2), 0.12f);
  EXPECT_EQ(RoundHalfEven(2.5f, 0), 2.0f);
  // NaN is unequal to itself, so it cannot be a row in the table above.
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""), 2)));
}

}  // namespace
}  // namespace platform
