/*
 * Helpers shared by the item games: a check that a stake is really held, run before anything
 * moves, and the builders of the pictures and price tiles in bet rows.
 */
#include "games/GameServices.h"

#include <algorithm>
#include <unordered_set>

#include "platform/Format.h"

namespace games {

// Compares objects, not ids, and strikes off each match, so listing one held item twice fails. An
// empty list passes, which is why the bet methods test for that themselves.
bool GameServices::OwnsAll(const core::ItemList& list, const std::string& nickname) const {
  const auto& owned = players.ReturnPlayerItems(nickname);
  std::unordered_set<const core::Item*> held;
  for (const auto& item : owned) held.insert(item.get());
  for (const auto& item : list)
    if (!item || held.erase(item.get()) == 0) return false;  // not held, or listed twice
  return true;
}

std::vector<BetItemTile> MakeBetItemTiles(const GameServices& s, core::ItemList& items) {
  core::ItemList sorted = items;
  std::stable_sort(sorted.begin(), sorted.end(), [&s](const core::ItemPtr& a, const core::ItemPtr& b) {
    return s.items.GetItemPrice(*a) > s.items.GetItemPrice(*b);
  });
  // Writing the order back changes the caller's list: prices 2, 5, 2 become 5, 2, 2, with the
  // equal ones in their earlier order.
  items = sorted;
  std::vector<BetItemTile> tiles;
  tiles.reserve(items.size());
  for (const auto& item : items) {
    BetItemTile t;
    const auto rarity = core::EnumNames<core::ItemRarity>::names[static_cast<size_t>(s.items.GetItemRarity(*item))];
    t.background.sprite = {s.ctx.database.allRarities.Folder(), std::string(rarity) + "Bet"};
    const auto picture = s.items.GetItemImage(*item);
    t.image.sprite = {picture.set, picture.name};
    t.price.text = platform::Format("${0:0.00}", s.items.GetItemPrice(*item));
    tiles.push_back(std::move(t));
  }
  return tiles;
}

platform::ui::SpriteRef AvatarSprite(const GameServices& s, int avatarID) {
  return {s.ctx.database.allAvatars.Folder(), std::to_string(avatarID)};
}

}  // namespace games
