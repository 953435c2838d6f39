// Save files that parse but were not written by this game: items the catalog does not know,
// values past the game's bounds, texts that are no UTF-8.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>

#include "core/CatalogLoader.h"
#include "core/DataSystem.h"
#include "core/GameStateSystem.h"
#include "core/SaveFiles.h"
#include "core/SaveRecords.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// A context over the fixture catalog (ids 1 to 6) on a manual clock, with its log kept.
struct HostileSaves : ::testing::Test {
  // Declared before ctx because ctx's log callback appends to it: members are built in this order
  // and destroyed in reverse, so the vector is there for as long as the context is.
  std::vector<std::string> log;
  // The options come from a lambda called on the spot, since ctx needs them at construction. The
  // callback stored inside captures this, which holds as long as the fixture is not copied or
  // moved.
  GameContext ctx{[this] {
    GameOptions o;
    o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/catalog";
    // The process id keeps test processes running at the same time from clearing each other's
    // directory.
    o.dataDir = std::string(GAME_TEST_BINARY_DIR) + "/hostile-saves-" + std::to_string(::getpid());
    o.manualClock = true;
    // Three days after the real clock set below, so a copy stamped 20261220-080000 can only have
    // taken its name from realNow.
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 9, 15, 0);
    // Copies kept aside are named by the real clock, not the game's.
    o.realNow = [] { return platform::DateTime::FromParts(2026, 12, 20, 8, 0, 0); };
    o.logLine = [this](const std::string& line) { log.push_back(line); };
    return o;
  }()};

  // The directory is emptied first because the tests count files by name, and a leftover of an
  // earlier process with the same id would change the counts. The catalog has to be in place
  // before a load, as the loads under test compare ids with it. A failed assertion here keeps the
  // test body from running.
  void SetUp() override {
    fs::remove_all(ctx.dataDir);
    fs::create_directories(ctx.dataDir);
    ASSERT_EQ(LoadCatalog(ctx.resources, ctx.database), std::nullopt);
  }
  // Runs after a failed assertion as well, so a broken test leaves no directory behind.
  void TearDown() override { fs::remove_all(ctx.dataDir); }
  fs::path File(std::string_view name) const { return SaveFilePath(ctx.dataDir, name); }
  // Finds copies by the start of their name, for example "playerData.pd.dropped-", and leaves the
  // stamp and anything after it open. Directory order is unspecified, so a caller may index the
  // result only once it has asserted that there is a single entry.
  std::vector<fs::path> CopiesOf(std::string_view name, const std::string& kind) const {
    std::vector<fs::path> out;
    const std::string prefix = File(name).filename().string() + kind;
    for (const auto& e : fs::directory_iterator(ctx.dataDir))
      if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
    return out;
  }
  // Binary mode keeps the bytes as they are on disk, so the result can be compared with encoded
  // data. A file that cannot be opened reads as an empty string.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Puts bytes in place directly instead of through a system's save, which is how a test gets
  // contents the game would not produce. The temporary stream closes at the end of the statement,
  // so the file is complete before the next line loads it.
  void Write(std::string_view name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary | std::ios::trunc) << bytes;
  }
};

// The description repeats the id, so a test can still tell which mission it has once the reward is
// gone.
Mission RewardMission(int32_t id) {
  Mission m;
  m.description = "reward " + std::to_string(id);
  m.reward = MakeItem(id);
  return m;
}

// Items of ids the catalog no longer has are left out of the profile, its mission rewards
// included, and the file as read stays beside it: the next save would lose them for good.
TEST_F(HostileSaves, AProfileThatLosesItemsLeavesACopyOfItself) {
  Data saved = Data::Create(ctx.Now());
  saved.nickname = "Keeper";
  // The unknown id stands between two known ones, so the load has to go on past it: three items
  // become two.
  saved.items = {MakeItem(1), MakeItem(424242), MakeItem(3)};
  // With the unknown item above, the unknown reward here makes up the "2 items" expected in the
  // log line.
  saved.operation.missionsList = {RewardMission(2), RewardMission(31337)};
  const std::string bytes = EncodeData(saved);
  Write(kPlayerDataFile, bytes);

  Data loaded;
  DataSystem(ctx, loaded).LoadProfile();
  ASSERT_EQ(loaded.items.size(), 2u);
  ASSERT_EQ(loaded.operation.missionsList.size(), 2u);
  ASSERT_NE(loaded.operation.missionsList[0].reward, nullptr);
  EXPECT_EQ(loaded.operation.missionsList[0].reward->id, 2);
  // A mission outlives its reward: it keeps its index and description, and only the pointer
  // becomes null. Code that reads a mission after a load must therefore allow for a null reward.
  EXPECT_EQ(loaded.operation.missionsList[1].reward, nullptr);
  EXPECT_EQ(loaded.operation.missionsList[1].description, "reward 31337");

  const auto copies = CopiesOf(kPlayerDataFile, ".dropped-");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].filename(), "playerData.pd.dropped-20261220-080000");
  // The copy is byte for byte the file as it was read, not a new encoding of what was left after
  // the drop.
  EXPECT_EQ(Read(copies[0]), bytes);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("left out 2 items"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(copies[0].string()), std::string::npos) << log[0];

  // A second start that drops again keeps a second copy, and one that drops nothing keeps none.
  Data again;
  // The first load copied the file and left the original in place, so the same unknown ids are met
  // again.
  DataSystem(ctx, again).LoadProfile();
  // The real clock is fixed, so both copies are made at the same second. Two files show that the
  // later one does not overwrite the earlier one.
  EXPECT_EQ(CopiesOf(kPlayerDataFile, ".dropped-").size(), 2u);
  // Saving writes the reduced profile over the file. The load after it finds nothing to drop, so
  // the count stays at two.
  ASSERT_EQ(DataSystem(ctx, again).Save(), std::nullopt);
  DataSystem(ctx, again).LoadProfile();
  EXPECT_EQ(CopiesOf(kPlayerDataFile, ".dropped-").size(), 2u);
}

// Two ways to lose an item: a reward slot keeps its position and becomes null, because the two
// slots are told apart by index, while a stake is removed from its list, which shrinks from two to
// one.
TEST_F(HostileSaves, RewardSlotsAndStakesOfUnknownItemsAreEmptied) {
  GameStateData saved;
  saved.rewards.reward = {MakeItem(987654), MakeItem(4)};
  saved.currentMatch.betsList.push_back({"Ana", "A", {MakeItem(1), MakeItem(555555)}});
  Write(kGameStateFile, EncodeGameState(saved));

  GameStateData loaded;
  GameStateSystem system(ctx, loaded);
  // Stays empty if the hook is not called, so the comparison with {false, true} also proves that
  // the call took place.
  std::vector<bool> handed;
  // Set before the load because the load is what calls it. It records the slots at the moment of
  // the call, which shows that the unknown reward was already emptied when the rewards were handed
  // on.
  system.rewards.load = [&](const RewardInfo& r) { handed = {r.reward[0] != nullptr, r.reward[1] != nullptr}; };
  system.LoadSecondaryData();
  EXPECT_EQ(loaded.rewards.reward[0], nullptr);
  ASSERT_NE(loaded.rewards.reward[1], nullptr);
  EXPECT_EQ(loaded.rewards.reward[1]->id, 4);
  EXPECT_EQ(handed, (std::vector<bool>{false, true}));
  ASSERT_EQ(loaded.currentMatch.betsList.size(), 1u);
  ASSERT_EQ(loaded.currentMatch.betsList[0].bet.size(), 1u);
  EXPECT_EQ(loaded.currentMatch.betsList[0].bet[0]->id, 1);
  // One copy for the file, although two items were dropped from it.
  EXPECT_EQ(CopiesOf(kGameStateFile, ".dropped-").size(), 1u);
}

// Records past what the game makes: the file is damaged (moved aside) and the defaults stay.
TEST_F(HostileSaves, AProfilePastTheGamesBoundsIsDamaged) {
  // Each row spoils one field of an otherwise valid profile and names a part of the reason it must
  // give, so a refusal on other grounds does not pass.
  const struct {
    const char* name;
    void (*edit)(Data&);
    const char* expected;
  } cases[] = {
      {"dollars below -1e9", [](Data& d) { d.dollars = -2e9f; }, "dollars of -2e+09"},
      {"float max", [](Data& d) { d.dollars = 3.4e38f; }, "dollars of 3.4e+38"},
      {"not a number", [](Data& d) { d.dollars = std::nanf(""); }, "is not a balance"},
      {"infinite", [](Data& d) { d.dollars = std::numeric_limits<float>::infinity(); }, "is not a balance"},
      {"id -1", [](Data& d) { d.items.push_back(MakeItem(-1)); }, "item 0: item id -1 is outside"},
      {"id past the range", [](Data& d) { d.items.push_back(MakeItem(1'000'000)); }, "item id 1000000"},
      {"reward id", [](Data& d) { d.operation.missionsList.push_back(RewardMission(-5)); }, "mission 0 reward"},
      {"too many items",
       [](Data& d) {
         auto one = MakeItem(1);  // one object, many references: a small file
         // One more than the limit of 100000 named in the expected text, so the test sits right at
         // the boundary.
         d.items.assign(100'001, one);
       },
       "100001 items, more than 100000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Data saved = Data::Create(ctx.Now());
    saved.nickname = "Bounded";
    c.edit(saved);
    Write(kPlayerDataFile, EncodeData(saved));
    Data out;
    std::optional<std::string> error;
    // The decoder is called on its own first: it must report a bad value through its return value
    // and not by throwing. The load further down then checks what happens to the file.
    ASSERT_NO_THROW(error = DecodeData(Read(File(kPlayerDataFile)), out));
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    // A refused file leaves none of its fields behind, here the nickname "Bounded" that was
    // encoded with the bad value.
    EXPECT_EQ(out.nickname, "");

    Data loaded;
    DataSystem(ctx, loaded).LoadProfile();
    EXPECT_EQ(loaded.nickname, "");
    EXPECT_FALSE(fs::exists(File(kPlayerDataFile)));
    EXPECT_EQ(CopiesOf(kPlayerDataFile, ".damaged-").size(), 1u);
    // Later rows expect exactly one damaged copy, so the one from this row has to go.
    fs::remove_all(ctx.dataDir);
    fs::create_directories(ctx.dataDir);
  }
}

// Rows fill either lots or history, and the loop picks the decoder by which one is empty.
TEST_F(HostileSaves, LotsAndPricesPastTheBoundsAreRefused) {
  // Used as the second price of a history whose first price, 1, is fine, so checking only the
  // first would not be enough.
  const float nan = std::nanf("");
  const struct {
    const char* name;
    std::vector<ItemLot> lots;
    std::vector<PriceLastBuy> history;
    const char* expected;
  } cases[] = {
      {"negative price", {{MakeItem(1), -1.0f, "Ana"}}, {}, "lot 0, price of -1"},
      {"infinite price", {{MakeItem(1), std::numeric_limits<float>::infinity(), "Ana"}}, {}, "lot 0, price of inf"},
      {"lot id", {{MakeItem(2'000'000), 1.0f, "Ana"}}, {}, "lot 0: item id 2000000"},
      {"history price", {}, {{MakeItem(1), {1.0f, nan}}}, "price history 0, a price of nan"},
      {"history id", {}, {{MakeItem(-3), {1.0f}}}, "price history 0: item id -3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both lists start with one entry, so a refused decode that cleared or extended its output
    // would show in the sizes below.
    std::vector<ItemLot> lots{{MakeItem(5), 9.0f, "Before"}};
    std::vector<PriceLastBuy> history{{MakeItem(5), {9.0f}}};
    const auto error = c.history.empty() ? DecodeItemLots(EncodeItemLots(c.lots), lots)
                                         : DecodePriceHistory(EncodePriceHistory(c.history), history);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    EXPECT_EQ(lots.size(), 1u);
    EXPECT_EQ(history.size(), 1u);
  }
}

// Bytes that are no UTF-8 (another tool, a flipped bit) come back mended, so no writer of the
// game ever meets them.
TEST_F(HostileSaves, TextsThatAreNoUtf8AreMendedWhenRead) {
  Data saved = Data::Create(ctx.Now());
  // The byte ff never occurs in UTF-8, and c3 opens a two-byte sequence that the end of the text
  // cuts off.
  saved.nickname = "Bad\xff" "name\xc3";
  auto tagged = MakeItem(1);
  tagged->itemStats.push_back({StatOptions::Nametag, std::string("\xed\xa0\x80" "tag")});  // a surrogate
  saved.items.push_back(tagged);
  Data loaded;
  ASSERT_EQ(DecodeData(EncodeData(saved), loaded), std::nullopt);
  // Each of the two bad bytes turns into ef bf bd, the replacement character U+FFFD, and the
  // letters around them stay.
  EXPECT_EQ(loaded.nickname, "Bad\xef\xbf\xbdname\xef\xbf\xbd");
  ASSERT_EQ(loaded.items.size(), 1u);
  // The surrogate is mended byte by byte: its three bytes give three replacement characters, not
  // one.
  EXPECT_EQ(loaded.items[0]->itemStats.at(0).statCapacity, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdtag");

  std::string text;
  // The byte e9 announces a three-byte sequence, but a quote follows. Only e9 is replaced, so the
  // quote and bracket after it survive and the text keeps its JSON form.
  ASSERT_EQ(DecodeText(EncodeText("[\"caf\xe9\"]"), text), std::nullopt);
  EXPECT_EQ(text, "[\"caf\xef\xbf\xbd\"]");
}

}  // namespace
}  // namespace core

namespace core {
namespace {

ItemPtr WithStat(int32_t id, StatOptions option, std::string text) {
  auto item = MakeItem(id);
  item->AddStat(option, std::move(text));
  return item;
}

// Every field a later rule or save relies on is bounded when read: a value the game could not
// have written makes its file damaged (moved aside, named in the log), never a value that breaks
// the next save or a rule's arithmetic. What a file that is taken gives back saves and reads again.
TEST_F(HostileSaves, EveryFieldPastItsBoundMakesItsFileDamagedAndWhatLoadsSavesAgain) {
  // A row sets one of the two functions and leaves the other empty. The loop tests profile to
  // decide which file it writes and loads.
  struct Case {
    const char* name;
    std::function<void(Data&)> profile;         // set for profile cases
    std::function<void(GameStateData&)> state;  // set for game state cases
    const char* expected;                       // in the reason; empty: the file is taken
  };
  // Rows with an empty reason mark values that look wrong but must load: a balance of -1.63, skill
  // experience of -4000, a wear of exactly 1. Wear texts hold the wear and an angle around a
  // colon, so "0.25000000000000:9999" fails on its angle alone, while "1.00000000000000:360" is
  // accepted.
  const Case cases[] = {
      {"rank level past the list", [](Data& d) { d.rank = {0, 2'147'483'647}; }, {}, "rank level of 2147483647"},
      {"rank experience overflowing", [](Data& d) { d.rank = {2'147'483'647, 40}; }, {}, "rank experience"},
      {"negative rank experience", [](Data& d) { d.rank = {-1, 1}; }, {}, "rank experience of -1"},
      {"skill experience", [](Data& d) { d.skillXP = 2'000'000'000; }, {}, "skill experience of 2000000000"},
      {"negative skill experience is a rule's", [](Data& d) { d.skillXP = -4000; }, {}, ""},
      {"competitive wins", [](Data& d) { d.competitiveWins = -3; }, {}, "competitive wins of -3"},
      {"avatar id", [](Data& d) { d.avatarID = -1; }, {}, "avatar id of -1"},
      {"a balance a charge took below zero", [](Data& d) { d.dollars = -1.63f; }, {}, ""},
      {"a wear of -1e38", [](Data& d) { d.items.push_back(WithStat(1, StatOptions::Wear, "-1e38:10")); }, {},
       "a wear of -1e38:10 is not a number from 0 to 1"},
      {"a wear that is no number", [](Data& d) { d.items.push_back(WithStat(1, StatOptions::Wear, "NaN:inf")); }, {},
       "is not a number from 0 to 1"},
      {"a wear angle", [](Data& d) { d.items.push_back(WithStat(1, StatOptions::Wear, "0.25000000000000:9999")); },
       {}, "a wear angle 9999"},
      {"a wear of one", [](Data& d) { d.items.push_back(WithStat(1, StatOptions::Wear, "1.00000000000000:360")); },
       {}, ""},
      {"a pattern of 1e39", [](Data& d) { d.items.push_back(WithStat(1, StatOptions::Fade, "1e39")); }, {},
       "a pattern 1e39"},
      {"a second Case Hardened number", [](Data& d) { d.items.push_back(WithStat(1, StatOptions::CaseHardened, "40,-5")); },
       {}, "a pattern -5"},
      {"a Doppler number", [](Data& d) { d.items.push_back(WithStat(1, StatOptions::Doppler, "Ruby:1e39")); }, {},
       "a pattern 1e39"},
      {"a StatTrak count", [](Data& d) { d.items.push_back(WithStat(1, StatOptions::StatTrak, "-2")); }, {},
       "a StatTrak count -2"},
      {"a sticker id", [](Data& d) { d.items.push_back(WithStat(1, StatOptions::Sticker, "-1")); }, {},
       "a sticker id -1"},
      {"a property kind", [](Data& d) { d.items.push_back(WithStat(1, static_cast<StatOptions>(99), "x")); }, {},
       "a property kind of 99"},
      {"a name tag of 32767 bytes",
       [](Data& d) { d.items.push_back(WithStat(1, StatOptions::Nametag, std::string(32767, 'n'))); }, {},
       "a property of 32767 bytes"},
      {"3000 stickers",
       [](Data& d) {
         auto item = MakeItem(1);
         // Each property is acceptable by itself; only their number, 3000 against a limit of 64,
         // makes the file damaged.
         for (int i = 0; i < 3000; ++i) item->AddStat(StatOptions::Sticker, "3");
         d.items.push_back(item);
       },
       {}, "3000 properties, more than 64"},
      {"a mission type", [](Data& d) { d.operation.missionsList.push_back({static_cast<MissionType>(7), {0, 1}}); }, {},
       "a mission type of 7"},
      {"a mission objective", [](Data& d) { d.operation.missionsList.push_back({MissionType::Kills, {0, -1}}); }, {},
       "an objective of -1"},
      {"stars", [](Data& d) { d.operation.stars = -1; }, {}, "stars of -1"},
      {"offered container -1", {}, [](GameStateData& g) { g.casesID = {-1, 2}; },
       "offered container 0: id -1 is outside the catalog's range"},
      {"a sound volume that is no number", {}, [](GameStateData& g) { g.soundVolume = std::nanf(""); },
       "a sound volume of nan"},
      {"a multiplier of infinity", {},
       [](GameStateData& g) { g.currentMatch.teams[0].multiplier = std::numeric_limits<float>::infinity(); },
       "a multiplier of inf"},
      {"a lottery of -5 tickets", {}, [](GameStateData& g) { g.lotteryList.push_back({0, MakeItem(1), -5, {}}); },
       "lottery 0, tickets of -5"},
      {"a lottery prize's wear", {},
       [](GameStateData& g) { g.lotteryList.push_back({0, WithStat(1, StatOptions::Wear, "7:0"), 10, {}}); },
       "lottery 0: item 1, a wear of 7:0"},
      {"a match history result", {},
       [](GameStateData& g) {
         MatchHistory h;
         h.result = static_cast<MatchResult>(5);
         g.matchesHistory.push_back(h);
       },
       "match history 0, a result of 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(ctx.dataDir);
    fs::create_directories(ctx.dataDir);
    // The context is shared by all rows and setAside collects entries across loads. Without this
    // reset the size check below would count the refusals of earlier rows.
    ctx.saveFiles = SaveFilesState{};
    const bool isProfile = static_cast<bool>(c.profile);
    const std::string_view file = isProfile ? kPlayerDataFile : kGameStateFile;
    if (isProfile) {
      Data saved = Data::Create(ctx.Now());
      saved.nickname = "Bounded";
      c.profile(saved);
      Write(file, EncodeData(saved));
    } else {
      GameStateData saved;
      // A baseline the edit works on: the row for an offered container replaces it with {-1, 2},
      // the other state rows keep it.
      saved.casesID = {2, 2};
      c.state(saved);
      Write(file, EncodeGameState(saved));
    }
    // Both exist in every row, and only one is loaded into. The other keeps its defaults and still
    // goes through the round trip at the end.
    Data profile;
    GameStateData state;
    if (isProfile) {
      DataSystem(ctx, profile).LoadProfile();
    } else {
      GameStateSystem(ctx, state).LoadSecondaryData();
    }
    // The reason is a C string, so its first character tells whether it is empty.
    const bool refused = *c.expected != '\0';
    EXPECT_EQ(CopiesOf(file, ".damaged-").size(), refused ? 1u : 0u);
    // A refusal has to show in two places: the renamed file on disk and the entry in the context
    // that carries the reason. An accepted file leaves neither.
    ASSERT_EQ(ctx.saveFiles.setAside.size(), refused ? 1u : 0u);
    if (refused) {
      EXPECT_NE(ctx.saveFiles.setAside[0].find(c.expected), std::string::npos) << ctx.saveFiles.setAside[0];
      EXPECT_EQ(profile.nickname, "");
    }
    // Whatever was taken (the file, or the defaults in its place) saves and reads back.
    Data profileBack;
    GameStateData stateBack;
    EXPECT_EQ(DecodeData(EncodeData(profile), profileBack), std::nullopt);
    EXPECT_EQ(DecodeGameState(EncodeGameState(state), stateBack), std::nullopt);
  }
}

// A clock set back, or many simulated runs ahead of it, leaves a profile last online far in the
// future: it is taken as online now, so no later start refuses what the next save writes.
TEST_F(HostileSaves, AProfileLastOnlineFarAheadIsTakenAsOnlineNow) {
  // Year 9000 replaces the context's clock, which stands in 2026.
  Data saved = Data::Create(platform::DateTime::FromParts(9000, 1, 1));
  saved.nickname = "Ahead";
  Write(kPlayerDataFile, EncodeData(saved));
  Data loaded;
  DataSystem(ctx, loaded).LoadProfile();
  EXPECT_EQ(loaded.nickname, "Ahead");
  // Exact equality works because the manual clock does not advance by itself between the load and
  // this line.
  EXPECT_EQ(loaded.lastOnline, ctx.Now());
  // The date is corrected in memory and the rest of the profile kept; the file is not treated as
  // damaged.
  EXPECT_TRUE(ctx.saveFiles.setAside.empty());
}

}  // namespace
}  // namespace core
