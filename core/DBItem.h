/*
 * Describes a catalog entry as fixed fields plus an open list of properties, each an option with a
 * text. The lookups scan that list in order, so the first property of an option hides later ones.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Enums.h"

namespace core {

// Catalog properties.
enum class DBStatOptions : int32_t {
  // These numbers double as positions in the names table below, so a new option needs its name at
  // the matching place: 4 is Drop in both.
  Collection = 0,
  KeyNeeded = 1,
  StatTrak = 2,
  Souvenir = 3,
  Drop = 4,
  KnifeCollection = 5,
  Tournament = 6,
  PriceList = 7,
};

template <>
struct EnumNames<DBStatOptions> {
  static constexpr std::array<std::string_view, 8> names{"Collection", "KeyNeeded",       "StatTrak",   "Souvenir",
                                                         "Drop",       "KnifeCollection", "Tournament", "PriceList"};
};

struct DBItemStats {
  DBStatOptions statOption = DBStatOptions::Collection;
  std::string statCapacity;
};

// One catalog entry.
struct DBItem {
  int32_t id = 0;
  std::string itemName;
  std::string itemSkin;
  ItemRarity itemRarity = ItemRarity::Consumer;
  ItemType itemType = ItemType::Weapon;
  float price = 0;
  std::vector<DBItemStats> dbitemStats;
  bool isSellable = false;
  bool internalAccess = false;

  // The pointer leads into dbitemStats and goes stale once that vector changes.
  const DBItemStats* FindStat(DBStatOptions option) const {
    for (const auto& s : dbitemStats)
      if (s.statOption == option) return &s;
    return nullptr;
  }
  bool HasStat(DBStatOptions option) const { return FindStat(option) != nullptr; }
  // The text of the first property of that option; empty when absent.
  const std::string& StatText(DBStatOptions option) const {
    // Static, because a reference to it is returned and must outlive the call.
    static const std::string kEmpty;
    const auto* s = FindStat(option);
    return s ? s->statCapacity : kEmpty;
  }
};

}  // namespace core
