#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Database.h"
#include "items/Pattern.h"
#include "items/WearTiers.h"

namespace items {

// Positions in the catalog's entry list; every list below is in catalog order.
using EntryList = std::vector<uint32_t>;

// What the generators need to know of one catalog entry, worked out once.
struct EntryFacts {
  bool hasWear = false;  // a price list without "Regular"
  WearRange wearRange;
  PatternKind pattern = PatternKind::None;
  bool statTrak = false;  // StatTrak variants exist
  bool souvenir = false;  // souvenir variants exist
};

enum class ContainerKind { None, Case, Souvenir, Capsule };

// What opening the container of one collection can give.
struct CollectionDrops {
  const core::DBItem* container = nullptr;  // the first container of the collection
  ContainerKind kind = ContainerKind::None;
  // The item list (weapons and stickers of the collection) split by rarity.
  std::array<EntryList, 6> byRarity;
  // The case's rare special items: knives and gloves carrying the pool name in any property.
  EntryList specialItems;
};

// Look-ups over the catalog that give the same answers as the linear scans they replace. The
// catalog is read-only once loaded; the index rebuilds itself when the catalog is replaced
// (Refresh), and Reindex() is for a catalog edited in place.
class CatalogIndex {
 public:
  explicit CatalogIndex(const core::Database& db) : db_(db) {}

  void Refresh() {
    if (db_.dbItems.data() != builtFor_ || db_.dbItems.size() != builtSize_) Reindex();
  }
  void Reindex();

  const core::Database& Catalog() const { return db_; }
  const core::DBItem& Entry(uint32_t position) const { return db_.dbItems[position]; }
  const EntryFacts& Facts(uint32_t position) const { return facts_[position]; }
  // The entry every look-up of this entry's id returns: the first one with that id.
  uint32_t Canonical(uint32_t position) const { return canonical_[position]; }

  const EntryList& Containers() const { return containers_; }
  // Containers whose name does not contain "Souvenir": the choice of a case drop without a name.
  const EntryList& NonSouvenirContainers() const { return nonSouvenirContainers_; }
  const EntryList& EconomyContainers() const { return economyContainers_; }
  const EntryList& KnivesAndGloves() const { return knivesAndGloves_; }
  // Entries of the ordinary economy (internalAccess).
  const EntryList& Economy() const { return economy_; }
  const EntryList& TournamentStickers() const { return tournamentStickers_; }
  // The end-of-match drop pool: weapons by rarity and containers.
  const std::array<EntryList, 6>& DropWeapons() const { return dropWeapons_; }
  const EntryList& DropContainers() const { return dropContainers_; }

  const CollectionDrops& Collection(std::string_view name);
  // Knives and gloves whose Collection value is the pool name of that collection.
  const EntryList& KnifePool(std::string_view collectionName);

  // The KnifeCollection value of the first entry carrying `name` in any property; empty if none.
  std::string PoolName(std::string_view name) const;

 private:
  static bool HasValue(const core::DBItem& entry, std::string_view value);

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <typename T>
  using ByName = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

  const core::Database& db_;
  const core::DBItem* builtFor_ = nullptr;
  size_t builtSize_ = 0;
  std::vector<EntryFacts> facts_;
  std::vector<uint32_t> canonical_;
  EntryList containers_, nonSouvenirContainers_, economyContainers_, knivesAndGloves_, economy_,
      tournamentStickers_, dropContainers_;
  std::array<EntryList, 6> dropWeapons_;
  // Filled on first use of each collection name.
  ByName<CollectionDrops> collections_;
  ByName<EntryList> knifePools_;
};

}  // namespace items
