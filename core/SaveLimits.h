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
// game (a damaged or hostile file): it is treated as damaged, not taken as it comes. Every bound
// lies far past what the rules can reach in years of play, so that nothing the game writes is
// refused when it reads it back.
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
// Counters that only grow by play (experience, wins, StatTrak kills, mission progress): a billion
// is centuries of matches, and leaves room below INT32_MAX for any single award on top.
inline constexpr int32_t kMaxCounter = 1'000'000'000;
// The rank list has 40 levels; room for a longer one.
inline constexpr int32_t kMaxLevel = 1'000;
// Avatars are pictures numbered from 0; a few dozen ship.
inline constexpr int32_t kMaxAvatarId = 9'999;
// A weapon carries a condition, a wear, a pattern, StatTrak or souvenir, five stickers, a name tag
// and a few marks: a dozen properties.
inline constexpr size_t kMaxStatsPerItem = 64;
// The longest property text is a name tag of 64 characters, each up to 4 bytes of UTF-8.
inline constexpr size_t kMaxStatTextBytes = 256;
// Pattern numbers are percentages, a Doppler number or a web count.
inline constexpr double kMaxPatternNumber = 1e6;
// A lottery sells a few hundred tickets.
inline constexpr int32_t kMaxLotteryTickets = 1'000'000;
// Ticket ranges of one player in one lottery: at most one per ticket.
inline constexpr size_t kMaxTicketRanges = 1'000'000;
// The betting match's odds stay within a few times the stake.
inline constexpr float kMaxMultiplier = 1e6f;
// The history keeps five matches.
inline constexpr size_t kMaxMatchesHistory = 1'000;
// Players of one match, or of a lottery, or bets on one match: the registry's size and more.
inline constexpr size_t kMaxParticipants = 10'000;
// No list of a save is longer than its lots; a list's array may be up to twice its elements
// (.NET grows it by doubling). A longer array is refused before it is read.
inline constexpr uint32_t kMaxArrayLength = 2 * kMaxLots;
// The game did not exist before 2020: an earlier lastOnline would mean years of bots' catch-up.
inline platform::DateTime EarliestLastOnline() { return platform::DateTime::FromParts(2020, 1, 1); }
// A clock may be set back between runs, and consecutive simulated runs go ahead of it; a year
// ahead of now is taken as now (see MendLastOnline).
inline constexpr double kMaxSecondsAhead = 366.0 * 86'400.0;

// An amount a lot asks, a price history holds or the catalog charges.
inline bool IsMoney(float dollars) { return std::isfinite(dollars) && dollars >= 0.0f && dollars <= kMaxDollars; }
// A player's balance: a charge that the rules make "even below zero" (a bot's name tag) can take
// it under zero, so it is bounded on both sides.
inline bool IsBalance(float dollars) { return std::isfinite(dollars) && std::fabs(dollars) <= kMaxDollars; }
inline bool IsCatalogId(int32_t id) { return id >= 0 && id <= kMaxCatalogId; }

// Each returns why the records are past the bounds above, or nothing.
std::optional<std::string> CheckItem(const Item& item);
std::optional<std::string> CheckProfile(const Data& d);
std::optional<std::string> CheckBots(const std::vector<Data>& bots);
std::optional<std::string> CheckLots(const std::vector<ItemLot>& lots);
std::optional<std::string> CheckPriceHistory(const std::vector<PriceLastBuy>& history);
std::optional<std::string> CheckGameState(const GameStateData& state);

// A lastOnline far ahead of `now` (a clock set back, or many simulated runs ahead of it) becomes
// `now`: the world then simply has nothing to catch up. Returns whether it changed.
bool MendLastOnline(Data& profile, const platform::DateTime& now);

}  // namespace core::limits
