#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Database.h"
#include "core/Item.h"
#include "core/Weapon.h"
#include "items/CatalogIndex.h"
#include "items/ItemGenerator.h"
#include "items/ItemRules.h"
#include "items/Odds.h"
#include "items/WearTiers.h"
#include "platform/Format.h"
#include "platform/Random.h"

namespace items {

// A picture by its set's folder ("SkinPatterns/", "Rarities/", "Collections/") and exact name;
// item pictures are single files under "ItemSprites/" named by the catalog id.
struct SpriteRef {
  std::string set;
  std::string name;
  bool operator==(const SpriteRef&) const = default;
};

// Item names, pictures, rarity colours and prices, the per-item rules and the generators, over
// one game's catalog and random source. It has no state of its own beyond look-up tables that
// follow the catalog. Callers guarantee that item ids name catalog entries; an id without one
// reads as an empty entry (no name, price 0) rather than failing.
class ItemsManager {
 public:
  ItemsManager(const core::Database& db, platform::Random& random)
      : db_(db), index_(db), rules(db, random, index_), generator(random, index_, rules) {}
  ItemsManager(const ItemsManager&) = delete;
  ItemsManager& operator=(const ItemsManager&) = delete;

  // --- names and pictures
  // isItem: the two-line form (name, line break, finish) of tiles, else the one-line form.
  // ShowItemName false hides the name: knives and gloves show their pool's hidden name in the
  // two-line form. A name tag replaces everything when both flags are set.
  std::string GetItemName(const core::Item& item, bool isItem, bool ShowItemName, bool showNameTag) const;
  SpriteRef GetItemImage(const core::Item& item) const;
  SpriteRef GetRaritySprite(const core::Item& item) const;
  platform::Color GetRarityColor(const core::Item& item) const { return RarityColor(GetItemRarity(item)); }
  static platform::Color RarityColor(core::ItemRarity rarity);
  SpriteRef GetCollectionSprite(const core::Item& item) const;

  // --- catalog look-ups
  core::ItemType GetItemType(const core::Item& item) const { return EntryOf(item).itemType; }
  core::ItemRarity GetItemRarity(const core::Item& item) const { return EntryOf(item).itemRarity; }
  bool CheckItemInternalAccess(const core::Item& item) const { return EntryOf(item).internalAccess; }
  // The first weapon of that exact name, or null.
  const core::Weapon* GetWeaponByName(std::string_view weaponName) const;
  WearRange GetFloatRange(int32_t id) const;

  // --- prices
  float GetItemPrice(const core::Item& item) const;
  float GetItemListPrice(const core::ItemList& items) const;

  // --- per-item rules
  bool GenerateCondition(core::Item& item, std::optional<std::string_view> wear = std::nullopt) {
    return rules.GenerateCondition(item, wear);
  }
  void GeneratePattern(core::Item& item) { rules.GeneratePattern(item); }
  void GenerateStickers(core::Item& item) { rules.GenerateStickers(item); }
  static void ApplySticker(core::Item& item, int32_t stickerID) { ItemRules::ApplySticker(item, stickerID); }
  static bool ScrapeSticker(core::Item& item, int32_t stickerID) {
    return ItemRules::ScrapeSticker(item, stickerID);
  }
  static void RenameItem(core::Item& item, std::string text) { ItemRules::RenameItem(item, std::move(text)); }
  static bool UnnameItem(core::Item& item) { return ItemRules::UnnameItem(item); }

  // --- generators (see ItemGenerator)
  std::optional<core::ItemPtr> GenerateCaseDrop(
      std::optional<std::string_view> collectionName = std::nullopt) {
    return generator.GenerateCaseDrop(collectionName);
  }
  std::optional<core::ItemPtr> GenerateRandomKnife(
      std::optional<std::string_view> collectionName = std::nullopt) {
    return generator.GenerateRandomKnife(collectionName);
  }
  std::optional<core::ItemPtr> GenerateRandomContainer(bool generateSouvenir) {
    return generator.GenerateRandomContainer(generateSouvenir);
  }
  std::optional<core::ItemPtr> GenerateMatchDrop() { return generator.GenerateMatchDrop(); }
  std::optional<core::ItemPtr> GenerateRandomDrop() { return generator.GenerateRandomDrop(); }
  core::ItemList GenerateItemsRange(float sum) { return generator.GenerateItemsRange(sum); }
  std::optional<core::ItemPtr> GenerateItemByPrice(float sum) { return generator.GenerateItemByPrice(sum); }
  std::optional<core::ItemPtr> GenerateItemByFixedPrice(float minSum, float maxSum, bool random) {
    return generator.GenerateItemByFixedPrice(minSum, maxSum, random);
  }
  std::optional<core::ItemPtr> GenerateItemByFixedMinPrice(float minSum, bool random) {
    return generator.GenerateItemByFixedMinPrice(minSum, random);
  }

  // The odds of opening the container of that collection, from the tables its drops are drawn with.
  ContainerOdds OddsOfCollection(std::string_view collectionName) {
    index_.Refresh();
    return OddsOf(index_, index_.Collection(collectionName));
  }

  // The catalog entry of an item: the first with its id, or an empty entry.
  const core::DBItem& EntryOf(const core::Item& item) const;
  // For a catalog edited in place after look-ups began; a reloaded catalog is noticed by itself.
  void Reindex() { index_.Reindex(); }

 private:
  const core::Database& db_;
  CatalogIndex index_;

 public:
  ItemRules rules;
  ItemGenerator generator;
};

}  // namespace items
