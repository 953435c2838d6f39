#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {

// Per-instance properties; values and text encodings are part of the stored format.
enum class StatOptions : int32_t {
  Condition = 0,
  Wear = 1,
  StatTrak = 2,
  Souvenir = 3,
  Fade = 4,
  CaseHardened = 5,
  Web = 6,
  Doppler = 7,
  GammaDoppler = 8,
  Sticker = 9,
  Equipped = 10,
  isNew = 11,
  Nametag = 12,
  OperationCoin = 13,
  ServiceMedal = 14,
};

struct ItemStats {
  StatOptions statOption = StatOptions::Condition;
  std::optional<std::string> statCapacity;  // null for pure markers

  bool operator==(const ItemStats&) const = default;
};

// An owned item: a catalog id and its ordered properties. Items are shared by identity: moving an
// item between owners moves the same object.
struct Item {
  int32_t id = 0;
  std::vector<ItemStats> itemStats;

  // The first property of that option, as every reader uses.
  const ItemStats* FindStat(StatOptions option) const {
    for (const auto& s : itemStats)
      if (s.statOption == option) return &s;
    return nullptr;
  }
  ItemStats* FindStat(StatOptions option) {
    for (auto& s : itemStats)
      if (s.statOption == option) return &s;
    return nullptr;
  }
  bool HasStat(StatOptions option) const { return FindStat(option) != nullptr; }
  // The text of the first property of that option; empty when absent or null.
  std::string StatText(StatOptions option) const {
    const auto* s = FindStat(option);
    return s && s->statCapacity ? *s->statCapacity : std::string();
  }
  void AddStat(StatOptions option, std::optional<std::string> capacity = std::nullopt) {
    itemStats.push_back({option, std::move(capacity)});
  }
  // Removes the first property of that option; returns whether there was one.
  bool RemoveStat(StatOptions option) {
    for (auto it = itemStats.begin(); it != itemStats.end(); ++it) {
      if (it->statOption == option) {
        itemStats.erase(it);
        return true;
      }
    }
    return false;
  }

  bool operator==(const Item& o) const { return id == o.id && itemStats == o.itemStats; }

  // A number the price last read from a property's text, with the text it read: the same text
  // is not parsed again, a changed one is. Not part of the item's value.
  struct ParsedText {
    std::string text;
    double value = 0;
    bool filled = false;
  };
  mutable ParsedText parsedWear;
};

using ItemPtr = std::shared_ptr<Item>;
using ItemList = std::vector<ItemPtr>;

inline ItemPtr MakeItem(int32_t id) {
  auto item = std::make_shared<Item>();
  item->id = id;
  return item;
}

// An independent copy, for the few places that need one.
inline ItemPtr CloneItem(const Item& item) { return std::make_shared<Item>(item); }

}  // namespace core
