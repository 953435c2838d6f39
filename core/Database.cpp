/*
 * Supplies the default name tags, builds the id index behind FindItem and lists the picture sets
 * in one fixed order.
 */
#include "core/Database.h"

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
  firstById_.clear();
  firstById_.reserve(dbItems.size());
  // try_emplace leaves an existing key alone, so the first of duplicate ids wins: ids 7, 9, 7 give
  // 7 -> 0 and 9 -> 1. Positions are stored, so reordering dbItems makes the index stale.
  for (size_t i = 0; i < dbItems.size(); ++i) firstById_.try_emplace(dbItems[i].id, i);
}

std::vector<platform::SpriteSet*> Database::PictureSets() {
  return {&allCollection, &allAvatars,   &allSkinPatterns, &allRarities, &privateRanks, &matchmakingRanks,
          &weaponsHUD,    &weaponsImages, &teamsImages,    &mapsImages,  &otherGUI};
}

std::vector<const platform::SpriteSet*> Database::PictureSets() const {
  // The cast only reuses the list above, which just takes addresses; the pointers become const
  // again on return.
  const auto sets = const_cast<Database*>(this)->PictureSets();
  return {sets.begin(), sets.end()};
}

}  // namespace core
