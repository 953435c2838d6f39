#pragma once
#include <optional>
#include <string>

#include "core/Data.h"
#include "core/Database.h"

// What the other device of a trade sends is not trusted: every received item is brought to what
// this game could have made of its catalog entry, or refused.
namespace trading {

// Keeps only the properties the item's catalog entry can have, the first of each (stickers up to
// the slots a weapon has), without the other side's loadout and new marks, with its StatTrak
// counter reset. Returns why the item cannot be taken: an unknown or untradeable entry, or a value
// the game never writes (a wear outside the entry's range or not a number, an unknown condition,
// pattern or sticker, a name tag past its length, more stickers than slots). Only a successful call
// changes the item.
std::optional<std::string> NormaliseReceivedItem(const core::Database& db, core::Item& item);

// The same for a whole list; on a refusal nothing in the list is changed.
std::optional<std::string> NormaliseReceivedItems(const core::Database& db, core::ItemList& items);

// Why this profile, once it gives `given` items and receives `received`, would hold more than its
// save reader accepts; nothing when it fits.
std::optional<std::string> CheckProfileAfterTrade(const core::Data& profile, size_t given,
                                                  const core::ItemList& received);

}  // namespace trading
