// The bots' file and the market files when they hold what this game never writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MarketFixture.h"
#include "core/SaveFiles.h"
#include "core/SaveRecords.h"
#include "market/BotsJson.h"
#include "market/MarketplaceSave.h"

namespace market {
namespace {

namespace fs = std::filesystem;

struct HostileMarketFiles : MarketFixture {
  void SetUp() override { Fresh(); }
  void Fresh() const {
    fs::remove_all(ctx.dataDir);
    fs::create_directories(ctx.dataDir);
  }
  fs::path File(std::string_view name) const { return core::SaveFilePath(ctx.dataDir, name); }
  std::vector<fs::path> Copies(const std::string& kind) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(ctx.dataDir))
      if (e.path().filename().string().find(kind) != std::string::npos) out.push_back(e.path());
    return out;
  }
  void WriteBots(const std::string& json) const {
    std::ofstream(File(core::kBotsDataFile), std::ios::binary | std::ios::trunc) << core::EncodeText(json);
  }
  static std::string BotJson(const std::string& fields) {
    return R"({"nickname": "Ana", "lastOnline": "2026-12-23T09:00:00")" + (fields.empty() ? "" : ", " + fields) + "}";
  }
};

// A lot whose texts are no UTF-8 is read mended; a bot that buys the item saves without a fault.
TEST_F(HostileMarketFiles, TextsThatAreNoUtf8NeverStopTheBotsFileBeingWritten) {
  auto item = Weapon();
  item->itemStats.push_back({core::StatOptions::Nametag, std::string("Lucky\xc3\x28")});
  const std::vector<core::ItemLot> lots{{item, 2.5f, "Sel\xffler"}};
  std::ofstream(File(core::kMarketplaceFile), std::ios::binary) << core::EncodeItemLots(lots);
  MarketplaceSave(ctx, marketplace).Load();
  ASSERT_EQ(marketplace.MarketItems.Size(), 1u);
  EXPECT_EQ(marketplace.MarketItems.At(0).Seller, "Sel\xef\xbf\xbdler");

  Populate(2);
  Bot("Bot0").botData.items.push_back(marketplace.MarketItems.At(0).sellingItem);
  BotsSave save(ctx);
  std::optional<std::string> error = "not run";
  ASSERT_NO_THROW(error = save.Save(players.BotProfiles()));
  EXPECT_EQ(error, std::nullopt);
  const auto back = save.Load();
  ASSERT_EQ(back.size(), 2u);
  ASSERT_EQ(back[0].items.size(), 1u);
  EXPECT_EQ(back[0].items[0]->StatText(core::StatOptions::Nametag), "Lucky\xef\xbf\xbd(");
}

// Bytes that are no UTF-8 in the bots' file are mended when the file is read; the JSON reader
// itself refuses them.
TEST_F(HostileMarketFiles, ABotsFileWithBytesThatAreNoUtf8LoadsMended) {
  const std::string json = "[" + BotJson("") + ", {\"nickname\": \"B\xffo\"}]";
  std::vector<core::Data> direct;
  const auto refused = BotsFromJson(json, direct);
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->find("not JSON"), std::string::npos) << *refused;
  WriteBots(json);
  const auto loaded = BotsSave(ctx).Load();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[1].nickname, "B\xef\xbf\xbdo");
  EXPECT_TRUE(Copies(".damaged-").empty());
}

// Whatever a profile in memory holds, the JSON writer writes it.
TEST_F(HostileMarketFiles, TheBotsJsonWriterNeverThrows) {
  core::Data d = core::Data::Create(ctx.Now());
  d.nickname = "\xff\xfe";
  std::string json;
  ASSERT_NO_THROW(json = BotsToJson({&d}));
  std::vector<core::Data> back;
  ASSERT_EQ(BotsFromJson(json, back), std::nullopt);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].nickname, "\xef\xbf\xbd\xef\xbf\xbd");
}

// Every fault of the JSON library and every value past the game's bounds makes the file damaged:
// it is moved aside, and the population starts afresh instead of aborting every start.
TEST_F(HostileMarketFiles, ABotsFileTheGameCannotHaveWrittenIsMovedAside) {
  std::string manyBots = "[";
  for (int i = 0; i < 1001; ++i) manyBots += (i ? "," : "") + BotJson("");
  manyBots += "]";
  std::string manyItems;
  for (int i = 0; i < 100'001; ++i) manyItems += i ? ",{\"id\":100}" : "{\"id\":100}";
  const struct {
    const char* name;
    std::string json;
    const char* expected;
  } cases[] = {
      {"dollars 1e400", "[" + BotJson(R"("dollars": 1e400)") + "]", "not JSON"},
      {"item id 1e400", "[" + BotJson(R"("items": [{"id": 1e400}])") + "]", "not JSON"},
      {"id 2^64-1", "[" + BotJson(R"("id": 18446744073709551615)") + "]", "field \"id\": number out of range"},
      {"rank 2^64-1", "[" + BotJson(R"("rank": [18446744073709551615, 1])") + "]", "field \"rank\""},
      {"item id 2^64-1", "[" + BotJson(R"("items": [{"id": 18446744073709551615}])") + "]", "number out of range"},
      {"dollars -2e9", "[" + BotJson(R"("dollars": -2e9)") + "]", "profile 0, dollars of -2e+09"},
      {"dollars 3.4e38", "[" + BotJson(R"("dollars": 3.4e38)") + "]", "dollars of 3.4e+38"},
      {"dollars -3.4e38", "[" + BotJson(R"("dollars": -3.4e38)") + "]", "dollars of -3.4e+38"},
      {"item id past the range", "[" + BotJson(R"("items": [{"id": 2000000}])") + "]", "item id 2000000 is outside"},
      {"reward id", "[" + BotJson(R"("operation": {"missionsList": [{"reward": {"id": -7}}]})") + "]", "reward: item id -7"},
      {"year 1", R"([{"nickname": "Ana", "lastOnline": "0001-01-01T00:00:00"}])", "lastOnline 0001-01-01"},
      {"1001 bots", manyBots, "1001 profiles, more than 1000"},
      {"100001 items", "[" + BotJson("\"items\": [" + manyItems + "]") + "]", "100001 items, more than 100000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    std::vector<core::Data> parsed;
    std::optional<std::string> reason;
    ASSERT_NO_THROW(reason = BotsFromJson(c.json, parsed));
    WriteBots(c.json);
    std::vector<core::Data> loaded{core::Data{}};
    ASSERT_NO_THROW(loaded = BotsSave(ctx).Load());
    EXPECT_TRUE(loaded.empty());
    EXPECT_FALSE(fs::exists(File(core::kBotsDataFile)));
    EXPECT_EQ(Copies(".damaged-").size(), 1u);
    if (reason) {
      EXPECT_NE(reason->find(c.expected), std::string::npos) << *reason;
    } else {
      // Well-formed JSON whose values are past the bounds: the loader's check names them.
      EXPECT_FALSE(std::string(c.expected).starts_with("not JSON"));
    }
  }

  // The same file without the fault loads; a profile without lastOnline was online now.
  Fresh();
  WriteBots("[" + BotJson(R"("dollars": 12.5, "items": [{"id": 100}])") + R"(, {"nickname": "Bo"}])");
  const auto good = BotsSave(ctx).Load();
  ASSERT_EQ(good.size(), 2u);
  EXPECT_EQ(good[0].dollars, 12.5f);
  EXPECT_EQ(good[0].lastOnline, platform::DateTime::FromParts(2026, 12, 23, 9, 0, 0));
  EXPECT_EQ(good[1].lastOnline, ctx.Now());
  EXPECT_TRUE(Copies(".damaged-").empty());

  // What the rules and the clock can make comes back: a balance a charge took below zero, and a
  // lastOnline far ahead of the clock (consecutive simulated runs), taken as now.
  Fresh();
  WriteBots("[" + BotJson(R"("dollars": -1.63)") + R"(, {"nickname": "Bo", "lastOnline": "9000-01-01T00:00:00"}])");
  const auto kept = BotsSave(ctx).Load();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].dollars, -1.63f);
  EXPECT_EQ(kept[1].lastOnline, ctx.Now());
  EXPECT_TRUE(Copies(".damaged-").empty());
}

// Items of unknown ids dropped from the bots' file or the lots file leave a copy of the file as
// read; a file that drops nothing leaves none.
TEST_F(HostileMarketFiles, FilesThatLoseItemsLeaveACopyAsRead) {
  WriteBots("[" + BotJson(R"("items": [{"id": 100}, {"id": 424242}], "operation": {"missionsList": [{"reward": {"id": 31337}}]})") + "]");
  const auto bots = BotsSave(ctx).Load();
  ASSERT_EQ(bots.size(), 1u);
  ASSERT_EQ(bots[0].items.size(), 1u);
  EXPECT_EQ(bots[0].items[0]->id, 100);
  ASSERT_EQ(bots[0].operation.missionsList.size(), 1u);
  EXPECT_EQ(bots[0].operation.missionsList[0].reward, nullptr);
  const auto botCopies = Copies("botsData.pd.dropped-");
  ASSERT_EQ(botCopies.size(), 1u);
  std::string bytes, json;
  {
    std::ifstream in(botCopies[0], std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_EQ(core::DecodeText(bytes, json), std::nullopt);
  EXPECT_NE(json.find("424242"), std::string::npos);

  std::ofstream(File(core::kMarketplaceFile), std::ios::binary)
      << core::EncodeItemLots({{core::MakeItem(987654), 1.0f, "Ghost"}, {Weapon(), 2.0f, "Real"}});
  MarketplaceSave(ctx, marketplace).Load();
  ASSERT_EQ(marketplace.MarketItems.Size(), 1u);
  EXPECT_EQ(Copies("marketplaceData.pd.dropped-").size(), 1u);

  Fresh();
  WriteBots("[" + BotJson(R"("items": [{"id": 100}])") + "]");
  ASSERT_EQ(BotsSave(ctx).Load().size(), 1u);
  EXPECT_TRUE(Copies(".dropped-").empty());
}

}  // namespace
}  // namespace market
