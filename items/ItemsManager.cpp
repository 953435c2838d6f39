/*
 * Turns an item into what the screen shows: its name, picture, rarity and collection sprites,
 * colour and price. Methods combine the catalog data in db_ with the item's own properties and
 * change neither. EntryOf gives an empty entry for an unknown id, so the name and collection
 * lookups need no null check. Prices are passed on to the free functions of the same name.
 */
#include "items/ItemsManager.h"

#include <array>

#include "items/ItemPrice.h"

namespace items {

using core::ItemType;
using core::StatOptions;

namespace {

// EntryOf returns a reference, so this must outlive the call; at namespace scope it lives as long
// as the program.
const core::DBItem kNoEntry{};

// The text before the first ":" of a property (coin level, medal level, phase name).
std::string Head(const core::ItemStats& stat) {
  // Text such as "3:abc" gives "3"; without a colon, find returns npos and the whole text is kept.
  if (!stat.statCapacity) return {};
  return stat.statCapacity->substr(0, stat.statCapacity->find(':'));
}

struct HiddenName {
  std::string_view pool;
  std::string_view text;
};
constexpr std::array<HiddenName, 7> kHiddenNames{{
    {"FalchionClassic", "★ Falchion Knife ★"},
    {"BowieClassic", "★ Bowie Knife ★"},
    {"Classic", "★ Rare Special Item ★"},
    {"GlovesClassic", "★ Gloves ★"},
    {"DaggersClassic", "★ Shadow Daggers ★"},
    {"HuntsmanClassic", "★ Huntsman Knife ★"},
    {"ButterflyClassic", "★ Butterfly Knife ★"},
}};

// The collection must match a pool name in full, so "FalchionClassic" is not taken for "Classic".
// Collections not in the table get a name by item type.
std::string HiddenNameOf(const core::DBItem& entry) {
  const std::string& pool = entry.StatText(core::DBStatOptions::Collection);
  for (const auto& hidden : kHiddenNames) {
    if (hidden.pool == pool) return std::string(hidden.text);
  }
  return entry.itemType == ItemType::Gloves ? "★ Gloves ★" : "★ Rare Special Item ★";
}

std::string PatternPicture(int32_t id, std::string_view variant) {
  return platform::Format("{0}({1})", id, variant);
}

}  // namespace

const core::DBItem& ItemsManager::EntryOf(const core::Item& item) const {
  const core::DBItem* entry = db_.FindItem(item.id);
  return entry ? *entry : kNoEntry;
}

// A name tag replaces everything else, but only when both flags are set. Otherwise the first
// property found in the order StatTrak, Souvenir, coin, medal decides the prefix; a StatTrak item
// that also has a Souvenir marker shows StatTrak alone.
std::string ItemsManager::GetItemName(const core::Item& item, bool isItem, bool ShowItemName,
                                      bool showNameTag) const {
  if (ShowItemName && showNameTag) {
    if (const auto* tag = item.FindStat(StatOptions::Nametag))
      return "\"" + tag->statCapacity.value_or("") + "\"";
  }
  const core::DBItem& e = EntryOf(item);
  const bool special = e.itemType == ItemType::Knife || e.itemType == ItemType::Gloves;
  const std::string star = special ? "★ " : "";

  std::string base;
  bool plain = false;
  if (item.HasStat(StatOptions::StatTrak)) {
    base = star + "StatTrak™ " + e.itemName;
  } else if (item.HasStat(StatOptions::Souvenir)) {
    base = star + "Souvenir " + e.itemName;
  } else if (const auto* coin = item.FindStat(StatOptions::OperationCoin)) {
    base = star + Head(*coin) + " " + e.itemName;
  } else if (const auto* medal = item.FindStat(StatOptions::ServiceMedal)) {
    base = star + "Level " + Head(*medal) + " " + e.itemName;
  } else {
    base = star + e.itemName;
    plain = true;
  }

  if (isItem) {
    // With the name hidden, only knives and gloves get a text; other items give an empty string.
    if (!ShowItemName) return special ? HiddenNameOf(e) : std::string();
    // The two-line form only leaves the finish out for "Vanilla": an empty finish still gives an
    // empty second line.
    return e.itemSkin != "Vanilla" ? base + "\n" + e.itemSkin : base;
  }
  // Without ShowItemName, the name is dropped only where no property added a prefix; a StatTrak
  // item keeps its full base.
  std::string line = plain && !ShowItemName ? star : base;
  if (!e.itemSkin.empty() && e.itemSkin != "Vanilla") line += " | " + e.itemSkin;
  return line;
}

SpriteRef ItemsManager::GetItemImage(const core::Item& item) const {
  const std::string patterns = db_.allSkinPatterns.Folder();
  if (const auto* s = item.FindStat(StatOptions::Doppler))
    return {patterns, PatternPicture(item.id, Head(*s))};
  if (const auto* s = item.FindStat(StatOptions::GammaDoppler))
    return {patterns, PatternPicture(item.id, Head(*s))};
  if (const auto* s = item.FindStat(StatOptions::OperationCoin))
    return {patterns, PatternPicture(item.id, Head(*s))};
  if (const auto* s = item.FindStat(StatOptions::ServiceMedal)) {
    // Medals past level 46 share its picture.
    const std::string level = Head(*s);
    const auto number = platform::ParseFloat(level);
    // Level "12" keeps its own picture, while "50" or a level that is not a number takes "46".
    return {patterns, PatternPicture(item.id, number && *number <= 46 ? level : "46")};
  }
  return {"ItemSprites/", std::to_string(item.id)};
}

SpriteRef ItemsManager::GetRaritySprite(const core::Item& item) const {
  return {db_.allRarities.Folder(), platform::Format("{0}BG", core::EnumName(GetItemRarity(item)))};
}

platform::Color ItemsManager::RarityColor(core::ItemRarity rarity) {
  struct Bytes {
    int r, g, b;
  };
  static constexpr std::array<Bytes, 6> kColors{{
      {170, 190, 210},  // Consumer
      {100, 150, 210},  // Industrial
      {70, 100, 255},   // Milspec
      {130, 70, 255},   // Restricted
      {210, 50, 230},   // Classified
      {230, 75, 75},    // Covert
  }};
  const int i = static_cast<int>(rarity);
  // A rarity outside the six gets grey instead of a read past the table.
  const Bytes c = i >= 0 && i < static_cast<int>(kColors.size()) ? kColors[i] : Bytes{150, 150, 150};
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}

SpriteRef ItemsManager::GetCollectionSprite(const core::Item& item) const {
  return {db_.allCollection.Folder(), EntryOf(item).StatText(core::DBStatOptions::Collection)};
}

const core::Weapon* ItemsManager::GetWeaponByName(std::string_view weaponName) const {
  for (const auto& weapon : db_.weaponList) {
    if (weapon.weaponName == weaponName) return &weapon;
  }
  return nullptr;
}

WearRange ItemsManager::GetFloatRange(int32_t id) const {
  const core::DBItem* entry = db_.FindItem(id);
  return entry ? WearRangeOf(entry->StatText(core::DBStatOptions::PriceList)) : WearRange{};
}

// The items:: prefix is needed, as the bare name would find this member.
float ItemsManager::GetItemPrice(const core::Item& item) const { return items::GetItemPrice(db_, item); }

float ItemsManager::GetItemListPrice(const core::ItemList& list) const {
  return items::GetItemListPrice(db_, list);
}

}  // namespace items
