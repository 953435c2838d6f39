#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Item.h"

namespace items {

// The five finishes whose items carry a pattern property.
enum class PatternKind : uint8_t { None, Fade, CaseHardened, CrimsonWeb, Doppler, GammaDoppler };

// By the catalog entry's exact finish name.
PatternKind PatternOf(std::string_view itemSkin);

// The drawn pattern of one item, before it becomes text. `value` is the fade percentage, the first
// Case Hardened number or the web count; `phase` indexes the phase names below and `number` is the
// Doppler number.
struct PatternRoll {
  PatternKind kind = PatternKind::None;
  int value = 0;
  int phase = 0;
  int number = 0;
};

// "Phase 1".."Phase 4", then the gems "Ruby", "Sapphire", "Black Pearl".
std::string_view DopplerPhaseName(int phase);
// "Phase 1".."Phase 4", then "Emerald".
std::string_view GammaDopplerPhaseName(int phase);

// The property a pattern roll writes; nothing for PatternKind::None.
std::optional<core::ItemStats> PatternStat(const PatternRoll& roll);

// What the price reads back from a pattern property: the numbers as decimal numbers and whether a
// Doppler phase is a gem. Numbers that cannot be read count as 0.
struct PatternValue {
  PatternKind kind = PatternKind::None;
  float a = 0;  // fade, first Case Hardened number, webs, Doppler number
  float b = 0;  // second Case Hardened number
  bool gem = false;
};

// The first pattern property of the item in the order Fade, Case Hardened, Web, Doppler, Gamma Doppler.
PatternValue ReadPattern(const core::Item& item);
// The same values straight from a roll, equal to reading back the text it writes.
PatternValue PatternValueOf(const PatternRoll& roll);

}  // namespace items
