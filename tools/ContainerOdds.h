#pragma once
// What a container holds and what opening it is worth on average, read from the catalog with the
// same rules the generators use. Shared by the content test and the economy report.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Database.h"
#include "items/ItemPrice.h"
#include "items/Pattern.h"
#include "items/WearTiers.h"

namespace content {

using core::DBItem;
using core::DBStatOptions;
using core::ItemRarity;
using core::ItemType;

inline constexpr std::string_view kAllSouvenirs = "All Souvenirs";

enum class ContainerKind { None, Case, Souvenir, Capsule };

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

inline bool HasStatText(const DBItem& e, std::string_view text) {
  for (const auto& s : e.dbitemStats)
    if (s.statCapacity == text) return true;
  return false;
}

// The weapons and stickers a collection name opens into, in catalog order.
inline std::vector<const DBItem*> CollectionItems(const core::Database& db, std::string_view collection) {
  std::vector<const DBItem*> out;
  for (const auto& e : db.dbItems) {
    if (e.itemType != ItemType::Weapon && e.itemType != ItemType::Sticker) continue;
    const bool in = collection == kAllSouvenirs
                        ? e.itemType == ItemType::Weapon && e.HasStat(DBStatOptions::Souvenir)
                        : HasStatText(e, collection);
    if (in) out.push_back(&e);
  }
  return out;
}

// The container the generators use for a collection: the first of that collection.
inline const DBItem* ContainerOf(const core::Database& db, std::string_view collection) {
  for (const auto& e : db.dbItems)
    if (e.itemType == ItemType::Container && e.StatText(DBStatOptions::Collection) == collection) return &e;
  return nullptr;
}

inline ContainerKind KindOf(const core::Database& db, const DBItem& container) {
  const std::string& collection = container.StatText(DBStatOptions::Collection);
  const DBItem* decider = ContainerOf(db, collection);
  const auto items = CollectionItems(db, collection);
  if (!decider || items.empty()) return ContainerKind::None;
  if (items.front()->itemType == ItemType::Weapon)
    return decider->HasStat(DBStatOptions::KnifeCollection) ? ContainerKind::Case : ContainerKind::Souvenir;
  return items.front()->itemType == ItemType::Sticker ? ContainerKind::Capsule : ContainerKind::None;
}

// The pool name is read from the first entry naming the collection, which should be the case.
inline std::string PoolNameOf(const core::Database& db, std::string_view collection) {
  for (const auto& e : db.dbItems)
    if (HasStatText(e, collection)) return e.StatText(DBStatOptions::KnifeCollection);
  return {};
}

inline std::vector<const DBItem*> PoolItems(const core::Database& db, std::string_view poolName) {
  std::vector<const DBItem*> out;
  if (poolName.empty()) return out;
  for (const auto& e : db.dbItems)
    if ((e.itemType == ItemType::Knife || e.itemType == ItemType::Gloves) && HasStatText(e, poolName))
      out.push_back(&e);
  return out;
}

// The key a container needs, or null when it needs none or the key is missing.
inline const DBItem* KeyOf(const core::Database& db, const DBItem& container) {
  const auto* needed = container.FindStat(DBStatOptions::KeyNeeded);
  if (!needed) return nullptr;
  for (const auto& e : db.dbItems)
    if (e.itemName == needed->statCapacity) return &e;
  return nullptr;
}

inline std::vector<const DBItem*> OfRarity(const std::vector<const DBItem*>& items, ItemRarity rarity) {
  std::vector<const DBItem*> out;
  for (const auto* e : items)
    if (e->itemRarity == rarity) out.push_back(e);
  return out;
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
inline std::vector<Band> SouvenirBands(const std::vector<const DBItem*>& items) {
  auto has = [&](ItemRarity r) { return !OfRarity(items, r).empty(); };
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

inline double MeanOf(const std::vector<double>& values) {
  double sum = 0;
  for (const double v : values) sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// The mean catalog price of the tournament stickers a souvenir gets.
inline double TournamentStickerMean(const core::Database& db) {
  std::vector<double> prices;
  for (const auto& e : db.dbItems)
    if (e.itemType == ItemType::Sticker && e.HasStat(DBStatOptions::Tournament)) prices.push_back(e.price);
  return MeanOf(prices);
}

inline double MeanPrice(const std::vector<const DBItem*>& entries, double statTrakChance, bool souvenir,
                        double stickerMean) {
  std::vector<double> prices;
  for (const auto* e : entries) {
    // Gloves out of a case are never StatTrak.
    const double chance = e->itemType == ItemType::Gloves ? 0.0 : statTrakChance;
    prices.push_back(ExpectedPrice(*e, chance, souvenir, stickerMean));
  }
  return MeanOf(prices);
}

// The value one opening of the container gives on average; 0 for a container of no kind.
inline double ExpectedOpeningValue(const core::Database& db, const DBItem& container) {
  const std::string& collection = container.StatText(DBStatOptions::Collection);
  const auto items = CollectionItems(db, collection);
  double value = 0;
  switch (KindOf(db, container)) {
    case ContainerKind::Case: {
      // One drop in six is StatTrak: the second draw u in [r/5, 5r] falls below r with that chance.
      constexpr double kStatTrak = 1.0 / 6;
      for (const auto& band : kCaseBands)
        value += band.chance * MeanPrice(OfRarity(items, band.rarity), kStatTrak, false, 0);
      value += kCaseRareChance * MeanPrice(PoolItems(db, PoolNameOf(db, collection)), kStatTrak, false, 0);
      break;
    }
    case ContainerKind::Souvenir: {
      const double stickers = TournamentStickerMean(db);
      for (const auto& band : SouvenirBands(items))
        value += band.chance * MeanPrice(OfRarity(items, band.rarity), 0, true, stickers);
      break;
    }
    case ContainerKind::Capsule: {
      const bool onlyClassified =
          OfRarity(items, ItemRarity::Milspec).empty() && OfRarity(items, ItemRarity::Restricted).empty();
      if (onlyClassified) return MeanPrice(OfRarity(items, ItemRarity::Classified), 0, false, 0);
      for (const auto& band : kCapsuleBands)
        value += band.chance * MeanPrice(OfRarity(items, band.rarity), 0, false, 0);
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
