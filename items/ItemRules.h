#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Database.h"
#include "core/Item.h"
#include "items/CatalogIndex.h"
#include "items/Pattern.h"
#include "items/WearTiers.h"
#include "platform/Random.h"

namespace items {

// A drawn wear value and scratch angle, before they become text.
struct ConditionRoll {
  double wear = 0;  // a drawn wear is a float's exact value; a given one the decimal as written
  int angle = 0;
};

// The per-instance character of an item: wear and condition, pattern, souvenir stickers, applied
// stickers and the name tag. Every operation acts on an item whose id is already set and only
// appends or removes properties.
class ItemRules {
 public:
  ItemRules(const core::Database& db, platform::Random& random, CatalogIndex& index)
      : db_(db), random_(random), index_(index) {}

  // Appends Wear then Condition; nothing for an entry without wear ("Regular"), an id without a
  // catalog entry or price list, or a given wear text that is not a number. Returns whether it
  // appended. A given wear is read as a decimal number in double precision (the trade-ups pass
  // their averages so); a drawn one is a 32-bit float. The angle is always drawn.
  bool GenerateCondition(core::Item& item, std::optional<std::string_view> wear = std::nullopt);
  // Appends the pattern property of the five pattern finishes; nothing for any other finish.
  void GeneratePattern(core::Item& item);
  // Appends a Souvenir marker and four tournament stickers drawn with repetition. Without any
  // tournament sticker in the catalog the item gets only the marker.
  void GenerateStickers(core::Item& item);

  static void ApplySticker(core::Item& item, int32_t stickerID);
  // Removes the first sticker of that id; an item without it is left as it is (returns false).
  static bool ScrapeSticker(core::Item& item, int32_t stickerID);
  static void RenameItem(core::Item& item, std::string text);
  // Removes the first name tag; an item without one is left as it is (returns false).
  static bool UnnameItem(core::Item& item);

  // The draws of GenerateCondition without a given wear, and of GeneratePattern, kept apart from
  // the text so that generators can price a candidate before making it.
  ConditionRoll DrawCondition(const WearRange& range);
  PatternRoll DrawPattern(PatternKind kind);
  static void AppendCondition(core::Item& item, const ConditionRoll& roll);
  static void AppendPattern(core::Item& item, const PatternRoll& roll);

 private:
  const core::Database& db_;
  platform::Random& random_;
  CatalogIndex& index_;
};

}  // namespace items
