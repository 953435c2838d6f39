// Save files that parse but were not written by this game: items the catalog does not know,
// values past the game's bounds, texts that are no UTF-8.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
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
  std::vector<std::string> log;
  GameContext ctx{[this] {
    GameOptions o;
    o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/catalog";
    o.dataDir = std::string(GAME_TEST_BINARY_DIR) + "/hostile-saves-" + std::to_string(::getpid());
    o.manualClock = true;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 9, 15, 0);
    // Copies kept aside are named by the real clock, not the game's.
    o.realNow = [] { return platform::DateTime::FromParts(2026, 12, 20, 8, 0, 0); };
    o.logLine = [this](const std::string& line) { log.push_back(line); };
    return o;
  }()};

  void SetUp() override {
    fs::remove_all(ctx.dataDir);
    fs::create_directories(ctx.dataDir);
    ASSERT_EQ(LoadCatalog(ctx.resources, ctx.database), std::nullopt);
  }
  void TearDown() override { fs::remove_all(ctx.dataDir); }
  fs::path File(std::string_view name) const { return SaveFilePath(ctx.dataDir, name); }
  std::vector<fs::path> CopiesOf(std::string_view name, const std::string& kind) const {
    std::vector<fs::path> out;
    const std::string prefix = File(name).filename().string() + kind;
    for (const auto& e : fs::directory_iterator(ctx.dataDir))
      if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
    return out;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Write(std::string_view name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary | std::ios::trunc) << bytes;
  }
};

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
  saved.items = {MakeItem(1), MakeItem(424242), MakeItem(3)};
  saved.operation.missionsList = {RewardMission(2), RewardMission(31337)};
  const std::string bytes = EncodeData(saved);
  Write(kPlayerDataFile, bytes);

  Data loaded;
  DataSystem(ctx, loaded).LoadProfile();
  ASSERT_EQ(loaded.items.size(), 2u);
  ASSERT_EQ(loaded.operation.missionsList.size(), 2u);
  ASSERT_NE(loaded.operation.missionsList[0].reward, nullptr);
  EXPECT_EQ(loaded.operation.missionsList[0].reward->id, 2);
  EXPECT_EQ(loaded.operation.missionsList[1].reward, nullptr);
  EXPECT_EQ(loaded.operation.missionsList[1].description, "reward 31337");

  const auto copies = CopiesOf(kPlayerDataFile, ".dropped-");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].filename(), "playerData.pd.dropped-20261220-080000");
  EXPECT_EQ(Read(copies[0]), bytes);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("left out 2 items"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(copies[0].string()), std::string::npos) << log[0];

  // A second start that drops again keeps a second copy, and one that drops nothing keeps none.
  Data again;
  DataSystem(ctx, again).LoadProfile();
  EXPECT_EQ(CopiesOf(kPlayerDataFile, ".dropped-").size(), 2u);
  ASSERT_EQ(DataSystem(ctx, again).Save(), std::nullopt);
  DataSystem(ctx, again).LoadProfile();
  EXPECT_EQ(CopiesOf(kPlayerDataFile, ".dropped-").size(), 2u);
}

TEST_F(HostileSaves, RewardSlotsAndStakesOfUnknownItemsAreEmptied) {
  GameStateData saved;
  saved.rewards.reward = {MakeItem(987654), MakeItem(4)};
  saved.currentMatch.betsList.push_back({"Ana", "A", {MakeItem(1), MakeItem(555555)}});
  Write(kGameStateFile, EncodeGameState(saved));

  GameStateData loaded;
  GameStateSystem system(ctx, loaded);
  std::vector<bool> handed;
  system.rewards.load = [&](const RewardInfo& r) { handed = {r.reward[0] != nullptr, r.reward[1] != nullptr}; };
  system.LoadSecondaryData();
  EXPECT_EQ(loaded.rewards.reward[0], nullptr);
  ASSERT_NE(loaded.rewards.reward[1], nullptr);
  EXPECT_EQ(loaded.rewards.reward[1]->id, 4);
  EXPECT_EQ(handed, (std::vector<bool>{false, true}));
  ASSERT_EQ(loaded.currentMatch.betsList.size(), 1u);
  ASSERT_EQ(loaded.currentMatch.betsList[0].bet.size(), 1u);
  EXPECT_EQ(loaded.currentMatch.betsList[0].bet[0]->id, 1);
  EXPECT_EQ(CopiesOf(kGameStateFile, ".dropped-").size(), 1u);
}

// Records past what the game makes: the file is damaged (moved aside) and the defaults stay.
TEST_F(HostileSaves, AProfilePastTheGamesBoundsIsDamaged) {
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
    ASSERT_NO_THROW(error = DecodeData(Read(File(kPlayerDataFile)), out));
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    EXPECT_EQ(out.nickname, "");

    Data loaded;
    DataSystem(ctx, loaded).LoadProfile();
    EXPECT_EQ(loaded.nickname, "");
    EXPECT_FALSE(fs::exists(File(kPlayerDataFile)));
    EXPECT_EQ(CopiesOf(kPlayerDataFile, ".damaged-").size(), 1u);
    fs::remove_all(ctx.dataDir);
    fs::create_directories(ctx.dataDir);
  }
}

TEST_F(HostileSaves, LotsAndPricesPastTheBoundsAreRefused) {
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
  saved.nickname = "Bad\xff" "name\xc3";
  auto tagged = MakeItem(1);
  tagged->itemStats.push_back({StatOptions::Nametag, std::string("\xed\xa0\x80" "tag")});  // a surrogate
  saved.items.push_back(tagged);
  Data loaded;
  ASSERT_EQ(DecodeData(EncodeData(saved), loaded), std::nullopt);
  EXPECT_EQ(loaded.nickname, "Bad\xef\xbf\xbdname\xef\xbf\xbd");
  ASSERT_EQ(loaded.items.size(), 1u);
  EXPECT_EQ(loaded.items[0]->itemStats.at(0).statCapacity, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdtag");

  std::string text;
  ASSERT_EQ(DecodeText(EncodeText("[\"caf\xe9\"]"), text), std::nullopt);
  EXPECT_EQ(text, "[\"caf\xef\xbf\xbd\"]");
}

}  // namespace
}  // namespace core
