/*
 * Checks that save records survive encoding to bytes and decoding back, and that damaged or
 * oversized streams are refused with a readable reason. The round-trip tests fill a record, encode
 * it, decode it into a second record, then compare fields and finally the re-encoded bytes. The
 * other streams come from fixture files on disk or are put together record by record with
 * nrbf::Writer, for forms the game's own encoder is not asked to make. Decoders hand back an
 * optional message: no value means success, and the tests search the text for the expected reason.
 * Profile() serves both as input and as a filled target that a decode must either replace or leave
 * alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/SaveRecords.h"
#include "platform/NrbfWriter.h"

namespace {

namespace fs = std::filesystem;
using core::StatOptions;
using platform::DateTime;
using platform::DateTimeKind;

// GAME_FIXTURES_DIR has to be a string literal defined by the build, or this file does not
// compile.
const fs::path kFixtures = fs::path(GAME_FIXTURES_DIR) / "nrbf";

// Opens in binary mode so that no platform translates line endings inside the stream. The open is
// not checked: a missing file comes back as an empty string, just like a file of zero bytes.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(kFixtures / name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Goes through core::MakeItem on each call. The shared-item test counts on two calls with the same
// id giving two separate objects.
core::ItemPtr Item(int32_t id, std::initializer_list<core::ItemStats> stats = {}) {
  auto item = core::MakeItem(id);
  item->itemStats = stats;
  return item;
}

// A profile filled with values that are easy to lose: quotes and non-ASCII letters, a float with
// no exact binary form (0.1f), a negative number and a stat whose capacity is null. The DateTime
// is a constant, not the clock, so the saved time can be compared exactly.
core::Data Profile() {
  core::Data d = core::Data::Create({638400000000000000LL, DateTimeKind::Local});
  d.nickname = "Ørjan \"Two\" 名前";
  d.dollars = 0.1f;
  d.rank = {4000, 40};
  d.skillXP = -1;
  d.items = {Item(1, {{StatOptions::Condition, "Field Tested"}, {StatOptions::Souvenir, std::nullopt}}),
             Item(2)};
  // The reward, Item(9), is an object of its own and not one of d.items. A shared pointer here
  // would turn this into a test of the aliasing rules further down.
  d.operation = {3, 0, {{core::MissionType::Jackpot, {1, 4}, "Play", Item(9), false}}, true};
  return d;
}

// Flattens the optional to a string, so success compares equal to "" and a failed assertion prints
// the decoder's reason instead of just "has a value".
std::string Decoded(const std::string& bytes, core::Data& out) {
  return core::DecodeData(bytes, out).value_or("");
}

TEST(SaveRecords, ProfileAndGameStateSurviveTheRoundTrip) {
  const core::Data d = Profile();
  core::Data back;
  ASSERT_EQ(Decoded(core::EncodeData(d), back), "");
  EXPECT_EQ(back.nickname, d.nickname);
  EXPECT_EQ(back.dollars, d.dollars);
  EXPECT_EQ(back.rank, d.rank);
  EXPECT_EQ(back.skillXP, -1);
  // An ASSERT, because the lines after it index into the list and must not run if it came back
  // short.
  ASSERT_EQ(back.items.size(), 2u);
  // Compares through the pointers: decoding builds new items, so only their contents can match.
  EXPECT_EQ(*back.items[0], *d.items[0]);
  EXPECT_FALSE(back.items[0]->itemStats[1].statCapacity.has_value());  // a null marker stays null
  EXPECT_EQ(back.operation.missionsList[0].description, "Play");
  EXPECT_EQ(*back.operation.missionsList[0].reward, *d.operation.missionsList[0].reward);
  EXPECT_EQ(back.lastOnline.ticks, d.lastOnline.ticks);
  EXPECT_EQ(back.lastOnline.kind, DateTimeKind::Local);
  // Comparing the re-encoded bytes also covers the encoded fields that have no check of their own
  // above.
  EXPECT_EQ(core::EncodeData(back), core::EncodeData(d));

  core::GameStateData g;
  // A null slot next to a filled one: the empty slot has to keep its place, so that item 5 is
  // still at index 1 after decoding.
  g.rewards.reward = {nullptr, Item(5)};
  g.rewards.rewardTime = {DateTime::MinValue(), DateTime{5, DateTimeKind::Utc}};
  g.currentMatch.teams[1] = {"Ravens", 40, 1.75f, 2};
  // One lottery with one player, "Jun", who holds the id pairs {1, 2} and {3, 9}; the check below
  // reads the second pair, so a mix-up in the nested arrays shows.
  g.lotteryList.push_back({0, Item(6), 60, {{{{1, 2}, {3, 9}}, "Jun"}}});
  core::MatchHistory h;
  h.result = core::MatchResult::Abandoned;
  h.players = {{"Jun", 1, {1, 2, 3}}};
  g.matchesHistory = {h};
  core::GameStateData gback;
  ASSERT_EQ(core::DecodeGameState(core::EncodeGameState(g), gback).value_or(""), "");
  EXPECT_EQ(gback.rewards.reward[0], nullptr);
  EXPECT_EQ(gback.rewards.reward[1]->id, 5);
  EXPECT_EQ(gback.rewards.rewardTime[1].kind, DateTimeKind::Utc);
  EXPECT_EQ(gback.currentMatch.teams[1].multiplier, 1.75f);
  EXPECT_EQ(gback.lotteryList[0].players[0].ids[1], (std::array<int32_t, 2>{3, 9}));
  EXPECT_EQ(gback.matchesHistory[0].result, core::MatchResult::Abandoned);
  EXPECT_EQ(gback.matchesHistory[0].players[0].stats, (std::array<int32_t, 3>{1, 2, 3}));
  EXPECT_EQ(core::EncodeGameState(gback), core::EncodeGameState(g));
}

TEST(SaveRecords, DefaultRecordsRoundTrip) {
  core::Data d;
  // The target starts out filled, so a decoder that only added to it or skipped default values
  // would fail: two items have to become none, and 0.1 dollars has to become the default 200.
  core::Data back = Profile();
  ASSERT_EQ(Decoded(core::EncodeData(d), back), "");
  EXPECT_EQ(core::EncodeData(back), core::EncodeData(d));
  EXPECT_TRUE(back.items.empty());
  EXPECT_EQ(back.dollars, 200);

  core::GameStateData g;
  core::GameStateData gback;
  // Moved off the default of 0.5, so that the check below proves the decoder wrote the field.
  gback.soundVolume = 1;
  ASSERT_EQ(core::DecodeGameState(core::EncodeGameState(g), gback).value_or(""), "");
  EXPECT_EQ(gback.soundVolume, 0.5f);
  EXPECT_EQ(core::EncodeGameState(gback), core::EncodeGameState(g));
}

TEST(SaveRecords, OneItemObjectInTwoPlacesMakesTheFileDamaged) {
  // Read as written, such a file would give one item to two holders.
  const auto shared = Item(77, {{StatOptions::StatTrak, "3"}});
  // The lambdas run later, in the loop, and capture the shared item by reference, which works
  // because it lives until the end of the test. Each one encodes without trouble; it is the decode
  // that must report the double use.
  struct Case {
    const char* name;
    std::function<std::optional<std::string>()> decode;
  } cases[] = {
      {"two reward slots",
       [&] {
         core::GameStateData g, back;
         g.rewards.reward = {shared, shared};
         return core::DecodeGameState(core::EncodeGameState(g), back);
       }},
      {"a reward slot and a lottery prize",
       [&] {
         core::GameStateData g, back;
         g.rewards.reward[0] = shared;
         g.lotteryList.push_back({0, shared, 50, {}});
         return core::DecodeGameState(core::EncodeGameState(g), back);
       }},
      {"two lotteries' prizes",
       [&] {
         core::GameStateData g, back;
         g.lotteryList.push_back({0, shared, 50, {}});
         g.lotteryList.push_back({1, shared, 50, {}});
         return core::DecodeGameState(core::EncodeGameState(g), back);
       }},
      {"a stake held twice",
       [&] {
         core::GameStateData g, back;
         g.currentMatch.betsList.push_back({"Jun", "Ravens", {shared, shared}});
         return core::DecodeGameState(core::EncodeGameState(g), back);
       }},
      {"a profile listing one item three times",
       [&] {
         core::Data d, back;
         d.items = {shared, Item(78), shared, shared};
         return core::DecodeData(core::EncodeData(d), back);
       }},
      {"two lots of one item",
       [&] {
         std::vector<core::ItemLot> lots{{shared, 1.0f, "Jun"}, {shared, 2.0f, "Ada"}}, back;
         return core::DecodeItemLots(core::EncodeItemLots(lots), back);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto error = c.decode();
    ASSERT_TRUE(error.has_value());
    // Looks for the phrase inside the message, so the decoder is free to put more text, such as
    // where it happened, around it.
    EXPECT_NE(error->find("one item object is referenced from two places"), std::string::npos) << *error;
  }
  // A completed mission shows its reward, which is the very item given to the inventory.
  {
    core::Data d, back;
    d.items = {shared};
    core::Mission done;
    done.reward = shared;
    done.isCompleted = true;
    d.operation.missionsList = {done};
    ASSERT_EQ(core::DecodeData(core::EncodeData(d), back).value_or(""), "");
    // Compares the pointers, not the contents: the inventory and the mission must again hold one
    // and the same object after loading.
    EXPECT_EQ(back.items[0], back.operation.missionsList[0].reward);
  }
  // Equal items that are two objects are two items.
  core::GameStateData g, back;
  g.currentMatch.betsList.push_back({"Jun", "Ravens", {Item(78), Item(78)}});
  ASSERT_EQ(core::DecodeGameState(core::EncodeGameState(g), back).value_or(""), "");
  // Pointers again, the other way round: the two items have equal contents, so only their
  // addresses can show that they were not merged into one.
  EXPECT_NE(back.currentMatch.betsList[0].bet[0], back.currentMatch.betsList[0].bet[1]);
}

TEST(SaveRecords, MarketListsAndTextRootsRoundTrip) {
  const std::vector<core::ItemLot> lots = {{Item(1, {{StatOptions::Condition, "Well Worn"}}), 3.5f, "bot_A"},
                                           {Item(2), 0.01f, "Jun"}};
  std::vector<core::ItemLot> lotsBack;
  ASSERT_EQ(core::DecodeItemLots(core::EncodeItemLots(lots), lotsBack).value_or(""), "");
  ASSERT_EQ(lotsBack.size(), 2u);
  EXPECT_EQ(*lotsBack[0].sellingItem, *lots[0].sellingItem);
  EXPECT_EQ(lotsBack[1].Price, 0.01f);
  EXPECT_EQ(lotsBack[1].Seller, "Jun");

  const std::vector<core::PriceLastBuy> prices = {
      {Item(3, {{StatOptions::StatTrak, std::nullopt}}), {1, 2, 3, 4}}, {Item(4), {}}};
  std::vector<core::PriceLastBuy> pricesBack;
  ASSERT_EQ(core::DecodePriceHistory(core::EncodePriceHistory(prices), pricesBack).value_or(""), "");
  EXPECT_EQ(pricesBack[0].prices, prices[0].prices);
  EXPECT_TRUE(pricesBack[1].prices.empty());

  // Starts with one lot in it, so decoding an empty list has to clear the target and not just add
  // nothing to it.
  std::vector<core::ItemLot> empty{{Item(1), 1, "x"}};
  ASSERT_EQ(core::DecodeItemLots(core::EncodeItemLots({}), empty).value_or(""), "");
  EXPECT_TRUE(empty.empty());

  // The text is 300 + 7 = 307 bytes, as the star takes three in UTF-8. The length prefix holds
  // seven bits a byte, low bits first: 307 = 2 x 128 + 51, written as 0xB3 0x02.
  const std::string json = std::string(300, 'x') + "[\"\xe2\x98\x86\"]";  // a length past one 7-bit byte
  std::string text;
  ASSERT_EQ(core::DecodeText(core::EncodeText(json), text).value_or(""), "");
  EXPECT_EQ(text, json);
}

// Streams other writers may produce: enumeration members as plain Int32, members missing or
// unknown to us. Written with the game's writer and record types of the test's own making.
namespace nrbf = platform::nrbf;
using nrbf::BinaryType;
using nrbf::PrimitiveType;

TEST(SaveRecords, ReaderAcceptsOtherWritersForms) {
  // The order of the members in a spec is the order in which their values must follow w.Class
  // below. Changing one without the other shifts the values that come after it.
  static constexpr nrbf::MemberSpec statMembers[] = {
      {"statCapacity", BinaryType::String},
      {"statOption", BinaryType::Primitive, PrimitiveType::Int32},
      {"extra", BinaryType::Primitive, PrimitiveType::Double}};
  static constexpr nrbf::ClassSpec stat{"ItemStats", false, statMembers};
  static constexpr nrbf::MemberSpec itemMembers[] = {
      {"itemStats",
       BinaryType::SystemClass,
       {},
       "System.Collections.Generic.List`1[[ItemStats, Other, Version=2.0]]"},
      {"id", BinaryType::Primitive, PrimitiveType::Int32}};
  static constexpr nrbf::ClassSpec item{"Item", false, itemMembers};
  static constexpr nrbf::MemberSpec listMembers[] = {
      {"_items", BinaryType::Class, {}, "ItemStats[]"},
      {"_size", BinaryType::Primitive, PrimitiveType::Int32},
      {"_version", BinaryType::Primitive, PrimitiveType::Int32}};
  static constexpr nrbf::ClassSpec statList{
      "System.Collections.Generic.List`1[[ItemStats, Other, Version=2.0]]", true, listMembers};
  static constexpr nrbf::ClassSpec itemList{"System.Collections.Generic.List`1[[Item, Other, Version=2.0]]",
                                            true, listMembers};
  // A profile with only a nickname and the items: the rest keeps its defaults.
  static constexpr nrbf::MemberSpec dataMembers[] = {
      {"items", BinaryType::SystemClass, {}, "System.Collections.Generic.List`1[[Item, Other, Version=2.0]]"},
      {"nickname", BinaryType::String}};
  static constexpr nrbf::ClassSpec data{"Data", false, dataMembers};

  // The object ids are picked by hand and lead from one record to the next: profile 1, item list
  // 10, its array 11, item 12, stat list 13, its array 14, stats 16 and 15. Every id used in a
  // Reference needs a record with that id before End.
  nrbf::Writer w("Other, Version=2.0");
  w.Begin();
  w.Class(data, 1);
  w.Reference(10);
  w.String("Jun");
  w.Class(itemList, 10);
  w.Reference(11);
  // The list's _size, then its _version. The size of 1 is what makes the reader take one item from
  // an array of four slots.
  w.Int32(1);
  w.Int32(7);
  w.ClassArray(11, "Item", false, 4);  // capacity 4, one item and three nulls, as .NET grows lists
  w.Reference(12);
  // One reference and three nulls fill exactly the four slots declared for the array.
  w.Nulls(3);
  w.Class(item, 12);
  w.Reference(13);
  w.Int32(42);
  w.Class(statList, 13);
  w.Reference(14);
  w.Int32(2);
  w.Int32(0);
  w.ClassArray(14, "ItemStats", false, 2);
  // Slot 0 points to record 16 although record 15 is written first. The reader must follow the
  // slots and not the order in the stream, so Condition is expected before Souvenir.
  w.Reference(16);  // a forward reference to a record written later
  w.Reference(15);
  w.Class(stat, 15);
  w.Null();
  w.Int32(static_cast<int32_t>(StatOptions::Souvenir));
  w.Single(0);  // a Double member is 8 bytes: two floats
  w.Single(0);
  w.Class(stat, 16);
  w.String("Minimal Wear");
  w.Int32(static_cast<int32_t>(StatOptions::Condition));
  w.Single(0);
  w.Single(0);
  w.End();

  core::Data d;
  ASSERT_EQ(Decoded(w.Take(), d), "");
  EXPECT_EQ(d.nickname, "Jun");
  // The stream has neither dollars nor rank, so these are the defaults of a fresh record.
  EXPECT_EQ(d.dollars, 200);
  EXPECT_EQ(d.rank, (std::array<int32_t, 2>{0, 1}));
  ASSERT_EQ(d.items.size(), 1u);
  EXPECT_EQ(d.items[0]->id, 42);
  ASSERT_EQ(d.items[0]->itemStats.size(), 2u);
  EXPECT_EQ(d.items[0]->itemStats[0].statOption, StatOptions::Condition);
  EXPECT_EQ(d.items[0]->itemStats[0].statCapacity, "Minimal Wear");
  EXPECT_EQ(d.items[0]->itemStats[1].statOption, StatOptions::Souvenir);
}

TEST(SaveRecords, TheShippedValidFilesLoadAndSaveToTheSameBytes) {
  const std::string profile = ReadFixture("valid-profile.pd");
  core::Data d;
  ASSERT_EQ(Decoded(profile, d), "");
  EXPECT_EQ(d.nickname, "Fixture");
  // Stricter than a round trip: the expected bytes come from a stored file, so a change made alike
  // to the encoder and the decoder still fails here.
  EXPECT_EQ(core::EncodeData(d), profile);

  const std::string state = ReadFixture("valid-gamestate.pd");
  core::GameStateData g;
  ASSERT_EQ(core::DecodeGameState(state, g).value_or(""), "");
  EXPECT_EQ(g.lotteryList.at(0).players.at(0).nickname, "Fixture");
  EXPECT_EQ(core::EncodeGameState(g), state);
}

using Decoder = std::function<std::optional<std::string>(const std::string&)>;

// Decodes over a filled profile and compares its encoding before and after. If a refused decode
// altered the record, the real reason is swapped for "the profile was changed", which matches none
// of the expected reasons and so fails the calling test.
Decoder AsProfile() {
  return [](const std::string& b) {
    core::Data d = Profile();
    const std::string before = core::EncodeData(d);
    auto error = core::DecodeData(b, d);
    // A refused file changes nothing.
    if (error && core::EncodeData(d) != before) return std::optional<std::string>("the profile was changed");
    return error;
  };
}
// Decodes into a fresh state and passes on the decoder's answer; unlike AsProfile, it does not
// check that a refusal leaves the target as it was.
Decoder AsGameState() {
  return [](const std::string& b) {
    core::GameStateData g;
    return core::DecodeGameState(b, g);
  };
}

TEST(SaveRecords, DamagedFilesAreRefusedWithTheReason) {
  struct Case {
    const char* file;
    Decoder decode;
    const char* reason;
  };
  // The two valid files appear here with their decoders swapped, to test the check of the root
  // type. Two rows share the count 2147483647, the largest int32, but expect different reasons:
  // one is held against the length of the stream, the other against a fixed limit of 600000
  // elements.
  const Case cases[] = {
      {"empty.pd", AsProfile(), "the file is empty"},
      {"not-a-stream.pd", AsProfile(), "not a binary object stream"},
      {"truncated-header.pd", AsProfile(), "the stream ends early"},
      {"truncated-middle.pd", AsProfile(), "the stream ends early"},
      {"no-message-end.pd", AsProfile(), "the stream ends early"},
      {"wrong-version.pd", AsProfile(), "unknown stream version 2.0"},
      {"huge-string-length.pd", AsProfile(), "a string is longer than the stream"},
      {"method-call-record.pd", AsProfile(), "MethodCall is not expected here"},
      {"root-is-a-string.pd", AsProfile(), "expected Data, found another kind of object"},
      {"valid-gamestate.pd", AsProfile(), "expected Data, found GameStateData"},
      {"valid-profile.pd", AsGameState(), "expected GameStateData, found Data"},
      {"looping-list.pd", AsProfile(), "Data.items._items: expected an array of items"},
      {"looping-array.pd", AsProfile(), "Data.items[0]: expected Item, found another kind of object"},
      {"dangling-reference.pd", AsProfile(), "a reference to object 99, which the stream does not hold"},
      {"duplicate-id.pd", AsProfile(), "object id 1 is defined twice"},
      {"huge-array.pd", AsProfile(), "an array of 2147483647 elements is longer than the stream"},
      {"null-run-bomb.pd", AsProfile(), "an array of 2147483647 elements, more than 600000 allowed"},
      {"member-count-bomb.pd", AsProfile(), "a member count 2147483647 is more than the stream holds"},
      {"unknown-metadata.pd", AsProfile(), "metadata of object 5 is not defined before its use"},
      {"unknown-library.pd", AsProfile(), "library 7 is not defined before its use"},
      {"deep-nesting.pd", AsProfile(), "objects are nested too deeply"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Needed because a missing fixture reads as an empty string: without this, the "empty.pd" row
    // would pass even if the file were gone.
    ASSERT_TRUE(fs::exists(kFixtures / c.file));
    const auto error = c.decode(ReadFixture(c.file));
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
  }
}

// One record referred to from many slots is read once per slot; a file built to expand that way
// into gigabytes is refused instead of filling the memory.
TEST(SaveRecords, SharedObjectsDoNotExpandWithoutBound) {
  static constexpr nrbf::MemberSpec enumMembers[] = {
      {"value__", BinaryType::Primitive, PrimitiveType::Int32}};
  // Here the enumeration is an object with a single value__ member, the form .NET gives it, and
  // not the plain Int32 of the test above.
  static constexpr nrbf::ClassSpec statOptions{"StatOptions", false, enumMembers};
  static constexpr nrbf::MemberSpec statMembers[] = {{"statOption", BinaryType::Class, {}, "StatOptions"},
                                                     {"statCapacity", BinaryType::String}};
  static constexpr nrbf::ClassSpec stat{"ItemStats", false, statMembers};
  static constexpr nrbf::MemberSpec listMembers[] = {
      {"_items", BinaryType::Class, {}, "ItemStats[]"},
      {"_size", BinaryType::Primitive, PrimitiveType::Int32},
      {"_version", BinaryType::Primitive, PrimitiveType::Int32}};
  static constexpr nrbf::ClassSpec statList{"System.Collections.Generic.List`1[[ItemStats, Game]]", true,
                                            listMembers};
  static constexpr nrbf::ClassSpec itemList{"System.Collections.Generic.List`1[[Item, Game]]", true,
                                            listMembers};
  static constexpr nrbf::MemberSpec itemMembers[] = {
      {"itemStats", BinaryType::SystemClass, {}, statList.name}};
  static constexpr nrbf::ClassSpec item{"Item", false, itemMembers};
  static constexpr nrbf::MemberSpec dataMembers[] = {{"items", BinaryType::SystemClass, {}, itemList.name}};
  static constexpr nrbf::ClassSpec data{"Data", false, dataMembers};

  // Items are never shared, and an item holds a few dozen properties at most; but every item may
  // refer to one shared list of properties.
  constexpr int32_t kItems = 20000, kStats = 64;
  nrbf::Writer w("Game");
  w.Begin();
  w.Class(data, 1);
  w.Reference(10);
  w.Class(itemList, 10);
  w.Reference(11);
  w.Int32(kItems);
  w.Int32(0);
  w.ClassArray(11, "Item", false, kItems);
  // Writes all the references first and the items after them, with ids 100 to 20099, clear of the
  // small ids used for the other records.
  for (int32_t i = 0; i < kItems; ++i) w.Reference(100 + i);
  for (int32_t i = 0; i < kItems; ++i) {
    w.Class(item, 100 + i);
    // Every item names the same stat list, 13, so the list is stored once but read 20000 times.
    w.Reference(13);
  }
  w.Class(statList, 13);
  w.Reference(14);
  w.Int32(kStats);
  w.Int32(0);
  w.ClassArray(14, "ItemStats", false, kStats);
  // The second level of sharing: all 64 slots lead to the one stat record, 15. Together that makes
  // 20000 x 64 = 1280000 stats to build from a single stored one.
  for (int32_t i = 0; i < kStats; ++i) w.Reference(15);
  w.Class(stat, 15);
  w.Enum(statOptions, 12);
  w.String(std::string(200, 'n'));  // 200 bytes, 20000 x 64 times: 256 MB
  w.End();
  const std::string bytes = w.Take();
  // Keeps the input under 1 MiB (1048576 bytes), so that the refusal below is about what the
  // stream expands to and not about its own size.
  ASSERT_LT(bytes.size(), 1u << 20);

  core::Data d;
  const auto error = core::DecodeData(bytes, d);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("expands to far more data than it holds"), std::string::npos) << *error;
}

// Every cut and every flipped byte of a real file is either read or refused, never a crash (the
// test build runs with the address and undefined-behaviour sanitizers).
TEST(SaveRecords, EveryTruncationAndByteFlipIsHandled) {
  for (const char* file : {"valid-profile.pd", "valid-gamestate.pd"}) {
    SCOPED_TRACE(file);
    const std::string bytes = ReadFixture(file);
    const bool profile = std::string(file) == "valid-profile.pd";
    const Decoder decode = profile ? AsProfile() : AsGameState();
    // Stops one byte short of the full file, so every cut is a true prefix and must be refused.
    // The record that ends a stream comes last, so even losing one byte is an error; a cut at 0 is
    // the empty file.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      const auto error = decode(bytes.substr(0, cut));
      ASSERT_TRUE(error.has_value()) << "cut at " << cut;
      EXPECT_NE(*error, "the profile was changed");
    }
    size_t refused = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
      // Flips the lowest bit, the highest bit and then all eight. A byte 0x0B becomes 0x0A, 0x8B
      // and 0xF4; no mask is zero, so the byte really changes each time.
      for (const uint8_t mask : {0x01, 0x80, 0xff}) {
        std::string flipped = bytes;
        flipped[at] = static_cast<char>(flipped[at] ^ mask);
        const auto error = decode(flipped);
        // An accepted flip is no failure, since a changed letter or number can still form a valid
        // file. Only the refusals are counted.
        if (error) {
          ++refused;
          EXPECT_NE(*error, "the profile was changed");
        }
      }
    }
    // With three tries per byte, this asks for more than a third to be refused: for a file of 1000
    // bytes, over 1000 of 3000. It guards against a decoder that passes the loop simply by
    // accepting nearly everything.
    EXPECT_GT(refused, bytes.size());  // most flips break the structure; the rest land in text or numbers
  }
}

}  // namespace
