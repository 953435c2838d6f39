/*
 * Tests decoded records against numeric bounds and returns a sentence that names the first
 * violation, or nothing. Small helpers judge one item, one item list or one amount of money; the
 * exported checks walk a record set and hand down a `where` text that grows into the path of the
 * fault. Where a list has a bound, its size is compared before its elements are visited, so an
 * oversized list is refused without a walk. Records are read and not clamped or repaired.
 */
#include "core/SaveLimits.h"

#include <cstdio>

namespace core::limits {
namespace {

std::string Count(size_t n) { return std::to_string(n); }

// %g prints six significant digits at most, so 1500000000 reads "1.5e+09" and a NaN reads as a
// word; each fits the 32 bytes.
std::string Number(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}

// An empty slot passes. The id is tested for its range, not for being an entry of the catalog.
std::optional<std::string> CheckItem(const ItemPtr& item, const std::string& where) {
  if (item && !IsCatalogId(item->id))
    return where + ": item id " + std::to_string(item->id) + " is outside the catalog's range";
  return std::nullopt;
}

// A list of exactly the maximum passes. Match bets go through this too, so the profile bound holds
// for each bet.
std::optional<std::string> CheckItems(const ItemList& items, const std::string& where) {
  if (items.size() > kMaxItemsPerProfile)
    return where + ": " + Count(items.size()) + " items, more than " + Count(kMaxItemsPerProfile);
  for (size_t i = 0; i < items.size(); ++i)
    if (auto e = CheckItem(items[i], where + ", item " + Count(i))) return e;
  return std::nullopt;
}

// Besides amounts below 0 or above the maximum, NaN and infinities are refused.
std::optional<std::string> CheckMoney(float dollars, const std::string& what) {
  if (!IsMoney(dollars))
    return what + " of " + Number(dollars) + " is not an amount of money (0 to 1e9 dollars)";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckProfile(const Data& d) {
  if (auto e = CheckMoney(d.dollars, "dollars")) return e;
  if (auto e = CheckItems(d.items, "items")) return e;
  const auto& missions = d.operation.missionsList;
  if (missions.size() > kMaxMissions) return Count(missions.size()) + " missions, more than " + Count(kMaxMissions);
  for (size_t i = 0; i < missions.size(); ++i)
    if (auto e = CheckItem(missions[i].reward, "mission " + Count(i) + " reward")) return e;
  return std::nullopt;
}

std::optional<std::string> CheckBots(const std::vector<Data>& bots, const platform::DateTime& now) {
  if (bots.size() > kMaxBots) return Count(bots.size()) + " profiles, more than " + Count(kMaxBots);
  const auto earliest = EarliestLastOnline();
  for (size_t i = 0; i < bots.size(); ++i) {
    const std::string where = "profile " + Count(i);
    if (auto e = CheckProfile(bots[i])) return where + ", " + *e;
    // The profile itself was checked first, so a fault in it is reported before a bad date. A
    // lastOnline 300 days ahead of `now` passes, one 400 days ahead does not: the margin is 366
    // days.
    const auto& when = bots[i].lastOnline;
    if (when.ticks < earliest.ticks || when.SecondsSince(now) > kMaxSecondsAhead)
      return where + ", lastOnline " + when.ToIso8601() + " is before the game existed or far ahead of now";
  }
  return std::nullopt;
}

std::optional<std::string> CheckLots(const std::vector<ItemLot>& lots) {
  if (lots.size() > kMaxLots) return Count(lots.size()) + " lots, more than " + Count(kMaxLots);
  for (size_t i = 0; i < lots.size(); ++i) {
    const std::string where = "lot " + Count(i);
    if (auto e = CheckMoney(lots[i].Price, where + ", price")) return e;
    if (auto e = CheckItem(lots[i].sellingItem, where)) return e;
  }
  return std::nullopt;
}

std::optional<std::string> CheckPriceHistory(const std::vector<PriceLastBuy>& history) {
  if (history.size() > kMaxPriceHistories)
    return Count(history.size()) + " price histories, more than " + Count(kMaxPriceHistories);
  for (size_t i = 0; i < history.size(); ++i) {
    const std::string where = "price history " + Count(i);
    if (auto e = CheckItem(history[i].item, where)) return e;
    const auto& prices = history[i].prices;
    if (prices.size() > kMaxPricesPerHistory)
      return where + ": " + Count(prices.size()) + " prices, more than " + Count(kMaxPricesPerHistory);
    for (const float p : prices)
      if (auto e = CheckMoney(p, where + ", a price")) return e;
  }
  return std::nullopt;
}

std::optional<std::string> CheckGameState(const GameStateData& state) {
  for (size_t i = 0; i < state.rewards.reward.size(); ++i)
    if (auto e = CheckItem(state.rewards.reward[i], "reward slot " + Count(i))) return e;
  for (size_t i = 0; i < state.lotteryList.size(); ++i)
    if (auto e = CheckItem(state.lotteryList[i].lotteryItem, "lottery " + Count(i))) return e;
  const auto& bets = state.currentMatch.betsList;
  for (size_t i = 0; i < bets.size(); ++i)
    if (auto e = CheckItems(bets[i].bet, "match bet " + Count(i))) return e;
  return std::nullopt;
}

}  // namespace core::limits
