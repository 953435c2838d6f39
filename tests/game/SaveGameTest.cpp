// Start-up, the first frame, pause, resume and quit of a whole game, against its save files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/SaveFiles.h"
#include "core/SaveRecords.h"
#include "game/Game.h"
#include "market/BotsBehaviour.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Each test builds a Game whose data path lies under a temporary directory, drives it with Start,
// Frame, Advance and Quit, Pause or Resume, and then checks the files, the log or what a second
// Game loads from the same place. GameRun supplies the options and collects the log, and
// SavedProfile decodes the written profile without going through a Game. A Frame has to come
// between Start and Quit, or Quit writes nothing. The directory and the GameRun are declared
// before the Game, so they outlive it.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp replaces the six X's in place and returns the same buffer, so the pattern must be a
    // writable string.
    std::string pattern = (fs::temp_directory_path() / "save-game-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With an error code remove_all reports a failure instead of throwing, since an exception
    // leaving a destructor ends the test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The tests loop over these five to see that a save wrote the whole set or none of it; the
// manifest that a save also writes is not listed.
const char* const kFiles[] = {"playerData.pd", "marketplaceData.pd", "pricesHistory.pd", "botsData.pd",
                              "gameState.pd"};

struct GameRun {
  std::vector<std::string> log;
  core::GameOptions Options(const fs::path& dataDir) {
    core::GameOptions o;
    o.assetsDir = fs::path(GAME_FIXTURES_DIR) / "catalog";
    o.dataDir = dataDir;
    // The clock moves only through Advance. With the fixed start and seed this makes two runs
    // comparable byte for byte; a time taken from the real clock would differ between them.
    o.manualClock = true;
    o.seeded = true;
    o.seed = 11;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
    // Copies kept aside are named by the real clock, not the game's.
    o.realNow = [] { return platform::DateTime::FromParts(2026, 12, 20, 8, 0, 0); };
    // The callback holds a pointer to this GameRun, so the object must neither move nor end while
    // a Game made from these options is alive.
    o.logLine = [this](const std::string& line) { log.push_back(line); };
    return o;
  }
  // Counts matching lines, not matches: a line that holds the text twice counts once.
  size_t Lines(const std::string& part) const {
    return static_cast<size_t>(std::count_if(
        log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }
};

// A file that cannot be opened gives an empty string, not a failure, so tests check existence
// separately where it matters.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

core::Data SavedProfile(const fs::path& dir) {
  core::Data d;
  // The message reads *error only when the expectation fails, which is just when there is an error
  // to read. EXPECT is used because ASSERT cannot return from a function that gives back a value.
  const auto error = core::DecodeData(ReadAll(dir / "playerData.pd"), d);
  EXPECT_FALSE(error) << *error;
  return d;
}

TEST(SaveGame, AFirstRunInAnEmptyDataDirectoryHasTheDefaults) {
  TempDir dir;
  GameRun run;
  Game g(run.Options(dir.path));
  ASSERT_EQ(g.Start(), std::nullopt);
  EXPECT_EQ(g.playerData.dollars, 200);
  EXPECT_EQ(g.playerData.rank, (std::array<int32_t, 2>{0, 1}));
  EXPECT_TRUE(g.playerData.items.empty());
  // Equal to the second because nothing has advanced the manual clock since the start.
  EXPECT_EQ(g.playerData.lastOnline, g.ctx.Now());
  EXPECT_EQ(g.gameState.soundVolume, 0.5f);
  EXPECT_EQ(g.gameState.casesID, (std::array<int32_t, 2>{0, 0}));
  EXPECT_TRUE(g.gameState.matchesHistory.empty());
  EXPECT_EQ(run.Lines("cannot be read"), 0u);

  g.Frame();
  g.Quit();
  for (const char* f : kFiles) EXPECT_TRUE(fs::exists(dir.path / f)) << f;
  EXPECT_EQ(SavedProfile(dir.path).dollars, 200);
}

TEST(SaveGame, ASecondRunLoadsWhatTheFirstSavedAndSavesTheSameBytes) {
  TempDir dir;
  std::string profile, state;
  {
    // The block destroys the first Game before the second one opens the same directory.
    GameRun run;
    Game g(run.Options(dir.path));
    ASSERT_EQ(g.Start(), std::nullopt);
    g.playerData.nickname = "Jun";
    g.playerData.dollars = 55.5f;
    auto item = core::MakeItem(g.ctx.database.dbItems.front().id);
    // The quotes and the three-byte UTF-8 character test that the text survives both escaping and
    // encoding.
    item->AddStat(core::StatOptions::Nametag, "\"Mine\" \xe2\x98\x86");
    g.playerData.items.push_back(item);
    g.gameState.soundVolume = 0.2f;
    g.gameState.casesID = {3, 4};
    g.Frame();
    g.Quit();
    profile = ReadAll(dir.path / "playerData.pd");
    state = ReadAll(dir.path / "gameState.pd");
  }
  GameRun run;
  Game g(run.Options(dir.path));
  ASSERT_EQ(g.Start(), std::nullopt);
  EXPECT_EQ(g.playerData.nickname, "Jun");
  EXPECT_EQ(g.playerData.dollars, 55.5f);
  ASSERT_EQ(g.playerData.items.size(), 1u);
  EXPECT_EQ(g.playerData.items[0]->StatText(core::StatOptions::Nametag), "\"Mine\" \xe2\x98\x86");
  EXPECT_EQ(g.gameState.soundVolume, 0.2f);
  g.Frame();
  g.Quit();
  // The second run changes nothing, so it must write back exactly what it loaded. A field dropped
  // on loading or formatted differently on saving shows up here even if no line above checks it.
  EXPECT_EQ(ReadAll(dir.path / "playerData.pd"), profile);
  EXPECT_EQ(ReadAll(dir.path / "gameState.pd"), state);
}

TEST(SaveGame, PauseAndResumeEachSaveEverythingAndRefundNothing) {
  TempDir dir;
  GameRun run;
  Game g(run.Options(dir.path));
  ASSERT_EQ(g.Start(), std::nullopt);
  g.Frame();
  const std::string bot = g.players.Bots().front()->botData.nickname;
  // An open stake is what Quit would settle. It must still be there after both calls, which shows
  // that neither of them settles.
  g.jackpot.jackpotPlayers.push_back({bot, {core::MakeItem(1)}, {1, 10}});
  for (const bool pause : {true, false}) {
    SCOPED_TRACE(pause ? "pause" : "resume");
    // Removed before each call, so that a file found afterwards was written by that call; the
    // different amounts, 10 and then 20, show that it holds the state of the moment.
    for (const char* f : kFiles) fs::remove(dir.path / f);
    g.playerData.dollars = pause ? 10 : 20;
    pause ? g.Pause() : g.Resume();
    for (const char* f : kFiles) EXPECT_TRUE(fs::exists(dir.path / f)) << f;
    EXPECT_EQ(SavedProfile(dir.path).dollars, pause ? 10 : 20);
    EXPECT_EQ(g.jackpot.jackpotPlayers.size(), 1u);
  }
}

TEST(SaveGame, QuitSettlesFirstThenSaves) {
  TempDir dir;
  GameRun run;
  auto options = run.Options(dir.path);
  options.newProfileNickname = "Jun";
  Game g(options);
  ASSERT_EQ(g.Start(), std::nullopt);
  g.Frame();
  const auto staked = core::MakeItem(g.ctx.database.dbItems.front().id);
  // The item is in the bet and in the bank but not in the player's inventory, so the single saved
  // item below can only come from the settlement, and it came back once, not twice.
  g.jackpot.jackpotPlayers.push_back({"Jun", {staked}, {1, 10}});
  g.jackpot.jackpotBank = {staked};
  g.Quit();
  EXPECT_TRUE(g.jackpot.jackpotPlayers.empty());
  const auto saved = SavedProfile(dir.path);
  ASSERT_EQ(saved.items.size(), 1u);
  // Compared by id, because the saved item is a new object decoded from the file.
  EXPECT_EQ(saved.items[0]->id, staked->id);
  EXPECT_TRUE(saved.items[0]->HasStat(core::StatOptions::isNew));  // given back through the registry
}

TEST(SaveGame, QuittingBeforeTheFirstFrameSavesNothing) {
  TempDir dir;
  GameRun run;
  Game g(run.Options(dir.path));
  ASSERT_EQ(g.Start(), std::nullopt);
  g.Quit();
  // This covers Start as well: neither call may have created a file.
  for (const char* f : kFiles) EXPECT_FALSE(fs::exists(dir.path / f)) << f;
}

TEST(SaveGame, ADamagedProfileIsMovedAsideAndTheGameStartsFromTheDefaults) {
  TempDir dir;
  std::ofstream(dir.path / "playerData.pd", std::ios::binary) << "\x00\x01\x00\x00\x00garbage";
  GameRun run;
  Game g(run.Options(dir.path));
  ASSERT_EQ(g.Start(), std::nullopt);
  EXPECT_EQ(g.playerData.dollars, 200);
  EXPECT_EQ(run.Lines("playerData.pd cannot be read"), 1u);
  // The suffix is realNow, 2026-12-20 08:00:00, and not the game's start time of 23 December at
  // 10:00.
  EXPECT_TRUE(fs::exists(dir.path / "playerData.pd.damaged-20261220-080000"));
  g.Frame();
  g.Quit();
  EXPECT_EQ(SavedProfile(dir.path).dollars, 200);
  EXPECT_TRUE(fs::exists(dir.path / "playerData.pd.damaged-20261220-080000"));  // never overwritten
}

TEST(SaveGame, TheFirstFrameSetsTheFrameRateAndStartsReleasingAssetsEveryMinute) {
  TempDir dir;
  GameRun run;
  Game g(run.Options(dir.path));
  int released = 0;
  g.unloadUnusedAssets = [&] { ++released; };
  ASSERT_EQ(g.Start(), std::nullopt);
  EXPECT_EQ(g.TargetFrameRate(), 0);
  g.Frame();
  EXPECT_EQ(g.TargetFrameRate(), 300);
  // 59 seconds stay just short of the minute; the one second that follows completes it.
  g.Advance(59);
  EXPECT_EQ(run.Lines("Unused Assets has been unloaded!"), 0u);
  g.Advance(1);
  EXPECT_EQ(run.Lines("Unused Assets has been unloaded!"), 1u);
  g.Frame();  // later frames start nothing more
  // A wait resumes on the first frame after it ends, so while anything waits for frames (a tween,
  // a match) each minute may end up to a frame late.
  g.Advance(120.5);
  // The clock went from 60 to 180.5 seconds and passed 120 and 180, which makes three releases in
  // all. A second timer started by the later frame would have added more.
  EXPECT_EQ(run.Lines("Unused Assets has been unloaded!"), 3u);
  EXPECT_EQ(released, 3);
}

TEST(SaveGame, TheStartUpCheckLogsAnUnusableDataDirectoryAndGoesOn) {
  TempDir dir;
  // A plain file cannot contain a directory, so creating "data" under it fails whatever the user's
  // permissions are.
  std::ofstream(dir.path / "not-a-directory") << "x";
  GameRun run;
  Game g(run.Options(dir.path / "not-a-directory" / "data"));
  int ready = 0;
  g.onAppServicesReady = [&] { ++ready; };
  ASSERT_EQ(g.Start(), std::nullopt);
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(run.Lines("Could not resolve all crash-reporting dependencies: DataDirectoryNotWritable"), 1u);

  // The second game has its own log but shares the counter, which the first left at 0, so the 1
  // below comes from this start alone.
  GameRun fine;
  Game h(fine.Options(dir.path));
  h.onAppServicesReady = [&] { ++ready; };
  ASSERT_EQ(h.Start(), std::nullopt);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(fine.Lines("Could not resolve"), 0u);
}

TEST(SaveGame, TheSavedGameStateIsHandedToItsScreensAtStartUp) {
  TempDir dir;
  {
    GameRun run;
    Game g(run.Options(dir.path));
    ASSERT_EQ(g.Start(), std::nullopt);
    g.gameState.currentMatch.teams = {core::TeamCard{"Falcons", 55, 1.4f, 0},
                                      core::TeamCard{"Ravens", 45, 1.6f, 0}};
    g.gameState.ongoingOperation.Name = "Nightglass";
    g.Frame();
    g.Quit();
  }
  GameRun run;
  Game g(run.Options(dir.path));
  std::vector<std::string> handed;
  // The load callbacks are set before Start because Start is what calls them.
  g.gameStateSystem.ongoingOperation.load = [&](const core::OperationTempData& o) {
    handed.push_back(o.Name);
  };
  g.gameStateSystem.currentMatch.load = [&](const core::Match& m) { handed.push_back(m.teams[1].teamName); };
  g.gameStateSystem.rewards.load = [&](const core::RewardInfo&) { handed.push_back("rewards"); };
  ASSERT_EQ(g.Start(), std::nullopt);
  // Comparing the whole list also fixes the order, operation then match then rewards, and that
  // each was handed over once.
  EXPECT_EQ(handed, (std::vector<std::string>{"Nightglass", "Ravens", "rewards"}));
}

}  // namespace
}  // namespace game
