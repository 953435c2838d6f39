/*
 * Converts between a single tick count and everything built on it: calendar parts, Unix seconds,
 * the binary form and ISO text. Dates go in through DaysFromCivil and come out through
 * CivilFromDays, which both count days from 0001-01-01 as day 0 and share one month table.
 * Construction from parts, Unix time or AddSeconds clamps to the calendar's range, while the Try
 * functions refuse bad input and leave their output alone. Local times get their offset from the C
 * library for the instant being converted.
 */
#include "platform/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {
namespace {

constexpr int64_t kTicksPerMinute = 60 * DateTime::kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00:00
// kMaxTicks is below 2^62, so the low 62 bits hold every valid tick count with room above it. That
// is how TryFromBinary can still see a count that is too large after masking.
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;

constexpr int kDaysPer400Years = 146'097;
constexpr int kDaysPer100Years = 36'524;
constexpr int kDaysPer4Years = 1'461;
// Entry [leap][month - 1] is the number of days before a month and entry [leap][month] the number
// through its end. The 13th entry lets December be handled like the other months.
constexpr int kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

int64_t ClampTicks(int64_t ticks) { return std::clamp<int64_t>(ticks, 0, DateTime::kMaxTicks); }

// Counts 365 days for each full year before this one, adds the leap days among them, then the days
// within the year. For 1970-01-01 that is 718685 + 492 - 19 + 4 = 719162 days, which matches
// kUnixEpochTicks. The month indexes the table unchecked, so it must already be 1..12.
int64_t DaysFromCivil(int year, int month, int day) {
  const int64_t y = year - 1;
  const int leap = DateTime::IsLeapYear(year) ? 1 : 0;
  return y * 365 + y / 4 - y / 100 + y / 400 + kDaysBeforeMonth[leap][month - 1] + day - 1;
}

struct CivilDate {
  int year, month, day;
};

// Splits a day number into 400-, 100-, 4- and 1-year cycles, as the .NET calendar does.
CivilDate CivilFromDays(int64_t days) {
  int n = static_cast<int>(days);
  const int y400 = n / kDaysPer400Years;
  n -= y400 * kDaysPer400Years;
  int y100 = n / kDaysPer100Years;
  // Day 146096 is 0400-12-31, and 146096 / 36524 gives 4, which would start a fifth century.
  // Holding it at 3 leaves 36524 days, which the steps below resolve to year 400, day index 365,
  // December 31.
  if (y100 == 4) y100 = 3;  // the last day of a 400-year cycle
  n -= y100 * kDaysPer100Years;
  const int y4 = n / kDaysPer4Years;
  n -= y4 * kDaysPer4Years;
  int y1 = n / 365;
  if (y1 == 4) y1 = 3;  // the last day of a leap year
  n -= y1 * 365;
  CivilDate date{};
  date.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
  const int leap = DateTime::IsLeapYear(date.year) ? 1 : 0;
  int month = 1;
  while (n >= kDaysBeforeMonth[leap][month]) ++month;
  date.month = month;
  date.day = n - kDaysBeforeMonth[leap][month - 1] + 1;
  return date;
}

// The machine's UTC offset in seconds at the given instant; 0 when the C library cannot tell.
int64_t LocalOffsetSeconds(int64_t unixSeconds) {
  // The offset depends on the instant, so a summer date gets the summer offset even when the
  // conversion runs in winter. Zones east of Greenwich are positive.
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

int64_t UnixSecondsToTicks(double unixSeconds) {
  const double ticks = std::round(unixSeconds * DateTime::kTicksPerSecond);
  // Written as a negated comparison so that NaN also lands here and gives tick 0. Both range
  // checks must come before the cast, because converting an out-of-range double to int64_t is
  // undefined behaviour.
  if (!(ticks > -static_cast<double>(kUnixEpochTicks))) return 0;
  if (ticks >= static_cast<double>(DateTime::kMaxTicks - kUnixEpochTicks)) return DateTime::kMaxTicks;
  return kUnixEpochTicks + static_cast<int64_t>(ticks);
}

// Needs exactly count ASCII digits and moves pos only on success. After a failure value may hold a
// partial number.
bool ReadDigits(const std::string& text, size_t& pos, int count, int& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (int i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool ReadChar(const std::string& text, size_t& pos, char expected) {
  if (pos >= text.size() || text[pos] != expected) return false;
  ++pos;
  return true;
}

}  // namespace

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  const int leap = IsLeapYear(year) ? 1 : 0;
  return kDaysBeforeMonth[leap][month] - kDaysBeforeMonth[leap][month - 1];
}

// Out-of-range parts are clamped instead of thrown on: callers build dates from their own
// arithmetic and a slightly wrong date is better than a crash.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond,
                             DateTimeKind kind) {
  year = std::clamp(year, 1, 9999);
  month = std::clamp(month, 1, 12);
  // The day is clamped last because its limit depends on the clamped year and month: 30 February
  // 2025 becomes 28 February 2025.
  day = std::clamp(day, 1, DaysInMonth(year, month));
  hour = std::clamp(hour, 0, 23);
  minute = std::clamp(minute, 0, 59);
  second = std::clamp(second, 0, 59);
  millisecond = std::clamp(millisecond, 0, 999);
  const int64_t ticks = DaysFromCivil(year, month, day) * kTicksPerDay + hour * kTicksPerHour +
                        minute * kTicksPerMinute + second * kTicksPerSecond +
                        millisecond * kTicksPerMillisecond;
  return {ticks, kind};
}

DateTime DateTime::FromUnixSecondsUtc(double unixSeconds) {
  return {UnixSecondsToTicks(unixSeconds), DateTimeKind::Utc};
}

DateTime DateTime::FromUnixSecondsLocal(double unixSeconds) {
  const int64_t utcTicks = UnixSecondsToTicks(unixSeconds);
  const int64_t offset = LocalOffsetSeconds((utcTicks - kUnixEpochTicks) / kTicksPerSecond);
  // Adding the offset can step over either end of the calendar, for example from tick 0 in a zone
  // west of Greenwich, so the sum is clamped again.
  return {ClampTicks(utcTicks + offset * kTicksPerSecond), DateTimeKind::Local};
}

// Takes ticks as UTC whatever kind says, so calling it on a value that is already local adds the
// offset a second time.
DateTime DateTime::ToLocalFromUtc() const {
  const int64_t unixSeconds = (ticks - kUnixEpochTicks) / kTicksPerSecond;
  return {ClampTicks(ticks + LocalOffsetSeconds(unixSeconds) * kTicksPerSecond), DateTimeKind::Local};
}

int DateTime::Year() const { return CivilFromDays(ticks / kTicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(ticks / kTicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks / kTicksPerDay).day; }
int DateTime::Hour() const { return static_cast<int>(ticks / kTicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks / kTicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks / kTicksPerMillisecond % 1000); }
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks / kTicksPerDay + 1) % 7); }

// Whole seconds plus the fraction truncated to ticks, as current .NET does; the result is
// clamped to the calendar's range rather than thrown on.
DateTime DateTime::AddSeconds(double seconds) const {
  if (std::isnan(seconds)) return *this;
  // One second more than the whole calendar holds. A step of that size reaches an end from
  // wherever it starts, and smaller steps keep both the cast and the later addition within
  // int64_t.
  const double limit = static_cast<double>(kMaxTicks / kTicksPerSecond) + 1;
  if (seconds >= limit) return {kMaxTicks, kind};
  if (seconds <= -limit) return {0, kind};
  // The whole part is multiplied as an integer, so a long step keeps its exact seconds, and only
  // the fraction goes through floating point. For -1.5 the parts are -1 and -0.5, giving
  // -15,000,000 ticks.
  const double whole = std::trunc(seconds);
  const int64_t delta = static_cast<int64_t>(whole) * kTicksPerSecond +
                        static_cast<int64_t>((seconds - whole) * kTicksPerSecond);
  return {ClampTicks(ticks + delta), kind};
}

// Expects ticks within 0..kMaxTicks; a negative count would spill into the two kind bits.
uint64_t DateTime::ToBinary() const {
  return static_cast<uint64_t>(ticks) | (static_cast<uint64_t>(kind) << 62);
}

bool DateTime::TryFromBinary(uint64_t raw, DateTime& out) {
  const auto rawTicks = static_cast<int64_t>(raw & kTicksMask);
  if (rawTicks > kMaxTicks) return false;
  // Kind 3 is .NET's "local, ambiguous daylight hour" flag; it is still a local time.
  const uint64_t kindBits = raw >> 62;
  out = {rawTicks, kindBits == 0   ? DateTimeKind::Unspecified
                   : kindBits == 1 ? DateTimeKind::Utc
                                   : DateTimeKind::Local};
  return true;
}

DateTime DateTime::FromBinary(uint64_t raw) {
  DateTime result;
  if (TryFromBinary(raw, result)) return result;
  // Only the ticks are replaced here; the kind survives, with flag 3 folded into Local as in
  // TryFromBinary.
  return {kMaxTicks, static_cast<DateTimeKind>(std::min<uint64_t>(raw >> 62, 2))};
}

std::string DateTime::ToIso8601() const {
  const CivilDate date = CivilFromDays(ticks / kTicksPerDay);
  char buffer[40];
  // The text is 27 characters for a four-digit year. The kind is not written, so a UTC value reads
  // back as Local.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%07d", date.year, date.month, date.day,
                Hour(), Minute(), Second(), static_cast<int>(ticks % kTicksPerSecond));
  return buffer;
}

// The zone suffix is read and ignored: the game writes local wall-clock times and reads them back
// as such.
bool DateTime::TryParseIso8601(const std::string& text, DateTime& out) {
  size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadDigits(text, pos, 4, year) || !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
      !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, day) || !ReadChar(text, pos, 'T') ||
      !ReadDigits(text, pos, 2, hour) || !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
      !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, second)) {
    return false;
  }
  // FromParts would quietly clamp 31 April to 30 April, so impossible dates have to be refused
  // before it is called. The digits carry no sign, which is why hour, minute and second need only
  // an upper limit.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    return false;
  }
  int64_t fraction = 0;
  if (ReadChar(text, pos, '.')) {
    int digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (++digits > 7) return false;
      fraction = fraction * 10 + (text[pos++] - '0');
    }
    if (digits == 0) return false;
    // Scales the fraction to ticks by filling it up to seven digits, so ".5" becomes 5,000,000
    // ticks and not 5.
    for (; digits < 7; ++digits) fraction *= 10;
  }
  if (ReadChar(text, pos, 'Z')) {
    // UTC marker
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    ++pos;
    int offsetHours = 0, offsetMinutes = 0;
    if (!ReadDigits(text, pos, 2, offsetHours) || !ReadChar(text, pos, ':') ||
        !ReadDigits(text, pos, 2, offsetMinutes) || offsetHours > 14 || offsetMinutes > 59) {
      return false;
    }
  }
  if (pos != text.size()) return false;
  // FromParts resolves only milliseconds, so the fraction is added afterwards as ticks. It is
  // below one second, so the sum cannot pass kMaxTicks.
  out = FromParts(year, month, day, hour, minute, second, 0, DateTimeKind::Local).AddTicks(fraction);
  return true;
}

}  // namespace platform
