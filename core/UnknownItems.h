#pragma once
#include <cstddef>
#include <string_view>

#include "core/Data.h"
#include "core/Database.h"
#include "core/GameContext.h"
#include "core/GameStateData.h"
#include "core/MarketRecords.h"

namespace core {

// Items whose id names no catalog entry (say, from a save of an older catalog) must not reach
// the game's lists. Each returns how many went.
// A profile: its items and its missions' rewards (a reward slot is left empty).
size_t DropUnknownItems(const Database& db, Data& profile);
// The game state: the two reward slots (left empty) and the items staked on the betting match.
size_t DropUnknownItems(const Database& db, GameStateData& state);
// Lots of unknown items (and lots without an item) go whole.
size_t DropUnknownLots(const Database& db, std::vector<ItemLot>& lots);

// After items were dropped from the save file `name` as read: the next save would lose them for
// good, so a copy of the file stays beside it as "<name>.dropped-<timestamp>", and one log line
// says how many went and where the copy is.
void KeepDroppedCopy(GameContext& ctx, std::string_view name, size_t dropped);

}  // namespace core
