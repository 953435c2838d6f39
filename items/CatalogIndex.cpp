/*
 * Walks the catalog once to sort entry positions into lists by type and purpose, and answers
 * collection look-ups from them. Reindex builds the lists and per-entry facts, while Collection
 * and KnifePool work out their answers on first request and keep them by name. Both call Refresh
 * first, so a replaced catalog discards the old answers. The plain accessors do not, so Refresh or
 * Reindex must have run before they are used. Results hold positions and pointers into the catalog
 * and are void once it changes.
 */
#include "items/CatalogIndex.h"

namespace items {

using core::DBStatOptions;
using core::ItemType;

namespace {

// Rarity as a list slot; values outside the enumeration fit no band.
int RaritySlot(core::ItemRarity rarity) {
  const int r = static_cast<int>(rarity);
  // The -1 must be tested before it is used as an index; such entries are left out of the rarity
  // lists.
  return r >= 0 && r < 6 ? r : -1;
}

constexpr std::string_view kAllSouvenirs = "All Souvenirs";

}  // namespace

// Looks at the value of every property, whichever option it belongs to, so an empty value would
// match any property left empty; callers rule that out.
bool CatalogIndex::HasValue(const core::DBItem& entry, std::string_view value) {
  for (const auto& stat : entry.dbitemStats) {
    if (stat.statCapacity == value) return true;
  }
  return false;
}

void CatalogIndex::Reindex() {
  // Address and size are the stamp that Refresh compares to notice a replaced catalog.
  builtFor_ = db_.dbItems.data();
  builtSize_ = db_.dbItems.size();
  facts_.assign(builtSize_, EntryFacts{});
  canonical_.resize(builtSize_);
  std::unordered_map<int32_t, uint32_t> firstOfId;
  firstOfId.reserve(builtSize_);
  for (EntryList* list : {&containers_, &nonSouvenirContainers_, &economyContainers_, &knivesAndGloves_,
                          &economy_, &tournamentStickers_, &dropContainers_}) {
    list->clear();
  }
  for (auto& list : dropWeapons_) list.clear();
  // The stored answers hold positions and entry pointers of the former catalog, so they must go
  // together with the lists. References returned earlier by Collection or KnifePool end here.
  collections_.clear();
  knifePools_.clear();

  for (uint32_t i = 0; i < builtSize_; ++i) {
    const core::DBItem& e = db_.dbItems[i];
    EntryFacts& f = facts_[i];
    // try_emplace keeps the position stored first: ids 7, 9, 7 at positions 0, 1, 2 give 0, 1, 0.
    canonical_[i] = firstOfId.try_emplace(e.id, i).first->second;
    // An entry without a price list keeps the defaults, which means no wear.
    if (const auto* priceList = e.FindStat(DBStatOptions::PriceList); priceList) {
      f.hasWear = PriceListHasWear(priceList->statCapacity);
      f.wearRange = WearRangeOf(priceList->statCapacity);
    }
    f.pattern = PatternOf(e.itemSkin);
    f.statTrak = e.HasStat(DBStatOptions::StatTrak);
    f.souvenir = e.HasStat(DBStatOptions::Souvenir);

    // Independent of the type switch below, so an entry can be in this list and in several others.
    if (e.internalAccess) economy_.push_back(i);
    switch (e.itemType) {
      case ItemType::Container:
        containers_.push_back(i);
        if (e.itemName.find("Souvenir") == std::string::npos) nonSouvenirContainers_.push_back(i);
        if (e.internalAccess) economyContainers_.push_back(i);
        if (e.HasStat(DBStatOptions::Drop)) dropContainers_.push_back(i);
        break;
      case ItemType::Knife:
      case ItemType::Gloves:
        knivesAndGloves_.push_back(i);
        break;
      case ItemType::Sticker:
        if (e.HasStat(DBStatOptions::Tournament)) tournamentStickers_.push_back(i);
        break;
      case ItemType::Weapon:
        // The rarity is checked here because it becomes the array index; a weapon outside the six
        // slots never joins the drop pool.
        if (e.HasStat(DBStatOptions::Drop) && RaritySlot(e.itemRarity) >= 0) {
          dropWeapons_[RaritySlot(e.itemRarity)].push_back(i);
        }
        break;
      default:
        break;
    }
  }
}

// The first entry carrying the name decides, even when it has no KnifeCollection value itself;
// later entries are not tried.
std::string CatalogIndex::PoolName(std::string_view name) const {
  for (const auto& e : db_.dbItems) {
    if (HasValue(e, name)) return e.StatText(DBStatOptions::KnifeCollection);
  }
  return {};
}

// Returns a stored answer, or builds one from the container, the item list and the special items.
// Unknown names are stored too, with kind None, so they are scanned once. The reference survives
// later additions, as unordered_map does not move its elements, but not a Reindex.
const CollectionDrops& CatalogIndex::Collection(std::string_view name) {
  Refresh();
  if (const auto it = collections_.find(name); it != collections_.end()) return it->second;

  CollectionDrops drops;
  // An empty name would match every property left empty; it names no collection.
  if (name.empty()) return collections_.emplace(std::string(name), std::move(drops)).first->second;
  for (const uint32_t i : containers_) {
    const auto* collection = db_.dbItems[i].FindStat(DBStatOptions::Collection);
    if (collection && collection->statCapacity == name) {
      drops.container = &db_.dbItems[i];
      break;
    }
  }
  const core::DBItem* first = nullptr;
  for (uint32_t i = 0; i < builtSize_; ++i) {
    const core::DBItem& e = db_.dbItems[i];
    // "All Souvenirs" gathers every weapon that has souvenir variants, whatever its collection;
    // any other name takes the weapons and stickers carrying it in some property. The type test
    // keeps out containers, which carry the name as well.
    const bool inList =
        name == kAllSouvenirs
            ? e.itemType == ItemType::Weapon && facts_[i].souvenir
            : (e.itemType == ItemType::Weapon || e.itemType == ItemType::Sticker) && HasValue(e, name);
    if (!inList) continue;
    // Set before the rarity test, so an entry with a rarity outside the slots can still decide the
    // kind.
    if (!first) first = &e;
    if (RaritySlot(e.itemRarity) >= 0) drops.byRarity[RaritySlot(e.itemRarity)].push_back(i);
  }

  // The first listed item and the container together settle the kind: a sticker means a capsule, a
  // weapon means a case if the container names a knife pool and a souvenir package otherwise,
  // including when no container was found.
  const bool hasPool = drops.container && drops.container->HasStat(DBStatOptions::KnifeCollection);
  if (first && first->itemType == ItemType::Weapon) {
    drops.kind = hasPool ? ContainerKind::Case : ContainerKind::Souvenir;
  } else if (first && first->itemType == ItemType::Sticker) {
    drops.kind = ContainerKind::Capsule;
  }

  if (drops.kind == ContainerKind::Case) {
    // An empty pool name would match every property left empty; such a case has no special items.
    const std::string pool = PoolName(name);
    if (!pool.empty()) {
      for (const uint32_t i : knivesAndGloves_) {
        if (HasValue(db_.dbItems[i], pool)) drops.specialItems.push_back(i);
      }
    }
  }
  return collections_.emplace(std::string(name), std::move(drops)).first->second;
}

// Narrower than the special items of Collection: the pool name must be in the Collection property
// itself and not in just any property. An empty collection or pool name gives an empty list, which
// is stored like any other answer.
const EntryList& CatalogIndex::KnifePool(std::string_view collectionName) {
  Refresh();
  if (const auto it = knifePools_.find(collectionName); it != knifePools_.end()) return it->second;
  EntryList pool;
  const std::string poolName = collectionName.empty() ? std::string() : PoolName(collectionName);
  if (!poolName.empty()) {
    for (const uint32_t i : knivesAndGloves_) {
      const auto* collection = db_.dbItems[i].FindStat(DBStatOptions::Collection);
      if (collection && collection->statCapacity == poolName) pool.push_back(i);
    }
  }
  return knifePools_.emplace(std::string(collectionName), std::move(pool)).first->second;
}

}  // namespace items
