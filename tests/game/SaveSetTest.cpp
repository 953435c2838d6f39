// The five save files as one: a save killed at any step, a full disk, a changed byte, a file that
// cannot be read, and the saves made while playing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <semaphore>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "core/SaveFiles.h"
#include "core/SaveRecords.h"
#include "game/Game.h"
#include "market/BotsBehaviour.h"
#include "platform/Random.h"

namespace game {
namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {"playerData.pd", "marketplaceData.pd", "pricesHistory.pd", "botsData.pd",
                              "gameState.pd"};

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "save-set-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path / "playerData.pd", fs::perms::owner_all, ec);
    fs::remove_all(path, ec);
  }
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One game on the items fixture, with its log lines and notifications kept.
struct Session {
  std::vector<std::string> log;
  std::vector<std::string> notices;
  std::unique_ptr<Game> game;

  explicit Session(const fs::path& dir, int bots = 200) {
    core::GameOptions o;
    o.assetsDir = fs::path(GAME_FIXTURES_DIR) / "items";
    o.dataDir = dir;
    o.manualClock = true;
    o.seeded = true;
    o.seed = 31;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
    // Copies kept aside are named by the real clock, not the game's.
    o.realNow = [] { return platform::DateTime::FromParts(2026, 12, 20, 8, 0, 0); };
    o.newProfileNickname = "Jun";
    o.logLine = [this](const std::string& line) { log.push_back(line); };
    game = std::make_unique<Game>(o);
    game->players.botsCount = bots;
    game->ctx.events.onNotificationCall.Subscribe(
        [this](core::IconType, const std::string& text) { notices.push_back(text); });
  }
  Game& g() { return *game; }
  // Everything a start reads: profile, market, game state and the bots, without their routines.
  void Load() {
    auto steps = game->StartupSteps();
    for (size_t i = 0; i < 3; ++i) ASSERT_EQ(steps[i].run(), std::nullopt) << steps[i].label;
  }
  size_t Lines(const std::string& part) const {
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }
  size_t Notices(const std::string& part) const {
    return static_cast<size_t>(std::count_if(notices.begin(), notices.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }
};

int32_t SellableWeapon(const Game& g) {
  for (const auto& e : g.ctx.database.dbItems)
    if (e.isSellable && e.itemType == core::ItemType::Weapon) return e.id;
  return 0;
}

// An item told apart from every other by its wear.
core::ItemPtr Marked(const Game& g, int n) {
  auto item = core::MakeItem(SellableWeapon(g));
  char wear[32];
  std::snprintf(wear, sizeof wear, "0.%014d", 10000000 + n);
  item->AddStat(core::StatOptions::Wear, wear);
  return item;
}

std::string Signature(const core::Item& item) {
  std::string s = std::to_string(item.id);
  for (const auto& st : item.itemStats) s += "|" + std::to_string(static_cast<int>(st.statOption)) + "=" + st.statCapacity.value_or("null");
  return s;
}

// Who holds what, and how much money, as one comparable text; also counts items held + lots.
struct Holdings {
  std::string text;
  size_t itemsAndLots = 0;
  std::multiset<std::string> items;  // the wear of every item that has one, wherever it is
};

Holdings HoldingsOf(Game& g) {
  std::vector<std::string> lines;
  Holdings h;
  auto holder = [&](const std::string& who, const core::Data& d) {
    lines.push_back("money " + who + " " + std::to_string(d.dollars));
    for (const auto& item : d.items) {
      lines.push_back(who + " " + Signature(*item));
      if (item->HasStat(core::StatOptions::Wear)) h.items.insert(item->StatText(core::StatOptions::Wear));
      ++h.itemsAndLots;
    }
  };
  holder("player " + g.playerData.nickname, g.playerData);
  for (const auto& bot : g.players.Bots()) holder("bot " + bot->botData.nickname, bot->botData);
  for (const auto& lot : g.marketplace.MarketItems.Snapshot()) {
    lines.push_back("lot " + lot.Seller + " " + std::to_string(lot.Price) + " " + Signature(*lot.sellingItem));
    if (lot.sellingItem->HasStat(core::StatOptions::Wear))
      h.items.insert(lot.sellingItem->StatText(core::StatOptions::Wear));
    ++h.itemsAndLots;
  }
  lines.push_back("histories " + std::to_string(g.marketplace.priceHistoryList.List().size()));
  lines.push_back("volume " + std::to_string(g.gameState.soundVolume));
  std::sort(lines.begin(), lines.end());
  for (const auto& l : lines) h.text += l + "\n";
  return h;
}

Holdings LoadHoldings(const fs::path& dir, Session* keep = nullptr) {
  Session run(dir);
  run.Load();
  if (keep) keep->log = run.log;
  return HoldingsOf(run.g());
}

// How many items (told apart by their wear) of `a` are missing from `b`, and how many of `b` are
// not in `a`.
std::pair<size_t, size_t> LostAndDoubled(const std::multiset<std::string>& a, const std::multiset<std::string>& b) {
  std::vector<std::string> lost, doubled;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(lost));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(doubled));
  return {lost.size(), doubled.size()};
}

// A started game whose saved set holds marked items with the player, a bot and on the market.
void MakeOldSet(Session& run) {
  Game& g = run.g();
  ASSERT_EQ(g.Start(), std::nullopt);
  g.Frame();
  const std::string bot = g.players.Bots().front()->botData.nickname;
  for (int i = 0; i < 6; ++i) g.players.AddItem(Marked(g, i), "Jun");
  for (int i = 0; i < 4; ++i) {
    auto item = Marked(g, 100 + i);
    g.players.AddItem(item, bot);
    ASSERT_TRUE(g.marketplace.SellItem(item, 2.0f + static_cast<float>(i), bot));
    g.players.RemoveItem(item, bot);
  }
  g.players.AddItem(Marked(g, 800), bot);
  ASSERT_EQ(g.SaveAll(), std::nullopt);
}

// Moves items and money in every file: the player buys a lot and lists an item, a bot gets an
// item, the sound volume changes.
void MoveThings(Game& g) {
  const auto lot = g.marketplace.MarketItems.At(0);
  ASSERT_TRUE(g.marketplace.BuyItem(lot, "Jun"));
  const auto item = g.playerData.items.front();
  ASSERT_TRUE(g.marketplace.SellItem(item, 9.0f, "Jun"));
  g.players.RemoveItem(item, "Jun");
  g.players.AddItem(Marked(g, 900), g.players.Bots()[1]->botData.nickname);
  g.gameState.soundVolume = 0.3f;
}

// Runs `body` in a child process; returns its exit code (137 when a fault hook ended it).
template <typename F>
int InChild(F body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A save killed at each of its writes, syncs and renames in turn: every start after it finds the
// old set or the new one, whole.
TEST(SaveSet, AKillAtAnyStepOfASaveLeavesTheOldSetOrTheNewOneWhole) {
  TempDir dir;
  Session run(dir.path);
  MakeOldSet(run);
  const Holdings old = LoadHoldings(dir.path);
  ASSERT_EQ(old.itemsAndLots, HoldingsOf(run.g()).itemsAndLots);

  std::vector<int> sawOld, sawNew;
  std::string newText;
  size_t interruptedRecoveries = 0;
  size_t worstLost = 0, worstDoubled = 0;
  for (int step = 1; step < 100; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    // Each try starts from the old set: the kill of the try before may have left either.
    TempDir tryDir;
    for (const auto& e : fs::directory_iterator(dir.path)) fs::copy_file(e.path(), tryDir.path / e.path().filename());
    const int code = InChild([&] {
      Session child(tryDir.path);
      child.Load();
      // The registry of a loaded game is whole; only the bots' routines are not running.
      MoveThings(child.g());
      child.g().ctx.saveFiles.faults.killAtStep = step;
      if (child.g().SaveAll()) ::_exit(3);
    });
    ASSERT_TRUE(code == 0 || code == 137) << "exit " << code;
    // A start that finishes a cut-short save may itself be killed at its first rename.
    const int recovery = InChild([&] {
      core::GameOptions o;
      o.dataDir = tryDir.path;
      o.manualClock = true;
      o.logLine = [](const std::string&) {};
      core::GameContext ctx(o);
      ctx.saveFiles.faults.killAtStep = 1;
      core::RecoverSaves(ctx);
    });
    ASSERT_TRUE(recovery == 0 || recovery == 137) << "exit " << recovery;
    Session after(tryDir.path);
    after.Load();
    const Holdings h = HoldingsOf(after.g());
    EXPECT_EQ(after.Lines("cannot be read"), 0u);
    EXPECT_EQ(after.Lines("missing"), 0u);
    interruptedRecoveries += recovery == 137;
    for (const auto& name : Listing(tryDir.path)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    const auto [lost, extra] = LostAndDoubled(old.items, h.items);
    const bool isNew = h.text != old.text;
    if (!isNew) {
      sawOld.push_back(step);
    } else {
      // Not the old set: it must be the new one, the same at every step.
      if (newText.empty()) newText = h.text;
      EXPECT_EQ(h.text, newText);
      sawNew.push_back(step);
      // One lot bought, one item listed, one new item with a bot.
      EXPECT_EQ(h.itemsAndLots, old.itemsAndLots + 1);
      EXPECT_EQ(lost, 0u);
      EXPECT_EQ(extra, 1u);
    }
    worstLost = std::max(worstLost, lost);
    worstDoubled = std::max(worstDoubled, extra - (isNew && extra > 0 ? 1 : 0));
    if (code == 0) break;
  }
  // The kills before the commit keep the old set, those after it finish the new one.
  ASSERT_FALSE(sawOld.empty());
  ASSERT_FALSE(sawNew.empty());
  EXPECT_LT(sawOld.back(), sawNew.front());
  EXPECT_GE(sawOld.size() + sawNew.size(), 15u) << "every write, sync and rename of five files and a manifest";
  EXPECT_GT(interruptedRecoveries, 0u) << "some kills came after the commit, before every file was in place";
  std::cout << "[ kill at every step ] " << sawOld.size() + sawNew.size() << " steps; worst: " << worstLost
            << " items lost, " << worstDoubled << " doubled\n";
}

// A disk that fills up at any point of a save: the save fails, says which file and why, leaves no
// temporary behind, and the next start finds the old set whole.
TEST(SaveSet, AFullDiskAtAnySizeKeepsTheOldSetWhole) {
  TempDir dir;
  Session run(dir.path);
  MakeOldSet(run);
  const Holdings old = LoadHoldings(dir.path);
  Game& g = run.g();
  MoveThings(g);

  // How many bytes the same save takes, measured on a game made the same way.
  long long used = 0;
  {
    TempDir probeDir;
    Session probe(probeDir.path);
    MakeOldSet(probe);
    MoveThings(probe.g());
    probe.g().ctx.saveFiles.faults.spaceLeft = 1ll << 40;
    ASSERT_EQ(probe.g().SaveAll(), std::nullopt);
    used = (1ll << 40) - probe.g().ctx.saveFiles.faults.spaceLeft;
  }
  ASSERT_GT(used, 1000);
  auto& faults = g.ctx.saveFiles.faults;
  const auto before = ReadAll(dir.path / "saveSet.manifest");

  const long long sizes[] = {0, 1, 100, used / 5, used / 2, used * 4 / 5, used - 200, used - 1};
  size_t worstLost = 0, worstDoubled = 0;
  for (const long long space : sizes) {
    SCOPED_TRACE("space for " + std::to_string(space) + " of " + std::to_string(used) + " bytes");
    faults.spaceLeft = space;
    const auto error = g.SaveAll();
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("No space left on device"), std::string::npos) << *error;
    EXPECT_TRUE(error->find(".pd could not be written") != std::string::npos ||
                error->find("manifest could not be written") != std::string::npos)
        << *error;
    for (const auto& name : Listing(dir.path)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    EXPECT_EQ(ReadAll(dir.path / "saveSet.manifest"), before);
    Session after(dir.path);
    after.Load();
    const Holdings h = HoldingsOf(after.g());
    EXPECT_EQ(h.text, old.text);
    EXPECT_EQ(after.Lines("cannot be read"), 0u);
    const auto [lost, doubled] = LostAndDoubled(old.items, h.items);
    worstLost = std::max(worstLost, lost);
    worstDoubled = std::max(worstDoubled, doubled);
  }
  // The player is told on screen, once for the same failure however often it is retried.
  faults.spaceLeft = 0;
  ASSERT_TRUE(g.SaveAll().has_value());
  const size_t told = run.Notices("The game was not saved:Nothing was saved - playerData.pd could not be written");
  EXPECT_GE(told, 1u);
  for (int retry = 0; retry < 3; ++retry) ASSERT_TRUE(g.SaveAll().has_value());
  EXPECT_EQ(run.Notices("The game was not saved:Nothing was saved - playerData.pd could not be written"), told);
  // With room again the same save goes through whole.
  faults.spaceLeft = -1;
  ASSERT_EQ(g.SaveAll(), std::nullopt);
  const Holdings now = LoadHoldings(dir.path);
  EXPECT_EQ(now.text, HoldingsOf(g).text);
  EXPECT_EQ(now.itemsAndLots, old.itemsAndLots + 1);
  std::cout << "[ disk full ] " << std::size(sizes) << " sizes; worst: " << worstLost << " items lost, "
            << worstDoubled << " doubled\n";
}

// A changed byte that still parses (a digit of a wear or a price) is caught by the manifest's
// checksum; without a manifest the same file is read as it is.
TEST(SaveSet, AChangedByteInAFileOfTheSetIsFoundDamaged) {
  TempDir base;
  {
    Session run(base.path);
    MakeOldSet(run);
  }
  struct Case {
    const char* file;
    std::string from, to;  // the same length: the file still parses
  };
  const Case cases[] = {
      {"playerData.pd", "0.00000010000003", "0.00000010000004"},
      {"marketplaceData.pd", "0.00000010000101", "0.00000010000109"},
      {"botsData.pd", "0.00000010000800", "0.00000010000801"},
  };
  for (const auto& c : cases) {
    for (const bool withManifest : {true, false}) {
      SCOPED_TRACE(std::string(c.file) + (withManifest ? " with" : " without") + " a manifest");
      TempDir dir;
      for (const auto& e : fs::directory_iterator(base.path)) fs::copy_file(e.path(), dir.path / e.path().filename());
      if (!withManifest) fs::remove(dir.path / "saveSet.manifest");
      std::string bytes = ReadAll(dir.path / c.file);
      const auto at = bytes.find(c.from);
      ASSERT_NE(at, std::string::npos);
      bytes.replace(at, c.from.size(), c.to);
      WriteAll(dir.path / c.file, bytes);

      Session run(dir.path);
      ASSERT_EQ(run.g().Start(), std::nullopt);
      run.g().Frame();
      const std::string loaded = HoldingsOf(run.g()).text;
      const std::string aside = std::string(c.file) + ".damaged-20261220-080000";
      if (withManifest) {
        EXPECT_EQ(run.Lines(std::string(c.file) + " cannot be read (its size or checksum differs"), 1u);
        EXPECT_TRUE(fs::exists(dir.path / aside));
        EXPECT_EQ(ReadAll(dir.path / aside), bytes);
        EXPECT_EQ(loaded.find(c.to), std::string::npos);
        EXPECT_EQ(run.Notices("Save file damaged:" + std::string(c.file)), 1u);
      } else {
        EXPECT_EQ(run.Lines("cannot be read"), 0u);
        EXPECT_FALSE(fs::exists(dir.path / aside));
        EXPECT_NE(loaded.find(c.to), std::string::npos);  // read as it is
      }
    }
  }
}

// A manifest that is itself damaged is not taken for a commit: the files are read as they are.
TEST(SaveSet, ADamagedManifestLeavesTheFilesReadAsTheyAre) {
  TempDir dir;
  {
    Session run(dir.path);
    MakeOldSet(run);
  }
  const Holdings old = LoadHoldings(dir.path);
  std::string manifest = ReadAll(dir.path / "saveSet.manifest");
  const auto at = manifest.find("/playerData.pd ");
  ASSERT_NE(at, std::string::npos);
  manifest[at + 15] = manifest[at + 15] == '9' ? '8' : '9';  // the profile's size
  WriteAll(dir.path / "saveSet.manifest", manifest);

  Session run(dir.path);
  run.Load();
  EXPECT_EQ(run.Lines("saveSet.manifest is damaged (its checksum does not match)"), 1u);
  EXPECT_EQ(run.Lines("cannot be read"), 0u);
  EXPECT_EQ(HoldingsOf(run.g()).text, old.text);
}

// A save file that exists but cannot be read stays where it is, and nothing is saved over it (or
// over any other file) in this run; a FIFO in its place does not stop the start.
TEST(SaveSet, AnUnreadableFileStaysAndBlocksSavingForTheRun) {
  TempDir base;
  {
    Session run(base.path);
    MakeOldSet(run);
  }
  struct Case {
    const char* what;
    const char* file;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a directory", "playerData.pd", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
      {"a FIFO", "botsData.pd", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "not a regular file"},
      {"no permission", "playerData.pd",
       [](const fs::path& p) {
         WriteAll(p, "x");
         fs::permissions(p, fs::perms::none);
       },
       "Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "no permission" && ::geteuid() == 0) continue;  // root reads it anyway
    TempDir dir;
    for (const auto& e : fs::directory_iterator(base.path))
      if (e.path().filename() != c.file) fs::copy_file(e.path(), dir.path / e.path().filename());
    c.make(dir.path / c.file);
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(dir.path))
      if (fs::is_regular_file(fs::symlink_status(e.path())) && e.path().filename() != c.file)
        before[e.path().filename().string()] = ReadAll(e.path());

    Session run(dir.path);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(run.g().Start(), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    run.g().Frame();
    EXPECT_EQ(run.Lines(std::string(c.file) + " cannot be read"), 1u);
    EXPECT_EQ(run.Lines("saving is off for this run"), 1u);
    EXPECT_EQ(run.Lines(c.reason), 1u);
    EXPECT_EQ(run.Notices("Saving is off:" + std::string(c.file)), 1u);

    run.g().playerData.dollars = 1;
    const auto pause = run.g().SaveAll();
    ASSERT_TRUE(pause.has_value());
    EXPECT_NE(pause->find(c.file), std::string::npos) << *pause;
    run.g().Advance(120);
    run.g().Frame();
    EXPECT_TRUE(run.g().QuitSave().has_value());
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir.path / c.file)));
    EXPECT_FALSE(fs::is_regular_file(dir.path / c.file) && std::string(c.what) != "no permission");
    for (const auto& [name, bytes] : before) EXPECT_EQ(ReadAll(dir.path / name), bytes) << name;
    for (const auto& name : Listing(dir.path)) EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
  }
}

// Saving while playing: shortly after items or money move, at most once a second, and once a
// minute however quiet the game is.
TEST(SaveSet, TheGameSavesSoonAfterItemsMoveAndOnceAMinute) {
  TempDir dir;
  Session run(dir.path, 0);  // no bots: nothing moves but what the test moves
  Game& g = run.g();
  ASSERT_EQ(g.Start(), std::nullopt);
  g.Frame();
  auto savedItems = [&] {
    g.WaitForSaves();  // the frame hands its save to the writer
    core::Data d;
    if (core::DecodeData(ReadAll(dir.path / "playerData.pd"), d)) return size_t{999};
    return d.items.size();
  };
  EXPECT_FALSE(fs::exists(dir.path / "playerData.pd"));

  g.Advance(59.5);
  g.Frame();
  EXPECT_EQ(g.savesWhilePlaying, 0u);
  g.Advance(0.5);
  g.Frame();
  EXPECT_EQ(g.savesWhilePlaying, 1u) << "a minute without a save";
  EXPECT_EQ(savedItems(), 0u);

  struct Step {
    double advance;
    std::function<void()> play;
    size_t saves, items;
  };
  const std::vector<Step> steps{
      {0.2, [&] { g.players.AddItem(Marked(g, 1), "Jun"); }, 1, 0},   // 0.2 s after a save: wait
      {0.5, [] {}, 1, 0},
      {0.3, [] {}, 2, 1},                                               // a second after the save
      {0.1, [&] { g.players.AddItem(Marked(g, 2), "Jun"); }, 2, 1},
      {0.9, [&] { g.playerData.dollars -= 5; }, 3, 2},                  // money moves too
      {3.0, [] {}, 3, 2},                                               // nothing moved: no save
      {0.0, [&] { g.playerData.dollars += 5; }, 4, 2},                  // long after the last save: at once
      {30.0, [] {}, 4, 2},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    g.Advance(steps[i].advance);
    steps[i].play();
    g.Frame();
    EXPECT_EQ(g.savesWhilePlaying, steps[i].saves);
    EXPECT_EQ(savedItems(), steps[i].items);
  }
}

// The world's own motion (bots trading, betting, opening) never stops: it is saved with the
// minute's save, not a second after each move, which would write the whole set every second.
TEST(SaveSet, TheBotsOwnMovesAreSavedOnceAMinute) {
  TempDir dir;
  Session run(dir.path, 200);
  Game& g = run.g();
  ASSERT_EQ(g.Start(), std::nullopt);
  g.Frame();
  const auto bots = [&] {
    std::pair<size_t, double> held{0, 0};
    for (const auto& bot : g.players.Bots()) {
      held.first += bot->botData.items.size();
      held.second += bot->botData.dollars;
    }
    return held;
  };
  const auto before = bots();
  for (int frame = 0; frame < 59 * 10; ++frame) {
    g.Advance(0.1);
    g.Frame();
  }
  ASSERT_NE(bots(), before) << "the bots did not move";
  EXPECT_EQ(g.savesWhilePlaying, 0u);
  // The player's own move is still saved within the second.
  g.players.AddItem(core::MakeItem(100), "Jun");
  for (int frame = 0; frame < 10; ++frame) {
    g.Advance(0.1);
    g.Frame();
  }
  EXPECT_EQ(g.savesWhilePlaying, 1u);
}

// Saves while playing are written by the game's writer thread while the frames go on. A save
// taken while the writer is busy waits; a newer one replaces it before it starts; what is
// written comes in the order it was taken, and the files end with the newest state. A save that
// fails on the writer is told on a later frame, once.
TEST(SaveSet, SavesTakenWhileTheWriterIsBusyAreWrittenInOrderAndTheNewestWins) {
  TempDir dir;
  Session run(dir.path, 0);
  Game& g = run.g();
  ASSERT_EQ(g.Start(), std::nullopt);
  g.Frame();

  // The writer is held at the first step of its first save; every step notes the profile's
  // money on disk when it changed since the last step.
  std::mutex seenMutex;
  std::vector<float> onDisk;
  std::binary_semaphore holding{0}, release{0};
  std::atomic<bool> held{false};
  g.ctx.saveFiles.faults.onStep = [&](long) {
    if (!held.exchange(true)) {
      holding.release();
      if (!release.try_acquire_for(std::chrono::seconds(30))) return;
    }
    core::Data d;
    if (core::DecodeData(ReadAll(dir.path / "playerData.pd"), d)) return;
    std::lock_guard lock(seenMutex);
    if (onDisk.empty() || onDisk.back() != d.dollars) onDisk.push_back(d.dollars);
  };
  auto playAndSave = [&](float dollars) {
    g.playerData.dollars = dollars;
    g.Advance(Game::kSaveDelay);
    g.Frame();
  };
  playAndSave(111);
  ASSERT_TRUE(holding.try_acquire_for(std::chrono::seconds(30))) << "the writer took the first save";
  playAndSave(222);  // waits behind the first
  playAndSave(333);  // replaces the one waiting
  g.playerData.dollars = 444;  // moved, but not yet a second after the last save: not saved
  g.Frame();
  EXPECT_EQ(g.savesWhilePlaying, 3u);
  release.release();
  g.WaitForSaves();
  {
    std::lock_guard lock(seenMutex);
    EXPECT_EQ(onDisk, (std::vector<float>{111, 333}));
  }
  EXPECT_EQ(g.saveWriter().submitted(), 3u);
  EXPECT_EQ(g.saveWriter().committed(), 2u);
  EXPECT_EQ(g.saveWriter().replaced(), 1u);
  core::Data saved;
  ASSERT_EQ(core::DecodeData(ReadAll(dir.path / "playerData.pd"), saved), std::nullopt);
  EXPECT_EQ(saved.dollars, 333);
  EXPECT_EQ(run.Notices("The game was not saved"), 0u);

  // A full disk on the writer: the log line and the notice come on the next frame, once.
  g.ctx.saveFiles.faults.onStep = nullptr;
  g.ctx.saveFiles.faults.spaceLeft = 0;
  playAndSave(555);
  g.WaitForSaves();
  EXPECT_EQ(run.Lines("could not be written"), 1u);
  EXPECT_EQ(run.Notices("The game was not saved"), 1u);
  playAndSave(666);
  g.WaitForSaves();
  EXPECT_EQ(run.Notices("The game was not saved"), 1u) << "the same failure is told once";
  ASSERT_EQ(core::DecodeData(ReadAll(dir.path / "playerData.pd"), saved), std::nullopt);
  EXPECT_EQ(saved.dollars, 333) << "the previous save stays";

  // Quitting waits for the writer and writes the state of the moment.
  g.ctx.saveFiles.faults.spaceLeft = -1;
  playAndSave(777);
  g.playerData.dollars = 888;
  ASSERT_EQ(g.QuitSave(), std::nullopt);
  ASSERT_EQ(core::DecodeData(ReadAll(dir.path / "playerData.pd"), saved), std::nullopt);
  EXPECT_EQ(saved.dollars, 888);
}

// Two games in one process save each through its own writer, into its own directory.
TEST(SaveSet, TwoGamesSaveWhilePlayingEachIntoItsOwnFiles) {
  TempDir dirA, dirB;
  Session a(dirA.path), b(dirB.path);
  ASSERT_EQ(a.g().Start(), std::nullopt);
  ASSERT_EQ(b.g().Start(), std::nullopt);
  a.g().Frame();
  b.g().Frame();
  for (int second = 1; second <= 5; ++second) {
    a.g().playerData.dollars = static_cast<float>(second);
    b.g().playerData.dollars = static_cast<float>(100 + second);
    for (int f = 0; f < 10; ++f) {
      a.g().Advance(0.1);
      b.g().Advance(0.1);
      a.g().Frame();
      b.g().Frame();
    }
  }
  a.g().WaitForSaves();
  b.g().WaitForSaves();
  EXPECT_GE(a.g().saveWriter().committed(), 1u);
  EXPECT_GE(b.g().saveWriter().committed(), 1u);
  for (auto [session, dir, dollars] : {std::tuple{&a, &dirA, 5.0f}, std::tuple{&b, &dirB, 105.0f}}) {
    core::Data saved;
    ASSERT_EQ(core::DecodeData(ReadAll(dir->path / "playerData.pd"), saved), std::nullopt);
    EXPECT_EQ(saved.dollars, dollars);
    EXPECT_EQ(session->Lines("Nothing was saved"), 0u);
    // Each game's bots are its own: the files match what that game holds.
    std::string bots = ReadAll(dir->path / "botsData.pd");
    EXPECT_NE(bots.find(session->g().players.Bots().front()->botData.nickname), std::string::npos);
  }
}

// A save while playing writes what QuitSave would settle, byte for byte, and leaves the running
// game as it is.
TEST(SaveSet, ASaveWhilePlayingWritesWhatQuittingWouldSettle) {
  TempDir dir;
  Session run(dir.path);
  Game& g = run.g();
  ASSERT_EQ(g.Start(), std::nullopt);
  g.Frame();
  const std::string bot = g.players.Bots().front()->botData.nickname;
  const std::string other = g.players.Bots()[1]->botData.nickname;
  auto staked = [&](int n) {
    auto item = Marked(g, n);
    item->AddStat(core::StatOptions::StatTrak, "7");
    item->AddStat(core::StatOptions::Equipped);
    return item;
  };
  g.jackpot.jackpotPlayers.push_back({"Jun", {staked(1)}, {1, 10}});
  g.jackpot.jackpotPlayers.push_back({bot, {staked(2), staked(3)}, {11, 30}});
  for (const auto& p : g.jackpot.jackpotPlayers) g.jackpot.jackpotBank.insert(g.jackpot.jackpotBank.end(), p.bet.begin(), p.bet.end());
  g.crash.crashBets.push_back({other, {staked(4)}, {}, 0, games::BetStatus::InProcess});
  g.crash.crashBets.push_back({"Jun", {staked(5)}, {}, 1.5f, games::BetStatus::Won});
  g.matchmaking.dropList.push_back({"Jun", Marked(g, 6)});
  g.matchmaking.dropList.push_back({"Jun", Marked(g, 7)});
  g.matchmaking.dropList.push_back({bot, Marked(g, 8)});
  g.matchmaking.handedOutDrops = 1;
  match::PlayerMatch me;
  me.nickname = "Jun";
  me.kills = 4;
  g.matchmaking.playerList.push_back(me);
  const size_t playerItems = g.playerData.items.size();
  const size_t botItems = g.players.Bots().front()->botData.items.size();

  ASSERT_EQ(g.SaveAll(), std::nullopt);  // as a pause or a save while playing does
  std::map<std::string, std::string> whilePlaying;
  for (const char* f : kFiles) whilePlaying[f] = ReadAll(dir.path / f);

  // The running game is as it was.
  EXPECT_EQ(g.jackpot.jackpotPlayers.size(), 2u);
  EXPECT_EQ(g.jackpot.jackpotBank.size(), 3u);
  EXPECT_EQ(g.crash.crashBets.size(), 2u);
  EXPECT_EQ(g.matchmaking.handedOutDrops, 1u);
  EXPECT_FALSE(g.matchmaking.matchEnded);
  EXPECT_TRUE(g.gameState.matchesHistory.empty());
  EXPECT_EQ(g.playerData.items.size(), playerItems);
  EXPECT_EQ(g.players.Bots().front()->botData.items.size(), botItems);
  EXPECT_EQ(g.jackpot.jackpotPlayers[1].bet[0]->StatText(core::StatOptions::StatTrak), "7");
  EXPECT_TRUE(g.jackpot.jackpotPlayers[1].bet[0]->HasStat(core::StatOptions::Equipped));

  // The files hold the stakes back with their owners, the drops handed out, the match abandoned.
  core::Data saved;
  ASSERT_EQ(core::DecodeData(whilePlaying["playerData.pd"], saved), std::nullopt);
  std::set<std::string> wears;
  for (const auto& item : saved.items) wears.insert(item->StatText(core::StatOptions::Wear));
  EXPECT_EQ(wears, (std::set<std::string>{Marked(g, 1)->StatText(core::StatOptions::Wear),
                                          Marked(g, 7)->StatText(core::StatOptions::Wear)}));
  core::GameStateData state;
  ASSERT_EQ(core::DecodeGameState(whilePlaying["gameState.pd"], state), std::nullopt);
  ASSERT_EQ(state.matchesHistory.size(), 1u);
  EXPECT_EQ(state.matchesHistory[0].result, core::MatchResult::Abandoned);
  for (const char* wear : {"0.00000010000002", "0.00000010000003", "0.00000010000004", "0.00000010000008"})
    EXPECT_NE(whilePlaying["botsData.pd"].find(wear), std::string::npos) << wear;
  EXPECT_EQ(whilePlaying["botsData.pd"].find("0.00000010000005"), std::string::npos) << "a won bet is not returned";

  // Quitting now settles the running game and writes the very same bytes.
  ASSERT_EQ(g.QuitSave(), std::nullopt);
  for (const char* f : kFiles) EXPECT_EQ(ReadAll(dir.path / f), whilePlaying[f]) << f;
}

// The game killed at random moments of scripted play: every restart loads, keeps every save the
// writer had finished, and a save is taken at least every second of play; no item is doubled or
// lost on the way. The play keeps to the wall clock, as in the window, so a save still on the
// writer when the kill comes is lost; how long the writer takes depends on the machine's load, so
// the child tells which saves it knows are finished rather than the test guessing a time.
TEST(SaveSet, KillingTheGameWhilePlayingKeepsEveryFinishedSave) {
  TempDir dir;
  constexpr double kFrame = 1.0 / 60;
  constexpr int kFramesPerAction = 6;  // ten actions a second of play
  constexpr double kActionSeconds = kFramesPerAction * kFrame;
  struct Told {
    int action = 0;    // actions played
    int snapshot = 0;  // actions the newest save handed to the writer holds
    int finished = 0;  // actions the newest save the writer has finished holds
  };
  platform::Random random(1223);
  int done = 0;  // actions the saves on disk hold
  double worstLoss = 0;
  size_t itemsAndLots = 0;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      Session run(dir.path);
      Game& g = run.g();
      if (g.Start()) ::_exit(2);
      g.Frame();
      const auto started = std::chrono::steady_clock::now();
      int frames = 0;
      Told told{done, done, done};
      size_t saves = g.savesWhilePlaying;
      // Play: every action gives the player an item marked with its number; every third lists
      // the player's oldest marked item on the market. Each action is told to the test.
      for (int action = done + 1;; ++action) {
        g.players.AddItem(Marked(g, action), "Jun");
        if (action % 3 == 0) {
          const auto item = g.playerData.items.front();
          g.marketplace.SellItem(item, 1.0f, "Jun");
          g.players.RemoveItem(item, "Jun");
        }
        // Told before its frames: a save of this action can commit in them, before a kill.
        told.action = action;
        (void)!::write(pipeFds[1], &told, sizeof told);
        for (int f = 0; f < kFramesPerAction; ++f) {
          g.Advance(kFrame);
          g.Frame();
          if (g.savesWhilePlaying != saves) {
            saves = g.savesWhilePlaying;
            told.snapshot = action;
          }
          // Nothing waiting or being written: the newest save handed over is on disk (only an
          // older one is ever dropped for a newer).
          const auto& writer = g.saveWriter();
          if (writer.committed() + writer.replaced() == writer.submitted()) told.finished = told.snapshot;
          std::this_thread::sleep_until(started + std::chrono::duration<double>(++frames * kFrame));
        }
        (void)!::write(pipeFds[1], &told, sizeof told);  // what became of the saves
      }
    }
    ::close(pipeFds[1]);
    // Kill once the child has played a while (counted from its first action: its start takes a
    // moment of its own).
    Told last{done, done, done};
    const auto playFor = std::chrono::milliseconds(random.Int(300, 3000));
    auto until = std::chrono::steady_clock::time_point::max();
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    while (std::chrono::steady_clock::now() < until) {
      Told t;
      while (::read(pipeFds[0], &t, sizeof t) == sizeof t) {
        last = t;
        if (until == std::chrono::steady_clock::time_point::max()) until = std::chrono::steady_clock::now() + playFor;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(random.Int(100, 3000)));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    Told t;
    while (::read(pipeFds[0], &t, sizeof t) == sizeof t) last = t;
    ::close(pipeFds[0]);

    Session after(dir.path);
    after.Load();
    EXPECT_EQ(after.Lines("cannot be read"), 0u);
    Game& g = after.g();
    // Every marked item 1..n is somewhere, once: with the player, on the market, or with a bot
    // that bought it there.
    std::multiset<std::string> marked;
    auto take = [&](const core::ItemPtr& item) {
      const std::string wear = item->StatText(core::StatOptions::Wear);
      if (wear.rfind("0.0000001", 0) == 0) marked.insert(wear);
    };
    for (const auto& item : g.playerData.items) take(item);
    for (const auto& bot : g.players.Bots())
      for (const auto& item : bot->botData.items) take(item);
    for (const auto& lot : g.marketplace.MarketItems.Snapshot()) take(lot.sellingItem);
    const int saved = static_cast<int>(marked.size());
    std::multiset<std::string> expected;
    for (int n = 1; n <= saved; ++n) expected.insert(Marked(g, n)->StatText(core::StatOptions::Wear));
    EXPECT_EQ(marked, expected);
    EXPECT_GE(saved, done) << "a restart went back before an earlier one";
    EXPECT_GE(saved, last.finished) << "a save the writer had finished is gone";
    EXPECT_LE(saved, last.action);
    // A save every second of play while items move, give or take the action it falls in.
    EXPECT_LE((last.action - last.snapshot) * kActionSeconds, Game::kSaveDelay + kActionSeconds + 1e-9)
        << "played " << last.action << " actions, the newest save handed over holds " << last.snapshot;
    worstLoss = std::max(worstLoss, (last.action - saved) * kActionSeconds);
    const size_t total = HoldingsOf(g).itemsAndLots;
    if (round > 0) {
      EXPECT_EQ(total, itemsAndLots + static_cast<size_t>(saved - done));
    }
    itemsAndLots = total;
    done = saved;
  }
  EXPECT_GT(done, 24 * 5) << "the rounds played and saved something";
  std::cout << "[ kill while playing ] 24 kills; worst loss " << worstLoss << " s of play (" << done
            << " actions kept)\n";
}

// After a crash the next start says so once, with where the report is.
TEST(SaveSet, TheStartAfterACrashSaysSoOnceWithTheReport) {
  TempDir dir;
  WriteAll(dir.path / "crash-1766400000.txt", "The game stopped on signal 11");
  WriteAll(dir.path / "crash-1766300000.txt", "an older one");
  for (int start = 0; start < 2; ++start) {
    Session run(dir.path, 0);
    ASSERT_EQ(run.g().Start(), std::nullopt);
    EXPECT_EQ(run.Notices("The game crashed"), 0u) << "said on screen, so on the first frame";
    run.g().Frame();
    run.g().Frame();
    EXPECT_EQ(run.Notices("The game crashed last time:The report is in " + (dir.path / "crash-1766400000.txt").string()),
              start == 0 ? 1u : 0u);
  }
}

const fs::path kGame = fs::path(GAME_TEST_BINARY_DIR).parent_path() / "app" / "game";

// The same at the level of the system calls, on the game program itself: the simulator's final
// save killed (SIGKILL, injected by strace) at each of its writes, syncs and renames in turn.
// Every start after it finds the old set, or a new one in which every item is still there once.
// The run plays matches: their drops are new items of the new set, none held twice.
TEST(SaveSet, TheSimulatorKilledAtEverySystemCallOfItsSaveLeavesAWholeSet) {
  ASSERT_TRUE(fs::exists(kGame)) << kGame << " is not built";
  if (std::system("strace -f -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace cannot trace here (not installed, or ptrace is not allowed)";
  TempDir dir;
  auto simulate = [&](const fs::path& data, const std::string& strace, const std::string& out = "/dev/null") {
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + strace + " " + kGame.string() +
                                " --headless --simulate 30m --seed 3 --assets " +
                                (fs::path(GAME_FIXTURES_DIR) / "items").string() + " --data-dir " + data.string() +
                                " --nickname Jun >" + out + " 2>&1";
    return std::system(command.c_str());
  };
  const fs::path oldDir = dir.path / "old";
  ASSERT_EQ(simulate(oldDir, ""), 0);
  const Holdings old = LoadHoldings(oldDir);
  ASSERT_GT(old.itemsAndLots, 100u);
  // The simulated players open containers and use up items by their rules, so the new set is
  // the one an uninterrupted run from the same files writes (its clock and seed are the same).
  const fs::path cleanDir = dir.path / "clean";
  fs::copy(oldDir, cleanDir);
  const fs::path cleanReport = dir.path / "clean.txt";
  ASSERT_EQ(simulate(cleanDir, "", cleanReport.string()), 0);
  const Holdings clean = LoadHoldings(cleanDir);
  const std::string report = ReadAll(cleanReport);
  const auto lobbyLine = report.find("bot lobbies");
  ASSERT_NE(lobbyLine, std::string::npos) << report;
  unsigned lobbies = 0, drops = 0;
  ASSERT_EQ(std::sscanf(report.c_str() + lobbyLine, "bot lobbies %u (drops %u)", &lobbies, &drops), 2) << report;
  EXPECT_GT(lobbies, 0u) << report;
  EXPECT_GT(drops, 0u) << "the new set has drops to lose or double";

  size_t kills = 0, sawOld = 0, sawNew = 0, worstLost = 0, worstDoubled = 0;
  for (const char* call : {"write", "fsync", "rename"}) {
    for (int n = 1; n < 200; ++n) {
      SCOPED_TRACE(std::string(call) + " " + std::to_string(n));
      const fs::path tryDir = dir.path / (std::string(call) + std::to_string(n));
      fs::copy(oldDir, tryDir);
      const int status = simulate(tryDir, "strace -f -o /dev/null -e trace=" + std::string(call) + " -e inject=" +
                                              call + ":signal=KILL:when=" + std::to_string(n));
      const bool completed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      Session after(tryDir);
      after.Load();
      const Holdings h = HoldingsOf(after.g());
      EXPECT_EQ(after.Lines("cannot be read"), 0u);
      const bool isOld = h.text == old.text;
      const auto [lost, doubled] = LostAndDoubled(isOld ? old.items : clean.items, h.items);
      worstLost = std::max(worstLost, lost);
      worstDoubled = std::max(worstDoubled, doubled);
      if (isOld) {
        ++sawOld;
      } else {
        // Otherwise it is the whole new set: every item of it there once, none from elsewhere.
        ++sawNew;
        EXPECT_EQ(h.text, clean.text);
        EXPECT_EQ(h.itemsAndLots, clean.itemsAndLots);
        EXPECT_EQ(lost, 0u);
        EXPECT_EQ(doubled, 0u);
      }
      fs::remove_all(tryDir);
      if (completed) break;
      ++kills;
    }
  }
  EXPECT_GT(kills, 15u);
  EXPECT_GT(sawOld, 0u);
  EXPECT_GT(sawNew, 0u);
  std::cout << "[ strace kills ] " << kills << " kills (" << sawOld << " old sets, " << sawNew
            << " new); worst: " << worstLost << " items lost, " << worstDoubled << " doubled\n";
}

// The headless simulator creates its data directory, and a save file it cannot read (so could
// not save over) ends it at the start with a message on standard error and a failing exit code.
TEST(SaveSet, TheSimulatorReportsAFailedSave) {
  ASSERT_TRUE(fs::exists(kGame)) << kGame << " is not built";
  TempDir dir;
  fs::create_directories(dir.path / "blocked" / "playerData.pd");  // a directory in its place
  struct Case {
    const char* what;
    fs::path dataDir;
    int exit;
    const char* stderrHas;
  };
  const Case cases[] = {
      {"a new directory", dir.path / "new" / "data", 0, ""},
      {"a save that cannot be read", dir.path / "blocked", 1, "game: cannot start: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path err = dir.path / "stderr.txt";
    const std::string command = kGame.string() + " --headless --simulate 60s --seed 3 --assets " +
                                (fs::path(GAME_FIXTURES_DIR) / "items").string() + " --data-dir " +
                                c.dataDir.string() + " --nickname Jun >/dev/null 2>" + err.string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit) << ReadAll(err);
    EXPECT_NE(ReadAll(err).find(c.stderrHas), std::string::npos) << ReadAll(err);
    EXPECT_TRUE(fs::exists(c.dataDir / "game.log"));
    if (c.exit == 0) {
      for (const char* f : kFiles) EXPECT_TRUE(fs::exists(c.dataDir / f)) << f;
    }
  }
}

// Whatever stands in place of a save file, a headless start reads it as the window does (without
// blocking, bounded): a FIFO, a directory or a device ends the start with a message that names it
// and leaves it where it is; a file too large for a save is moved aside and the run goes on.
TEST(SaveSet, AHeadlessStartNeverHangsOnWhatStandsInPlaceOfASave) {
  ASSERT_TRUE(fs::exists(kGame)) << kGame << " is not built";
  TempDir dir;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    int exit;
    const char* stderrHas;
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, 1, "is not a regular file"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, 1,
       "is not a regular file"},
      {"a directory", [](const fs::path& p) { fs::create_directories(p); }, 1, "is not a regular file"},
      {"a file of 300 MB", [](const fs::path& p) { std::ofstream(p).close(); fs::resize_file(p, 300u << 20); }, 0,
       "more than a save file can be"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = dir.path / c.what;
    fs::create_directories(data);
    c.make(data / "playerData.pd");
    const fs::path err = dir.path / "stderr.txt";
    // `timeout` only guards against a hang: a start takes a second or two.
    const std::string command = "timeout 120 " + kGame.string() + " --headless --simulate 0s --seed 3 --assets " +
                                (fs::path(GAME_FIXTURES_DIR) / "items").string() + " --data-dir '" + data.string() +
                                "' >/dev/null 2>" + err.string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit) << ReadAll(err);
    EXPECT_NE(ReadAll(err).find(c.stderrHas), std::string::npos) << ReadAll(err);
    EXPECT_NE(ReadAll(err).find("playerData.pd"), std::string::npos) << ReadAll(err);
    if (c.exit == 1) {
      EXPECT_TRUE(fs::exists(fs::symlink_status(data / "playerData.pd"))) << "left where it is";
      EXPECT_FALSE(fs::exists(data / "botsData.pd")) << "nothing saved";
    }
  }
}

}  // namespace
}  // namespace game
