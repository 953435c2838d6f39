/*
 * Runs a table of byte strings through MendUtf8 and IsValidUtf8, from plain text to overlong
 * forms, surrogates and sequences cut short.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr const char* R = "\xef\xbf\xbd";  // U+FFFD

// Each ill-formed part gives one U+FFFD, as .NET's decoder (and the JSON library) count them.
TEST(Utf8Test, IllFormedPartsBecomeOneReplacementEach) {
  // F4 cannot be followed by 90, so the four bytes past U+10FFFF are four bad parts; E2 80 is a
  // good start cut short and counts as one.
  const struct {
    const char* name;
    std::string in, out;
  } cases[] = {
      {"ascii", "Keeper 42", "Keeper 42"},
      {"two to four bytes", "\xc3\xa9\xe2\x80\x99\xf0\x9f\x8e\xb2", "\xc3\xa9\xe2\x80\x99\xf0\x9f\x8e\xb2"},
      {"empty", "", ""},
      {"lone continuation", "a\x80z", std::string("a") + R + "z"},
      {"byte ff", "\xff", R},
      {"overlong slash", "\xc0\xaf", std::string(R) + R},
      {"overlong three bytes", "\xe0\x80\xaf", std::string(R) + R + R},
      {"surrogate", "\xed\xa0\x80", std::string(R) + R + R},
      {"past U+10FFFF", "\xf4\x90\x80\x80", std::string(R) + R + R + R},
      {"cut at the end", "ok\xe2\x80", std::string("ok") + R},
      {"cut before ascii", "\xe2\x80(", std::string(R) + "("},
      {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MendUtf8(c.in), c.out);
    // Input is valid exactly when mending leaves it unchanged, so the expected output also gives
    // the expected verdict.
    EXPECT_EQ(IsValidUtf8(c.in), c.in == c.out);
    EXPECT_TRUE(IsValidUtf8(MendUtf8(c.in)));
  }
}

}  // namespace
}  // namespace platform
