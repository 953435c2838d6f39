// Quitting the window as a player does: its close button, the system's quit and Ctrl+Q, at any
// point, the loading screen included; and the loop's pace.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/FramePacer.h"
#include "app/FrontEnd.h"
#include "app/Window.h"
#include "app/WindowLoop.h"
#include "game/Game.h"
#include "core/SaveRecords.h"
#include "market/BotsJson.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// SDL's video drivers keep what they allocate until the process ends.
using VideoAllocationsKept = __lsan::ScopedDisabler;
#else
// Without AddressSanitizer the guard is an empty type, so the tests can declare the same object in
// either build.
struct VideoAllocationsKept {};
#endif

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A directory of its own for one case, deleted with everything in it at the end of the scope.
// Declare it before the window and the game, so that they are destroyed while it still exists.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "window-quit-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in the buffer it is given, hence the mutable
    // string.
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal there instead of throwing out of a
    // destructor.
    fs::remove_all(path, ec);
  }
};

// Takes a snapshot of a directory, file name to raw bytes, so that two moments can be compared
// with ==. It does not descend into subdirectories.
std::map<std::string, std::string> FilesIn(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    files[e.path().filename().string()] = ss.str();
  }
  return files;
}

SDL_Event Key(SDL_Keycode key, Uint16 mod) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

// Each case gets a new window, one event and two polls: PollEvents returns false once the window
// is to close, and true while it goes on.
TEST(WindowQuit, TheCloseButtonTheSystemsQuitAndCtrlQCloseTheWindowAndOtherKeysDoNot) {
  enum Target { kThisWindow, kAnotherWindow };
  const struct {
    const char* name;
    SDL_Event event;
    bool closes;
  } cases[] = {
      {"the system's quit", SDL_Event{.type = SDL_QUIT}, true},
      {"the close button",
       SDL_Event{.window = {.type = SDL_WINDOWEVENT, .windowID = kThisWindow, .event = SDL_WINDOWEVENT_CLOSE}},
       true},
      {"another window's close button",
       SDL_Event{.window = {.type = SDL_WINDOWEVENT, .windowID = kAnotherWindow, .event = SDL_WINDOWEVENT_CLOSE}},
       false},
      {"Ctrl+Q", Key(SDLK_q, KMOD_LCTRL), true},
      {"right Ctrl+Q", Key(SDLK_q, KMOD_RCTRL), true},
      {"Q alone, typed into a field", Key(SDLK_q, KMOD_NONE), false},
      {"Ctrl+W", Key(SDLK_w, KMOD_LCTRL), false},
      {"Ctrl+Alt+Q", Key(SDLK_q, KMOD_LCTRL | KMOD_LALT), false},
  };
  // Declared outside the loop so that it covers every window opened and closed in it.
  [[maybe_unused]] const VideoAllocationsKept kept;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app::Window window;
    std::string error;
    ASSERT_TRUE(window.Open({640, 400, true}, error)) << error;
    const Uint32 id = SDL_GetWindowID(SDL_RenderGetWindow(window.Renderer()));
    SDL_Event e = c.event;
    // SDL gives out the window's id only once it is open, so the table holds markers that are
    // replaced here. With an id of 1, kThisWindow becomes 1 and kAnotherWindow 101.
    if (e.type == SDL_WINDOWEVENT) e.window.windowID = e.window.windowID == kThisWindow ? id : id + 100;
    // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it, and the
    // polls below would then prove nothing.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    EXPECT_EQ(window.PollEvents(), !c.closes);
    // Once closed, it stays closed for the rest of the run.
    EXPECT_EQ(window.PollEvents(), !c.closes);
  }
}

// The clock, the seed and the start time are all fixed, so two sessions on one directory differ
// only in the time passed as now.
core::GameOptions Options(const fs::path& dataDir, platform::DateTime now) {
  core::GameOptions o;
  o.assetsDir = fs::path(GAME_FIXTURES_DIR) / "catalog";
  o.dataDir = dataDir;
  o.manualClock = true;
  o.seeded = true;
  o.seed = 31;
  o.startNow = now;
  o.newProfileNickname = "Tester";
  o.logLine = [](const std::string&) {};
  return o;
}

// A session is saved, then a second one starts six hours later and is closed at a given loading
// line. The files must come out byte for byte the same, or as a complete new save.
TEST(WindowQuit, ClosingTheLoadingScreenQuitsAndSavesOnceEverythingIsRead) {
  const auto saved = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
  const auto later = saved.AddSeconds(6 * 3600.0);
  const struct {
    const char* closedAt;  // the loading line showing when the player closes the window
    bool saves;
  } cases[] = {
      {"Loading the catalog", false}, {"Meeting the other players", false}, {"Catching up on the market", true}};
  [[maybe_unused]] const VideoAllocationsKept kept;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closedAt);
    TempDir dir;
    {
      // An earlier session: the bots have six hours of market to catch up on the next start.
      game::Game first(Options(dir.path, saved));
      ASSERT_EQ(first.Start(), std::nullopt);
      // A float holds 1234.5 exactly, so the value read back can be compared with plain equality.
      first.playerData.dollars = 1234.5f;
      first.QuitSave();
    }
    // The five save files, the trade journal and the manifest that commits them, and our own
    // statistics, settings and economy samples.
    const auto before = FilesIn(dir.path);
    ASSERT_EQ(before.size(), 10u);
    ASSERT_TRUE(before.contains("tradeJournal.tj"));
    ASSERT_TRUE(before.contains("saveSet.manifest"));
    ASSERT_TRUE(before.contains("unboxingStats.json"));
    ASSERT_TRUE(before.contains("preferences.json"));
    ASSERT_TRUE(before.contains("economySeries.json"));

    app::Window window;
    std::string error;
    ASSERT_TRUE(window.Open({640, 400, true}, error)) << error;
    game::Game g(Options(dir.path, later));
    // The front end is built on the game and the window, so it comes last and is destroyed first.
    app::FrontEnd front(g, window);
    const auto result = front.RunStartup(error, 2, [&] {
      // Only the start of the label is compared, so whatever follows it on the loading line does
      // not matter.
      if (front.loadingLabel.starts_with(c.closedAt)) {
        SDL_Event quit{.type = SDL_QUIT};
        SDL_PushEvent(&quit);
      }
      return false;
    });
    ASSERT_EQ(result, app::FrontEnd::Startup::Quit) << error;

    const auto after = FilesIn(dir.path);
    if (!c.saves) {
      EXPECT_EQ(after, before) << "a file not read yet would be written from empty lists";
      continue;
    }
    ASSERT_EQ(after.size(), 10u);
    // A changed manifest shows that a new save was written; ten files alone could still be the old
    // ones.
    EXPECT_NE(after.at("saveSet.manifest"), before.at("saveSet.manifest"));
    core::Data profile;
    ASSERT_EQ(core::DecodeData(after.at("playerData.pd"), profile), std::nullopt);
    EXPECT_EQ(profile.dollars, 1234.5f);
    std::string json;
    std::vector<core::Data> bots;
    ASSERT_EQ(core::DecodeText(after.at("botsData.pd"), json), std::nullopt);
    ASSERT_EQ(market::BotsFromJson(json, bots), std::nullopt);
    ASSERT_EQ(bots.size(), 199u);
    // Every bot must carry the second session's start time, not the first's: the catch-up has to
    // reach all of them before the save.
    for (const auto& bot : bots) EXPECT_EQ(bot.lastOnline, later) << bot.nickname;
  }
}

TEST(WindowQuit, QuittingThePlayedGameReturnsTheStakesInPlayAndSavesThem) {
  const auto now = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
  const struct {
    const char* name;
    SDL_Event event;
  } cases[] = {{"Ctrl+Q", Key(SDLK_q, KMOD_LCTRL)}, {"the system's quit", SDL_Event{.type = SDL_QUIT}}};
  [[maybe_unused]] const VideoAllocationsKept kept;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    app::Window window;
    std::string error;
    ASSERT_TRUE(window.Open({640, 400, true}, error)) << error;
    game::Game g(Options(dir.path, now));
    app::FrontEnd front(g, window);
    ASSERT_EQ(front.RunStartup(error, 1), app::FrontEnd::Startup::Ready) << error;
    // The player's only item is staked in a crash round still climbing.
    const auto staked = core::MakeItem(g.ctx.database.dbItems.front().id);
    // The bet goes straight into the round without passing through the inventory, so held does not
    // count the staked item and its return must make held + 1.
    g.crash.crashBets.push_back({g.playerData.nickname, {staked}, {}, 0, games::BetStatus::InProcess});
    const size_t held = g.playerData.items.size();

    int frames = 0;
    app::RunWindowLoop(g, front, [&] {
      if (++frames == 3) {
        SDL_Event e = c.event;
        SDL_PushEvent(&e);
      }
      return false;
    });
    EXPECT_EQ(frames, 3) << "the loop ends on the frame after the event";
    core::Data saved;
    // Read back from disk rather than from g, to show that the item was returned before the save
    // was written.
    ASSERT_EQ(core::DecodeData(FilesIn(dir.path).at("playerData.pd"), saved), std::nullopt);
    ASSERT_EQ(saved.items.size(), held + 1);
    EXPECT_EQ(saved.items.back()->id, staked->id);
    EXPECT_TRUE(g.crash.crashBets.empty());
  }
}

// The rows share one pacer, so their order matters: each starts from the state the row before
// left. With a budget of about 3.33 ms, frames ending at 1, 6.33, 40 and 41 ms let the next start
// at 4.33, 7.67, 40 and 43.33 ms.
TEST(FramePacer, FramesNeverStartCloserThanTheTargetRateAllows) {
  using Clock = app::FramePacer::Clock;
  const Clock::time_point t0{};
  app::FramePacer pacer;
  pacer.SetRate(300);
  const auto budget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 300));
  const struct {
    const char* name;
    Clock::duration frameEnds;  // when the frame ends, from t0
    Clock::duration nextStart;  // when the next may start
  } frames[] = {
      {"a quick first frame waits out its budget", 1ms, 1ms + budget},
      {"the next is spaced from that wake-up, not from its own end", 1ms + budget + 2ms, 1ms + 2 * budget},
      {"a late frame starts the next at once, without a burst to make up", 40ms, 40ms},
      {"and the spacing starts again from there", 41ms, 40ms + budget},
  };
  for (const auto& f : frames) EXPECT_EQ(pacer.NextStart(t0 + f.frameEnds), t0 + f.nextStart) << f.name;

  // Frames that take no time at all: 300 of them span a whole second.
  app::FramePacer fast;
  fast.SetRate(300);
  Clock::time_point now = t0, first = t0;
  // The first call only sets the starting point, so 301 calls give 300 intervals.
  for (int n = 0; n < 301; ++n) {
    now = fast.NextStart(now);
    if (n == 0) first = now;
  }
  // The cast rounds the budget down to whole clock ticks: in nanoseconds, 300 times 3,333,333 is
  // 999,999,900, just under a second, hence the 1 ms of slack.
  EXPECT_GE(now - first, 1s - 1ms);

  app::FramePacer unlimited;
  // A rate of 0 means no limit: the next frame may start the moment the last one ends.
  unlimited.SetRate(0);
  EXPECT_EQ(unlimited.NextStart(t0 + 5ms), t0 + 5ms);
}

}  // namespace
