#include "items/Odds.h"

#include <algorithm>
#include <cmath>

#include "items/Bands.h"
#include "platform/Format.h"

namespace items {

using core::ItemRarity;
using core::ItemType;

namespace {

// Band k of a table is [limits[k], limits[k - 1]), with 1 above the first limit and 0 below the
// last; its rarity is what the table's own function gives for its lower end, since a draw on a
// limit belongs to the band above it.
struct Band {
  double lo, hi;
};
Band BandAt(std::span<const double> limits, size_t k) {
  return {k < limits.size() ? limits[k] : 0.0, k == 0 ? 1.0 : limits[k - 1]};
}

// The share of a uniform draw in [from, to] that falls in the band.
double Share(Band band, double from, double to) {
  const double overlap = std::min(band.hi, to) - std::max(band.lo, from);
  return overlap > 0 ? overlap / (to - from) : 0.0;
}

const EntryList& OfRarity(const CollectionDrops& drops, ItemRarity rarity) {
  return drops.byRarity[static_cast<size_t>(rarity)];
}

// The mean value of an item of that entry, StatTrak with the given chance.
double MeanValue(const CatalogIndex& index, uint32_t position, double statTrak) {
  const uint32_t canonical = index.Canonical(position);
  const double price = index.Entry(canonical).price;
  const EntryFacts& facts = index.Facts(canonical);
  if (!facts.hasWear) return price;
  const double mid = (static_cast<double>(facts.wearRange.lower) + facts.wearRange.upper) / 2;
  return price - price * mid * 0.5 * (1 + 0.5 * statTrak);
}

// A band's share of the expected value: its entries are equally likely.
void AddValue(ContainerOdds& odds, const CatalogIndex& index, const EntryList& list, double chance,
              bool caseDrop) {
  if (list.empty() || chance <= 0) return;
  double sum = 0;
  for (const uint32_t position : list) {
    const bool gloves = index.Entry(position).itemType == ItemType::Gloves;
    sum += MeanValue(index, position, caseDrop && !gloves ? kStatTrakChance : 0);
  }
  odds.expectedValue += chance * sum / static_cast<double>(list.size());
}

void Add(ContainerOdds& odds, std::optional<ItemRarity> rarity, double chance, size_t entries) {
  if (chance <= 0) return;
  if (entries == 0) {
    odds.nothing += chance;
    return;
  }
  for (auto& b : odds.bands) {
    if (b.rarity == rarity) {
      b.chance += chance;
      return;
    }
  }
  odds.bands.push_back({rarity, chance, entries});
}

}  // namespace

ContainerOdds OddsOf(const CatalogIndex& index, const CollectionDrops& drops) {
  ContainerOdds odds;
  odds.kind = drops.kind;
  switch (drops.kind) {
    case ContainerKind::Case:
      for (size_t k = 0; k <= kCaseLimits.size(); ++k) {
        const Band band = BandAt(kCaseLimits, k);
        const double chance = Share(band, 0, 1);
        const auto rarity = CaseBandRarity(band.lo);
        const EntryList& list = rarity ? OfRarity(drops, *rarity) : drops.specialItems;
        Add(odds, rarity, chance, list.size());
        AddValue(odds, index, list, chance, true);
        if (list.empty()) continue;
        if (!rarity) odds.special += chance;
        // Case gloves are never StatTrak; within a band every entry is equally likely.
        size_t gloves = 0;
        for (const uint32_t position : list) gloves += index.Entry(position).itemType == ItemType::Gloves;
        odds.statTrak += chance * kStatTrakChance * static_cast<double>(list.size() - gloves) /
                         static_cast<double>(list.size());
      }
      break;
    case ContainerKind::Souvenir: {
      const double from = SouvenirDrawFloor(!OfRarity(drops, ItemRarity::Covert).empty(),
                                            !OfRarity(drops, ItemRarity::Classified).empty(),
                                            !OfRarity(drops, ItemRarity::Restricted).empty());
      for (size_t k = 0; k <= kSouvenirLimits.size(); ++k) {
        const Band band = BandAt(kSouvenirLimits, k);
        ItemRarity rarity = SouvenirBandRarity(band.lo);
        if (rarity == ItemRarity::Consumer && OfRarity(drops, ItemRarity::Consumer).empty())
          rarity = ItemRarity::Industrial;
        Add(odds, rarity, Share(band, from, 1), OfRarity(drops, rarity).size());
        AddValue(odds, index, OfRarity(drops, rarity), Share(band, from, 1), false);
      }
      break;
    }
    case ContainerKind::Capsule: {
      const bool onlyClassified =
          OfRarity(drops, ItemRarity::Milspec).empty() && OfRarity(drops, ItemRarity::Restricted).empty();
      for (size_t k = 0; k <= kCapsuleLimits.size(); ++k) {
        const Band band = BandAt(kCapsuleLimits, k);
        const ItemRarity rarity = onlyClassified ? ItemRarity::Classified : CapsuleBandRarity(band.lo);
        Add(odds, rarity, Share(band, 0, 1), OfRarity(drops, rarity).size());
        AddValue(odds, index, OfRarity(drops, rarity), Share(band, 0, 1), false);
      }
      break;
    }
    case ContainerKind::None:
      break;
  }
  return odds;
}

std::string FormatChance(double chance) {
  const double percent = chance * 100;
  if (percent <= 0) return "0 %";
  if (percent < 0.01) return "< 0.01 %";
  // Two decimals, without trailing zeros: "85 %", "2.36 %", "0.5 %".
  std::string text = platform::Format("{0:0.00}", percent);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text + " %";
}

}  // namespace items
