/*
 * Turns a catalog price and an item's own properties into its value. GetItemPrice lowers the
 * catalog price by wear, adds stickers and name tag, then the pattern bonus, and applies the floor
 * last. The list total and the sort both call it, so they agree on every value. Nothing is kept
 * here between calls; the parsed wear is stored in the item.
 */
#include "items/ItemPrice.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "items/WearTiers.h"
#include "platform/Format.h"

namespace items {

using core::StatOptions;

float AdjustedBase(float price, float wear, bool statTrakOrSouvenir) {
  // At price 100 and wear 0.2, worn is 10: a plain item keeps 90, a premium one 85.
  const float worn = price * wear * 0.5f;
  return statTrakOrSouvenir ? price - worn * 1.5f : price - worn;
}

float AddPatternBonus(float price, float a, const PatternValue& p) {
  switch (p.kind) {
    case PatternKind::Fade:
      return price + a * (p.a / 100.0f) / 3.0f;
    case PatternKind::CaseHardened:
      return price + a * std::fabs((p.a - p.b) / 100.0f) * 0.5f;
    case PatternKind::CrimsonWeb:
      return price + (a + a * p.a / 3.0f);
    case PatternKind::Doppler:
    case PatternKind::GammaDoppler:
      // With a = 100 and p.a = 60, a gem adds 60 and any other phase 20.
      return p.gem ? price + a * (p.a / 100.0f * 3.0f) / 3.0f : price + a * (p.a / 100.0f) / 3.0f;
    case PatternKind::None:
      break;
  }
  return price;
}

float GetItemPrice(const core::Database& db, const core::Item& item) {
  const core::DBItem* entry = db.FindItem(item.id);
  if (!entry) return kMinimumPrice;
  const core::ItemStats* wearStat = item.FindStat(StatOptions::Wear);
  // Without a Wear property, stickers, name tag and pattern add nothing.
  if (!wearStat) return FloorPrice(entry->price);

  // The price is 32-bit arithmetic throughout, the wear included.
  float wear = 0;
  if (wearStat->statCapacity) {
    auto& memo = item.parsedWear;
    // Comparing the text makes a changed wear parse again.
    if (!memo.filled || memo.text != *wearStat->statCapacity) {
      memo.text = *wearStat->statCapacity;
      memo.value = ReadWear(memo.text).value_or(0.0);
      memo.filled = true;
    }
    wear = static_cast<float>(memo.value);
  }
  const bool premium = item.HasStat(StatOptions::StatTrak) || item.HasStat(StatOptions::Souvenir);
  // The bonus scales with a, not price, so stickers and tags never multiply it.
  const float a = AdjustedBase(entry->price, wear, premium);
  float price = a;
  if (entry->itemType == core::ItemType::Weapon) {
    for (const auto& stat : item.itemStats) {
      // Repeated stickers each count; an unreadable or unknown id adds nothing.
      if (stat.statOption != StatOptions::Sticker || !stat.statCapacity) continue;
      const auto stickerId = platform::ParseInt(*stat.statCapacity);
      const core::DBItem* sticker = stickerId ? db.FindItem(*stickerId) : nullptr;
      if (sticker) price += sticker->price;
    }
  }
  if (item.HasStat(StatOptions::Nametag)) price += kNameTagValue;
  return FloorPrice(AddPatternBonus(price, a, ReadPattern(item)));
}

float GetItemListPrice(const core::Database& db, const core::ItemList& items) {
  float total = 0;
  for (const auto& item : items) {
    if (item) total += GetItemPrice(db, *item);
  }
  return total;
}

void SortByPrice(const core::Database& db, core::ItemList& items) {
  std::vector<float> prices;
  prices.reserve(items.size());
  // Unlike the total above, this needs a list without null entries.
  for (const auto& item : items) prices.push_back(GetItemPrice(db, *item));
  if (std::is_sorted(prices.begin(), prices.end(), std::greater<float>())) return;
  std::vector<size_t> order(items.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorting positions keeps each price matched to its item until the items are moved.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return prices[a] > prices[b]; });
  core::ItemList sorted;
  sorted.reserve(items.size());
  for (const size_t i : order) sorted.push_back(std::move(items[i]));
  items = std::move(sorted);
}

}  // namespace items
