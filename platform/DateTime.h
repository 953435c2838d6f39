#pragma once
#include <cstdint>
#include <string>

namespace platform {

// A date and time with the precision of .NET ticks (100 ns since 0001-01-01 00:00:00),
// because the save files store exactly that value.
enum class DateTimeKind : int { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  int64_t ticks = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;

  static DateTime MinValue() { return {}; }
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0, DateTimeKind kind = DateTimeKind::Local);
  // Seconds since the Unix epoch, taken as local wall-clock time of this machine.
  static DateTime FromUnixSecondsLocal(double unixSeconds);
  static DateTime FromUnixSecondsUtc(double unixSeconds);
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  int DayOfWeek() const;  // 0 = Sunday, as .NET

  DateTime AddSeconds(double seconds) const;
  DateTime AddTicks(int64_t t) const { return {ticks + t, kind}; }
  double SecondsSince(const DateTime& earlier) const {
    return static_cast<double>(ticks - earlier.ticks) / kTicksPerSecond;
  }
  DateTime ToLocalFromUtc() const;

  // The 64-bit value .NET's binary serializer stores: ticks in the low 62 bits, kind in the top two.
  uint64_t ToBinary() const;
  static DateTime FromBinary(uint64_t raw);                // out-of-range ticks are clamped
  static bool TryFromBinary(uint64_t raw, DateTime& out);  // false for ticks past 9999-12-31

  // "2026-12-23T09:15:00.1234567" (no zone), as .NET's round-trip "o" form writes a local time
  // without offset; the reader also accepts a trailing offset or Z and fewer fraction digits.
  std::string ToIso8601() const;
  static bool TryParseIso8601(const std::string& text, DateTime& out);

  auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }
  bool operator==(const DateTime& o) const { return ticks == o.ticks; }
};

// A length of time, in ticks, as .NET's TimeSpan.
struct TimeSpan {
  int64_t ticks = 0;
  static TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * DateTime::kTicksPerSecond)}; }
  double TotalSeconds() const { return static_cast<double>(ticks) / DateTime::kTicksPerSecond; }
};

}  // namespace platform
