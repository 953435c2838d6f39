#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <optional>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GameStateData.h"
#include "core/MarketRecords.h"
#include "platform/DateTime.h"

// What a save file or the catalog may hold. A file past these bounds was not written by this
// game (a damaged or hostile file): it is treated as damaged, not taken as it comes.
namespace core::limits {

// Catalog ids are small numbers the content's editors give out; this leaves 400 times today's largest.
inline constexpr int32_t kMaxCatalogId = 999'999;
// The registry holds 200 entries; five times that is no population this game makes.
inline constexpr size_t kMaxBots = 1'000;
// A player opening a container every second for a day would own about 86 000 items.
inline constexpr size_t kMaxItemsPerProfile = 100'000;
// The rename screen takes at most 64 characters (code points), and bots pick shorter default tags.
inline constexpr size_t kMaxNameTagCharacters = 64;
// A weapon has four sticker slots; nothing else carries stickers.
inline constexpr size_t kMaxStickersPerItem = 4;
// 200 bots list an item every 60 to 240 s; unsold lots stay, but not a year's worth of them.
inline constexpr size_t kMaxLots = 300'000;
// One price history per catalog entry, with room for entries of an older catalog.
inline constexpr size_t kMaxPriceHistories = 100'000;
// A history keeps the last 4 prices of its kind.
inline constexpr size_t kMaxPricesPerHistory = 1'000;
// An operation brings a handful of missions.
inline constexpr size_t kMaxMissions = 1'000;
// Money is a float: past a billion it no longer holds dollars, let alone cents, and no play earns it.
inline constexpr float kMaxDollars = 1e9f;
// The game did not exist before 2020: an earlier lastOnline would mean years of bots' catch-up.
inline platform::DateTime EarliestLastOnline() { return platform::DateTime::FromParts(2020, 1, 1); }
// A clock may be set back a little between runs; a year ahead of now is no clock we wrote.
inline constexpr double kMaxSecondsAhead = 366.0 * 86'400.0;

inline bool IsMoney(float dollars) { return std::isfinite(dollars) && dollars >= 0.0f && dollars <= kMaxDollars; }
inline bool IsCatalogId(int32_t id) { return id >= 0 && id <= kMaxCatalogId; }

// Each returns why the records are past the bounds above, or nothing.
std::optional<std::string> CheckProfile(const Data& d);
std::optional<std::string> CheckBots(const std::vector<Data>& bots, const platform::DateTime& now);
std::optional<std::string> CheckLots(const std::vector<ItemLot>& lots);
std::optional<std::string> CheckPriceHistory(const std::vector<PriceLastBuy>& history);
std::optional<std::string> CheckGameState(const GameStateData& state);

}  // namespace core::limits
