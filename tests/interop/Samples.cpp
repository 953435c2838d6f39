/*
 * Builds fixed sample graphs of the saved records and prints such graphs as text, so that two
 * programs can compare what they hold without sharing memory or a file format. The sample
 * functions mix ordinary values with nulls, empty lists, repeated entries and multi-byte text.
 * Each Dump overload walks its record in a fixed order and appends lines through a Dumper. The
 * interop test compares this text for equality with the Mono driver's, so paths, line order, value
 * formats and sample values have to change on both sides together.
 */
#include "tests/interop/Samples.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace interop {
namespace {

using core::StatOptions;
using platform::DateTime;
using platform::DateTimeKind;
using Stat = std::pair<StatOptions, std::optional<std::string>>;

// A fixed point in time keeps the samples the same on each run; the other dates are offsets from
// it. In .NET ticks of 100 ns, an offset of 1000000000000 is 100000 seconds, a little over a day.
constexpr int64_t T0 = 638400000000000000LL;
// The literal is split because a hex escape takes in all hex digits that follow it: joined up, the
// d and e of the next part would become part of \x98.
const std::string kNickname =
    "Jun \"Ace\" \xc3\x98"
    "deg\xc3\xa5rd \xe2\x98\x86";
// Split for the same reason, before the c. The last character takes four bytes in UTF-8 and so a
// surrogate pair in a .NET string, a case the nickname lacks.
const std::string kNameTag =
    "\"Lucky\" \xc3\x9cn\xc3\xaf"
    "code \xe2\x98\x86 \xe5\x90\x8d\xe5\x89\x8d \xf0\x9f\x8e\xaf";

// Adds the stats in the order given, which matters because the dump prints them by index. A stat
// given std::nullopt has no text at all, which the dump keeps apart from an empty text.
core::ItemPtr Make(int32_t id, std::initializer_list<Stat> stats = {}) {
  auto item = core::MakeItem(id);
  for (const auto& [option, value] : stats) item->AddStat(option, value);
  return item;
}

DateTime Local(int64_t ticks) { return {ticks, DateTimeKind::Local}; }

// The three numbers go into stats as kills, deaths, score; the dump shows them only as stats[0] to
// stats[2], so a swap here would look like a save error.
core::HistoryPlayer Player(std::string nickname, int32_t side, int32_t kills, int32_t deaths, int32_t score) {
  return {std::move(nickname), side, {kills, deaths, score}};
}

}  // namespace

// Leaves id and operation.stars at the record's defaults. Both are dumped all the same, so the
// defaults have to agree with the driver's as well.
core::Data SampleProfile() {
  core::Data d;
  d.nickname = kNickname;
  d.avatarID = 7;
  d.dollars = 1234.5f;
  d.rank = {3120, 17};
  d.skillXP = -250;
  d.competitiveWins = 12;
  d.lastOnline = Local(T0);
  // Holds one sticker twice and another once, so merging equal stats or changing their order would
  // show in the dump.
  d.items.push_back(Make(101, {{StatOptions::Condition, "Factory New"},
                               {StatOptions::Wear, "0.01234567890123:145"},
                               {StatOptions::StatTrak, "42"},
                               {StatOptions::Sticker, "501"},
                               {StatOptions::Sticker, "501"},
                               {StatOptions::Sticker, "502"},
                               {StatOptions::Nametag, kNameTag},
                               {StatOptions::isNew, std::nullopt}}));
  // Here isNew carries a text, while the item above has it without one; both forms have to
  // survive.
  d.items.push_back(Make(202, {{StatOptions::Souvenir, std::nullopt},
                               {StatOptions::Condition, "Minimal Wear"},
                               {StatOptions::Wear, "0.08000000000000:3"},
                               {StatOptions::isNew, "Operation Drop"}}));
  // An item without stats, dumped with an itemStats.Count of 0.
  d.items.push_back(Make(303));
  d.items.push_back(Make(404, {{StatOptions::OperationCoin, "Gold:7:05 March 2024"},
                               {StatOptions::ServiceMedal, "2:11 July 2025"},
                               {StatOptions::Equipped, "CT:T"}}));
  // The divisors overlap to vary the stats: i = 0 gets five of them, i = 12 gets four, with no
  // sticker, and i = 1 gets none.
  for (int i = 0; i < 60; ++i) {
    auto item = Make(1000 + i);
    if (i % 3 == 0) {
      char wear[40];
      // Gives 14 decimals, a colon and a number from 0 to 360. For i = 57 that is
      // 0.00000000000057:38, as 57 * 7 = 399 and 399 % 361 = 38.
      std::snprintf(wear, sizeof wear, "0.%014d:%d", i, i * 7 % 361);
      item->AddStat(StatOptions::Condition, "Field Tested");
      item->AddStat(StatOptions::Wear, std::string(wear));
    }
    if (i % 4 == 0) item->AddStat(StatOptions::StatTrak, std::to_string(i));
    // i is a multiple of 5 here, so the sticker is either 500 or 505.
    if (i % 5 == 0) item->AddStat(StatOptions::Sticker, std::to_string(500 + i % 10));
    if (i % 6 == 0) item->AddStat(StatOptions::isNew);
    d.items.push_back(item);
  }
  d.operation.completedMissions = 4;
  d.operation.activated = true;
  d.operation.missionsList.push_back(
      {core::MissionType::Kills,
       {3, 10},
       "Karst AR:Deathmatch",
       Make(2001, {{StatOptions::Condition, "Well Worn"}, {StatOptions::Wear, "0.41000000000000:90"}}),
       false});
  d.operation.missionsList.push_back({core::MissionType::Crash, {1, 5}, "Play", Make(2002), false});
  // The one mission that is completed and has no reward; the reward must come back as null, not as
  // an item without stats.
  d.operation.missionsList.push_back({core::MissionType::TradeUp, {2, 2}, "TradeUp", nullptr, true});
  return d;
}

core::GameStateData SampleGameState() {
  core::GameStateData g;
  g.soundVolume = 0.75f;
  // 1.3333334 has no exact binary form, so it tests that the float's bits survive and not just a
  // rounded decimal.
  g.currentMatch.teams[0] = {"Falcons", 60, 1.3333334f, 5};
  g.currentMatch.teams[1] = {"Ravens", 40, 1.75f, 3};
  g.currentMatch.betsList.push_back(
      {"bot_Kilo", "Falcons", {Make(3001, {{StatOptions::Condition, "Battle Scarred"}}), Make(3002)}});
  g.currentMatch.betsList.push_back({kNickname, "Ravens", {Make(3003, {{StatOptions::StatTrak, "0"}})}});
  // The offset is 12.3456789 seconds, so a date cut to whole seconds or milliseconds would differ.
  g.currentMatch.startingTime = Local(T0 + 123456789);
  g.currentMatch.isStarted = true;
  g.ongoingOperation = {"Nightglass", Local(T0 - 1000000000000LL)};
  // The second slot of both arrays is the empty case: the minimum date here and a null item below.
  g.rewards.rewardTime = {Local(T0 + 1000000000000LL), DateTime::MinValue()};
  g.rewards.reward = {Make(4001, {{StatOptions::isNew, std::nullopt}}), nullptr};
  g.casesID = {11, 12};
  g.lastCaseUpdate = Local(T0 + 2000000000000LL);
  core::Lottery first{
      0,
      Make(5001, {{StatOptions::Condition, "Factory New"}, {StatOptions::Wear, "0.00100000000000:1"}}),
      50,
      {}};
  // Ids are pairs inside a list inside a player, the deepest nesting in the samples. One player
  // has two pairs, the next has one.
  first.players.push_back({{{1, 10}, {20, 25}}, "bot_Lima"});
  first.players.push_back({{{11, 19}}, kNickname});
  // push_back copies the lottery, so its players have to be added before this line.
  g.lotteryList.push_back(first);
  // A lottery that nobody has joined, so its players list is empty.
  g.lotteryList.push_back({1, Make(5002), 490, {}});
  g.lotteryTime = Local(T0 + 3000000000000LL);
  // Start and end lie 9000000000 ticks apart, which is 15 minutes; the second match lasts 100
  // seconds.
  core::MatchHistory h1{core::MatchResult::Victory, "Harbor", {8, 5}, {}, Local(T0 + 4000000000000LL),
                        Local(T0 + 4009000000000LL)};
  h1.players = {Player(kNickname, 0, 20, 11, 45), Player("bot_Mike", 1, 9, 18, 20),
                Player("bot_Nova", 0, 15, 12, 33)};
  core::MatchHistory h2{core::MatchResult::Abandoned, "Quarry", {3, 4}, {}, Local(T0 + 5000000000000LL),
                        Local(T0 + 5001000000000LL)};
  h2.players = {Player(kNickname, 1, 2, 3, 5)};
  g.matchesHistory = {h1, h2};
  return g;
}

std::vector<core::ItemLot> SampleLots() {
  return {{Make(6001, {{StatOptions::Condition, "Field Tested"}}), 12.5f, "bot_Oscar"},
          {Make(6002, {{StatOptions::StatTrak, "3"}}), 0.03f, kNickname}};
}

// The second record has no prices, and StatTrak has no text in the first, unlike the numbers it
// carries in the other samples.
std::vector<core::PriceLastBuy> SamplePrices() {
  return {{Make(7001, {{StatOptions::StatTrak, std::nullopt}, {StatOptions::Condition, "Minimal Wear"}}),
           {1.5f, 2.25f, 3.0f}},
          {Make(7002), {}}};
}

// The content looks like JSON but is saved and dumped as one plain string; its quotes and
// multi-byte characters are what matter.
std::string SampleText() {
  return "[{\"nickname\":\"bot_Papa\",\"note\":\"\xc3\x9cn\xc3\xaf \xe2\x98\x86\"}]";
}

// ---- the dump

namespace {

// Collects the dump in out. The helpers all end in Line, and texts are written in hex, so a line
// break or an equals sign inside a value cannot break the one-line form.
class Dumper {
 public:
  void Line(const std::string& path, const std::string& value) { out += path + "=" + value + "\n"; }
  void Int(const std::string& path, int64_t v) { Line(path, std::to_string(v)); }
  void Bool(const std::string& path, bool v) { Line(path, v ? "true" : "false"); }
  // Prints the bits instead of a decimal, so no rounding or number format can hide or fake a
  // difference: 1.5 becomes f:3fc00000. The copy through memcpy is the defined way to read a
  // float's bits.
  void Float(const std::string& path, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    char b[16];
    std::snprintf(b, sizeof b, "f:%08x", bits);
    Line(path, b);
  }
  // Prints the kind next to the ticks, because two dates with equal ticks but different kinds are
  // not the same value.
  void Date(const std::string& path, const DateTime& d) {
    Line(path, "d:" + std::to_string(d.ticks) + ":" + std::to_string(static_cast<int>(d.kind)));
  }
  // A missing text prints null and an empty one prints s: with nothing after it. Gold becomes
  // s:476f6c64.
  void Text(const std::string& path, const std::optional<std::string>& s) {
    if (!s) return Line(path, "null");
    std::string hex = "s:";
    char b[4];
    // The bytes must be unsigned: where char is signed, 0xc3 would widen to ffffffc3 and be cut to
    // fff by the small buffer.
    for (const unsigned char c : *s) {
      std::snprintf(b, sizeof b, "%02x", c);
      hex += b;
    }
    Line(path, hex);
  }
  // Printed ahead of the elements, so an empty list still leaves a line and a length mismatch
  // shows at once.
  void Count(const std::string& path, size_t n) { Int(path + ".Count", static_cast<int64_t>(n)); }
  // Takes any container with size() and an index. The sample's rank prints as Data.rank.Count=2,
  // Data.rank[0]=3120 and Data.rank[1]=17.
  template <typename T>
  void Ints(const std::string& path, const T& xs) {
    Count(path, xs.size());
    for (size_t i = 0; i < xs.size(); ++i) Int(path + "[" + std::to_string(i) + "]", xs[i]);
  }
  // A null item is a single null line without id or stats. The early return also keeps the code
  // below from dereferencing it.
  void Item(const std::string& path, const core::ItemPtr& item) {
    if (!item) return Line(path, "null");
    Int(path + ".id", item->id);
    Count(path + ".itemStats", item->itemStats.size());
    for (size_t i = 0; i < item->itemStats.size(); ++i) {
      const std::string p = path + ".itemStats[" + std::to_string(i) + "]";
      // Enums are printed as numbers, so renumbering an option changes the dump even if its name
      // stays.
      Int(p + ".statOption", static_cast<int>(item->itemStats[i].statOption));
      Text(p + ".statCapacity", item->itemStats[i].statCapacity);
    }
  }
  // Takes a pointer and a length so that lists and the two-slot reward array share one path.
  void Items(const std::string& path, const core::ItemPtr* items, size_t n) {
    Count(path, n);
    for (size_t i = 0; i < n; ++i) Item(path + "[" + std::to_string(i) + "]", items[i]);
  }
  std::string out;
};

std::string At(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

}  // namespace

// The order of the calls is part of the result: moving one changes the text even when the values
// are equal.
std::string Dump(const core::Data& d) {
  Dumper o;
  o.Int("Data.id", d.id);
  o.Text("Data.nickname", d.nickname);
  o.Int("Data.avatarID", d.avatarID);
  o.Float("Data.dollars", d.dollars);
  o.Ints("Data.rank", d.rank);
  o.Int("Data.skillXP", d.skillXP);
  o.Int("Data.competitiveWins", d.competitiveWins);
  o.Items("Data.items", d.items.data(), d.items.size());
  o.Int("Data.operation.completedMissions", d.operation.completedMissions);
  o.Int("Data.operation.stars", d.operation.stars);
  o.Count("Data.operation.missionsList", d.operation.missionsList.size());
  for (size_t i = 0; i < d.operation.missionsList.size(); ++i) {
    const auto& m = d.operation.missionsList[i];
    const std::string p = At("Data.operation.missionsList", i);
    o.Int(p + ".missionType", static_cast<int>(m.missionType));
    o.Ints(p + ".objective", m.objective);
    o.Text(p + ".description", m.description);
    o.Item(p + ".reward", m.reward);
    o.Bool(p + ".isCompleted", m.isCompleted);
  }
  o.Bool("Data.operation.activated", d.operation.activated);
  o.Date("Data.lastOnline", d.lastOnline);
  return o.out;
}

std::string Dump(const core::GameStateData& g) {
  Dumper o;
  const std::string m = "GameStateData.currentMatch";
  o.Float("GameStateData.soundVolume", g.soundVolume);
  o.Count(m + ".teams", g.currentMatch.teams.size());
  for (size_t i = 0; i < g.currentMatch.teams.size(); ++i) {
    const auto& t = g.currentMatch.teams[i];
    const std::string p = At(m + ".teams", i);
    o.Text(p + ".teamName", t.teamName);
    o.Int(p + ".winningChance", t.winningChance);
    o.Float(p + ".multiplier", t.multiplier);
    o.Int(p + ".score", t.score);
  }
  o.Count(m + ".betsList", g.currentMatch.betsList.size());
  for (size_t i = 0; i < g.currentMatch.betsList.size(); ++i) {
    const auto& b = g.currentMatch.betsList[i];
    const std::string p = At(m + ".betsList", i);
    o.Text(p + ".nickName", b.nickName);
    o.Text(p + ".team", b.team);
    o.Items(p + ".bet", b.bet.data(), b.bet.size());
  }
  o.Date(m + ".startingTime", g.currentMatch.startingTime);
  o.Bool(m + ".isStarted", g.currentMatch.isStarted);
  o.Text("GameStateData.ongoingOperation.Name", g.ongoingOperation.Name);
  o.Date("GameStateData.ongoingOperation.startingDate", g.ongoingOperation.startingDate);
  // The length 2 is written out here and in the next two statements; if the reward arrays change
  // size, all three must follow.
  o.Count("GameStateData.rewards.rewardTime", 2);
  for (size_t i = 0; i < 2; ++i) o.Date(At("GameStateData.rewards.rewardTime", i), g.rewards.rewardTime[i]);
  o.Items("GameStateData.rewards.reward", g.rewards.reward.data(), 2);
  o.Ints("GameStateData.casesID", g.casesID);
  o.Date("GameStateData.lastCaseUpdate", g.lastCaseUpdate);
  o.Count("GameStateData.lotteryList", g.lotteryList.size());
  for (size_t i = 0; i < g.lotteryList.size(); ++i) {
    const auto& l = g.lotteryList[i];
    const std::string p = At("GameStateData.lotteryList", i);
    o.Int(p + ".id", l.id);
    o.Item(p + ".lotteryItem", l.lotteryItem);
    o.Int(p + ".maxTickets", l.maxTickets);
    o.Count(p + ".players", l.players.size());
    for (size_t k = 0; k < l.players.size(); ++k) {
      const auto& t = l.players[k];
      const std::string q = At(p + ".players", k);
      o.Count(q + ".ids", t.ids.size());
      // Adds two indexes to the path: the second pair of the sample's first player starts with
      // GameStateData.lotteryList[0].players[0].ids[1][0]=20.
      for (size_t n = 0; n < t.ids.size(); ++n) o.Ints(At(q + ".ids", n), t.ids[n]);
      o.Text(q + ".nickname", t.nickname);
    }
  }
  o.Date("GameStateData.lotteryTime", g.lotteryTime);
  o.Count("GameStateData.matchesHistory", g.matchesHistory.size());
  for (size_t i = 0; i < g.matchesHistory.size(); ++i) {
    const auto& h = g.matchesHistory[i];
    const std::string p = At("GameStateData.matchesHistory", i);
    o.Int(p + ".result", static_cast<int>(h.result));
    o.Text(p + ".mapName", h.mapName);
    o.Ints(p + ".score", h.score);
    o.Count(p + ".players", h.players.size());
    for (size_t k = 0; k < h.players.size(); ++k) {
      const std::string q = At(p + ".players", k);
      o.Text(q + ".nickname", h.players[k].nickname);
      o.Int(q + ".side", h.players[k].side);
      // Printed by index, in the order in which the sample's Player helper fills them.
      o.Ints(q + ".stats", h.players[k].stats);
    }
    o.Date(p + ".startTime", h.startTime);
    o.Date(p + ".endTime", h.endTime);
  }
  return o.out;
}

std::string Dump(const std::vector<core::ItemLot>& lots) {
  Dumper o;
  o.Count("ItemLots", lots.size());
  for (size_t i = 0; i < lots.size(); ++i) {
    const std::string p = At("ItemLots", i);
    o.Item(p + ".sellingItem", lots[i].sellingItem);
    o.Float(p + ".Price", lots[i].Price);
    o.Text(p + ".Seller", lots[i].Seller);
  }
  return o.out;
}

std::string Dump(const std::vector<core::PriceLastBuy>& prices) {
  Dumper o;
  o.Count("PriceHistory", prices.size());
  for (size_t i = 0; i < prices.size(); ++i) {
    const std::string p = At("PriceHistory", i);
    o.Item(p + ".item", prices[i].item);
    o.Count(p + ".prices", prices[i].prices.size());
    // Prices are compared bit for bit too. A record without prices ends at its Count line.
    for (size_t k = 0; k < prices[i].prices.size(); ++k) o.Float(At(p + ".prices", k), prices[i].prices[k]);
  }
  return o.out;
}

// The whole text becomes one hex line, however long it is.
std::string DumpText(const std::string& text) {
  Dumper o;
  o.Text("Text", text);
  return o.out;
}

}  // namespace interop
