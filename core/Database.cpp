/*
 * Provides the default name tags and the picture set list, and builds the index FindItem reads,
 * which stores positions in dbItems, in a table for small non-negative ids and in a map for the
 * rest.
 */
#include "core/Database.h"

#include <algorithm>

namespace core {

std::vector<std::string> Database::DefaultNameTags() {
  return {"Magic Stick",
          "I pay for pixels",
          "Scammed",
          "u wot m9",
          "i bought this drunk",
          "My salary",
          "give it back",
          "Wallbanger",
          "The QZR Experience",
          "Budget Skin",
          "Can Opener",
          "Don\u2019t Be a Loser, Buy a Defuser!",
          "iPhone",
          "No Ninja Pls",
          "Pew pew pew",
          "Ripper",
          "Inhuman Reaction",
          "TEAM SOLO REKT",
          "Jumpingzera",
          "toothpick",
          "i am a highlight player",
          "signed by Quorvex",
          "signed by Tallomir",
          "it's high noon",
          "Mommy's credit card"};
}

void Database::RebuildIndex() {
  constexpr int32_t kTableBound = 1 << 20;
  int32_t top = -1;
  // Ids 3, 7 and 2000000 give top 7: eight table slots, with 2000000 left to the map. With no id
  // in range, top stays -1 and the table is empty.
  for (const auto& e : dbItems)
    if (e.id >= 0 && e.id < kTableBound) top = std::max(top, e.id);
  byId_.assign(static_cast<size_t>(top + 1), kNoEntry);
  firstById_.clear();
  for (size_t i = 0; i < dbItems.size(); ++i) {
    const int32_t id = dbItems[i].id;
    if (id >= 0 && id <= top) {
      auto& at = byId_[static_cast<size_t>(id)];
      // A duplicate id keeps its first entry, as try_emplace does for the map.
      if (at == kNoEntry) at = static_cast<uint32_t>(i);
    } else {
      firstById_.try_emplace(id, i);
    }
  }
}

std::vector<platform::SpriteSet*> Database::PictureSets() {
  return {&allCollection, &allAvatars,   &allSkinPatterns, &allRarities, &privateRanks, &matchmakingRanks,
          &weaponsHUD,    &weaponsImages, &teamsImages,    &mapsImages,  &otherGUI};
}

std::vector<const platform::SpriteSet*> Database::PictureSets() const {
  // The cast lets both overloads share one list; the pointers become const again in the copy.
  const auto sets = const_cast<Database*>(this)->PictureSets();
  return {sets.begin(), sets.end()};
}

}  // namespace core
