// The unboxing statistics: recorded by real openings, kept across a restart in their own file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/Game.h"
#include "market/BotsBehaviour.h"
#include "platform/Format.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Gives a test its own folder and removes it at scope exit. Locals are destroyed in reverse order,
// so declare it before the Game that saves there; otherwise the folder goes first, while the game
// still exists.
struct StatsDir {
  fs::path path;
  StatsDir() {
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer, not a
    // temporary or a literal.
    std::string pattern = (fs::temp_directory_path() / "unboxing-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~StatsDir() {
    // The error_code overload reports failure without throwing a filesystem error, which would end
    // the program if it left a destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Item ids passed to MakeItem; they must match a case and its key in the fixture catalog.
constexpr int32_t kCase = 2, kKey = 3;

core::GameOptions Options(const fs::path& dataDir, std::vector<std::string>* log) {
  core::GameOptions o;
  o.assetsDir = fs::path(GAME_FIXTURES_DIR) / "catalog";
  o.dataDir = dataDir;
  o.manualClock = true;
  o.seeded = true;
  o.seed = 11;
  o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
  // Copies kept aside are named by the real clock, not the game's.
  o.realNow = [] { return platform::DateTime::FromParts(2026, 12, 20, 8, 0, 0); };
  o.newProfileNickname = "Me";
  o.logLine = [log](const std::string& line) { log->push_back(line); };
  return o;
}

// Opens the case with its key `times` times through the opening screen, skipping each roll.
void OpenCases(Game& g, int times) {
  for (int i = 0; i < times; ++i) {
    auto box = core::MakeItem(kCase);
    g.playerData.items.push_back(box);
    g.playerData.items.push_back(core::MakeItem(kKey));
    g.openingMenu->Open(box);
    g.openingMenu->OpenTheCase();
    g.openingMenu->SkipRoll();
    // An opening that gives nothing shows no item to inspect, so the screen is closed only when it
    // came up.
    if (g.shell->inspection.screen.visible) g.shell->inspection.CloseInspectMenu();
    g.openingMenu->CloseOpeningMenu();
  }
}

TEST(UnboxingStats, OpeningsAreCountedAndComeBackAfterARestart) {
  StatsDir dir;
  std::vector<std::string> log;
  containers::UnboxingStats saved;
  {
    Game g(Options(dir.path, &log));
    ASSERT_EQ(g.Start(), std::nullopt);
    g.Frame();
    OpenCases(g, 12);
    // The case's bands above Milspec hold nothing here, so some openings give nothing and cost
    // nothing.
    const uint32_t opened = g.unboxing.kinds[kCase].opened;
    ASSERT_GT(opened, 0u);
    ASSERT_LT(opened, 12u);
    EXPECT_EQ(g.unboxing.received.size(), opened);
    for (const auto& item : g.unboxing.received) {
      EXPECT_EQ(item.id, 1);
      EXPECT_FALSE(item.HasStat(core::StatOptions::isNew));
    }
    auto s = g.unboxing.Summarise(g.items);
    EXPECT_EQ(s.opened, opened);
    // Given, not bought: nothing was spent on them.
    EXPECT_EQ(s.spentOnContainers, 0);
    EXPECT_EQ(s.spentOnKeys, 0);
    EXPECT_GT(s.received, 0);
    // Three cases from a limited offer at $1.20 each and three keys at $2.50, bought in the shop
    // and opened: what was paid is counted, not today's price of $0.80.
    g.playerData.items.clear();
    g.playerData.dollars = 100;
    g.itemActions->isLimited = true;
    g.itemActions->OpenActionsMenu(core::MakeItem(kCase), inventory::ActionType::Buying);
    g.itemActions->NextQTY();
    g.itemActions->NextQTY();
    g.itemActions->BuyItem();
    g.itemActions->OpenActionsMenu(core::MakeItem(kKey), inventory::ActionType::Buying);
    g.itemActions->NextQTY();
    g.itemActions->NextQTY();
    g.itemActions->BuyItem();
    EXPECT_EQ(platform::Format("${0:0.00}", g.playerData.dollars), "$88.90");
    for (int tries = 0; tries < 200; ++tries) {
      core::ItemPtr box;
      for (const auto& i : g.playerData.items)
        if (i->id == kCase) box = i;
      if (!box) break;
      g.openingMenu->Open(box);
      g.openingMenu->OpenTheCase();
      g.openingMenu->SkipRoll();
      if (g.shell->inspection.screen.visible) g.shell->inspection.CloseInspectMenu();
      g.openingMenu->CloseOpeningMenu();
    }
    s = g.unboxing.Summarise(g.items);
    EXPECT_EQ(s.opened, opened + 3);
    EXPECT_NEAR(s.spentOnContainers, 3.6, 1e-5);
    EXPECT_NEAR(s.spentOnKeys, 7.5, 1e-5);
    EXPECT_TRUE(g.unboxing.paid.empty());
    // One more, kept unopened across the restart.
    g.itemActions->OpenActionsMenu(core::MakeItem(kCase), inventory::ActionType::Buying);
    g.itemActions->BuyItem();
    ASSERT_EQ(g.unboxing.paid.size(), 1u);
    EXPECT_EQ(g.unboxing.paid[kCase].count, 1u);
    EXPECT_NEAR(g.unboxing.paid[kCase].amount, 0.8, 1e-6);
    ASSERT_TRUE(s.luck.has_value());
    EXPECT_NEAR(*s.luck, s.received / s.expected, 1e-12);
    EXPECT_LE(s.best.size(), 5u);
    for (size_t i = 1; i < s.best.size(); ++i) EXPECT_GE(s.best[i - 1].value, s.best[i].value);
    saved = g.unboxing;
    g.Quit();
  }
  ASSERT_TRUE(fs::exists(dir.path / "unboxingStats.json"));
  Game g(Options(dir.path, &log));
  ASSERT_EQ(g.Start(), std::nullopt);
  EXPECT_EQ(g.unboxing, saved);
}

// A container bought from another player's lot is paid for: its price is what the opening spent.
TEST(UnboxingStats, AContainerBoughtOnTheMarketCountsItsPrice) {
  StatsDir dir;
  std::vector<std::string> log;
  Game g(Options(dir.path, &log));
  ASSERT_EQ(g.Start(), std::nullopt);
  g.Frame();
  const auto& seller = g.players.Bots().front()->botData.nickname;
  const auto box = core::MakeItem(kCase);
  g.players.AddItem(box, seller);
  ASSERT_TRUE(g.marketplace.SellItem(box, 0.75f, seller));
  g.playerData.dollars = 10;
  ASSERT_TRUE(g.marketplace.BuyItem(core::ItemLot{box, 0.75f, seller}, g.playerData.nickname));
  ASSERT_EQ(g.unboxing.paid.count(kCase), 1u);
  EXPECT_EQ(g.unboxing.paid[kCase].count, 1u);
  EXPECT_DOUBLE_EQ(g.unboxing.paid[kCase].amount, 0.75);
  // The seller cancelling a lot of their own pays nothing.
  const auto other = core::MakeItem(kCase);
  g.players.AddItem(other, g.playerData.nickname);
  ASSERT_TRUE(g.marketplace.SellItem(other, 0.5f, g.playerData.nickname));
  ASSERT_TRUE(g.marketplace.BuyItem(core::ItemLot{other, 0.5f, g.playerData.nickname}, g.playerData.nickname));
  EXPECT_EQ(g.unboxing.paid[kCase].count, 1u);
}

TEST(UnboxingStats, ADamagedFileIsMovedAsideReportedAndNotTrusted) {
  const std::vector<std::pair<const char*, std::string>> rows{
      {"not JSON", "{\"version\": 1, \"kinds\": ["},
      {"a negative count",
       R"({"version":1,"kinds":[{"container":2,"opened":-3,"spentOnContainers":1,"spentOnKeys":1}],"received":[]})"},
      {"money that is not a number",
       R"({"version":1,"kinds":[{"container":2,"opened":3,"spentOnContainers":"x","spentOnKeys":1}],"received":[]})"},
      {"a property outside the list", R"({"version":1,"kinds":[],"received":[{"id":1,"stats":[[99,null]]}]})"},
      {"a sum paid below zero", R"({"version":1,"kinds":[],"received":[],"paid":[{"id":2,"count":1,"amount":-1}]})"},
  };
  for (const auto& [name, bytes] : rows) {
    SCOPED_TRACE(name);
    StatsDir dir;
    std::ofstream(dir.path / "unboxingStats.json", std::ios::binary) << bytes;
    std::vector<std::string> log;
    Game g(Options(dir.path, &log));
    ASSERT_EQ(g.Start(), std::nullopt);
    EXPECT_TRUE(g.unboxing.kinds.empty());
    EXPECT_TRUE(g.unboxing.received.empty());
    EXPECT_FALSE(fs::exists(dir.path / "unboxingStats.json"));
    EXPECT_TRUE(fs::exists(dir.path / "unboxingStats.json.damaged-20261220-080000"));
    bool logged = false;
    for (const auto& line : log) logged = logged || line.find("unboxingStats.json") != std::string::npos;
    EXPECT_TRUE(logged);
  }
}

// The quick-roll setting is switched by its toggle, makes the next roll end at once and is still
// on after a restart; a settings file that cannot be read is moved aside and the default is kept.
TEST(Preferences, QuickRollsAreKeptInTheirOwnFile) {
  StatsDir dir;
  std::vector<std::string> log;
  {
    Game g(Options(dir.path, &log));
    ASSERT_EQ(g.Start(), std::nullopt);
    g.Frame();
    EXPECT_FALSE(g.openingMenu->QuickRolls);
    g.quickRollsToggle.SetIsOn(true);
    auto box = core::MakeItem(kCase);
    g.playerData.items.push_back(box);
    g.playerData.items.push_back(core::MakeItem(kKey));
    g.openingMenu->Open(box);
    const auto won = g.openingMenu->WinningItem();
    g.openingMenu->OpenTheCase();
    EXPECT_FALSE(g.openingMenu->Rolling());
    if (won) {
      EXPECT_TRUE(g.shell->inspection.screen.visible);
      EXPECT_EQ(g.shell->inspection.inspectionItem, won);
    }
    g.Quit();
  }
  {
    Game g(Options(dir.path, &log));
    ASSERT_EQ(g.Start(), std::nullopt);
    EXPECT_TRUE(g.preferences.quickRolls);
    EXPECT_TRUE(g.openingMenu->QuickRolls);
    EXPECT_TRUE(g.quickRollsToggle.IsOn());
  }
  std::ofstream(dir.path / "preferences.json", std::ios::binary) << R"({"version":1,"quickRolls":"yes"})";
  Game g(Options(dir.path, &log));
  ASSERT_EQ(g.Start(), std::nullopt);
  EXPECT_FALSE(g.openingMenu->QuickRolls);
  EXPECT_TRUE(fs::exists(dir.path / "preferences.json.damaged-20261220-080000"));
}

}  // namespace
}  // namespace game
