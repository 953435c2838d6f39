#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace items {

// The wear bounds of a catalog entry: draws are uniform 32-bit floats in [lower, upper].
struct WearRange {
  float lower = 0;
  float upper = 0;
  bool operator==(const WearRange&) const = default;
};

// The condition name of a wear value, compared as a 64-bit number. A drawn wear is a float and
// compared with its exact value, so the float nearest 0.07 (just above) is "Minimal Wear" and the
// floats nearest 0.38 and 0.45 (just below) stay "Field Tested" and "Well Worn"; a given text
// "0.38" is the decimal 0.38 and "Well Worn".
std::string_view ConditionName(double wear);

// The bounds of the tier with that exact name, or nothing for a name that is no tier.
std::optional<WearRange> TierBounds(std::string_view tierName);

// A price list of "Regular" (anywhere in the text) means the entry has no wear.
bool PriceListHasWear(std::string_view priceList);

// Lower bound of the first tier named, upper bound of the last; a part naming no tier leaves its
// bound at 0.
WearRange WearRangeOf(std::string_view priceList);

// The stored wear text: the value with 14 decimals of its exact binary value, ":", the angle.
std::string WriteWear(double wear, int angle);
// Readers take the text before the first ":" as the wear number, read as a decimal number in
// double precision; nothing when it is no number. The price narrows it to 32 bits itself.
std::optional<double> ReadWear(std::string_view wearText);
// What ReadWear gives back for the text WriteWear writes of this wear, without the text. Above
// 2^-23 the 14 decimals are closer to the float than half its spacing, so the value comes back
// unchanged; below that the text is really written and read.
float WearAfterRoundTrip(float wear);

}  // namespace items
