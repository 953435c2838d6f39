#include <gtest/gtest.h>

#include "core/NetworkTime.h"

namespace {

using core::NetworkTime;
using platform::DateTime;

DateTime LocalOf(int year, int month, int day, int hour, int minute, int second) {
  return DateTime::FromParts(year, month, day, hour, minute, second, 0, platform::DateTimeKind::Utc).ToLocalFromUtc();
}

// The page's host tells the browser build the time in its Date header, in UTC.
TEST(HttpDate, ReadsTheHeaderAServerSendsAsLocalTime) {
  const struct {
    const char* header;
    DateTime local;
  } cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", LocalOf(1994, 11, 6, 8, 49, 37)},
      {"Thu, 24 Dec 2026 01:02:03 GMT", LocalOf(2026, 12, 24, 1, 2, 3)},
      {"Thu, 29 Feb 2024 23:59:59 GMT", LocalOf(2024, 2, 29, 23, 59, 59)},
      {"Wed, 31 Dec 2025 00:00:00 GMT", LocalOf(2025, 12, 31, 0, 0, 0)},
      {"Sat, 31 Dec 2016 23:59:60 GMT", LocalOf(2016, 12, 31, 23, 59, 59)},  // a leap second
  };
  for (const auto& c : cases) {
    const auto got = NetworkTime::FromHttpDate(c.header);
    ASSERT_TRUE(got.has_value()) << c.header;
    EXPECT_EQ(got->ticks, c.local.ticks) << c.header;
  }
}

TEST(HttpDate, RefusesWhatIsNoDate) {
  const char* cases[] = {
      "",
      "Sun, 06 Nov 1994 08:49:37 UTC",   // not GMT
      "Sunday, 06-Nov-94 08:49:37 GMT",  // the obsolete long form
      "Sun Nov  6 08:49:37 1994",        // asctime
      "Sun, 6 Nov 1994 08:49:37 GMT",    // one digit for the day
      "Xyz, 06 Nov 1994 08:49:37 GMT",
      "Sun, 06 Noo 1994 08:49:37 GMT",
      "Fri, 30 Feb 2024 10:00:00 GMT",   // no such day
      "Mon, 29 Feb 2025 10:00:00 GMT",   // not a leap year
      "Sun, 06 Nov 1994 24:00:00 GMT",
      "Sun, 06 Nov 1994 08:60:00 GMT",
      "Sun, 06 Nov 1994 08:49:61 GMT",
      "Sun, 00 Nov 1994 08:49:37 GMT",
      "Sun, 06 Nov 19x4 08:49:37 GMT",
      "Sun, 06 Nov 1994 08-49-37 GMT",
      "Sun, 06 Nov 1994 08:49:37 GMT ",
  };
  for (const char* header : cases) EXPECT_EQ(NetworkTime::FromHttpDate(header), std::nullopt) << header;
}

}  // namespace
