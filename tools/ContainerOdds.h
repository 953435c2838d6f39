#pragma once
// What opening a container is worth on average, read from the catalog through the generators' own
// view of it (items::CatalogIndex). Shared by the content test and the economy report.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Database.h"
#include "items/CatalogIndex.h"
#include "items/ItemPrice.h"
#include "items/Pattern.h"
#include "items/WearTiers.h"

namespace content {

using core::DBItem;
using core::DBStatOptions;
using core::ItemRarity;
using core::ItemType;
using items::ContainerKind;

inline std::string_view KindName(ContainerKind kind) {
  switch (kind) {
    case ContainerKind::Case:
      return "case";
    case ContainerKind::Souvenir:
      return "souvenir package";
    case ContainerKind::Capsule:
      return "capsule";
    case ContainerKind::None:
      break;
  }
  return "no kind";
}

// What opening this container gives: the drops of its collection.
inline const items::CollectionDrops& DropsOf(items::CatalogIndex& index, const DBItem& container) {
  return index.Collection(container.StatText(DBStatOptions::Collection));
}

inline std::vector<const DBItem*> Entries(const items::CatalogIndex& index, const items::EntryList& list) {
  std::vector<const DBItem*> out;
  out.reserve(list.size());
  for (const uint32_t position : list) out.push_back(&index.Entry(position));
  return out;
}

inline const items::EntryList& OfRarity(const items::CollectionDrops& drops, ItemRarity rarity) {
  return drops.byRarity[static_cast<size_t>(rarity)];
}

// The key a container needs, or null when it needs none or the key is missing.
inline const DBItem* KeyOf(const core::Database& db, const DBItem& container) {
  const auto* needed = container.FindStat(DBStatOptions::KeyNeeded);
  if (!needed) return nullptr;
  for (const auto& e : db.dbItems)
    if (e.itemName == needed->statCapacity) return &e;
  return nullptr;
}

// One rarity band of a draw and its chance.
struct Band {
  ItemRarity rarity;
  double chance;
};

// The knife band of a case comes on top of these.
inline constexpr double kCaseRareChance = 0.0048;
inline constexpr std::array<Band, 4> kCaseBands{{{ItemRarity::Milspec, 0.85},
                                                 {ItemRarity::Restricted, 0.12},
                                                 {ItemRarity::Classified, 0.0236},
                                                 {ItemRarity::Covert, 0.0016}}};
inline constexpr std::array<Band, 3> kCapsuleBands{
    {{ItemRarity::Milspec, 0.85}, {ItemRarity::Restricted, 0.12}, {ItemRarity::Classified, 0.03}}};

// The bands a souvenir package can draw, each with its chance. The draw starts above the best
// rarity the package lacks; with no Consumer entry the top band gives Industrial.
inline std::vector<Band> SouvenirBands(const items::CollectionDrops& drops) {
  auto has = [&](ItemRarity r) { return !OfRarity(drops, r).empty(); };
  const double m = has(ItemRarity::Covert)       ? 0.0
                   : has(ItemRarity::Classified) ? 0.0026
                   : has(ItemRarity::Restricted) ? 0.0064
                                                 : 0.02;
  struct Edge {
    ItemRarity rarity;
    double low, high;
  };
  const std::array<Edge, 6> edges{
      {{ItemRarity::Covert, 0.0, 0.0026},
       {ItemRarity::Classified, 0.0026, 0.0064},
       {ItemRarity::Restricted, 0.0064, 0.01},
       {ItemRarity::Milspec, 0.01, 0.05},
       {ItemRarity::Industrial, 0.05, 0.15},
       {has(ItemRarity::Consumer) ? ItemRarity::Consumer : ItemRarity::Industrial, 0.15, 1.0}}};
  std::vector<Band> out;
  for (const auto& e : edges) {
    const double chance = (e.high - std::max(e.low, m)) / (1.0 - m);
    if (chance > 0) out.push_back({e.rarity, chance});
  }
  return out;
}

// Every pattern an item of that finish can get, with its chance.
inline std::vector<std::pair<double, items::PatternValue>> PatternChances(std::string_view finish) {
  using items::PatternKind;
  const PatternKind kind = items::PatternOf(finish);
  std::vector<std::pair<double, items::PatternValue>> out;
  auto add = [&](double chance, int value, int phase, int number) {
    out.emplace_back(chance, items::PatternValueOf({kind, value, phase, number}));
  };
  switch (kind) {
    case PatternKind::Fade:
    case PatternKind::CaseHardened:
      for (int v = 0; v <= 100; ++v) add(1.0 / 101, v, 0, 0);
      break;
    case PatternKind::CrimsonWeb:
      for (const auto& [webs, chance] :
           std::array<std::pair<int, double>, 5>{{{0, 0.6}, {1, 0.32}, {2, 0.072}, {3, 0.0076}, {4, 0.0004}}})
        add(chance, webs, 0, 0);
      break;
    case PatternKind::Doppler:
    case PatternKind::GammaDoppler: {
      const int gems = kind == PatternKind::Doppler ? 3 : 1;
      for (int phase = 0; phase < 4 + gems; ++phase) {
        const double phaseChance = phase < 4 ? 0.9 / 4 : 0.1 / gems;
        for (int n = 1; n <= 100; ++n) add(phaseChance / 100, 0, phase, n);
      }
      break;
    }
    case PatternKind::None:
      out.emplace_back(1.0, items::PatternValue{});
      break;
  }
  return out;
}

// The mean price of a freshly generated item of this entry: wear uniform over its range, StatTrak
// with the given chance, and for souvenirs four stickers of the given mean price.
inline double ExpectedPrice(const DBItem& e, double statTrakChance, bool souvenir, double stickerMean) {
  const std::string& priceList = e.StatText(DBStatOptions::PriceList);
  if (!items::PriceListHasWear(priceList)) return items::FloorPrice(e.price);
  const items::WearRange range = items::WearRangeOf(priceList);
  const auto patterns = PatternChances(e.itemSkin);
  const float stickers =
      souvenir && e.itemType == ItemType::Weapon ? static_cast<float>(4 * stickerMean) : 0.0f;
  // The price is linear in the wear but for the floor, so a fine midpoint rule is as good as exact.
  constexpr int kSteps = 32;
  double total = 0;
  for (const bool premium : {false, true}) {
    const double variantChance =
        souvenir ? (premium ? 1.0 : 0.0) : (premium ? statTrakChance : 1 - statTrakChance);
    if (variantChance == 0) continue;
    double sum = 0;
    for (int i = 0; i < kSteps; ++i) {
      const float wear = range.lower + (range.upper - range.lower) * (static_cast<float>(i) + 0.5f) / kSteps;
      const float a = items::AdjustedBase(e.price, wear, premium);
      for (const auto& [chance, pattern] : patterns)
        sum += chance * items::FloorPrice(items::AddPatternBonus(a + stickers, a, pattern));
    }
    total += variantChance * sum / kSteps;
  }
  return total;
}

// The mean catalog price of the tournament stickers a souvenir gets.
inline double TournamentStickerMean(const items::CatalogIndex& index) {
  const auto& stickers = index.TournamentStickers();
  double sum = 0;
  for (const uint32_t position : stickers) sum += index.Entry(position).price;
  return stickers.empty() ? 0 : sum / static_cast<double>(stickers.size());
}

// A uniform pick among the entries; 0 for none.
inline double MeanPrice(const items::CatalogIndex& index, const items::EntryList& entries,
                        double statTrakChance, bool souvenir, double stickerMean) {
  double sum = 0;
  for (const uint32_t position : entries) {
    const DBItem& e = index.Entry(position);
    // Gloves out of a case are never StatTrak.
    const double chance = e.itemType == ItemType::Gloves ? 0.0 : statTrakChance;
    sum += ExpectedPrice(e, chance, souvenir, stickerMean);
  }
  return entries.empty() ? 0 : sum / static_cast<double>(entries.size());
}

// The value one opening of the container gives on average; 0 for a container of no kind.
inline double ExpectedOpeningValue(items::CatalogIndex& index, const DBItem& container) {
  const items::CollectionDrops& drops = DropsOf(index, container);
  double value = 0;
  switch (drops.kind) {
    case ContainerKind::Case: {
      // One drop in six is StatTrak: the second draw u in [r/5, 5r] falls below r with that chance.
      constexpr double kStatTrak = 1.0 / 6;
      for (const auto& band : kCaseBands)
        value += band.chance * MeanPrice(index, OfRarity(drops, band.rarity), kStatTrak, false, 0);
      value += kCaseRareChance * MeanPrice(index, drops.specialItems, kStatTrak, false, 0);
      break;
    }
    case ContainerKind::Souvenir: {
      const double stickers = TournamentStickerMean(index);
      for (const auto& band : SouvenirBands(drops))
        value += band.chance * MeanPrice(index, OfRarity(drops, band.rarity), 0, true, stickers);
      break;
    }
    case ContainerKind::Capsule: {
      const bool onlyClassified =
          OfRarity(drops, ItemRarity::Milspec).empty() && OfRarity(drops, ItemRarity::Restricted).empty();
      if (onlyClassified) return MeanPrice(index, OfRarity(drops, ItemRarity::Classified), 0, false, 0);
      for (const auto& band : kCapsuleBands)
        value += band.chance * MeanPrice(index, OfRarity(drops, band.rarity), 0, false, 0);
      break;
    }
    case ContainerKind::None:
      break;
  }
  return value;
}

// What opening costs: the container and, when it needs one, its key.
inline double OpeningCost(const core::Database& db, const DBItem& container) {
  const DBItem* key = KeyOf(db, container);
  return items::FloorPrice(container.price) + (key ? items::FloorPrice(key->price) : 0.0f);
}

}  // namespace content
