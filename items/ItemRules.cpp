/*
 * Draws the features that make one item differ from the next and writes them as properties. The
 * Draw methods only use random_ and return numbers, and the Append methods only write, so a
 * generator can roll and price before it builds. GenerateCondition and GeneratePattern join both
 * halves for an item whose id is in the catalog. The sticker and name tag methods edit the
 * property list directly.
 */
#include "items/ItemRules.h"

#include "platform/Format.h"

namespace items {

using core::StatOptions;

bool ItemRules::GenerateCondition(core::Item& item, std::optional<std::string_view> wear) {
  const core::DBItem* entry = db_.FindItem(item.id);
  const core::DBItemStats* priceList = entry ? entry->FindStat(core::DBStatOptions::PriceList) : nullptr;
  if (!priceList || !PriceListHasWear(priceList->statCapacity)) return false;
  ConditionRoll roll;
  if (wear) {
    // A text that cannot be read is refused before the angle is drawn, so a failed call changes
    // neither the item nor the random sequence.
    const auto given = ReadWear(*wear);
    if (!given) return false;
    roll.wear = *given;
    roll.angle = random_.Int(0, 360);
  } else {
    roll = DrawCondition(WearRangeOf(priceList->statCapacity));
  }
  AppendCondition(item, roll);
  return true;
}

ConditionRoll ItemRules::DrawCondition(const WearRange& range) {
  ConditionRoll roll;
  roll.wear = random_.Float(range.lower, range.upper);
  roll.angle = random_.Int(0, 360);
  return roll;
}

void ItemRules::AppendCondition(core::Item& item, const ConditionRoll& roll) {
  item.AddStat(StatOptions::Wear, WriteWear(roll.wear, roll.angle));
  item.AddStat(StatOptions::Condition, std::string(ConditionName(roll.wear)));
}

void ItemRules::GeneratePattern(core::Item& item) {
  const core::DBItem* entry = db_.FindItem(item.id);
  if (!entry) return;
  const PatternKind kind = PatternOf(entry->itemSkin);
  if (kind == PatternKind::None) return;
  AppendPattern(item, DrawPattern(kind));
}

PatternRoll ItemRules::DrawPattern(PatternKind kind) {
  PatternRoll roll;
  roll.kind = kind;
  switch (kind) {
    case PatternKind::Fade:
    case PatternKind::CaseHardened:
      roll.value = random_.Int(0, 100);
      break;
    case PatternKind::CrimsonWeb: {
      // Each further web is half as likely as the one before: 60, 32, 7.2, 0.76 and 0.04 percent.
      float chance = 0.4f;
      for (int web = 1; web <= 4; ++web) {
        // The first miss ends the row: draws of 0.3 and 0.25 give one web, since 0.3 is below 0.4
        // but 0.25 is not below 0.2.
        if (!(random_.Value() < chance)) break;
        roll.value = web;
        chance /= 2;
      }
      break;
    }
    // Phases 0 to 3 are the ordinary ones and 4 to 6 the gems; GammaDoppler below has a single
    // gem, phase 4.
    case PatternKind::Doppler:
      // A gem one time in ten: r, then the phase, then the number.
      roll.phase = static_cast<double>(random_.Value()) > 0.1 ? static_cast<int>(random_.Index(4))
                                                              : 4 + static_cast<int>(random_.Index(3));
      roll.number = random_.Int(1, 100);
      break;
    case PatternKind::GammaDoppler:
      roll.phase = static_cast<double>(random_.Value()) > 0.1 ? static_cast<int>(random_.Index(4)) : 4;
      roll.number = random_.Int(1, 100);
      break;
    case PatternKind::None:
      break;
  }
  return roll;
}

void ItemRules::AppendPattern(core::Item& item, const PatternRoll& roll) {
  if (auto stat = PatternStat(roll)) item.itemStats.push_back(std::move(*stat));
}

void ItemRules::GenerateStickers(core::Item& item) {
  index_.Refresh();
  // The marker goes in before the empty check, so an item without stickers still counts as
  // Souvenir for its price.
  item.AddStat(StatOptions::Souvenir);
  const EntryList& stickers = index_.TournamentStickers();
  if (stickers.empty()) return;
  for (int slot = 0; slot < 4; ++slot) {
    const core::DBItem& sticker = index_.Entry(stickers[random_.Index(stickers.size())]);
    item.AddStat(StatOptions::Sticker, std::to_string(sticker.id));
  }
}

void ItemRules::ApplySticker(core::Item& item, int32_t stickerID) {
  item.AddStat(StatOptions::Sticker, std::to_string(stickerID));
}

bool ItemRules::ScrapeSticker(core::Item& item, int32_t stickerID) {
  const std::string value = std::to_string(stickerID);
  for (auto it = item.itemStats.begin(); it != item.itemStats.end(); ++it) {
    // Ids are compared as text, the form ApplySticker writes. The method returns right after erase
    // because the iterator is no longer valid.
    if (it->statOption == StatOptions::Sticker && it->statCapacity == value) {
      item.itemStats.erase(it);
      return true;
    }
  }
  return false;
}

void ItemRules::RenameItem(core::Item& item, std::string text) {
  item.AddStat(StatOptions::Nametag, std::move(text));
}

bool ItemRules::UnnameItem(core::Item& item) { return item.RemoveStat(StatOptions::Nametag); }

}  // namespace items
