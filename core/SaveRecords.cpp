/*
 * Converts the game's records to .NET binary serialization streams and back. The spec tables at
 * the top fix the name, type and order of each record's members: Saver must write values in that
 * order, and the readers address members by their position in it. Encoding builds one Saver per
 * file, writes the root under Writer::RootId() and then finishes the stream. Decoding parses the
 * bytes into a Document, walks it from the root with a Loader and, except for plain text, passes
 * the result to a limits check. Any fault on the way in is thrown as a LoadFault carrying the path
 * to the bad field, and comes back to the caller as an error string.
 */
#include "core/SaveRecords.h"

#include <unordered_map>

#include "core/SaveLimits.h"
#include "platform/NrbfReader.h"
#include "platform/NrbfWriter.h"
#include "platform/Utf8.h"

namespace core {
namespace {

using platform::DateTime;
using namespace platform::nrbf;

// ---------------------------------------------------------------------------------------------
// Record types as the files describe them.

#define GAME_LIBRARY "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
#define SYSTEM_LIBRARY "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089"
// A generic argument is written with its library inside double brackets, so LIST_OF("Item") gives
// "System.Collections.Generic.List`1[[Item, Assembly-CSharp, ...]]". The list type itself belongs
// to the system library whatever its elements are, which is why members holding lists are declared
// with Sys and not Rec.
#define LIST_OF(T) "System.Collections.Generic.List`1[[" T ", " GAME_LIBRARY "]]"
#define SYSTEM_LIST_OF(T) "System.Collections.Generic.List`1[[" T ", " SYSTEM_LIBRARY "]]"

constexpr MemberSpec Int(std::string_view n) { return {n, BinaryType::Primitive, PrimitiveType::Int32}; }
constexpr MemberSpec Flt(std::string_view n) { return {n, BinaryType::Primitive, PrimitiveType::Single}; }
constexpr MemberSpec Bool(std::string_view n) { return {n, BinaryType::Primitive, PrimitiveType::Boolean}; }
constexpr MemberSpec Date(std::string_view n) { return {n, BinaryType::Primitive, PrimitiveType::DateTime}; }
constexpr MemberSpec Str(std::string_view n) { return {n, BinaryType::String}; }
// Rec is for a type of the game's own library, Sys for one of the system library; the format
// describes the two kinds of class member differently.
constexpr MemberSpec Rec(std::string_view n, std::string_view type) {
  return {n, BinaryType::Class, {}, type};
}
constexpr MemberSpec Sys(std::string_view n, std::string_view type) {
  return {n, BinaryType::SystemClass, {}, type};
}
// An array of primitives is a separate object in the stream, so a member made with Ints or Dates
// is written as a reference and its data follows later.
constexpr MemberSpec Ints(std::string_view n) {
  return {n, BinaryType::PrimitiveArray, PrimitiveType::Int32};
}
constexpr MemberSpec Dates(std::string_view n) {
  return {n, BinaryType::PrimitiveArray, PrimitiveType::DateTime};
}

// .NET stores an enumeration as a record whose single field is named "value__"; the three
// enumeration types here can therefore share one member table.
const MemberSpec kEnumMembers[] = {Int("value__")};
const ClassSpec kStatOptionsType{"StatOptions", false, kEnumMembers};
const ClassSpec kMissionTypeType{"MissionType", false, kEnumMembers};
const ClassSpec kMatchResultType{"MatchResult", false, kEnumMembers};

// Defines the member table and the spec that points to it. The order of the arguments is a
// contract: Saver writes values in this order, and the numbers passed to Loader::Get and its
// relatives are positions in it. Inserting a member in the middle means changing the matching
// Saver method and shifting the indices in the matching reader.
#define RECORD(var, name, ...)                     \
  const MemberSpec var##Members[] = {__VA_ARGS__}; \
  const ClassSpec var{name, false, var##Members};
// List<T> of records, as .NET lays it out.
#define RECORD_LIST(var, T)                                                                 \
  const MemberSpec var##Members[] = {Rec("_items", T "[]"), Int("_size"), Int("_version")}; \
  const ClassSpec var{LIST_OF(T), true, var##Members};

// statOption is declared as an enumeration record, while statCapacity is a string that may be
// null.
RECORD(kItemStats, "ItemStats", Rec("statOption", "StatOptions"), Str("statCapacity"))
RECORD(kItem, "Item", Int("id"), Sys("itemStats", LIST_OF("ItemStats")))
RECORD(kMission, "Mission", Rec("missionType", "MissionType"), Ints("objective"), Str("description"),
       Rec("reward", "Item"), Bool("isCompleted"))
RECORD(kOperation, "Operation", Int("completedMissions"), Int("stars"),
       Sys("missionsList", LIST_OF("Mission")), Bool("activated"))
RECORD(kData, "Data", Int("id"), Str("nickname"), Int("avatarID"), Flt("dollars"), Ints("rank"),
       Int("skillXP"), Int("competitiveWins"), Sys("items", LIST_OF("Item")), Rec("operation", "Operation"),
       Date("lastOnline"))
RECORD(kTeamCard, "TeamCard", Str("teamName"), Int("winningChance"), Flt("multiplier"), Int("score"))
RECORD(kMatchBets, "MatchBets", Str("nickName"), Str("team"), Sys("bet", LIST_OF("Item")))
RECORD(kMatch, "Match", Rec("teams", "TeamCard[]"), Sys("betsList", LIST_OF("MatchBets")),
       Date("startingTime"), Bool("isStarted"))
RECORD(kOperationTempData, "OperationTempData", Str("Name"), Date("startingDate"))
RECORD(kRewardInfo, "RewardInfo", Dates("rewardTime"), Rec("reward", "Item[]"))
RECORD(kTicket, "Ticket", Sys("ids", SYSTEM_LIST_OF("System.Int32[]")), Str("nickname"))
RECORD(kLottery, "Lottery", Int("id"), Rec("lotteryItem", "Item"), Int("maxTickets"),
       Sys("players", LIST_OF("Ticket")))
RECORD(kHistoryPlayer, "HistoryPlayer", Str("nickname"), Int("side"), Ints("stats"))
RECORD(kMatchHistory, "MatchHistory", Int("result"), Str("mapName"), Ints("score"),
       Sys("players", LIST_OF("HistoryPlayer")), Date("startTime"), Date("endTime"))
RECORD(kGameStateData, "GameStateData", Flt("soundVolume"), Rec("currentMatch", "Match"),
       Rec("ongoingOperation", "OperationTempData"), Rec("rewards", "RewardInfo"), Ints("casesID"),
       Date("lastCaseUpdate"), Sys("lotteryList", LIST_OF("Lottery")), Date("lotteryTime"),
       Sys("matchesHistory", LIST_OF("MatchHistory")))
RECORD(kItemLot, "ItemLot", Rec("sellingItem", "Item"), Flt("Price"), Str("Seller"))
RECORD(kPriceLastBuy, "PriceLastBuy", Rec("item", "Item"), Sys("prices", SYSTEM_LIST_OF("System.Single")))

RECORD_LIST(kItemList, "Item")
RECORD_LIST(kItemStatsList, "ItemStats")
RECORD_LIST(kMissionList, "Mission")
RECORD_LIST(kMatchBetsList, "MatchBets")
RECORD_LIST(kTicketList, "Ticket")
RECORD_LIST(kLotteryList, "Lottery")
RECORD_LIST(kHistoryPlayerList, "HistoryPlayer")
RECORD_LIST(kMatchHistoryList, "MatchHistory")
RECORD_LIST(kItemLotList, "ItemLot")
RECORD_LIST(kPriceLastBuyList, "PriceLastBuy")

const MemberSpec kSingleListMembers[] = {
    {"_items", BinaryType::PrimitiveArray, PrimitiveType::Single}, Int("_size"), Int("_version")};
// Lists of Single cannot use RECORD_LIST, because their _items is an array of primitives and not
// an array of records. The members still stand in the order _items, _size, _version, so position 1
// is _size for every list type here.
const ClassSpec kSingleList{SYSTEM_LIST_OF("System.Single"), true, kSingleListMembers};
// _items is an array of arrays: each slot refers to an Int32 array of its own, so elements are
// reached by reference and not as inline numbers.
const MemberSpec kIntPairListMembers[] = {Sys("_items", "System.Int32[][]"), Int("_size"), Int("_version")};
const ClassSpec kIntPairList{SYSTEM_LIST_OF("System.Int32[]"), true, kIntPairListMembers};

// How many elements each list may hold, refused from its _size before any element is read.
struct ListBound {
  size_t max;
  // Used in the failure text, as in "1200 lots, more than 1000" for a list of 1200 where the limit
  // is 1000.
  const char* noun;
};
// Specs are told apart by address, so callers must pass the constants above and not a copy, which
// would get the last line's bound. A new list type needs a line here unless the participants limit
// suits it. The item bound covers a bettor's items as well as a profile's.
ListBound BoundOf(const ClassSpec& list) {
  if (&list == &kItemStatsList) return {limits::kMaxStatsPerItem, "properties"};
  if (&list == &kMissionList) return {limits::kMaxMissions, "missions"};
  if (&list == &kItemLotList) return {limits::kMaxLots, "lots"};
  if (&list == &kPriceLastBuyList) return {limits::kMaxPriceHistories, "price histories"};
  if (&list == &kMatchHistoryList) return {limits::kMaxMatchesHistory, "matches"};
  if (&list == &kSingleList) return {limits::kMaxPricesPerHistory, "prices"};
  if (&list == &kIntPairList) return {limits::kMaxTicketRanges, "ticket ranges"};
  if (&list == &kItemList) return {limits::kMaxItemsPerProfile, "items"};
  return {limits::kMaxParticipants, "entries"};  // bets, tickets, lotteries, a match's players
}


// ---------------------------------------------------------------------------------------------
// Writing. Each record is written with its member values, then the objects its members refer
// to, in member order. An item is written once per file; later slots refer back to it.

class Saver {
 public:
  // Begin must come before any record, so it is done here; after that, the first record written
  // should be the root.
  explicit Saver(size_t reserve) : w_(kSaveLibrary, reserve) { w_.Begin(); }

  // Call once, after the root and everything it refers to have been written.
  std::string Finish() {
    w_.End();
    return w_.Take();
  }

  // Shows the pattern the record methods follow. The values of one record must be contiguous, so a
  // member that is an object gets only a reference, through Ref(), at its place in the order. The
  // objects themselves are written under those ids once the last value is out. Here rank, items
  // and operation are references among the plain values, and their bodies follow lastOnline.
  void Data(const core::Data& d, int32_t id) {
    w_.Class(kData, id);
    w_.Int32(d.id);
    w_.String(d.nickname);
    w_.Int32(d.avatarID);
    w_.Single(d.dollars);
    const int32_t rank = Ref();
    w_.Int32(d.skillXP);
    w_.Int32(d.competitiveWins);
    const int32_t items = Ref();
    const int32_t operation = Ref();
    w_.Date(d.lastOnline);
    w_.Int32Array(rank, d.rank);
    // The inventory goes before the operation, so an item that is also a mission's reward has its
    // body written here, and the reward slot becomes a reference back to it.
    ItemList(d.items, items);
    Operation(d.operation, operation);
  }

  void GameState(const GameStateData& g, int32_t id) {
    w_.Class(kGameStateData, id);
    w_.Single(g.soundVolume);
    const int32_t match = Ref();
    const int32_t operation = Ref();
    const int32_t rewards = Ref();
    const int32_t cases = Ref();
    w_.Date(g.lastCaseUpdate);
    const int32_t lotteries = Ref();
    w_.Date(g.lotteryTime);
    const int32_t history = Ref();
    // The bodies follow in the same order as their references above. An item met in several of
    // them is written with the first one that holds it.
    Match(g.currentMatch, match);
    OperationTempData(g.ongoingOperation, operation);
    RewardInfo(g.rewards, rewards);
    w_.Int32Array(cases, g.casesID);
    List(kLotteryList, "Lottery", g.lotteryList, lotteries, &Saver::Lottery);
    List(kMatchHistoryList, "MatchHistory", g.matchesHistory, history, &Saver::MatchHistory);
  }

  // For lots and price histories the list itself is the root object, with no record around it.
  void ItemLots(const std::vector<ItemLot>& lots, int32_t id) {
    List(kItemLotList, "ItemLot", lots, id, &Saver::ItemLot);
  }
  void PriceHistory(const std::vector<PriceLastBuy>& history, int32_t id) {
    List(kPriceLastBuyList, "PriceLastBuy", history, id, &Saver::PriceLastBuy);
  }
  void Text(std::string_view text, int32_t id) { w_.StringRecord(id, text); }

 private:
  // Takes a new id and writes a reference to it in the current member slot. The caller must later
  // write exactly one object under the returned id, or the reference leads nowhere.
  int32_t Ref() {
    const int32_t id = w_.NewId();
    w_.Reference(id);
    return id;
  }

  // An item slot: null, a reference to an item already in the file, or a reference to a new
  // one, whose id is returned so that the caller writes it after the current record.
  int32_t ItemSlot(const ItemPtr& item) {
    if (!item) {
      w_.Null();
      return 0;
    }
    // Items are matched by address and not by content, so two equal but separate items become two
    // records. Suppose an item first gets id 12: that call returns 12 and the caller writes the
    // body. A second slot with the same pointer writes a reference to 12 and returns 0, meaning
    // nothing is left to write.
    const auto [it, fresh] = itemIds_.try_emplace(item.get(), 0);
    if (!fresh) {
      w_.Reference(it->second);
      return 0;
    }
    it->second = Ref();
    return it->second;
  }

  // Writes a List<T> as .NET holds it: the list record, then its _items array, then the elements.
  // The array is exactly as long as _size, with no spare capacity. The element writer is a member
  // function taking the element and the id it must use.
  template <typename T>
  void List(const ClassSpec& spec, std::string_view elementType, const std::vector<T>& xs, int32_t id,
            void (Saver::*element)(const T&, int32_t)) {
    const auto size = static_cast<int32_t>(xs.size());
    w_.Class(spec, id);
    const int32_t array = Ref();
    w_.Int32(size);
    w_.Int32(0);  // _version
    w_.ClassArray(array, elementType, false, size);
    // The ids are taken as one block before any element is written, since writing an element draws
    // further ids for its own parts. With size 3 and first 10, the array holds references to 10,
    // 11 and 12, and the elements are then written under those same ids.
    const int32_t first = w_.ReserveIds(size);
    for (int32_t i = 0; i < size; ++i) w_.Reference(first + i);
    for (int32_t i = 0; i < size; ++i) (this->*element)(xs[static_cast<size_t>(i)], first + i);
  }

  // Items need this instead of List because a slot may be null or refer to an item already
  // written, so the ids cannot be reserved as one block.
  void ItemList(const core::ItemList& items, int32_t id) {
    w_.Class(kItemList, id);
    const int32_t array = Ref();
    w_.Int32(static_cast<int32_t>(items.size()));
    w_.Int32(0);
    ItemArray(items.data(), items.size(), array);
  }

  // Writes an array of item slots and then the bodies of the items first met in it. Bodies have to
  // wait, because the slots of an array must follow one another without a record between them.
  void ItemArray(const ItemPtr* items, size_t count, int32_t id) {
    w_.ClassArray(id, "Item", false, static_cast<int32_t>(count));
    const size_t firstFresh = fresh_.size();
    int32_t nulls = 0;
    for (size_t i = 0; i < count; ++i) {
      if (!items[i]) {
        ++nulls;
        continue;
      }
      // Consecutive nulls are gathered and written as one run before the next item. For the slots
      // a, null, null, b, a this writes a reference to a, a run of two, a reference to b and a
      // second reference to a; only a and b are then in fresh_.
      w_.Nulls(nulls);
      nulls = 0;
      if (const int32_t itemId = ItemSlot(items[i])) fresh_.emplace_back(items[i].get(), itemId);
    }
    // Nulls at the end of the array have no item after them to trigger the write, so they are
    // flushed here; otherwise the array would hold fewer slots than its declared count.
    w_.Nulls(nulls);
    for (size_t i = firstFresh; i < fresh_.size(); ++i) Item(*fresh_[i].first, fresh_[i].second);
    // Drops only the entries this call added. The vector keeps its memory, so later arrays in the
    // same file can reuse it.
    fresh_.resize(firstFresh);
  }

  // Completes an ItemSlot call. A nonzero id means the item is not null and has no body yet, so
  // the dereference needs no check of its own.
  void MaybeItem(const ItemPtr& item, int32_t id) {
    if (id != 0) Item(*item, id);
  }

  void Item(const core::Item& item, int32_t id) {
    w_.Class(kItem, id);
    w_.Int32(item.id);
    const int32_t list = Ref();
    List(kItemStatsList, "ItemStats", item.itemStats, list, &Saver::ItemStats);
  }

  void ItemStats(const core::ItemStats& s, int32_t id) {
    w_.Class(kItemStats, id);
    w_.Enum(kStatOptionsType, static_cast<int32_t>(s.statOption));
    // A missing capacity and an empty one are different values: the first is written as null, the
    // second as a string, and the reader keeps them apart.
    if (s.statCapacity) {
      w_.String(*s.statCapacity);
    } else {
      w_.Null();
    }
  }

  void Operation(const core::Operation& o, int32_t id) {
    w_.Class(kOperation, id);
    w_.Int32(o.completedMissions);
    w_.Int32(o.stars);
    const int32_t missions = Ref();
    w_.Boolean(o.activated);
    List(kMissionList, "Mission", o.missionsList, missions, &Saver::Mission);
  }

  void Mission(const core::Mission& m, int32_t id) {
    w_.Class(kMission, id);
    w_.Enum(kMissionTypeType, static_cast<int32_t>(m.missionType));
    const int32_t objective = Ref();
    w_.String(m.description);
    // The slot is written here among the record's values, but a new item's body must wait for
    // MaybeItem after isCompleted, the last value.
    const int32_t reward = ItemSlot(m.reward);
    w_.Boolean(m.isCompleted);
    w_.Int32Array(objective, m.objective);
    MaybeItem(m.reward, reward);
  }

  void Match(const core::Match& m, int32_t id) {
    w_.Class(kMatch, id);
    const int32_t teams = Ref();
    const int32_t bets = Ref();
    w_.Date(m.startingTime);
    w_.Boolean(m.isStarted);
    // The teams member is a plain TeamCard[] and not a List, so there is no _size record around
    // the array. Otherwise the layout is the same as in List: reserved ids, references, then
    // bodies. Each team gets a record, even one left at its defaults.
    w_.ClassArray(teams, "TeamCard", false, static_cast<int32_t>(m.teams.size()));
    const int32_t first = w_.ReserveIds(static_cast<int32_t>(m.teams.size()));
    for (size_t i = 0; i < m.teams.size(); ++i) w_.Reference(first + static_cast<int32_t>(i));
    for (size_t i = 0; i < m.teams.size(); ++i) TeamCard(m.teams[i], first + static_cast<int32_t>(i));
    List(kMatchBetsList, "MatchBets", m.betsList, bets, &Saver::MatchBets);
  }

  void TeamCard(const core::TeamCard& t, int32_t id) {
    w_.Class(kTeamCard, id);
    w_.String(t.teamName);
    w_.Int32(t.winningChance);
    w_.Single(t.multiplier);
    w_.Int32(t.score);
  }

  void MatchBets(const core::MatchBets& b, int32_t id) {
    w_.Class(kMatchBets, id);
    w_.String(b.nickName);
    w_.String(b.team);
    const int32_t bet = Ref();
    ItemList(b.bet, bet);
  }

  void OperationTempData(const core::OperationTempData& o, int32_t id) {
    w_.Class(kOperationTempData, id);
    w_.String(o.Name);
    w_.Date(o.startingDate);
  }

  void RewardInfo(const core::RewardInfo& r, int32_t id) {
    w_.Class(kRewardInfo, id);
    const int32_t times = Ref();
    const int32_t rewards = Ref();
    w_.DateArray(times, r.rewardTime);
    // The reward member is a bare Item[], so the array is written directly, without the list
    // record that ItemList would put in front.
    ItemArray(r.reward.data(), r.reward.size(), rewards);
  }

  void Lottery(const core::Lottery& l, int32_t id) {
    w_.Class(kLottery, id);
    w_.Int32(l.id);
    const int32_t item = ItemSlot(l.lotteryItem);
    w_.Int32(l.maxTickets);
    const int32_t players = Ref();
    // The item's body can go out only now, after the reference to players, which is the last value
    // of the Lottery record.
    MaybeItem(l.lotteryItem, item);
    List(kTicketList, "Ticket", l.players, players, &Saver::Ticket);
  }

  void Ticket(const core::Ticket& t, int32_t id) {
    w_.Class(kTicket, id);
    const int32_t ids = Ref();
    w_.String(t.nickname);
    const auto size = static_cast<int32_t>(t.ids.size());
    // Written by hand because List expects elements that are records with a writer of their own,
    // while these are bare Int32 arrays. The shape is the same: list record, array of references,
    // then one small array per pair of numbers.
    w_.Class(kIntPairList, ids);
    const int32_t array = Ref();
    w_.Int32(size);
    w_.Int32(0);
    w_.PrimitiveArrayArray(array, PrimitiveType::Int32, size);
    const int32_t first = w_.ReserveIds(size);
    for (int32_t i = 0; i < size; ++i) w_.Reference(first + i);
    for (int32_t i = 0; i < size; ++i) w_.Int32Array(first + i, t.ids[static_cast<size_t>(i)]);
  }

  void MatchHistory(const core::MatchHistory& h, int32_t id) {
    w_.Class(kMatchHistory, id);
    // The spec declares result as an Int32 and not as an enumeration record, so it must not go
    // through Enum as missionType and statOption do.
    w_.Int32(static_cast<int32_t>(h.result));
    w_.String(h.mapName);
    const int32_t score = Ref();
    const int32_t players = Ref();
    w_.Date(h.startTime);
    w_.Date(h.endTime);
    w_.Int32Array(score, h.score);
    List(kHistoryPlayerList, "HistoryPlayer", h.players, players, &Saver::HistoryPlayer);
  }

  void HistoryPlayer(const core::HistoryPlayer& p, int32_t id) {
    w_.Class(kHistoryPlayer, id);
    w_.String(p.nickname);
    w_.Int32(p.side);
    const int32_t stats = Ref();
    w_.Int32Array(stats, p.stats);
  }

  void ItemLot(const core::ItemLot& lot, int32_t id) {
    w_.Class(kItemLot, id);
    const int32_t item = ItemSlot(lot.sellingItem);
    w_.Single(lot.Price);
    w_.String(lot.Seller);
    MaybeItem(lot.sellingItem, item);
  }

  void PriceLastBuy(const core::PriceLastBuy& p, int32_t id) {
    w_.Class(kPriceLastBuy, id);
    const int32_t item = ItemSlot(p.item);
    const int32_t prices = Ref();
    MaybeItem(p.item, item);
    const auto size = static_cast<int32_t>(p.prices.size());
    // The prices sit directly in one array of Single, so no ids are reserved for elements. _size
    // equals the array's length.
    w_.Class(kSingleList, prices);
    const int32_t array = Ref();
    w_.Int32(size);
    w_.Int32(0);
    w_.SingleArray(array, p.prices);
  }

  Writer w_;
  // Item address to the id it was written under, for the whole file. It is what makes an item
  // shared by several slots come back as one object. The items must stay alive until writing is
  // done, since an address used again would be taken for the earlier item.
  std::unordered_map<const core::Item*, int32_t> itemIds_;
  // Items of the array being written whose bodies are still due, with their ids; empty between
  // calls to ItemArray.
  std::vector<std::pair<const core::Item*, int32_t>> fresh_;
};

// ---------------------------------------------------------------------------------------------
// Reading. The parsed graph is walked from the root with the type every member must have; a
// member is found by its name, a missing one keeps its default, a null object reads as the
// default record or an empty list. Items keep their identity: two slots that refer to one item
// object get the same ItemPtr.

struct LoadFault {
  // The path to the field and the reason, already joined by Loader::Fail. Decode catches it and
  // returns it as the error text.
  std::string what;
};

// "List`1[[Item, Assembly-CSharp, Version=...]]" -> "List`1[[Item]]": generic arguments are
// compared without their library, which differs between runtimes and versions.
std::string WithoutLibraries(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  // Counts open brackets. Generic arguments stand at depth 2, inside "[[", so a comma at that
  // depth or deeper starts the library part, while a comma between two arguments, at depth 1, is
  // kept.
  int depth = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // Skips to just before the next closing bracket, which the loop then copies as usual. In
    // "List`1[[System.Int32[], mscorlib, Version=...]]" the inner "[]" brings the depth to 3 and
    // back to 2, the comma then starts the skip, and the result is "List`1[[System.Int32[]]]".
    if (c == ',' && depth >= 2) {
      while (i + 1 < name.size() && name[i + 1] != ']') ++i;
      continue;
    }
    if (c == '[') ++depth;
    if (c == ']') --depth;
    out.push_back(c);
  }
  return out;
}

// Words for what a value turned out to be, used in failure messages. A class is named by the type
// name in the stream, which tells the reader of the message more than "an object" would.
std::string_view KindName(const Document& d, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Primitive:
      return "a primitive value";
    default:
      break;
  }
  const auto node = d.NodeOf(v);
  if (!node) return "a dangling reference";
  const Node& n = d.At(*node);
  switch (n.kind) {
    case Node::Kind::Class:
      return d.Meta(n).name;
    case Node::Kind::String:
      return "a string";
    case Node::Kind::PrimitiveArray:
      return "an array of primitives";
    case Node::Kind::ObjectArray:
      return "an array of objects";
  }
  return "an unknown object";
}

// Walks a parsed Document and checks each value's type as it goes. Over one read it keeps the
// current path for messages, a cache of member layouts, the items already built and a budget that
// limits the total work. It refers to the Document without owning it, and its Records point into
// both, so neither may be gone while a Record is in use.
class Loader {
 public:
  // Several references may lead to one node, so a small file can unfold into very much data. The
  // budget ties the work to the file's size: 64 units per byte plus 1,048,576, which gives a file
  // of 1,000 bytes 1,112,576 units.
  explicit Loader(const Document& d)
      : d_(d), itemOfNode_(d.NodeCount(), 0), budget_(64 * d.ByteCount() + (size_t{1} << 20)) {}

  // A class node opened as a record of one type: its values by the type's member order.
  struct Record {
    const ClassSpec* spec;
    const Value* values;
    const int16_t* map;  // member of the class layout -> index among the values, -1 when absent
    // Takes a position in the spec and not in the stream. The null pointer for an absent member is
    // what lets the Get overloads leave the default in place.
    const Value* operator[](size_t k) const { return map[k] < 0 ? nullptr : &values[map[k]]; }
  };

  // The root as a record of that type.
  Record Root(const ClassSpec& spec) { return Open(d_.Root(), spec); }
  uint32_t RootNode() const { return d_.Root(); }

  // Joins the open path segments, the field and the reason. A negative _size in the stats of the
  // fourth item of a profile reads "Data.items[3].itemStats._size: negative".
  [[noreturn]] void Fail(std::string_view field, const std::string& what) {
    std::string where;
    for (size_t i = 0; i < std::min(depth_, path_.size()); ++i) {
      const Segment& s = path_[i];
      if (s.index >= 0) {
        where += "[" + std::to_string(s.index) + "]";
      } else {
        if (!where.empty()) where += ".";
        where += s.name;
      }
    }
    if (!field.empty()) {
      if (!where.empty()) where += ".";
      where += field;
    }
    throw LoadFault{where + ": " + what};
  }

  // Path segments for messages: a field name or a list index.
  struct Scope {
    Loader& l;
    // A Scope names the place being read for as long as it lives. It stores a view of the name, so
    // the text must outlive it; literals and spec names do. Scopes must end in reverse order of
    // their start, which block scope ensures.
    Scope(Loader& loader, std::string_view name) : l(loader) { l.Push({name, -1}); }
    Scope(Loader& loader, int64_t index) : l(loader) { l.Push({{}, index}); }
    ~Scope() { --l.depth_; }
  };

  Record Open(uint32_t node, const ClassSpec& spec) {
    const Node& n = d_.At(node);
    if (n.kind != Node::Kind::Class)
      Fail({}, "expected " + std::string(spec.name) + ", found another kind of object");
    // Charged each time the node is opened and not once per node, so a record reached through many
    // references is paid for on each visit.
    Spend(1 + n.count);
    return {&spec, d_.Values(n).data(), Layout(n.meta, spec)};
  }

  // ---- primitive members
  void Get(const Record& r, size_t k, int32_t& out) {
    if (const Value* v = r[k]) out = Int32Of(*v, r.spec->members[k].name);
  }
  void Get(const Record& r, size_t k, float& out) {
    const Value* v = r[k];
    if (!v) return;
    // Types must match exactly: an Int32 where a Single is declared is refused and not converted.
    if (!v->IsPrimitive(PrimitiveType::Single)) Expected(*v, r.spec->members[k].name, "a Single");
    out = v->AsSingle();
  }
  void Get(const Record& r, size_t k, bool& out) {
    const Value* v = r[k];
    if (!v) return;
    if (!v->IsPrimitive(PrimitiveType::Boolean)) Expected(*v, r.spec->members[k].name, "a Boolean");
    out = v->bits != 0;
  }
  void Get(const Record& r, size_t k, DateTime& out) {
    if (const Value* v = r[k]) out = DateOf(*v, r.spec->members[k].name);
  }
  void Get(const Record& r, size_t k, std::optional<std::string>& out) {
    if (const Value* v = r[k]) out = TextOf(*v, r.spec->members[k].name);
  }
  // Texts the game never leaves null read null as empty.
  void Get(const Record& r, size_t k, std::string& out) {
    // Null and absent differ slightly: null sets an empty string, while an absent member leaves
    // whatever the field held before.
    if (const Value* v = r[k]) out = TextOf(*v, r.spec->members[k].name).value_or(std::string());
  }
  // An enumeration: the .NET form (a record of the enumeration's type with an Int32 "value__")
  // or a plain Int32.
  template <typename E>
  void GetEnum(const Record& r, size_t k, const ClassSpec& type, E& out) {
    const Value* v = r[k];
    if (!v) return;
    const auto field = r.spec->members[k].name;
    if (v->kind == Value::Kind::Primitive) {
      out = static_cast<E>(Int32Of(*v, field));
      return;
    }
    const auto node = d_.NodeOf(*v);
    if (!node) Expected(*v, field, std::string(type.name));
    Scope s(*this, field);
    const Record e = Open(*node, type);
    // Ordinary members may be missing, but an enumeration record without its value says nothing,
    // so this is a failure and not a default.
    if (!e[0]) Fail("value__", "missing");
    out = static_cast<E>(Int32Of(*e[0], "value__"));
  }
  template <size_t N>
  void Get(const Record& r, size_t k, std::array<int32_t, N>& out) {
    const auto field = r.spec->members[k].name;
    const auto data = Primitives(r[k], field, PrimitiveType::Int32, N);
    // Primitives has already refused any length other than N, so data is either empty (null or
    // absent, leaving the defaults) or exactly the size of the array. The memcpy relies on that
    // check.
    if (!data.empty()) std::memcpy(out.data(), data.data(), data.size());
  }
  template <size_t N>
  void Get(const Record& r, size_t k, std::array<DateTime, N>& out) {
    const auto field = r.spec->members[k].name;
    const auto data = Primitives(r[k], field, PrimitiveType::DateTime, N);
    // Dates cannot be copied in one piece like the integers, because each raw 8-byte value has to
    // pass TryFromBinary. The data is either empty, which ends the loop at once, or N times 8
    // bytes long.
    for (size_t i = 0; i < N && !data.empty(); ++i) {
      uint64_t raw;
      std::memcpy(&raw, data.data() + 8 * i, 8);
      if (!DateTime::TryFromBinary(raw, out[i])) Fail(field, "a date past the year 9999");
    }
  }

  // ---- object members
  // The record a member refers to, or nothing when it is null or absent.
  std::optional<Record> GetRecord(const Record& r, size_t k, const ClassSpec& type) {
    // The caller puts the member's name on the path with its own Scope before reading the record's
    // fields.
    const Value* v = r[k];
    if (!v || v->kind == Value::Kind::Null) return std::nullopt;
    const auto node = d_.NodeOf(*v);
    if (!node) Expected(*v, r.spec->members[k].name, std::string(type.name));
    return Open(*node, type);
  }

  // A slot that shows an item held elsewhere (a completed mission's reward, once given, is the
  // very item in the inventory) may share its object; two holders may not.
  ItemPtr GetShownItem(const Record& r, size_t k) {
    const Value* v = r[k];
    return v ? ItemOf(*v, r.spec->members[k].name, true, true) : nullptr;
  }
  ItemPtr GetItem(const Record& r, size_t k) {
    const Value* v = r[k];
    return v ? ItemOf(*v, r.spec->members[k].name, true) : nullptr;
  }

  // A List<T> member: calls element(node, index) for each element, which must not be null.
  template <typename F>
  void GetList(const Record& r, size_t k, const ClassSpec& listSpec, F&& element) {
    // The no-op stands in for callers that have nothing to reserve.
    GetList(r, k, listSpec, std::forward<F>(element), [](size_t) {});
  }
  // The same, telling `reserve` first how many elements to expect at most.
  template <typename F, typename R>
  void GetList(const Record& r, size_t k, const ClassSpec& listSpec, F&& element, R&& reserve) {
    const auto field = r.spec->members[k].name;
    const Value* v = r[k];
    if (!v || v->kind == Value::Kind::Null) return;
    const auto node = d_.NodeOf(*v);
    if (!node) Expected(*v, field, "a list");
    Scope s(*this, field);
    ForList(
        *node, listSpec,
        [&](const Value& e, uint32_t i) {
          Scope at(*this, static_cast<int64_t>(i));
          if (e.kind == Value::Kind::Null) Fail({}, "a list element is null");
          const auto target = d_.NodeOf(e);
          if (!target) Expected(e, {}, "a record");
          element(*target, i);
        },
        reserve);
  }
  // The elements of a List<T> node: its _items array up to _size.
  template <typename F, typename R = void (*)(size_t)>
  void ForList(
      uint32_t listNode, const ClassSpec& listSpec, F&& element, R&& reserve = [](size_t) {}) {
    const Record list = Open(listNode, listSpec);
    int32_t size = 0;
    // Position 1 is _size and 0 is _items in each list spec. _version is never read.
    Get(list, 1, size);
    const Value* items = list[0];
    if (size < 0) Fail("_size", "negative");
    CheckSize(size, BoundOf(listSpec));
    // Returned before _items is looked at, so an empty list may have a null or missing array.
    if (size == 0) return;
    if (!items || items->kind == Value::Kind::Null)
      Fail("_items", "missing while _size is " + std::to_string(size));
    const auto node = d_.NodeOf(*items);
    if (!node || d_.At(*node).kind != Node::Kind::ObjectArray)
      Expected(*items, "_items", "an array of objects");
    // Never more than the values the stream really holds: a run of nulls is one value.
    reserve(std::min<size_t>(static_cast<size_t>(size), d_.At(*node).count));
    ForElements(*node, static_cast<uint32_t>(size), "_items", element);
  }
  // The first `count` elements of an array of objects, null runs expanded.
  template <typename F>
  void ForElements(uint32_t arrayNode, uint32_t count, std::string_view field, F&& element) {
    const Node& a = d_.At(arrayNode);
    // The array may be longer than the list, as .NET lists keep spare capacity: with _size 5 and
    // an array of 8, the last three slots are never visited. A shorter array means the list is
    // damaged.
    if (count > a.length)
      Fail(field, "holds " + std::to_string(a.length) + " elements, fewer than " + std::to_string(count));
    uint32_t i = 0;
    // One stored value can stand for several slots. For the values x, a run of 3 nulls, y and a
    // count of 5, the callback gets x at 0, a null at 1, 2 and 3, and y at 4.
    for (const Value& v : d_.Values(a)) {
      if (v.kind == Value::Kind::Null) {
        const Value single;
        for (uint32_t n = 0; n < v.n && i < count; ++n) {
          // Each expanded null is charged, since a run takes the same few bytes in the file
          // however long it is.
          Spend(1);
          element(single, i++);
        }
      } else if (i < count) {
        Spend(1);
        element(v, i++);
      }
      if (i >= count) return;
    }
  }
  void GetItemList(const Record& r, size_t k, ItemList& out) {
    const auto field = r.spec->members[k].name;
    const Value* v = r[k];
    if (!v || v->kind == Value::Kind::Null) return;
    const auto node = d_.NodeOf(*v);
    if (!node) Expected(*v, field, "a list of items");
    Scope s(*this, field);
    ItemsOf(*node, out);
  }
  // Like ForList, but each slot goes to ItemOf, which needs the value itself to recognise shared
  // objects and to refuse nulls. Items are appended, so out should start empty.
  void ItemsOf(uint32_t listNode, ItemList& out) {
    const Record list = Open(listNode, kItemList);
    int32_t size = 0;
    Get(list, 1, size);
    if (size < 0) Fail("_size", "negative");
    CheckSize(size, BoundOf(kItemList));
    if (size == 0) return;
    const Value* items = list[0];
    if (!items || items->kind == Value::Kind::Null)
      Fail("_items", "missing while _size is " + std::to_string(size));
    const auto node = d_.NodeOf(*items);
    if (!node || d_.At(*node).kind != Node::Kind::ObjectArray)
      Expected(*items, "_items", "an array of items");
    out.reserve(std::min<size_t>(static_cast<size_t>(size), d_.At(*node).count));
    ForElements(*node, static_cast<uint32_t>(size), "_items", [&](const Value& e, uint32_t i) {
      Scope at(*this, static_cast<int64_t>(i));
      // The field is empty because the index is already on the path through the Scope. The false
      // makes a null slot a failure: an inventory list has no holes, unlike the fixed arrays
      // below.
      out.push_back(ItemOf(e, {}, false));
    });
  }
  template <size_t N>
  void GetItemArray(const Record& r, size_t k, std::array<ItemPtr, N>& out) {
    const auto field = r.spec->members[k].name;
    const Value* v = r[k];
    if (!v || v->kind == Value::Kind::Null) return;
    const auto node = d_.NodeOf(*v);
    if (!node || d_.At(*node).kind != Node::Kind::ObjectArray) Expected(*v, field, "an array of items");
    // A fixed array must have exactly N slots, whereas a list's array may be longer than its
    // _size. This check also keeps out[i] within bounds.
    if (d_.At(*node).length != N)
      Fail(field, "holds " + std::to_string(d_.At(*node).length) + " items, not " + std::to_string(N));
    Scope s(*this, field);
    ForElements(*node, N, {}, [&](const Value& e, uint32_t i) {
      Scope at(*this, static_cast<int64_t>(i));
      out[i] = ItemOf(e, {}, true);
    });
  }

  // A fixed-length array of records: element(node, index), with no node for a null element.
  template <typename F>
  void GetArray(const Record& r, size_t k, uint32_t length, F&& element) {
    const auto field = r.spec->members[k].name;
    const Value* v = r[k];
    if (!v || v->kind == Value::Kind::Null) return;
    const auto node = d_.NodeOf(*v);
    if (!node || d_.At(*node).kind != Node::Kind::ObjectArray) Expected(*v, field, "an array of records");
    if (d_.At(*node).length != length) {
      Fail(field,
           "holds " + std::to_string(d_.At(*node).length) + " elements, not " + std::to_string(length));
    }
    Scope s(*this, field);
    ForElements(*node, length, {}, [&](const Value& e, uint32_t i) {
      Scope at(*this, static_cast<int64_t>(i));
      // A null element is passed on as an empty optional, leaving the caller to decide what an
      // empty slot means.
      if (e.kind == Value::Kind::Null) return element(std::optional<uint32_t>{}, i);
      const auto target = d_.NodeOf(e);
      if (!target) Expected(e, {}, "a record");
      element(target, i);
    });
  }

  std::vector<float> SinglesOf(const Record& r, size_t k) {
    std::vector<float> out;
    const auto field = r.spec->members[k].name;
    const Value* v = r[k];
    if (!v || v->kind == Value::Kind::Null) return out;
    const auto node = d_.NodeOf(*v);
    if (!node) Expected(*v, field, "a list of Single");
    Scope s(*this, field);
    const Record list = Open(*node, kSingleList);
    int32_t size = 0;
    Get(list, 1, size);
    if (size < 0) Fail("_size", "negative");
    CheckSize(size, BoundOf(kSingleList));
    if (size == 0) return out;
    // A count of 0 accepts any length here, since the array may have spare capacity. The next line
    // compares that length with _size.
    const auto data = Primitives(list[0], "_items", PrimitiveType::Single, 0);
    // Each Single takes 4 bytes. With _size 3 and an array of 4 there are 16 bytes, enough for 3,
    // and 12 are copied. A null _items gives no data, so any positive _size fails here as well.
    if (static_cast<size_t>(size) > data.size() / 4) Fail("_items", "shorter than _size");
    out.resize(static_cast<size_t>(size));
    std::memcpy(out.data(), data.data(), out.size() * 4);
    return out;
  }

  std::vector<std::array<int32_t, 2>> IntPairsOf(const Record& r, size_t k) {
    std::vector<std::array<int32_t, 2>> out;
    const auto field = r.spec->members[k].name;
    const Value* v = r[k];
    if (!v || v->kind == Value::Kind::Null) return out;
    const auto node = d_.NodeOf(*v);
    if (!node) Expected(*v, field, "a list of Int32 pairs");
    Scope s(*this, field);
    ForList(*node, kIntPairList, [&](const Value& e, uint32_t i) {
      Scope at(*this, static_cast<int64_t>(i));
      // The exact length of 2 is checked inside Primitives, so only a null pair can come back
      // empty, and the 8-byte copy below fits the data otherwise.
      const auto data = Primitives(&e, {}, PrimitiveType::Int32, 2);
      auto& pair = out.emplace_back();
      if (data.empty()) Fail({}, "a null pair");
      std::memcpy(pair.data(), data.data(), 8);
    });
    return out;
  }

  std::string TextRoot() {
    const Node& n = d_.At(d_.Root());
    if (n.kind != Node::Kind::String) Fail({}, "the root is not a string");
    // Bytes that are not valid UTF-8 are mended here too, as in TextOf, so a text file gets the
    // same treatment as a string member.
    return platform::MendUtf8(d_.Text(n));
  }

 private:
  struct Segment {
    std::string_view name;
    // -1 marks a segment that is a field name; zero and up is a position in a list or array.
    int64_t index;
  };
  // The record types nest a dozen levels at most; deeper segments are left out of messages.
  void Push(Segment s) {
    if (depth_ < path_.size()) path_[depth_] = s;
    // Counted even when the segment was not stored, so that the decrement in ~Scope always
    // balances it.
    ++depth_;
  }
  // The member map for one pair of stream type and spec. Both are kept beside the map so that a
  // cache hit can be confirmed.
  struct LayoutEntry {
    uint32_t meta;
    const ClassSpec* spec;
    std::vector<int16_t> map;
  };

  void CheckSize(int32_t size, ListBound bound) {
    // Callers must have refused negative sizes first: the cast would turn -1 into a huge number,
    // and the message would blame the limit.
    if (static_cast<size_t>(size) > bound.max)
      Fail("_size", std::to_string(size) + " " + bound.noun + ", more than " + std::to_string(bound.max));
  }

  void Spend(size_t units) {
    // Compared before subtracting, because the budget is unsigned and would wrap around to a huge
    // value instead of running out.
    if (units > budget_) Fail({}, "the file expands to far more data than it holds (shared objects)");
    budget_ -= units;
  }

  [[noreturn]] void Expected(const Value& v, std::string_view field, const std::string& what) {
    Fail(field, "expected " + what + ", found " + std::string(KindName(d_, v)));
  }

  // Which value holds each member of the class layout, checked once per stream type and record type.
  const int16_t* Layout(uint32_t meta, const ClassSpec& spec) {
    // First of two lookups. The small table is indexed by a mix of type number and spec address,
    // and different pairs may land on one slot, so the entry's own meta and spec are compared
    // before it is used. A miss only costs the map lookup below.
    const size_t slot = (meta * 31 + reinterpret_cast<uintptr_t>(&spec) / alignof(ClassSpec)) % kFrontSlots;
    if (front_[slot] && front_[slot]->meta == meta && front_[slot]->spec == &spec)
      return front_[slot]->map.data();
    const uint64_t key = (static_cast<uint64_t>(meta) << 32) ^ reinterpret_cast<uintptr_t>(&spec);
    auto it = layouts_.find(key);
    // The key mixes two numbers and is not guaranteed to be unique, so a found entry counts only
    // if its meta and spec are the ones asked for. Otherwise the layout is built anew, which also
    // checks the type name.
    if (it == layouts_.end() || it->second.meta != meta || it->second.spec != &spec) {
      it = layouts_.insert_or_assign(key, MakeLayout(meta, spec)).first;
    }
    // Elements of an unordered_map keep their address when others are inserted, even through a
    // rehash, so these pointers stay good while the cache grows.
    front_[slot] = &it->second;
    return it->second.map.data();
  }

  LayoutEntry MakeLayout(uint32_t metaIndex, const ClassSpec& spec) {
    const ClassMeta& meta = d_.MetaAt(metaIndex);
    // This is where a record's type is really checked. A node whose class name differs from the
    // spec, libraries aside, is refused before any member is read.
    if (WithoutLibraries(meta.name) != WithoutLibraries(spec.name)) {
      Fail({}, "expected " + std::string(spec.name) + ", found " + std::string(meta.name));
    }
    LayoutEntry e{metaIndex, &spec, std::vector<int16_t>(spec.members.size(), -1)};
    for (size_t k = 0; k < spec.members.size(); ++k) {
      // Members are matched by name, so their order in the file is free and unknown ones are
      // ignored. If a file lists Item as itemStats, id, the map for id, itemStats is 1, 0. The
      // 0x7fff bound keeps each index within int16_t.
      for (uint32_t m = 0; m < meta.memberCount && m < 0x7fff; ++m) {
        if (d_.Member(meta, m).name == spec.members[k].name) {
          e.map[k] = static_cast<int16_t>(m);
          break;
        }
      }
    }
    return e;
  }

  int32_t Int32Of(const Value& v, std::string_view field) {
    if (!v.IsPrimitive(PrimitiveType::Int32)) Expected(v, field, "an Int32");
    return v.AsInt32();
  }

  DateTime DateOf(const Value& v, std::string_view field) {
    if (!v.IsPrimitive(PrimitiveType::DateTime)) Expected(v, field, "a DateTime");
    DateTime out;
    if (!DateTime::TryFromBinary(v.bits, out)) Fail(field, "a date past the year 9999");
    return out;
  }

  std::optional<std::string> TextOf(const Value& v, std::string_view field) {
    if (v.kind == Value::Kind::Null) return std::nullopt;
    const auto node = d_.NodeOf(v);
    if (!node || d_.At(*node).kind != Node::Kind::String) Expected(v, field, "a string");
    const auto text = d_.Text(d_.At(*node));
    // Charged by length on each read: one long string referred to from many records is copied each
    // time.
    Spend(text.size());
    // Another tool (or a flipped bit) may have written bytes that are no UTF-8: mended here,
    // they cannot make a writer fail later.
    return platform::MendUtf8(text);
  }

  // The data of a primitive array of that type; `count` 0 takes any length. Null gives nothing.
  std::string_view Primitives(const Value* v, std::string_view field, PrimitiveType type, size_t count) {
    if (!v || v->kind == Value::Kind::Null) return {};
    const auto node = d_.NodeOf(*v);
    const std::string what = "an array of " + std::to_string(count) + " primitives of type " +
                             std::to_string(static_cast<int>(type));
    if (!node) Expected(*v, field, what);
    const Node& n = d_.At(*node);
    // The element type must match as well as the kind, since callers copy the raw bytes straight
    // into their own types.
    if (n.kind != Node::Kind::PrimitiveArray || n.primitive != type) Expected(*v, field, what);
    if (count != 0 && n.count != count)
      Fail(field, "holds " + std::to_string(n.count) + " elements, not " + std::to_string(count));
    return d_.Data(n);
  }

  ItemPtr ItemOf(const Value& v, std::string_view field, bool nullable, bool shown = false) {
    if (v.kind == Value::Kind::Null) {
      if (!nullable) Fail(field, "an item slot is null");
      return nullptr;
    }
    const auto node = d_.NodeOf(v);
    if (!node) Expected(v, field, "an Item");
    // Each item is one object held in one place; a file that puts one object in two (two lots, a
    // profile listing it twice) would hand one item to two holders.
    if (!shown) {
      // Only slots that own their item mark it. A shown slot neither checks nor sets the mark, so
      // it makes no difference whether a mission's reward or the inventory entry is read first.
      if (held_.empty()) held_.resize(itemOfNode_.size(), false);
      if (held_[*node]) Fail(field, "one item object is referenced from two places");
      held_[*node] = true;
    }
    // Returns the object built earlier for this node, which is how two slots end up with the same
    // ItemPtr. Zero means not read yet, hence the offset of one.
    if (const uint32_t known = itemOfNode_[*node]) return items_[known - 1];
    // Slots that are named members add the name to the path. List and array callers pass an empty
    // field, having already pushed the index.
    std::optional<Scope> scope;
    if (!field.empty()) scope.emplace(*this, field);
    auto item = std::make_shared<core::Item>();
    const Record r = Open(*node, kItem);
    Get(r, 0, item->id);
    GetList(
        r, 1, kItemStatsList,
        [&](uint32_t statNode, uint32_t) {
          const Record stats = Open(statNode, kItemStats);
          auto& stat = item->itemStats.emplace_back();
          GetEnum(stats, 0, kStatOptionsType, stat.statOption);
          Get(stats, 1, stat.statCapacity);
        },
        [&](size_t n) { item->itemStats.reserve(n); });
    items_.push_back(std::move(item));
    // Recorded after the push, so the size is the 1-based number: the first item stores 1 and is
    // later found at items_[0].
    itemOfNode_[*node] = static_cast<uint32_t>(items_.size());
    return items_.back();
  }

  static constexpr size_t kFrontSlots = 64;
  const Document& d_;
  std::vector<uint32_t> itemOfNode_;  // by node: 1 + index in items_ of the item read from it
  std::vector<bool> held_;            // by node: an item some holder's slot took
  std::vector<ItemPtr> items_;
  // Units left for this read; it only ever goes down, through Spend.
  size_t budget_;
  std::array<Segment, 32> path_{};
  size_t depth_ = 0;
  // Owns the layouts. Records and front_ hold pointers into it.
  std::unordered_map<uint64_t, LayoutEntry> layouts_;
  std::array<const LayoutEntry*, kFrontSlots> front_{};
};

// ---- records

Operation ReadOperation(Loader& l, const Loader::Record& r) {
  // The numbers passed to the Get calls here and in the readers below are positions in the
  // matching RECORD table, not in the file.
  Operation o;
  l.Get(r, 0, o.completedMissions);
  l.Get(r, 1, o.stars);
  l.GetList(r, 2, kMissionList, [&](uint32_t node, uint32_t) {
    const auto m = l.Open(node, kMission);
    auto& mission = o.missionsList.emplace_back();
    l.GetEnum(m, 0, kMissionTypeType, mission.missionType);
    l.Get(m, 1, mission.objective);
    l.Get(m, 2, mission.description);
    // Read as a shown item because the reward may be the same object as an inventory entry;
    // GetItem would refuse the file for having two holders.
    mission.reward = l.GetShownItem(m, 3);
    l.Get(m, 4, mission.isCompleted);
  });
  l.Get(r, 3, o.activated);
  return o;
}

Data ReadData(Loader& l) {
  Loader::Scope s(l, "Data");
  const auto r = l.Root(kData);
  Data d;
  l.Get(r, 0, d.id);
  l.Get(r, 1, d.nickname);
  l.Get(r, 2, d.avatarID);
  l.Get(r, 3, d.dollars);
  l.Get(r, 4, d.rank);
  l.Get(r, 5, d.skillXP);
  l.Get(r, 6, d.competitiveWins);
  l.GetItemList(r, 7, d.items);
  // A null or absent operation leaves the default one in place.
  if (const auto op = l.GetRecord(r, 8, kOperation)) {
    Loader::Scope os(l, "operation");
    d.operation = ReadOperation(l, *op);
  }
  l.Get(r, 9, d.lastOnline);
  return d;
}

Match ReadMatch(Loader& l, const Loader::Record& r) {
  Match m;
  // The length of 2 is enforced by GetArray, so i is 0 or 1 when it indexes m.teams.
  l.GetArray(r, 0, 2, [&](std::optional<uint32_t> node, uint32_t i) {
    if (!node) return;  // an empty team slot
    const auto t = l.Open(*node, kTeamCard);
    auto& team = m.teams[i];
    l.Get(t, 0, team.teamName);
    l.Get(t, 1, team.winningChance);
    l.Get(t, 2, team.multiplier);
    l.Get(t, 3, team.score);
  });
  l.GetList(r, 1, kMatchBetsList, [&](uint32_t node, uint32_t) {
    const auto b = l.Open(node, kMatchBets);
    auto& bet = m.betsList.emplace_back();
    l.Get(b, 0, bet.nickName);
    l.Get(b, 1, bet.team);
    l.GetItemList(b, 2, bet.bet);
  });
  l.Get(r, 2, m.startingTime);
  l.Get(r, 3, m.isStarted);
  return m;
}

Lottery ReadLottery(Loader& l, uint32_t node) {
  const auto r = l.Open(node, kLottery);
  Lottery lottery;
  l.Get(r, 0, lottery.id);
  // The prize may be null, but it may not be an object that another lottery, bet or reward slot of
  // the same file also holds.
  lottery.lotteryItem = l.GetItem(r, 1);
  l.Get(r, 2, lottery.maxTickets);
  l.GetList(r, 3, kTicketList, [&](uint32_t ticketNode, uint32_t) {
    const auto t = l.Open(ticketNode, kTicket);
    auto& ticket = lottery.players.emplace_back();
    ticket.ids = l.IntPairsOf(t, 0);
    l.Get(t, 1, ticket.nickname);
  });
  return lottery;
}

MatchHistory ReadMatchHistory(Loader& l, uint32_t node) {
  const auto r = l.Open(node, kMatchHistory);
  MatchHistory h;
  l.GetEnum(r, 0, kMatchResultType, h.result);  // written as a plain Int32; the enum form is read too
  l.Get(r, 1, h.mapName);
  l.Get(r, 2, h.score);
  l.GetList(r, 3, kHistoryPlayerList, [&](uint32_t playerNode, uint32_t) {
    const auto p = l.Open(playerNode, kHistoryPlayer);
    auto& player = h.players.emplace_back();
    l.Get(p, 0, player.nickname);
    l.Get(p, 1, player.side);
    l.Get(p, 2, player.stats);
  });
  l.Get(r, 4, h.startTime);
  l.Get(r, 5, h.endTime);
  return h;
}

GameStateData ReadGameState(Loader& l) {
  Loader::Scope s(l, "GameStateData");
  // The reading order below follows the spec and need not match the file, because the whole stream
  // is parsed before the walk starts.
  const auto r = l.Root(kGameStateData);
  GameStateData g;
  l.Get(r, 0, g.soundVolume);
  if (const auto m = l.GetRecord(r, 1, kMatch)) {
    Loader::Scope ms(l, "currentMatch");
    g.currentMatch = ReadMatch(l, *m);
  }
  if (const auto o = l.GetRecord(r, 2, kOperationTempData)) {
    l.Get(*o, 0, g.ongoingOperation.Name);
    l.Get(*o, 1, g.ongoingOperation.startingDate);
  }
  if (const auto w = l.GetRecord(r, 3, kRewardInfo)) {
    Loader::Scope ws(l, "rewards");
    l.Get(*w, 0, g.rewards.rewardTime);
    // Empty reward slots stay null; only the array's length is fixed.
    l.GetItemArray(*w, 1, g.rewards.reward);
  }
  l.Get(r, 4, g.casesID);
  l.Get(r, 5, g.lastCaseUpdate);
  l.GetList(r, 6, kLotteryList,
            [&](uint32_t node, uint32_t) { g.lotteryList.push_back(ReadLottery(l, node)); });
  l.Get(r, 7, g.lotteryTime);
  l.GetList(r, 8, kMatchHistoryList,
            [&](uint32_t node, uint32_t) { g.matchesHistory.push_back(ReadMatchHistory(l, node)); });
  return g;
}

// For files whose root is the list itself. GetList starts from a member of a record, so the walk,
// index and null check are repeated here from the root node. The read callback receives the raw
// value and has to resolve its node.
template <typename T, typename F>
std::vector<T> ReadRootList(Loader& l, const ClassSpec& listSpec, const char* name, F&& read) {
  Loader::Scope s(l, name);
  std::vector<T> out;
  l.ForList(l.RootNode(), listSpec, [&](const Value& e, uint32_t i) {
    Loader::Scope at(l, static_cast<int64_t>(i));
    if (e.kind == Value::Kind::Null) l.Fail({}, "a list element is null");
    out.push_back(read(e));
  });
  return out;
}

// Parses the stream, runs `read` over it and checks the records against the game's bounds; the
// output changes only on success.
template <typename T, typename F, typename C>
std::optional<std::string> Decode(std::string_view bytes, T& out, F&& read, C&& check) {
  Document doc;
  // Errors of the stream format itself end here, before any Loader exists, and the same call caps
  // array lengths.
  if (auto error = Document::Parse(bytes, doc, limits::kMaxArrayLength)) return error;
  try {
    Loader loader(doc);
    // Read into a local value, so that a fault halfway, or a refused limit on the next line,
    // discards the partly filled records and leaves out as it was.
    T value = read(loader, doc);
    if (auto bound = check(value)) return *bound;
    out = std::move(value);
  } catch (const LoadFault& f) {
    return f.what;
  }
  return std::nullopt;
}

template <typename T, typename F>
std::optional<std::string> Decode(std::string_view bytes, T& out, F&& read) {
  // For results with no limits of their own to check; DecodeText uses it.
  return Decode(bytes, out, std::forward<F>(read), [](const T&) { return std::optional<std::string>(); });
}

}  // namespace

std::string EncodeData(const Data& data) {
  // A size estimate for the output: 100 items give 256 + 100 * 160 = 16,256.
  Saver s(256 + data.items.size() * 160);
  s.Data(data, Writer::RootId());
  return s.Finish();
}

std::optional<std::string> DecodeData(std::string_view bytes, Data& out) {
  return Decode(bytes, out, [](Loader& l, const Document&) { return ReadData(l); }, limits::CheckProfile);
}

std::string EncodeGameState(const GameStateData& state) {
  Saver s(4096);
  s.GameState(state, Writer::RootId());
  return s.Finish();
}

std::optional<std::string> DecodeGameState(std::string_view bytes, GameStateData& out) {
  return Decode(bytes, out, [](Loader& l, const Document&) { return ReadGameState(l); }, limits::CheckGameState);
}

std::string EncodeItemLots(const std::vector<ItemLot>& lots) {
  Saver s(256 + lots.size() * 200);
  s.ItemLots(lots, Writer::RootId());
  return s.Finish();
}

std::optional<std::string> DecodeItemLots(std::string_view bytes, std::vector<ItemLot>& out) {
  return Decode(bytes, out, [](Loader& l, const Document& d) {
    return ReadRootList<ItemLot>(l, kItemLotList, "ItemLots", [&](const Value& e) {
      const auto node = d.NodeOf(e);
      if (!node) l.Fail({}, "expected an ItemLot");
      const auto r = l.Open(*node, kItemLot);
      ItemLot lot;
      // Each lot must hold an item object of its own; a file in which two lots refer to one object
      // is refused in ItemOf.
      lot.sellingItem = l.GetItem(r, 0);
      l.Get(r, 1, lot.Price);
      l.Get(r, 2, lot.Seller);
      return lot;
    });
  }, limits::CheckLots);
}

std::string EncodePriceHistory(const std::vector<PriceLastBuy>& history) {
  Saver s(256 + history.size() * 200);
  s.PriceHistory(history, Writer::RootId());
  return s.Finish();
}

std::optional<std::string> DecodePriceHistory(std::string_view bytes, std::vector<PriceLastBuy>& out) {
  return Decode(bytes, out, [](Loader& l, const Document& d) {
    return ReadRootList<PriceLastBuy>(l, kPriceLastBuyList, "PriceHistory", [&](const Value& e) {
      const auto node = d.NodeOf(e);
      if (!node) l.Fail({}, "expected a PriceLastBuy");
      const auto r = l.Open(*node, kPriceLastBuy);
      PriceLastBuy p;
      // Held to the same rule as lots: two histories may not refer to one item object.
      p.item = l.GetItem(r, 0);
      p.prices = l.SinglesOf(r, 1);
      return p;
    });
  }, limits::CheckPriceHistory);
}

std::string EncodeText(std::string_view text) {
  // The whole file is a single string record, so the estimate is the text's length plus a little
  // for the framing.
  Saver s(64 + text.size());
  s.Text(text, Writer::RootId());
  return s.Finish();
}

std::optional<std::string> DecodeText(std::string_view bytes, std::string& out) {
  return Decode(bytes, out, [](Loader& l, const Document&) { return l.TextRoot(); });
}

}  // namespace core
