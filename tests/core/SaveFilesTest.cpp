#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/DataSystem.h"
#include "core/GameStateSystem.h"
#include "core/SaveFiles.h"
#include "core/SaveRecords.h"
#include "platform/AtomicFile.h"
#include "platform/Random.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a directory of its own, so listings can be compared as a whole. Removal ignores
// errors because a destructor must not throw.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "save-test-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A context whose clock stands at 2026-12-23 09:15:00 and whose log lines are kept.
struct SaveDir {
  // The order of the members matters: ctx is built from Options(), which reads dir.path and hands
  // out a callback into log, so both must exist before it.
  TempDir dir;
  std::vector<std::string> log;
  core::GameContext ctx{Options()};

  core::GameOptions Options() {
    core::GameOptions o;
    o.dataDir = dir.path;
    o.manualClock = true;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 9, 15, 0);
    // Copies kept aside are named by the real clock, not the game's.
    o.realNow = [] { return platform::DateTime::FromParts(2026, 12, 20, 8, 0, 0); };
    o.seeded = true;
    o.logLine = [this](const std::string& line) { log.push_back(line); };
    return o;
  }
  fs::path File(std::string_view name) const { return core::SaveFilePath(dir.path, name); }
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The stream closes at the end of the statement, so the content is on disk before the next call
// reads it. The parent directory must exist already.
void WriteAll(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Directory iteration has no fixed order; sorting lets tests compare against a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SaveFiles, TheFiveFilesSitInTheDataDirectory) {
  EXPECT_EQ(core::SaveFilePath("/home/p/.local/share/caseworks", core::kPlayerDataFile),
            fs::path("/home/p/.local/share/caseworks/playerData.pd"));
  EXPECT_EQ(core::SaveFilePath("/d", core::kGameStateFile), fs::path("/d/gameState.pd"));
  EXPECT_EQ(core::SaveFilePath("/d", core::kMarketplaceFile), fs::path("/d/marketplaceData.pd"));
  EXPECT_EQ(core::SaveFilePath("/d", core::kPricesHistoryFile), fs::path("/d/pricesHistory.pd"));
  EXPECT_EQ(core::SaveFilePath("/d", core::kBotsDataFile), fs::path("/d/botsData.pd"));
}

// The data directory is a setting: the user's data directory unless --data-dir chose another.
TEST(SaveFiles, TheDataDirectoryIsTheUsersUnlessOneIsChosen) {
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  // The values are copied because setenv may invalidate what getenv returned. Afterwards the two
  // pointers serve only to tell whether the variable was set at all.
  const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
  ::setenv("XDG_DATA_HOME", "/srv/xdg", 1);
  EXPECT_EQ(core::DefaultDataDir(), fs::path("/srv/xdg/caseworks"));
  ::setenv("XDG_DATA_HOME", "", 1);
  ::setenv("HOME", "/home/jun", 1);
  // An empty XDG_DATA_HOME counts as unset, so the path falls back to the one under HOME.
  EXPECT_EQ(core::DefaultDataDir(), fs::path("/home/jun/.local/share/caseworks"));
  {
    core::GameOptions o;
    o.manualClock = true;
    EXPECT_EQ(core::GameContext(o).dataDir, fs::path("/home/jun/.local/share/caseworks"));
    o.dataDir = "/elsewhere";
    EXPECT_EQ(core::GameContext(o).dataDir, fs::path("/elsewhere"));
  }
  // A variable that was not set before is removed again and not left empty, so later tests in this
  // process see the environment they started with.
  savedXdg ? ::setenv("XDG_DATA_HOME", xdg.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
  savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

TEST(SaveFiles, ReadingAFileChecksWhatIsThere) {
  TempDir dir;
  WriteAll(dir.path / "small", "12345");
  fs::create_directory(dir.path / "folder");
  ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0644), 0);  // no writer: a blocking open waits for ever
  struct Case {
    const char* name;
    size_t limit;
    platform::ReadStatus status;
    const char* error;
  };
  // The limit is inclusive: five bytes pass at 5 and are too large at 4. A missing file has a
  // status of its own, apart from Failed, because a first start without a save is no error.
  const Case cases[] = {
      {"small", 5, platform::ReadStatus::Ok, ""},
      {"small", 4, platform::ReadStatus::TooLarge, "more than a save file can be"},
      {"missing", 100, platform::ReadStatus::Missing, ""},
      {"folder", 100, platform::ReadStatus::Failed, "is not a regular file"},
      {"fifo", 100, platform::ReadStatus::Failed, "is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
    // A read that does not succeed must leave the caller's string alone, so it starts with a known
    // value.
    std::string out = "untouched";
    std::string error;
    EXPECT_EQ(platform::ReadWholeFile(dir.path / c.name, out, error, c.limit), c.status);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(out, c.status == platform::ReadStatus::Ok ? "12345" : "untouched");
  }
}

// Having no file is the normal first start: the values from Data::Create stay, nothing is logged,
// and loading creates no file.
TEST(SaveFiles, AMissingProfileKeepsTheDefaultsQuietly) {
  SaveDir s;
  core::Data profile = core::Data::Create(s.ctx.Now());
  core::DataSystem(s.ctx, profile).LoadProfile();
  EXPECT_EQ(profile.dollars, 200);
  EXPECT_TRUE(s.log.empty());
  EXPECT_TRUE(Listing(s.dir.path).empty());
}

TEST(SaveFiles, SavingWritesTheWholeFileAndLeavesNoTemporary) {
  SaveDir s;
  core::Data profile = core::Data::Create(s.ctx.Now());
  profile.nickname = "first";
  // The system refers to the test's profile, so a change to the nickname is what the next Save
  // writes.
  core::DataSystem data(s.ctx, profile);
  ASSERT_FALSE(data.Save());
  profile.nickname = "second";
  ASSERT_FALSE(data.Save());
  // The exact listing shows that both saves cleaned up their temporary file; the manifest is
  // written beside the profile.
  EXPECT_EQ(Listing(s.dir.path), (std::vector<std::string>{"playerData.pd", "saveSet.manifest"}));
  core::Data back;
  ASSERT_FALSE(core::DecodeData(ReadAll(s.File(core::kPlayerDataFile)), back));
  EXPECT_EQ(back.nickname, "second");
  EXPECT_TRUE(s.log.empty());
}

TEST(SaveFiles, ADataDirectoryThatDoesNotExistYetIsCreated) {
  SaveDir s;
  core::GameOptions o = s.Options();
  // Two levels are missing, so creating just the last folder would not be enough.
  o.dataDir = s.dir.path / "new" / "place";
  core::GameContext ctx(o);
  core::Data profile;
  EXPECT_FALSE(core::DataSystem(ctx, profile).Save());
  EXPECT_TRUE(fs::exists(o.dataDir / "playerData.pd"));
}

TEST(SaveFiles, AFailedSaveKeepsThePreviousFileAndSaysWhy) {
  SaveDir s;
  core::Data profile;
  profile.nickname = "kept";
  core::DataSystem data(s.ctx, profile);
  ASSERT_FALSE(data.Save());
  const std::string before = ReadAll(s.File(core::kPlayerDataFile));
  // A directory in the temporary's place makes the write fail even for root, which a permission
  // change would not do.
  fs::create_directory(
      platform::TemporaryPathFor(s.File(core::kPlayerDataFile)));  // the write has nowhere to go
  profile.nickname = "lost";
  const auto error = data.Save();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(ReadAll(s.File(core::kPlayerDataFile)), before);
  // One failure gives one log line, besides the error returned to the caller.
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_NE(s.log[0].find("playerData.pd could not be written"), std::string::npos) << s.log[0];
}

TEST(SaveFiles, AnUnreadableFileIsMovedAsideAndTheGameGoesOnFromTheDefaults) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const std::string valid = core::EncodeData(core::Data{});
  const Case cases[] = {
      {"garbage", "not a save file", "not a binary object stream"},
      {"cut short", valid.substr(0, valid.size() / 2), "is longer than the stream"},
      {"the wrong record", core::EncodeGameState({}), "expected Data, found GameStateData"},
      {"empty", "", "the file is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SaveDir s;
    WriteAll(s.File(core::kPlayerDataFile), c.bytes);
    core::Data profile = core::Data::Create(s.ctx.Now());
    profile.nickname = "default";
    core::DataSystem(s.ctx, profile).LoadProfile();
    EXPECT_EQ(profile.nickname, "default");
    EXPECT_EQ(Listing(s.dir.path), std::vector<std::string>{"playerData.pd.damaged-20261220-080000"});
    EXPECT_EQ(ReadAll(s.dir.path / "playerData.pd.damaged-20261220-080000"), c.bytes);
    ASSERT_EQ(s.log.size(), 1u);
    EXPECT_NE(s.log[0].find(s.File(core::kPlayerDataFile).string()), std::string::npos) << s.log[0];
    EXPECT_NE(s.log[0].find(c.reason), std::string::npos) << s.log[0];
  }
}

TEST(SaveFiles, ASecondDamagedFileInTheSameSecondGetsItsOwnName) {
  SaveDir s;
  core::GameStateData state;
  core::GameStateSystem system(s.ctx, state);
  for (const char* bytes : {"first", "second"}) {
    WriteAll(s.File(core::kGameStateFile), bytes);
    system.LoadSecondaryData();
  }
  EXPECT_EQ(Listing(s.dir.path), (std::vector<std::string>{"gameState.pd.damaged-20261220-080000",
                                                           "gameState.pd.damaged-20261220-080000-2"}));
  EXPECT_EQ(ReadAll(s.dir.path / "gameState.pd.damaged-20261220-080000-2"), "second");
  EXPECT_EQ(s.log.size(), 2u);
}

// The screens that run parts of the game state get them after a load and give them back before
// a save, in the order operations, match betting, daily reward.
TEST(SaveFiles, GameStateIsHandedToTheScreensAndTakenBack) {
  SaveDir s;
  // Without this entry the reward would be dropped on load and the last check would find a null
  // pointer.
  s.ctx.database.dbItems.push_back(core::DBItem{.id = 9});  // the reward's entry: unknown ids are left out
  s.ctx.database.RebuildIndex();
  core::GameStateData state;
  core::GameStateSystem system(s.ctx, state);
  std::vector<std::string> calls;
  // Each screen gives a pair of callbacks: the first receives the loaded part, the second fills in
  // the part about to be saved. Both add to calls, which records the order.
  system.ongoingOperation = {
      [&](const core::OperationTempData& o) { calls.push_back("load operation " + o.Name); },
      [&](core::OperationTempData& o) {
        calls.push_back("save operation");
        o.Name = "Ironvale";
      }};
  system.currentMatch = {[&](const core::Match& m) { calls.push_back("load match " + m.teams[0].teamName); },
                         [&](core::Match& m) {
                           calls.push_back("save match");
                           m.teams[0].teamName = "Falcons";
                         }};
  system.rewards = {
      [&](const core::RewardInfo& r) { calls.push_back(r.reward[1] ? "load rewards" : "load empty"); },
      [&](core::RewardInfo& r) {
        calls.push_back("save rewards");
        r.reward[1] = core::MakeItem(9);
      }};

  system.LoadSecondaryData();  // no file: the screens keep their own state
  EXPECT_TRUE(calls.empty());

  // Saving asks the screens first and writes afterwards, so the file holds Ironvale, Falcons and
  // item 9 although the test never put them into state itself.
  ASSERT_FALSE(system.SaveSecondaryData());
  EXPECT_EQ(calls, (std::vector<std::string>{"save operation", "save match", "save rewards"}));

  calls.clear();
  // A fresh record and a second system make sure the values come from the file and not from
  // memory. Only the load callbacks are copied, since nothing is saved from here on.
  core::GameStateData loaded;
  core::GameStateSystem again(s.ctx, loaded);
  again.ongoingOperation.load = system.ongoingOperation.load;
  again.currentMatch.load = system.currentMatch.load;
  again.rewards.load = system.rewards.load;
  again.LoadSecondaryData();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"load operation Ironvale", "load match Falcons", "load rewards"}));
  EXPECT_EQ(loaded.rewards.reward[1]->id, 9);
}

// The callbacks must not run after a failed decode, or a screen would replace its own state with
// half-read or default data.
TEST(SaveFiles, ADamagedGameStateHandsNothingToTheScreens) {
  SaveDir s;
  WriteAll(s.File(core::kGameStateFile), "damaged");
  core::GameStateData state;
  state.soundVolume = 0.25f;
  core::GameStateSystem system(s.ctx, state);
  int handed = 0;
  system.rewards.load = [&](const core::RewardInfo&) { ++handed; };
  system.LoadSecondaryData();
  EXPECT_EQ(handed, 0);
  // 0.25 is exact in binary, so a plain comparison is enough to show the record was not touched.
  EXPECT_EQ(state.soundVolume, 0.25f);
}

// A save killed at any moment leaves the previous file readable. The child saves a large
// profile and the game state in a loop; it is killed at random moments and both files are read
// after every kill.
TEST(SaveFiles, KillingTheGameWhileItSavesNeverLosesTheSave) {
  SaveDir s;
  core::Data profile;
  for (int i = 0; i < 1000; ++i) {
    auto item = core::MakeItem(i);
    item->AddStat(core::StatOptions::Condition, "Field Tested");
    item->AddStat(core::StatOptions::Wear, "0.12345678901234:42");
    profile.items.push_back(item);
  }
  core::GameStateData state;
  core::DataSystem data(s.ctx, profile);
  core::GameStateSystem gameState(s.ctx, state);
  ASSERT_FALSE(data.Save());
  ASSERT_FALSE(gameState.SaveSecondaryData());

  platform::Random random(20261223);
  int saved = 0;  // kills that came after at least one completed save in that child
  for (int round = 0; round < 100; ++round) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      // Each child is a new start: it first finishes or clears what the last kill left, as the
      // game does, instead of saving on from what the parent knew of the files.
      s.ctx.saveFiles = core::SaveFilesState{};
      core::RecoverSaves(s.ctx);
      for (int32_t n = 0;; ++n) {
        profile.nickname = "round " + std::to_string(round) + " save " + std::to_string(n);
        profile.skillXP = n;
        state.lotteryTime.ticks = n;
        data.Save();
        gameState.SaveSecondaryData();
        if (n == 0) (void)!::write(pipeFds[1], "s", 1);
      }
    }
    ::close(pipeFds[1]);
    if (random.Int(0, 1) == 1) {  // half the kills wait for a first save, half strike at once
      char c;
      if (::read(pipeFds[0], &c, 1) == 1) ++saved;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random.Int(0, 15000)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    core::Data back;
    const auto profileError = core::DecodeData(ReadAll(s.File(core::kPlayerDataFile)), back);
    ASSERT_FALSE(profileError) << "round " << round << ": " << *profileError;
    ASSERT_EQ(back.items.size(), 1000u);
    core::GameStateData stateBack;
    const auto stateError = core::DecodeGameState(ReadAll(s.File(core::kGameStateFile)), stateBack);
    ASSERT_FALSE(stateError) << "round " << round << ": " << *stateError;
  }
  EXPECT_GT(saved, 20);
  // A fresh start, as after the last kill.
  core::GameContext fresh(s.Options());
  core::Data last;
  core::DataSystem(fresh, last).LoadProfile();
  // This context has no catalog, so the items themselves are left out; the file must still read.
  for (const auto& line : s.log) EXPECT_EQ(line.find("cannot be read"), std::string::npos) << line;
  EXPECT_EQ(last.nickname.rfind("round ", 0), 0u) << last.nickname;
}

// A snapshot's copies: the running game may change or drop its items at once without the copy
// seeing it; an item held in two slots is one copy (the files keep identity), whether the copy
// lives in the shared block or, past what was reserved, on its own.
TEST(SnapshotCopier, CopiesEveryItemOnceAndKeepsWhichSlotsShareOne) {
  for (const size_t reserved : {size_t{0}, size_t{2}, size_t{500}}) {
    SCOPED_TRACE("reserved " + std::to_string(reserved));
    core::Data live;
    for (int i = 0; i < 300; ++i) {  // more than the copier's first table holds
      auto item = core::MakeItem(1000 + i);
      item->AddStat(core::StatOptions::Wear, "0.2500000000" + std::to_string(i));
      live.items.push_back(item);
    }
    live.items.push_back(live.items[7]);  // one item in two slots
    live.operation.missionsList.push_back({});
    live.operation.missionsList[0].reward = live.items[3];
    core::GameStateData state;
    state.rewards.reward[1] = live.items[5];

    core::SnapshotCopier copier(reserved);
    core::Data copy = live;
    copier.Detach(copy);
    copier.Detach(state);
    ASSERT_EQ(copy.items.size(), live.items.size());
    for (size_t i = 0; i < live.items.size(); ++i) {
      EXPECT_NE(copy.items[i].get(), live.items[i].get()) << i;
      EXPECT_EQ(*copy.items[i], *live.items[i]) << i;
    }
    EXPECT_EQ(copy.items.back().get(), copy.items[7].get());
    EXPECT_EQ(copy.operation.missionsList[0].reward.get(), copy.items[3].get());
    EXPECT_EQ(state.rewards.reward[1].get(), copy.items[5].get());
    EXPECT_EQ(state.rewards.reward[0], nullptr);

    // The game goes on: its items change and go; the copies stay as they were taken.
    live.items[0]->AddStat(core::StatOptions::Equipped);
    live.items[1]->itemStats[0].statCapacity = "0.9";
    live.items.clear();
    live.operation.missionsList.clear();
    EXPECT_FALSE(copy.items[0]->HasStat(core::StatOptions::Equipped));
    EXPECT_EQ(copy.items[1]->StatText(core::StatOptions::Wear), "0.25000000001");
    EXPECT_EQ(copy.items[299]->id, 1299);
  }
}

}  // namespace
