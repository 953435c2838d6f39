/*
 * Exercises a point in time held as a tick count plus a kind: building it from calendar parts and
 * reading them back, adding seconds, the packed 64-bit form, ISO 8601 text, and Unix seconds with
 * local offsets. Ticks are 100 ns units counted from 0001-01-01, so expected values are literal
 * tick counts or offsets on top of a FromParts result. Results past either bound are expected to
 * clamp to 0 or kMaxTicks, whereas the Try functions return false. The last test changes the
 * process's TZ variable through a scoped guard, so its offsets do not depend on the machine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"

namespace platform {
namespace {

TEST(DateTimeTest, CalendarPartsRoundTripAcrossTheWholeRange) {
  struct CalendarCase {
    int year, month, day, hour, minute, second, millisecond;
    int64_t ticks;  // -1 when not checked
    // Sunday is 0, so 2000-01-01, a Saturday, is 6.
    int dayOfWeek;
  };
  // December 31 of year 1 lies 364 whole days after tick 0, because that year has 365 days. The
  // last row stops 9'999 ticks short of the maximum, since a millisecond is 10'000 ticks and the
  // parts go no finer than 999 ms.
  const std::vector<CalendarCase> cases = {
      {1, 1, 1, 0, 0, 0, 0, 0, 1},
      {1, 12, 31, 0, 0, 0, 0, 364 * DateTime::kTicksPerDay, 1},
      {4, 2, 29, 0, 0, 0, 0, -1, 0},
      {100, 3, 1, 0, 0, 0, 0, -1, 1},
      {400, 12, 31, 23, 0, 0, 0, -1, 0},
      {1600, 2, 29, 12, 0, 0, 0, -1, 2},
      {1900, 2, 28, 0, 0, 0, 0, -1, 3},
      {1970, 1, 1, 0, 0, 0, 0, 621'355'968'000'000'000, 4},
      {2000, 1, 1, 0, 0, 0, 0, 630'822'816'000'000'000, 6},
      {2000, 2, 29, 6, 30, 0, 0, -1, 2},
      {2024, 2, 29, 23, 59, 59, 999, -1, 4},
      {2026, 3, 5, 14, 7, 9, 123, -1, 4},
      {9999, 12, 31, 23, 59, 59, 999, DateTime::kMaxTicks - 9'999, 5},
  };
  for (const CalendarCase& c : cases) {
    const DateTime d = DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
    SCOPED_TRACE(d.ToIso8601());
    EXPECT_EQ(d.Year(), c.year);
    EXPECT_EQ(d.Month(), c.month);
    EXPECT_EQ(d.Day(), c.day);
    EXPECT_EQ(d.Hour(), c.hour);
    EXPECT_EQ(d.Minute(), c.minute);
    EXPECT_EQ(d.Second(), c.second);
    EXPECT_EQ(d.Millisecond(), c.millisecond);
    EXPECT_EQ(d.DayOfWeek(), c.dayOfWeek);
    // No kind is passed to FromParts; it marks what it builds as Local.
    EXPECT_EQ(d.kind, DateTimeKind::Local);
    if (c.ticks >= 0) {
      EXPECT_EQ(d.ticks, c.ticks);
    }
  }

  // Every year follows the previous one by 365 or 366 days, and every day of the leap-year-rich
  // stretch around 1900, 2000 and 2100 reads back as the date it was built from.
  for (int year = 1; year < 9999; ++year) {
    // The loop ends at 9998 because this line needs the following year, and FromParts would clamp
    // year 10000 back to 9999 and give a length of zero.
    const int64_t length = DateTime::FromParts(year + 1, 1, 1).ticks - DateTime::FromParts(year, 1, 1).ticks;
    ASSERT_EQ(length, (DateTime::IsLeapYear(year) ? 366 : 365) * DateTime::kTicksPerDay) << year;
  }
  // This value moves only by whole-day ticks while the loops count dates with DaysInMonth, so the
  // two ways of counting check each other. The span holds 1900 and 2100, which are not leap years,
  // and 2000, which is.
  DateTime day = DateTime::FromParts(1896, 1, 1);
  for (int year = 1896; year <= 2104; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int d = 1; d <= DateTime::DaysInMonth(year, month); ++d) {
        // Packing the date as yyyymmdd, such as 18960101, compares all three parts in one
        // assertion.
        ASSERT_EQ(day.Year() * 10000 + day.Month() * 100 + day.Day(), year * 10000 + month * 100 + d);
        day = day.AddTicks(DateTime::kTicksPerDay);
      }
    }
  }

  EXPECT_TRUE(DateTime::IsLeapYear(2000));
  EXPECT_FALSE(DateTime::IsLeapYear(1900));
  EXPECT_FALSE(DateTime::IsLeapYear(2100));
  EXPECT_TRUE(DateTime::IsLeapYear(2024));
  EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
  // A month outside the year has zero days, so a loop bounded by DaysInMonth does not run for it.
  EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
  // Impossible parts are clamped, never thrown on.
  EXPECT_EQ(DateTime::FromParts(2023, 2, 30), DateTime::FromParts(2023, 2, 28));
  // Each part below its range rises to its lowest value, which gives 0001-01-01 00:00.
  EXPECT_EQ(DateTime::FromParts(0, 0, 0, -1), DateTime::MinValue());
  // Each part above its range drops to its highest value, which gives 9999-12-31 23:59:59.999.
  EXPECT_EQ(DateTime::FromParts(10000, 13, 32, 24, 60, 60, 1000).ticks, DateTime::kMaxTicks - 9'999);
}

TEST(DateTimeTest, AddSecondsTruncatesToTicksAndStaysInRange) {
  const DateTime start = DateTime::FromParts(2026, 12, 31, 23, 59, 59);
  EXPECT_EQ(start.AddSeconds(1.5).ToIso8601(), "2027-01-01T00:00:00.5000000");
  EXPECT_EQ(start.AddSeconds(-86400).ToIso8601(), "2026-12-30T23:59:59.0000000");
  // Half a tick is dropped, so the time stays where it was.
  EXPECT_EQ(start.AddSeconds(0.00000005).ticks, start.ticks);
  // This is minus one and a half ticks. Truncation towards zero moves back one tick, where
  // rounding down would move back two.
  EXPECT_EQ(start.AddSeconds(-0.00000015).ticks, start.ticks - 1);
  // The product is far beyond int64_t, and converting such a double is undefined in C++, so the
  // limit has to be applied before the conversion.
  EXPECT_EQ(start.AddSeconds(1e300).ticks, DateTime::kMaxTicks);
  EXPECT_EQ(start.AddSeconds(-1e300).ticks, 0);
  // NaN counts as adding nothing.
  EXPECT_EQ(start.AddSeconds(std::nan("")).ticks, start.ticks);
  EXPECT_EQ(start.AddSeconds(1).kind, DateTimeKind::Local);
  EXPECT_DOUBLE_EQ(start.AddSeconds(90.25).SecondsSince(start), 90.25);
}

TEST(DateTimeTest, BinaryFormKeepsTicksAndKind) {
  // The extra ticks fill the digits below a millisecond, so a packed form that lost precision
  // would show up here.
  const int64_t ticks = DateTime::FromParts(2026, 12, 23, 9, 15).ticks + 1'234'567;
  struct BinaryCase {
    DateTimeKind kind;
    uint64_t raw;
  };
  // The top two bits hold the kind (0 Unspecified, 1 Utc, 2 Local) and the lower 62 hold the
  // ticks.
  const std::vector<BinaryCase> cases = {
      {DateTimeKind::Unspecified, static_cast<uint64_t>(ticks)},
      {DateTimeKind::Utc, static_cast<uint64_t>(ticks) | (uint64_t{1} << 62)},
      {DateTimeKind::Local, static_cast<uint64_t>(ticks) | (uint64_t{2} << 62)},
  };
  for (const BinaryCase& c : cases) {
    const DateTime d{ticks, c.kind};
    EXPECT_EQ(d.ToBinary(), c.raw);
    const DateTime back = DateTime::FromBinary(c.raw);
    EXPECT_EQ(back.ticks, ticks);
    EXPECT_EQ(back.kind, c.kind);
  }
  // The fourth bit pattern, 3, has no kind of its own and also reads as Local.
  EXPECT_EQ(DateTime::FromBinary(static_cast<uint64_t>(ticks) | (uint64_t{3} << 62)).kind,
            DateTimeKind::Local);
  EXPECT_EQ(DateTime::FromBinary(DateTime{DateTime::kMaxTicks, DateTimeKind::Utc}.ToBinary()).ticks,
            DateTime::kMaxTicks);

  DateTime out;
  // One tick past the maximum still fits in 62 bits, so it has to be refused by value and not by
  // bit width.
  EXPECT_FALSE(DateTime::TryFromBinary(static_cast<uint64_t>(DateTime::kMaxTicks + 1), out));
  EXPECT_FALSE(DateTime::TryFromBinary((uint64_t{1} << 62) - 1, out));
  // FromBinary clamps the same oversized tick count that TryFromBinary refuses.
  EXPECT_EQ(DateTime::FromBinary((uint64_t{2} << 62) | ((uint64_t{1} << 62) - 1)).ticks, DateTime::kMaxTicks);
}

TEST(DateTimeTest, Iso8601RoundTripsAndRejectsJunk) {
  const DateTime written = DateTime::FromParts(2026, 12, 23, 9, 15).AddTicks(1'234'567);
  EXPECT_EQ(written.ToIso8601(), "2026-12-23T09:15:00.1234567");
  EXPECT_EQ(DateTime::MinValue().ToIso8601(), "0001-01-01T00:00:00.0000000");
  EXPECT_EQ(DateTime{DateTime::kMaxTicks}.ToIso8601(), "9999-12-31T23:59:59.9999999");

  const int64_t base = DateTime::FromParts(2026, 12, 23, 9, 15).ticks;
  // An empty optional marks text that must be refused. A zone suffix must be well formed but does
  // not shift the time: 09:15:00.25+02:00 still gives 09:15 plus 2'500'000 ticks. A fraction has
  // one to seven digits and is scaled to ticks, so .000001 is 10.
  const std::vector<std::pair<std::string, std::optional<int64_t>>> cases = {
      {"2026-12-23T09:15:00.1234567", base + 1'234'567},
      {"2026-12-23T09:15:00", base},
      {"2026-12-23T09:15:00.5", base + 5'000'000},
      {"2026-12-23T09:15:00.000001", base + 10},
      {"2026-12-23T09:15:00Z", base},
      {"2026-12-23T09:15:00.25+02:00", base + 2'500'000},
      {"2026-12-23T09:15:00-05:30", base},
      {"2024-02-29T23:59:59", DateTime::FromParts(2024, 2, 29, 23, 59, 59).ticks},
      {"0001-01-01T00:00:00", 0},
      {"9999-12-31T23:59:59.9999999", DateTime::kMaxTicks},
      {"", std::nullopt},
      {"abcd", std::nullopt},
      {"2026-12-23", std::nullopt},
      {"2026-12-23 09:15:00", std::nullopt},
      {"2026-12-23T09:15", std::nullopt},
      {"2026-13-01T00:00:00", std::nullopt},
      {"2026-00-01T00:00:00", std::nullopt},
      {"2023-02-29T00:00:00", std::nullopt},
      {"0000-01-01T00:00:00", std::nullopt},
      {"2026-12-23T24:00:00", std::nullopt},
      {"2026-12-23T09:60:00", std::nullopt},
      {"2026-12-23T09:15:60", std::nullopt},
      {"2026-12-23T09:15:00.", std::nullopt},
      {"2026-12-23T09:15:00.12345678", std::nullopt},
      {"2026-12-23T09:15:00+2", std::nullopt},
      {"2026-12-23T09:15:00+25:00", std::nullopt},
      {"2026-12-23T09:15:00Zjunk", std::nullopt},
      {"2026-12-23T09:15:00 ", std::nullopt},
      {"+026-12-23T09:15:00", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    // Starting from Utc and an odd tick count shows that a successful parse overwrites both
    // fields, even for text ending in Z.
    DateTime out{42, DateTimeKind::Utc};
    const bool ok = DateTime::TryParseIso8601(text, out);
    EXPECT_EQ(ok ? std::optional<int64_t>(out.ticks) : std::nullopt, expected) << '"' << text << '"';
    if (ok) {
      EXPECT_EQ(out.kind, DateTimeKind::Local);
    }
  }

  DateTime back;
  ASSERT_TRUE(DateTime::TryParseIso8601(written.ToIso8601(), back));
  EXPECT_EQ(back.ticks, written.ticks);
}

// Sets a POSIX zone rule for the test's duration, so the offsets are known on any machine.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The old value is copied into a string first, because setenv may invalidate the pointer
    // getenv returned.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    // The C library picks up the changed variable when tzset runs.
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_)
      setenv("TZ", previous_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty means TZ was not set at all, which the destructor restores with unsetenv; a TZ set to an
  // empty string is a different state.
  std::optional<std::string> previous_;
};

TEST(DateTimeTest, UnixSecondsAndLocalOffsets) {
  const DateTime epoch = DateTime::FromUnixSecondsUtc(0);
  EXPECT_EQ(epoch, DateTime::FromParts(1970, 1, 1));
  EXPECT_EQ(epoch.kind, DateTimeKind::Utc);
  EXPECT_EQ(DateTime::FromUnixSecondsUtc(1.5).ToIso8601(), "1970-01-01T00:00:01.5000000");
  EXPECT_EQ(DateTime::FromUnixSecondsUtc(-1e30).ticks, 0);
  EXPECT_EQ(DateTime::FromUnixSecondsUtc(1e30).ticks, DateTime::kMaxTicks);

  // The rule puts standard time five hours behind UTC and daylight time four, from the second
  // Sunday in March to the first in November. The guard needs a name, as an unnamed temporary
  // would restore the old zone at once.
  const ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
  const double winter = 1'767'268'800;  // 2026-01-01 12:00:00 UTC
  const double summer = 1'782'907'200;  // 2026-07-01 12:00:00 UTC
  // Noon UTC becomes 07:00 in winter and 08:00 in summer, so the offset must come from the date
  // being converted and not from today.
  EXPECT_EQ(DateTime::FromUnixSecondsLocal(winter).ToIso8601(), "2026-01-01T07:00:00.0000000");
  EXPECT_EQ(DateTime::FromUnixSecondsLocal(summer).ToIso8601(), "2026-07-01T08:00:00.0000000");
  EXPECT_EQ(DateTime::FromUnixSecondsLocal(summer).kind, DateTimeKind::Local);
  const DateTime local = DateTime::FromUnixSecondsUtc(summer).ToLocalFromUtc();
  EXPECT_EQ(local.ToIso8601(), "2026-07-01T08:00:00.0000000");
  EXPECT_EQ(local.kind, DateTimeKind::Local);
  // Near the lower bound the offset would go before 0001-01-01; it is clamped.
  EXPECT_EQ(DateTime::MinValue().ToLocalFromUtc().ticks, 0);
}

}  // namespace
}  // namespace platform
