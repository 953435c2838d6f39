/*
 * Maps wear values to condition names, derives an entry's wear bounds from its price list, and
 * converts wear to and from its stored text. One tier table serves both the names and the bounds.
 */
#include "items/WearTiers.h"

#include <array>

#include "platform/Format.h"

namespace items {
namespace {

struct Tier {
  std::string_view name;
  double below;  // the tier ends strictly below this value
  WearRange bounds;
};

// Must stay in ascending order, since ConditionName returns the first tier whose limit lies above
// the wear.
constexpr std::array<Tier, 5> kTiers{{
    {"Factory New", 0.07, {0.00f, 0.07f}},
    {"Minimal Wear", 0.15, {0.07f, 0.15f}},
    {"Field Tested", 0.38, {0.15f, 0.38f}},
    {"Well Worn", 0.45, {0.38f, 0.45f}},
    {"Battle Scarred", 2.0, {0.45f, 1.0f}},
}};

}  // namespace

std::string_view ConditionName(double wear) {
  const double w = wear;
  for (const Tier& tier : kTiers) {
    if (w < tier.below) return tier.name;
  }
  return kTiers.back().name;
}

std::optional<WearRange> TierBounds(std::string_view tierName) {
  for (const Tier& tier : kTiers) {
    if (tier.name == tierName) return tier.bounds;
  }
  return std::nullopt;
}

bool PriceListHasWear(std::string_view priceList) {
  return priceList.find("Regular") == std::string_view::npos;
}

WearRange WearRangeOf(std::string_view priceList) {
  // "Minimal Wear;Field Tested" gives 0.07 to 0.38. Without a semicolon both parts are the whole
  // text, so a single tier supplies both bounds.
  const size_t firstEnd = priceList.find(';');
  const size_t lastStart = priceList.rfind(';');
  const std::string_view first = priceList.substr(0, firstEnd);
  const std::string_view last =
      lastStart == std::string_view::npos ? priceList : priceList.substr(lastStart + 1);
  WearRange range;
  if (const auto tier = TierBounds(first)) range.lower = tier->lower;
  if (const auto tier = TierBounds(last)) range.upper = tier->upper;
  return range;
}

std::string WriteWear(double wear, int angle) {
  return platform::Format("{0:0.00000000000000}:{1}", wear, angle);
}

std::optional<double> ReadWear(std::string_view wearText) {
  return platform::ParseDouble(wearText.substr(0, wearText.find(':')));
}

float WearAfterRoundTrip(float wear) {
  // At 2^-23 floats lie about 1.4e-14 apart, while rounding to 14 decimals moves a value by at
  // most 5e-15.
  constexpr float kExactAbove = 1.0f / (1 << 23);
  if (wear >= kExactAbove) return wear;
  return static_cast<float>(ReadWear(WriteWear(wear, 0)).value_or(0.0));
}

}  // namespace items
