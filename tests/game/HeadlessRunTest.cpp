// The game program without a window: the summary, a short run and the simulator, as a player
// starts them from the command line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "core/SaveFiles.h"
#include "core/SaveRecords.h"
#include "game/Game.h"
#include "market/BotsJson.h"

namespace {

namespace fs = std::filesystem;

// The program is found relative to the test directory: with tests in build/tests it is
// build/app/game.
const fs::path kGame = fs::path(GAME_TEST_BINARY_DIR).parent_path() / "app" / "game";
const fs::path kCatalog = fs::path(GAME_FIXTURES_DIR) / "catalog";
constexpr const char* kFiles[] = {"playerData.pd", "marketplaceData.pd", "pricesHistory.pd", "botsData.pd",
                                  "gameState.pd"};

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "headless-run-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a buffer it may change.
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Binary mode gives the bytes as stored, which decoding and comparing the saves need. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the game program to its end; its exit status, its output in `out`.
int RunGame(std::vector<std::string> args, const fs::path& log, std::string& out) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Opening stdout empties the log, so a reused one holds only this run. Stderr opens the same
    // file for appending, so it does not cut it again.
    std::freopen(log.c_str(), "w", stdout);
    std::freopen(log.c_str(), "a", stderr);
    args.insert(args.begin(), kGame.string());
    // The pointers lead into the strings of args, which must stay unchanged until execv. That call
    // returns only on failure, and the child then ends with 127 without running the test program's
    // exit handlers.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(kGame.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  out = ReadAll(log);
  // A program ended by a signal has no exit status; -1 keeps it from passing as the expected 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Undoes the two layers of the file, first the text encoding, then the JSON. The checks here do
// not stop the test, so callers look at the number of bots before relying on them.
std::vector<core::Data> SavedBots(const fs::path& dataDir) {
  std::string json;
  std::vector<core::Data> bots;
  EXPECT_EQ(core::DecodeText(ReadAll(dataDir / "botsData.pd"), json), std::nullopt);
  EXPECT_EQ(market::BotsFromJson(json, bots), std::nullopt);
  return bots;
}

// Maps relative paths to contents, so an added, removed or changed file makes two maps differ. A
// missing directory gives an empty map instead of an error.
std::map<std::string, std::string> FilesIn(const fs::path& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  if (!fs::exists(dir, ec)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    files[e.path().lexically_relative(dir).string()] = ReadAll(e.path());
  return files;
}

class HeadlessRun : public ::testing::Test {
 protected:
  // Stops here when the program is missing, which would otherwise show only as exit status 127.
  void SetUp() override { ASSERT_TRUE(fs::exists(kGame)) << kGame << " is not built"; }
  TempDir tmp;
};

TEST_F(HeadlessRun, TheSummaryShowsTheCatalogAndItsPicturesAndLeavesTheDataDirectoryAsItWas) {
  // A player's saves from an earlier run, and a damaged file the game would otherwise move aside.
  const fs::path played = tmp.path / "played";
  std::string out;
  ASSERT_EQ(RunGame({"--headless", "--run-for", "0", "--seed", "3", "--assets", kCatalog.string(), "--data-dir",
                 played.string()},
                tmp.path / "first.log", out),
            0)
      << out;
  std::ofstream(played / "gameState.pd", std::ios::binary) << "not a save";

  const struct {
    const char* name;
    fs::path dir;
  } cases[] = {{"no data directory yet", tmp.path / "fresh"}, {"a data directory with saves", played}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = FilesIn(c.dir);
    // Without --run-for or --simulate the program only prints its summary, the case that must not
    // touch the directory.
    ASSERT_EQ(RunGame({"--headless", "--assets", kCatalog.string(), "--data-dir", c.dir.string()},
                      tmp.path / "summary.log", out),
              0)
        << out;
    EXPECT_NE(out.find("Catalog: "), std::string::npos) << out;
    // The generated pictures and sounds are named headless too.
    std::smatch m;
    // Text such as "(12 avatars), 30 sounds" matches and yields 12 and 30.
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(\(([0-9]+) avatars\), ([0-9]+) sounds)"))) << out;
    EXPECT_GT(std::stoi(m[1].str()), 1);
    EXPECT_GT(std::stoi(m[2].str()), 0);
    EXPECT_EQ(FilesIn(c.dir), before);
  }
  // FilesIn returns the same empty map for a missing and an empty directory, so this check is what
  // shows that none was created.
  EXPECT_FALSE(fs::exists(tmp.path / "fresh"));
}

TEST_F(HeadlessRun, AHeadlessRunGivesTheBotsTheAvatarsAndDrawsTheWindowGivesThem) {
  const fs::path data = tmp.path / "data";
  std::string out;
  ASSERT_EQ(RunGame({"--headless", "--run-for", "0", "--seed", "5", "--assets", kCatalog.string(), "--data-dir",
                 data.string()},
                tmp.path / "run.log", out),
            0)
      << out;
  const auto headless = SavedBots(data);
  ASSERT_EQ(headless.size(), 200u);

  // The window's start: the same seed, the catalog with the generated pictures' names.
  core::GameOptions o;
  o.assetsDir = kCatalog;
  o.artDir = GAME_ART_DIR;
  o.dataDir = tmp.path / "window";
  o.manualClock = true;
  o.seeded = true;
  o.seed = 5;
  o.logLine = [](const std::string&) {};
  game::Game window(o);
  ASSERT_EQ(window.Start(), std::nullopt);
  // With a single avatar to choose from, the comparison of avatars below would prove nothing.
  ASSERT_GT(window.ctx.database.allAvatars.Size(), 1u);
  const auto bots = window.players.BotProfiles();
  ASSERT_EQ(bots.size(), headless.size());
  std::set<int> avatars;
  for (size_t i = 0; i < bots.size(); ++i) {
    // Every draw after the first bot's avatar decides the next bot's name.
    EXPECT_EQ(headless[i].nickname, bots[i]->nickname) << i;
    EXPECT_EQ(headless[i].avatarID, bots[i]->avatarID) << i;
    avatars.insert(headless[i].avatarID);
  }
  // Equal lists alone could still repeat a few avatars; 200 bots must show at least 11 different
  // ones.
  EXPECT_GT(avatars.size(), 10u) << "the bots share a handful of avatars";
}

TEST_F(HeadlessRun, ConsecutiveSimulatorRunsContinueOneWorld) {
  const fs::path data = tmp.path / "data";
  // Both runs use the same data directory, so the second starts from what the first saved. Each
  // has its own log.
  auto simulate = [&](const char* duration, const char* log) {
    std::string out;
    EXPECT_EQ(RunGame({"--headless", "--simulate", duration, "--seed", "5", "--assets", kCatalog.string(), "--nickname",
                   "Tester", "--data-dir", data.string()},
                  tmp.path / log, out),
              0)
        << out;
    return SavedBots(data);
  };
  // Taken before the program starts, so the simulated day cannot begin earlier. A run begun at
  // 09:00 must leave the bots last online at 09:00 the next day or later.
  const auto realStart = platform::RealLocalNow();
  const auto afterDay = simulate("24h", "day.log");
  ASSERT_FALSE(afterDay.empty());
  const auto dayEnd = afterDay.front().lastOnline;
  EXPECT_GE(dayEnd.SecondsSince(realStart), 24 * 3600.0);

  // Seconds later in the real world, a day later in the game's: the next hour follows that day.
  const auto afterHour = simulate("1h", "hour.log");
  ASSERT_EQ(afterHour.size(), afterDay.size());
  // Had the second run started from the real clock again, the difference would be near 3600 -
  // 86400 = -82800 seconds instead of 3600.
  for (const auto& bot : afterHour) EXPECT_NEAR(bot.lastOnline.SecondsSince(dayEnd), 3600.0, 0.01) << bot.nickname;
}

}  // namespace
