/*
 * Converts a drawn pattern into the text stored on an item, and turns that text back into numbers
 * for pricing. PatternStat writes the text and ReadPattern parses it, while PatternValueOf goes
 * from the roll to the same numbers without any text. The three have to change together: a new
 * separator, phase name or rule in one breaks its agreement with the others. The functions keep no
 * state, and both directions share the two phase tables.
 */
#include "items/Pattern.h"

#include <array>
#include <string>

#include "platform/Format.h"

namespace items {
namespace {

// The order matters: a roll stores the index, and PatternValueOf counts index 4 and up as gems.
// ReadPattern compares the gem names literally, so a renamed gem has to be changed there too.
constexpr std::array<std::string_view, 7> kDopplerPhases{"Phase 1", "Phase 2",  "Phase 3",    "Phase 4",
                                                         "Ruby",    "Sapphire", "Black Pearl"};
constexpr std::array<std::string_view, 5> kGammaPhases{"Phase 1", "Phase 2", "Phase 3", "Phase 4", "Emerald"};

float Number(std::string_view text) { return platform::ParseFloat(text).value_or(0.0f); }

// The view points into the property's own string, so it is valid only while that property is left
// unchanged. A property without text reads as an empty view.
std::string_view TextOf(const core::ItemStats& stat) {
  return stat.statCapacity ? std::string_view(*stat.statCapacity) : std::string_view{};
}

// "name:number" -> the name and the number.
std::pair<std::string_view, float> PhaseAndNumber(std::string_view text) {
  // "Ruby:7" gives "Ruby" and 7; text without a colon is all name, with number 0.
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return {text, 0.0f};
  return {text.substr(0, colon), Number(text.substr(colon + 1))};
}

}  // namespace

// Whole names are compared, so "Gamma Doppler" is not taken for "Doppler", and a different
// spelling or case gives None.
PatternKind PatternOf(std::string_view itemSkin) {
  if (itemSkin == "Fade") return PatternKind::Fade;
  if (itemSkin == "Case Hardened") return PatternKind::CaseHardened;
  if (itemSkin == "Crimson Web") return PatternKind::CrimsonWeb;
  if (itemSkin == "Doppler") return PatternKind::Doppler;
  if (itemSkin == "Gamma Doppler") return PatternKind::GammaDoppler;
  return PatternKind::None;
}

std::string_view DopplerPhaseName(int phase) {
  // An index outside the table gives an empty name instead of reading past the array.
  return phase >= 0 && phase < static_cast<int>(kDopplerPhases.size()) ? kDopplerPhases[phase]
                                                                       : std::string_view{};
}

std::string_view GammaDopplerPhaseName(int phase) {
  return phase >= 0 && phase < static_cast<int>(kGammaPhases.size()) ? kGammaPhases[phase]
                                                                     : std::string_view{};
}

std::optional<core::ItemStats> PatternStat(const PatternRoll& roll) {
  using core::StatOptions;
  switch (roll.kind) {
    case PatternKind::Fade:
      return core::ItemStats{StatOptions::Fade, std::to_string(roll.value)};
    case PatternKind::CaseHardened:
      // The second number is the rest to 100: a value of 70 is written as "70,30".
      return core::ItemStats{StatOptions::CaseHardened,
                             std::to_string(roll.value) + "," + std::to_string(100 - roll.value)};
    case PatternKind::CrimsonWeb:
      return core::ItemStats{StatOptions::Web, std::to_string(roll.value)};
    case PatternKind::Doppler:
      // Phase 5 with number 3 becomes "Sapphire:3".
      return core::ItemStats{StatOptions::Doppler,
                             std::string(DopplerPhaseName(roll.phase)) + ":" + std::to_string(roll.number)};
    case PatternKind::GammaDoppler:
      return core::ItemStats{StatOptions::GammaDoppler, std::string(GammaDopplerPhaseName(roll.phase)) + ":" +
                                                            std::to_string(roll.number)};
    case PatternKind::None:
      break;
  }
  return std::nullopt;
}

PatternValue ReadPattern(const core::Item& item) {
  using core::StatOptions;
  PatternValue v;
  if (const auto* s = item.FindStat(StatOptions::Fade)) {
    v.kind = PatternKind::Fade;
    v.a = Number(TextOf(*s));
  } else if (const auto* s = item.FindStat(StatOptions::CaseHardened)) {
    v.kind = PatternKind::CaseHardened;
    const std::string_view text = TextOf(*s);
    const size_t comma = text.find(',');
    // Without a comma the whole text is the first number, so "70" reads as 70 and 0.
    v.a = Number(text.substr(0, comma));
    v.b = comma == std::string_view::npos ? 0.0f : Number(text.substr(comma + 1));
  } else if (const auto* s = item.FindStat(StatOptions::Web)) {
    v.kind = PatternKind::CrimsonWeb;
    v.a = Number(TextOf(*s));
  } else if (const auto* s = item.FindStat(StatOptions::Doppler)) {
    v.kind = PatternKind::Doppler;
    const auto [name, number] = PhaseAndNumber(TextOf(*s));
    v.a = number;
    v.gem = name == "Ruby" || name == "Sapphire" || name == "Black Pearl";
  } else if (const auto* s = item.FindStat(StatOptions::GammaDoppler)) {
    v.kind = PatternKind::GammaDoppler;
    const auto [name, number] = PhaseAndNumber(TextOf(*s));
    v.a = number;
    v.gem = name == "Emerald";
  }
  return v;
}

PatternValue PatternValueOf(const PatternRoll& roll) {
  PatternValue v;
  v.kind = roll.kind;
  switch (roll.kind) {
    case PatternKind::Fade:
    case PatternKind::CrimsonWeb:
      v.a = static_cast<float>(roll.value);
      break;
    case PatternKind::CaseHardened:
      v.a = static_cast<float>(roll.value);
      // Uses the same rest to 100 as PatternStat, so 70 gives 70 and 30 on both routes.
      v.b = static_cast<float>(100 - roll.value);
      break;
    case PatternKind::Doppler:
      v.a = static_cast<float>(roll.number);
      // Indexes 4 to 6 are Ruby, Sapphire and Black Pearl, the names ReadPattern looks for.
      v.gem = roll.phase >= 4;
      break;
    case PatternKind::GammaDoppler:
      v.a = static_cast<float>(roll.number);
      v.gem = roll.phase == 4;
      break;
    case PatternKind::None:
      break;
  }
  return v;
}

}  // namespace items
