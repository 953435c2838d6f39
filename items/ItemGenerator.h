#pragma once
#include <optional>
#include <string_view>

#include "core/Database.h"
#include "core/Item.h"
#include "items/CatalogIndex.h"
#include "items/ItemRules.h"
#include "platform/Random.h"

namespace items {

// New items with the game's odds: container contents, match drops, random knives and containers,
// and items chosen by value. Every generator returns a fresh item that belongs to nobody. Where
// there is nothing to pick (an empty pool, a band without entries, no candidate), a generator
// returns no item instead of an item without a valid id.
class ItemGenerator {
 public:
  ItemGenerator(platform::Random& random, CatalogIndex& index, ItemRules& rules)
      : random_(random), index_(index), rules_(rules) {}

  // One item out of the container of that collection; without a name, out of a uniformly chosen
  // container whose name does not contain "Souvenir".
  std::optional<core::ItemPtr> GenerateCaseDrop(
      std::optional<std::string_view> collectionName = std::nullopt);
  // A knife or gloves from the pool of that collection's case, or from all of them.
  std::optional<core::ItemPtr> GenerateRandomKnife(
      std::optional<std::string_view> collectionName = std::nullopt);
  // A container with only its id; souvenir packages and other non-economy containers only when asked.
  std::optional<core::ItemPtr> GenerateRandomContainer(bool generateSouvenir);
  std::optional<core::ItemPtr> GenerateMatchDrop();
  // Any item of the ordinary economy.
  std::optional<core::ItemPtr> GenerateRandomDrop();

  // Items whose total value stays within `sum`, in the order picked; empty when `sum` is not
  // above the minimum price (or not a finite number).
  core::ItemList GenerateItemsRange(float sum);
  // The most valuable generated item worth at most `sum` whose catalog price is above half of
  // `sum`; no item when none is kept.
  std::optional<core::ItemPtr> GenerateItemByPrice(float sum);
  // An item worth between the two sums: the most valuable, or a uniform pick of all kept ones when
  // `random`; no item when none is kept.
  std::optional<core::ItemPtr> GenerateItemByFixedPrice(float minSum, float maxSum, bool random);
  // The same with only the lower limit.
  std::optional<core::ItemPtr> GenerateItemByFixedMinPrice(float minSum, bool random);

  // The StatTrak chance: u uniform in [r / 5, r * 5], a hit when r > u. One in six for any r above
  // 0, never for r = 0. Draws u.
  bool StatTrakRule(float r);

 private:
  // An item made for a value generator, kept as draws and price until it is chosen.
  struct Candidate {
    uint32_t position = 0;
    bool statTrak = false;
    bool hasWear = false;
    ConditionRoll condition;
    PatternRoll pattern;
    float price = 0;
  };
  // Makes one value-generator candidate: r (a 25 % StatTrak chance where the entry allows it),
  // then the condition and pattern draws, then its price as GetItemPrice would give it.
  Candidate RollCandidate(uint32_t position);
  core::ItemPtr Make(const Candidate& candidate) const;
  // GenerateCondition and GeneratePattern for an item of the entry at that position.
  void AddConditionAndPattern(core::Item& item, uint32_t position);
  template <typename Accept>
  std::optional<core::ItemPtr> PickByValue(Accept accept, bool random);

  std::optional<core::ItemPtr> CaseItem(const CollectionDrops& drops);
  std::optional<core::ItemPtr> SouvenirItem(const CollectionDrops& drops);
  std::optional<core::ItemPtr> CapsuleItem(const CollectionDrops& drops);

  platform::Random& random_;
  CatalogIndex& index_;
  ItemRules& rules_;
};

}  // namespace items
