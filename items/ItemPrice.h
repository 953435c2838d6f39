#pragma once
#include "core/Database.h"
#include "core/Item.h"
#include "items/Pattern.h"

namespace items {

// No item is worth less than this.
inline constexpr float kMinimumPrice = 0.03f;
// What a name tag adds to an item with wear.
inline constexpr float kNameTagValue = 1.99f;

// The wear-adjusted base: P - P * w * 0.5, or P - P * w * 0.5 * 1.5 for StatTrak and souvenir
// items, in 32-bit floats and in that order.
float AdjustedBase(float price, float wear, bool statTrakOrSouvenir);
// Adds the bonus of the pattern to `price`; `adjustedBase` is the A of the bonus formulas.
float AddPatternBonus(float price, float adjustedBase, const PatternValue& pattern);
// The floor every price ends with.
inline float FloorPrice(float price) { return price < kMinimumPrice ? kMinimumPrice : price; }

// The value of an item in dollars; the single measure of value of the game. An id without a
// catalog entry is worth the minimum; a wear or pattern number that cannot be read counts as 0.
float GetItemPrice(const core::Database& db, const core::Item& item);
// The sum over the list in list order, from 0.
float GetItemListPrice(const core::Database& db, const core::ItemList& items);
// Dearest first, equal prices in their order; each item is priced once.
void SortByPrice(const core::Database& db, core::ItemList& items);

}  // namespace items
