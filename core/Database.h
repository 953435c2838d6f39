#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/DBItem.h"
#include "core/Item.h"
#include "core/Weapon.h"
#include "platform/SpriteSet.h"

namespace core {

// The catalog and the picture and sound sets, filled once at start-up and read-only afterwards.
class Database {
 public:
  std::vector<DBItem> dbItems;
  std::vector<Weapon> weaponList;
  std::vector<Rank> privateRankNames;
  std::vector<Rank> skillGroupNames;
  platform::SpriteSet allCollection{"Collections/"};
  platform::SpriteSet allAvatars{"Avatars/"};
  platform::SpriteSet allSkinPatterns{"SkinPatterns/"};
  platform::SpriteSet allRarities{"Rarities/"};
  platform::SpriteSet privateRanks{"PrivateRanks/"};
  platform::SpriteSet matchmakingRanks{"MatchmakingRanks/"};
  platform::SpriteSet weaponsHUD{"WeaponsHUD/"};
  platform::SpriteSet weaponsImages{"WeaponsImages/"};
  platform::SpriteSet teamsImages{"Teams/"};
  platform::SpriteSet mapsImages{"MapsImages/"};
  platform::SpriteSet otherGUI{"OtherGUI/"};
  platform::SpriteSet sounds{"Sounds/"};
  std::vector<std::string> basicNameTags = DefaultNameTags();

  static std::vector<std::string> DefaultNameTags();

  // The catalog entry of an id: the first in file order, or null. O(1) through an index that
  // gives the same answer as the scan.
  const DBItem* FindItem(int32_t id) const {
    if (id >= 0 && static_cast<size_t>(id) < byId_.size()) {
      const uint32_t at = byId_[static_cast<size_t>(id)];
      return at == kNoEntry ? nullptr : &dbItems[at];
    }
    const auto it = firstById_.find(id);
    return it == firstById_.end() ? nullptr : &dbItems[it->second];
  }
  // Must be called after dbItems changes.
  void RebuildIndex();

  // The picture sets in loading order, for the loader and the front end.
  std::vector<platform::SpriteSet*> PictureSets();
  std::vector<const platform::SpriteSet*> PictureSets() const;

 private:
  static constexpr uint32_t kNoEntry = UINT32_MAX;
  // Prices look an id up on every call: ids up to a bound index a table, the rest a map.
  std::vector<uint32_t> byId_;
  std::unordered_map<int32_t, size_t> firstById_;
};

// Takes out the items whose id names no catalog entry (say, from a save of an older catalog): they
// must not reach the game's lists. Returns how many went.
inline size_t DropUnknownItems(const Database& db, ItemList& items) {
  return std::erase_if(items, [&db](const ItemPtr& item) { return !item || !db.FindItem(item->id); });
}

}  // namespace core
