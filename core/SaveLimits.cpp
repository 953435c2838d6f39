/*
 * Holds decoded save records against fixed limits and returns the first breach as a readable
 * reason, or nothing when everything is in range. The public checks walk a profile, the bots, the
 * lots, the price histories or the game state, and pass each item pointer through CheckItemAt to
 * CheckItem and on to CheckStat. A reason is built from the inside out: an inner check names the
 * value, and its callers put the place in front. Where a list has a count limit, the count is
 * tested before the elements are walked. No state is kept between calls, and only MendLastOnline
 * changes its argument.
 */
#include "core/SaveLimits.h"

#include <cstdio>
#include <string_view>

#include "platform/Format.h"

namespace core::limits {
namespace {

std::string Count(size_t n) { return std::to_string(n); }

// %g keeps six significant digits and turns to an exponent from a million up, so 360 prints as
// "360" and 1e6 as "1e+06". The longest result is far shorter than the buffer.
std::string Number(double f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", f);
  return buf;
}

// Both ends are allowed. The parameters are 64-bit so that 32-bit counters, enum values and
// negative bounds all widen without loss before they are compared.
std::optional<std::string> Within(int64_t value, int64_t low, int64_t high, const std::string& what) {
  if (value >= low && value <= high) return std::nullopt;
  return what + " of " + std::to_string(value) + " is outside " + std::to_string(low) + " to " + std::to_string(high);
}

std::optional<std::string> CheckMoney(float dollars, const std::string& what) {
  if (!IsMoney(dollars))
    return what + " of " + Number(dollars) + " is not an amount of money (0 to 1e9 dollars)";
  return std::nullopt;
}

std::optional<std::string> CheckBalance(float dollars) {
  if (!IsBalance(dollars)) return "dollars of " + Number(dollars) + " is not a balance (-1e9 to 1e9 dollars)";
  return std::nullopt;
}

// A number read from a property's text; nothing when the text holds none (readers take that as 0).
std::optional<double> NumberIn(std::string_view text) { return platform::ParseDouble(text); }

// Text without a number passes, because readers take it as 0, and 0 lies within the range of every
// call here. Keep that in mind before adding a call whose low bound is above 0.
std::optional<std::string> CheckNumber(std::string_view text, double low, double high, const std::string& what) {
  const auto v = NumberIn(text);
  if (!v) return std::nullopt;
  if (std::isfinite(*v) && *v >= low && *v <= high) return std::nullopt;
  return what + " " + std::string(text) + " is outside " + Number(low) + " to " + Number(high);
}

// Checks the kind first, then the length of the text, then the number or numbers that this kind
// keeps in its text. Kinds that fall to the default case are held only to the length limit.
std::optional<std::string> CheckStat(const ItemStats& stat) {
  const auto option = static_cast<int32_t>(stat.statOption);
  // The kind is compared as an integer, since an enum filled from a file can hold a value that has
  // no enumerator. A kind added after ServiceMedal would be refused until this upper bound moves
  // with it.
  if (auto e = Within(option, 0, static_cast<int32_t>(StatOptions::ServiceMedal), "a property kind")) return e;
  if (!stat.statCapacity) return std::nullopt;
  const std::string_view text = *stat.statCapacity;
  // Tested before any parsing, and the reason gives only the size. The reasons further down quote
  // the text itself, so this also bounds their length.
  if (text.size() > kMaxStatTextBytes)
    return "a property of " + Count(text.size()) + " bytes, more than " + Count(kMaxStatTextBytes);
  const auto colon = text.find(':');
  switch (stat.statOption) {
    case StatOptions::Wear: {
      // The price and the condition read the wear: it must be a number in its range.
      const auto wear = NumberIn(text.substr(0, colon));
      // Unlike CheckNumber, a missing number is an error here. The isfinite test matters: a NaN is
      // neither below 0 nor above 1, so the two comparisons alone would let it through.
      if (!wear || !std::isfinite(*wear) || *wear < 0.0 || *wear > 1.0)
        return "a wear of " + std::string(text) + " is not a number from 0 to 1";
      // The part after the colon is an optional angle. For "0.15:90" the colon is at index 4, so
      // "0.15" is checked as the wear and "90" against 0 to 360; plain "0.15" ends at the next
      // line.
      if (colon != std::string_view::npos) return CheckNumber(text.substr(colon + 1), 0, 360, "a wear angle");
      return std::nullopt;
    }
    case StatOptions::StatTrak:
      return CheckNumber(text, 0, kMaxCounter, "a StatTrak count");
    case StatOptions::Sticker:
      return CheckNumber(text, 0, kMaxCatalogId, "a sticker id");
    case StatOptions::Fade:
    case StatOptions::Web:
      return CheckNumber(text, 0, kMaxPatternNumber, "a pattern");
    case StatOptions::CaseHardened: {
      // One or two patterns, split at the first comma: "30,70" checks "30" and then "70". Without
      // a comma, find gives npos and substr(0, npos) is the whole text, so "30" is checked once.
      const auto comma = text.find(',');
      if (auto e = CheckNumber(text.substr(0, comma), 0, kMaxPatternNumber, "a pattern")) return e;
      if (comma == std::string_view::npos) return std::nullopt;
      return CheckNumber(text.substr(comma + 1), 0, kMaxPatternNumber, "a pattern");
    }
    case StatOptions::Doppler:
    case StatOptions::GammaDoppler:
      // Only the number after the colon is checked; text without a colon carries none and passes.
      if (colon == std::string_view::npos) return std::nullopt;
      return CheckNumber(text.substr(colon + 1), 0, kMaxPatternNumber, "a pattern");
    default:
      return std::nullopt;
  }
}

std::optional<std::string> CheckItemAt(const ItemPtr& item, const std::string& where) {
  // A null pointer is an empty slot, not damage, so lists and reward slots may contain gaps.
  if (!item) return std::nullopt;
  if (auto e = CheckItem(*item)) return where + ": " + *e;
  return std::nullopt;
}

// The index in the reason counts from 0 and includes empty slots, so it matches the position in
// the list.
std::optional<std::string> CheckItems(const ItemList& items, const std::string& where) {
  if (items.size() > kMaxItemsPerProfile)
    return where + ": " + Count(items.size()) + " items, more than " + Count(kMaxItemsPerProfile);
  for (size_t i = 0; i < items.size(); ++i)
    if (auto e = CheckItemAt(items[i], where + ", item " + Count(i))) return e;
  return std::nullopt;
}

std::optional<std::string> CheckOperation(const Operation& op) {
  if (auto e = Within(op.stars, 0, kMaxCounter, "stars")) return e;
  if (auto e = Within(op.completedMissions, 0, kMaxCounter, "completed missions")) return e;
  const auto& missions = op.missionsList;
  if (missions.size() > kMaxMissions) return Count(missions.size()) + " missions, more than " + Count(kMaxMissions);
  for (size_t i = 0; i < missions.size(); ++i) {
    const std::string where = "mission " + Count(i);
    const auto& m = missions[i];
    // The upper bound is the enumerator TradeUp, so a mission type placed after it needs this line
    // changed too.
    if (auto e = Within(static_cast<int32_t>(m.missionType), 0, static_cast<int32_t>(MissionType::TradeUp),
                        where + ", a mission type"))
      return e;
    for (const int32_t n : m.objective)
      if (auto e = Within(n, 0, kMaxCounter, where + ", an objective")) return e;
    if (auto e = CheckItemAt(m.reward, where + " reward")) return e;
  }
  return std::nullopt;
}

std::optional<std::string> CheckTeam(const TeamCard& team, const std::string& where) {
  // A NaN multiplier fails neither comparison, so isfinite has to refuse it.
  if (!std::isfinite(team.multiplier) || team.multiplier < 0 || team.multiplier > kMaxMultiplier)
    return where + ": a multiplier of " + Number(team.multiplier) + " is outside 0 to 1e6";
  if (auto e = Within(team.winningChance, 0, 100, where + ", a winning chance")) return e;
  return Within(team.score, 0, kMaxCounter, where + ", a score");
}

std::optional<std::string> CheckLottery(const Lottery& lottery, const std::string& where) {
  if (auto e = CheckItemAt(lottery.lotteryItem, where)) return e;
  if (auto e = Within(lottery.maxTickets, 0, kMaxLotteryTickets, where + ", tickets")) return e;
  if (lottery.players.size() > kMaxParticipants)
    return where + ": " + Count(lottery.players.size()) + " players, more than " + Count(kMaxParticipants);
  for (const auto& ticket : lottery.players) {
    if (ticket.ids.size() > kMaxTicketRanges) return where + ": " + Count(ticket.ids.size()) + " ticket ranges";
    for (const auto& range : ticket.ids)
      for (const int32_t n : range)
        if (auto e = Within(n, 0, kMaxCounter, where + ", a ticket number")) return e;
  }
  return std::nullopt;
}

std::optional<std::string> CheckHistory(const MatchHistory& h, const std::string& where) {
  if (auto e = Within(static_cast<int32_t>(h.result), 0, static_cast<int32_t>(MatchResult::Abandoned),
                      where + ", a result"))
    return e;
  for (const int32_t n : h.score)
    if (auto e = Within(n, 0, kMaxCounter, where + ", a score")) return e;
  if (h.players.size() > kMaxParticipants) return where + ": " + Count(h.players.size()) + " players";
  for (const auto& p : h.players) {
    if (auto e = Within(p.side, 0, 1, where + ", a side")) return e;
    // A player's figures may be negative, unlike the match score above, so the range is symmetric
    // around 0.
    for (const int32_t n : p.stats)
      if (auto e = Within(n, -kMaxCounter, kMaxCounter, where + ", a player's figure")) return e;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckItem(const Item& item) {
  if (!IsCatalogId(item.id)) return "item id " + std::to_string(item.id) + " is outside the catalog's range";
  if (item.itemStats.size() > kMaxStatsPerItem)
    return Count(item.itemStats.size()) + " properties, more than " + Count(kMaxStatsPerItem);
  // The item's id goes in front of the reason, so a bad wear in a bot's inventory reads like
  // "profile 3, items, item 7: item 12, a wear of 1.5 is not a number from 0 to 1". The first
  // "item" number is the list position, the second the catalog id.
  for (const auto& stat : item.itemStats)
    if (auto e = CheckStat(stat)) return "item " + std::to_string(item.id) + ", " + *e;
  return std::nullopt;
}

// Serves the player's profile and each bot's alike. It does not look at lastOnline: CheckBots adds
// the lower bound for bots, and MendLastOnline deals with dates too far ahead.
std::optional<std::string> CheckProfile(const Data& d) {
  if (auto e = CheckBalance(d.dollars)) return e;
  if (auto e = Within(d.avatarID, 0, kMaxAvatarId, "avatar id")) return e;
  if (auto e = Within(d.rank[0], 0, kMaxCounter, "rank experience")) return e;
  if (auto e = Within(d.rank[1], 0, kMaxLevel, "rank level")) return e;
  if (auto e = Within(d.skillXP, -kMaxCounter, kMaxCounter, "skill experience")) return e;
  if (auto e = Within(d.competitiveWins, 0, kMaxCounter, "competitive wins")) return e;
  if (auto e = CheckItems(d.items, "items")) return e;
  return CheckOperation(d.operation);
}

std::optional<std::string> CheckBots(const std::vector<Data>& bots) {
  if (bots.size() > kMaxBots) return Count(bots.size()) + " profiles, more than " + Count(kMaxBots);
  for (size_t i = 0; i < bots.size(); ++i) {
    const std::string where = "profile " + Count(i);
    if (auto e = CheckProfile(bots[i])) return where + ", " + *e;
    // Each bot catches up from its lastOnline: years of it would stall the start.
    if (bots[i].lastOnline.ticks < EarliestLastOnline().ticks)
      return where + ", lastOnline " + bots[i].lastOnline.ToIso8601() + " is before the game existed";
  }
  return std::nullopt;
}

bool MendLastOnline(Data& profile, const platform::DateTime& now) {
  // SecondsSince is positive when lastOnline lies after now. The limit is 366 days, or 31,622,400
  // seconds: a date exactly that far ahead is kept, one second more is replaced, and any date in
  // the past is left alone.
  if (profile.lastOnline.SecondsSince(now) <= kMaxSecondsAhead) return false;
  profile.lastOnline = now;
  return true;
}

std::optional<std::string> CheckLots(const std::vector<ItemLot>& lots) {
  if (lots.size() > kMaxLots) return Count(lots.size()) + " lots, more than " + Count(kMaxLots);
  for (size_t i = 0; i < lots.size(); ++i) {
    const std::string where = "lot " + Count(i);
    if (auto e = CheckMoney(lots[i].Price, where + ", price")) return e;
    if (auto e = CheckItemAt(lots[i].sellingItem, where)) return e;
  }
  return std::nullopt;
}

std::optional<std::string> CheckPriceHistory(const std::vector<PriceLastBuy>& history) {
  if (history.size() > kMaxPriceHistories)
    return Count(history.size()) + " price histories, more than " + Count(kMaxPriceHistories);
  for (size_t i = 0; i < history.size(); ++i) {
    const std::string where = "price history " + Count(i);
    if (auto e = CheckItemAt(history[i].item, where)) return e;
    const auto& prices = history[i].prices;
    if (prices.size() > kMaxPricesPerHistory)
      return where + ": " + Count(prices.size()) + " prices, more than " + Count(kMaxPricesPerHistory);
    // Prices follow the same rule as a lot's: 0 is accepted, while negative, infinite and NaN
    // values are refused. An empty list of prices passes.
    for (const float p : prices)
      if (auto e = CheckMoney(p, where + ", a price")) return e;
  }
  return std::nullopt;
}

std::optional<std::string> CheckGameState(const GameStateData& state) {
  // As with the team multiplier, NaN would slip past both comparisons without isfinite.
  if (!std::isfinite(state.soundVolume) || state.soundVolume < 0 || state.soundVolume > 1)
    return "a sound volume of " + Number(state.soundVolume) + " is outside 0 to 1";
  for (size_t i = 0; i < state.casesID.size(); ++i)
    if (!IsCatalogId(state.casesID[i]))
      return "offered container " + Count(i) + ": id " + std::to_string(state.casesID[i]) +
             " is outside the catalog's range";
  for (size_t i = 0; i < state.rewards.reward.size(); ++i)
    if (auto e = CheckItemAt(state.rewards.reward[i], "reward slot " + Count(i))) return e;
  if (state.lotteryList.size() > kMaxParticipants) return Count(state.lotteryList.size()) + " lotteries";
  for (size_t i = 0; i < state.lotteryList.size(); ++i)
    if (auto e = CheckLottery(state.lotteryList[i], "lottery " + Count(i))) return e;
  const auto& match = state.currentMatch;
  for (size_t i = 0; i < match.teams.size(); ++i)
    if (auto e = CheckTeam(match.teams[i], "team " + Count(i))) return e;
  if (match.betsList.size() > kMaxParticipants) return Count(match.betsList.size()) + " match bets";
  // Each bet is a whole item list, so it gets the same count limit and item checks as a profile's
  // inventory.
  for (size_t i = 0; i < match.betsList.size(); ++i)
    if (auto e = CheckItems(match.betsList[i].bet, "match bet " + Count(i))) return e;
  if (state.matchesHistory.size() > kMaxMatchesHistory)
    return Count(state.matchesHistory.size()) + " matches in the history, more than " + Count(kMaxMatchesHistory);
  for (size_t i = 0; i < state.matchesHistory.size(); ++i)
    if (auto e = CheckHistory(state.matchesHistory[i], "match history " + Count(i))) return e;
  return std::nullopt;
}

}  // namespace core::limits
