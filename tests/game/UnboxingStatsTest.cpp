// The unboxing statistics: recorded by real openings, kept across a restart in their own file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/Game.h"

namespace game {
namespace {

namespace fs = std::filesystem;

struct StatsDir {
  fs::path path;
  StatsDir() {
    std::string pattern = (fs::temp_directory_path() / "unboxing-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~StatsDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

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
    const auto s = g.unboxing.Summarise(g.items);
    EXPECT_EQ(s.opened, opened);
    EXPECT_NEAR(s.spentOnContainers, 0.8 * opened, 1e-4);
    EXPECT_NEAR(s.spentOnKeys, 2.5 * opened, 1e-4);
    EXPECT_GT(s.received, 0);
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

TEST(UnboxingStats, ADamagedFileIsMovedAsideReportedAndNotTrusted) {
  const std::vector<std::pair<const char*, std::string>> rows{
      {"not JSON", "{\"version\": 1, \"kinds\": ["},
      {"a negative count", R"({"version":1,"kinds":[{"container":2,"opened":-3,"spentOnContainers":1,"spentOnKeys":1}],"received":[]})"},
      {"money that is not a number", R"({"version":1,"kinds":[{"container":2,"opened":3,"spentOnContainers":"x","spentOnKeys":1}],"received":[]})"},
      {"a property outside the list", R"({"version":1,"kinds":[],"received":[{"id":1,"stats":[[99,null]]}]})"},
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
