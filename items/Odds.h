#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Database.h"
#include "core/Enums.h"
#include "items/CatalogIndex.h"

namespace items {

// The chance of one band of a container's odds table.
struct BandOdds {
  std::optional<core::ItemRarity> rarity;  // nothing: a knife or gloves
  double chance = 0;
  size_t entries = 0;  // how many items the band picks from
};

// What opening one container gives, worked out from the band tables the generator draws from
// (items/Bands.h), so the shown odds and the drops cannot disagree.
struct ContainerOdds {
  ContainerKind kind = ContainerKind::None;
  std::vector<BandOdds> bands;  // commonest first; bands the container has nothing for left out
  double special = 0;           // a knife or gloves
  double statTrak = 0;          // a StatTrak item
  double nothing = 0;           // a band without items: the opening gives nothing
  // The mean value of one opening at the catalog's prices now: each entry at the middle of its
  // wear range (wear is drawn uniformly), StatTrak as likely as above; pattern and sticker
  // bonuses left out.
  double expectedValue = 0;
};

// The odds of the container of that collection.
ContainerOdds OddsOf(const CatalogIndex& index, const CollectionDrops& drops);

// A chance as the odds panel shows it: "85 %", "2.36 %", "0.16 %", "< 0.01 %".
std::string FormatChance(double chance);

}  // namespace items
