// The window's loop presents a frame only when it can differ from the last: these run the real loop
// on the offscreen driver, stepped on the game's manual clock as often as the loop ever steps (the
// game's target rate), and count the frames presented.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "app/FramePacer.h"
#include "app/LoopViews.h"
#include "app/Screens.h"
#include "app/WindowLoop.h"
#include "market/BotsBehaviour.h"

namespace {

using app::LayoutItem;
using testing_window::WindowGame;

constexpr double kStep = 1.0 / 300;  // Game::kTargetFrameRate

struct Looping {
  explicit Looping(WindowGame& w) : w(w), loop(*w.game, *w.front) { w.front->painter.layout.enabled = true; }

  // Steps the loop for `seconds` of game time; `each` runs after every step. Returns the frames
  // presented meanwhile.
  uint64_t Run(double seconds, const std::function<void()>& each = {}) {
    const uint64_t before = w.window.PresentedFrames();
    auto& clock = *w.game->ctx.manualClock;
    for (long i = 0, n = std::lround(seconds / kStep); i < n; ++i) {
      clock.SetSeconds(clock.Seconds() + kStep);
      EXPECT_TRUE(loop.Step());
      if (each) each();
    }
    return w.window.PresentedFrames() - before;
  }

  // The player's click on the widget the last frame built, while the loop runs.
  bool Click(LayoutItem::Kind kind, const std::string& label) {
    const auto at = w.Find(kind, label);
    if (!at) return false;
    const ImVec2 p = w.window.ToWindowPoint(*at);
    SDL_WarpMouseInWindow(w.window.Handle(), static_cast<int>(p.x), static_cast<int>(p.y));
    Run(0.05);
    testing_window::PushLeftButton(w.window, p, true);
    Run(0.05);
    testing_window::PushLeftButton(w.window, p, false);
    return true;
  }

  WindowGame& w;
  app::WindowLoop loop;
};

void EnterInventory(game::Game& g) {
  g.shell->mainMenu.EnterToMenu("InventoryPanel");
  g.SyncScreens();
}

void EnterCrash(game::Game& g) {
  g.shell->mainMenu.EnterToMenu("CasinoPanel");
  g.shell->casinoMenu.EnterTheMenu("CrashPanel");
  g.SyncScreens();
}

TEST(IdleFrames, AnIdleScreenPresentsAFewFramesASecond) {
  const struct {
    const char* name;
    std::function<void(game::Game&)> open;
  } screens[] = {
      {"main menu", [](game::Game& g) { app::MakeDemoProfile(g); }},
      {"inventory",
       [](game::Game& g) {
         app::MakeLoopDemoProfile(g);
         EnterInventory(g);
       }},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    WindowGame w(s.name);
    ASSERT_TRUE(w.opened) << w.failure;
    s.open(*w.game);
    Looping l(w);
    EXPECT_GT(l.Run(1), 0u) << "the screen is shown";
    const uint64_t idle = l.Run(10);
    EXPECT_LE(idle, 30u) << "ten seconds untouched, of " << std::lround(10 / kStep) << " steps";
    // Moving the mouse over the screen is input: frames are built for it, and those that draw
    // something new (a hover) are presented, the rest are not.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = SDL_GetWindowID(w.window.Handle());
    SDL_PushEvent(&move);
    EXPECT_LE(l.Run(1), 8u);
  }
}

TEST(IdleFrames, ARollBringsFullRateFramesBackAtOnce) {
  WindowGame w("roll");
  ASSERT_TRUE(w.opened) << w.failure;
  app::MakeLoopDemoProfile(*w.game);
  EnterInventory(*w.game);
  Looping l(w);
  l.Run(2);
  EXPECT_LE(l.Run(2), 12u) << "the inventory waits for the player";
  // The case's menu: what it holds appears tile by tile, and its rare tile glares on and off.
  const auto* inspection = app::FindScreenShot("OpeningMenuInspection");
  ASSERT_NE(inspection, nullptr);
  inspection->open(*w.front);
  EXPECT_GE(l.Run(0.5), 20u) << "the tiles appear";
  ASSERT_TRUE(w.game->openingMenu->Shown());
  ASSERT_TRUE(l.Click(LayoutItem::Kind::Button, w.game->openingMenu->OpenButton.label));
  double rollStarted = -1;
  int steps = 0;
  const uint64_t first = l.Run(0.5, [&] {
    ++steps;
    if (rollStarted < 0 && w.game->openingMenu->Rolling()) rollStarted = steps * kStep;
  });
  ASSERT_GE(rollStarted, 0) << "the click started the roll";
  EXPECT_LE(rollStarted, 0.02);
  // The strip moves every frame: at the frame cap, never at the loop's own rate.
  EXPECT_GE(first, 26u);
  EXPECT_LE(first, 31u);
  const uint64_t rolling = l.Run(1);
  EXPECT_GE(rolling, 55u);
  EXPECT_LE(rolling, 61u);
}

TEST(IdleFrames, EveryChangeOfACrashRoundIsPresentedAtOnce) {
  WindowGame w("crash");
  ASSERT_TRUE(w.opened) << w.failure;
  app::MakeDemoProfile(*w.game);
  EnterCrash(*w.game);
  Looping l(w);
  l.Run(0.5);
  auto& crash = *w.game->crashGame;
  // Over a countdown and a round's climb: every text the round shows reaches the screen within a
  // frame of its change, and no frame is presented between two changes.
  std::string shown = crash.ValueText.text;
  uint64_t presentedAt = w.window.PresentedFrames();
  int late = -1, changes = 0, climbing = 0;
  uint64_t frames = 0;
  bool started = false;
  l.Run(14, [&] {
    if (crash.isStarted) started = true;
    if (crash.isStarted) ++climbing;
    const uint64_t now = w.window.PresentedFrames();
    if (crash.ValueText.text != shown) {
      shown = crash.ValueText.text;
      ++changes;
      late = 0;
    }
    if (late >= 0 && now != presentedAt) late = -1;
    if (late >= 0 && ++late > 5) ADD_FAILURE() << "\"" << shown << "\" not presented after a frame";
    frames += now - presentedAt;
    presentedAt = now;
  });
  ASSERT_TRUE(started) << "a round climbed";
  EXPECT_GT(changes, 100);
  EXPECT_LE(frames, static_cast<uint64_t>(changes) + 20) << "frames beyond the round's own changes";
  EXPECT_GT(climbing, 0);
}

// What the game's rules did over the run: every holding, the market and the random source.
std::string World(game::Game& g) {
  std::string out = std::to_string(g.playerData.dollars) + "|" + std::to_string(g.playerData.items.size());
  for (const auto& item : g.playerData.items) out += "," + std::to_string(item->id);
  for (const auto& bot : g.players.Bots())
    out += "|" + std::to_string(bot->botData.dollars) + ":" + std::to_string(bot->botData.items.size());
  out +=
      "|lots " + std::to_string(g.marketplace.MarketItems.Size()) + " sold " + std::to_string(g.marketplace.soldCount);
  for (const float v : g.crashGame->roundHistory) out += " " + std::to_string(v);
  out += "|next " + std::to_string(g.ctx.random.Value());
  return out;
}

TEST(IdleFrames, TheSameSeedGivesTheSameWorldWhetherFramesAreDrawnOrNot) {
  // The old loop drew a frame on every step; the loop now draws only what changes. Same steps, same
  // seed, a roll and crash rounds on the way: the same world.
  auto play = [](bool drawEveryStep) {
    WindowGame w(drawEveryStep ? "drawn" : "gated");
    EXPECT_TRUE(w.opened) << w.failure;
    if (!w.opened) return std::string();
    const auto* inspection = app::FindScreenShot("OpeningMenuInspection");
    inspection->open(*w.front);
    app::WindowLoop loop(*w.game, *w.front);
    auto& clock = *w.game->ctx.manualClock;
    // Fewer steps than the loop makes, to keep drawing every one of them quick.
    constexpr int kRate = 30;
    for (int i = 0; i < 13 * kRate; ++i) {
      clock.SetSeconds(clock.Seconds() + 1.0 / kRate);
      if (i == kRate) w.game->openingMenu->OpenTheCase();
      if (i == 9 * kRate) EnterCrash(*w.game);
      if (drawEveryStep) {
        w.window.PollEvents();
        w.game->Frame();
        w.front->DrawFrame();
      } else {
        loop.Step();
      }
    }
    return World(*w.game);
  };
  const std::string drawn = play(true);
  const std::string gated = play(false);
  EXPECT_FALSE(drawn.empty());
  EXPECT_EQ(gated, drawn);
}

// The gate alone, step by step: when it builds a frame and which built frames it presents.
TEST(FrameGate, BuildsWhenAFrameCanDifferAndPresentsOnlyWhatDiffers) {
  const struct {
    const char* what;
    double at;
    bool input, routines;
    bool build;
    uint64_t digest;
    bool mustPresent, present;
  } steps[] = {
      {"the first frame", 0, false, false, true, 1, false, true},
      {"the first frame drew something new: look again a frame on", 0.02, false, false, true, 1, false, false},
      {"then nothing moves: no frame", 0.1, false, false, false, 0, false, false},
      {"the idle look", 0.27, false, false, true, 1, false, false},
      {"routines ran, but within a frame of the last", 0.28, false, true, false, 0, false, false},
      {"routines ran and changed the screen", 0.29, false, true, true, 2, false, true},
      {"never twice within a frame", 0.30, false, false, false, 0, false, false},
      {"something moves: the next frame", 0.31, false, false, true, 3, false, true},
      {"it stopped", 0.33, false, false, true, 3, false, false},
      {"nothing since", 0.4, false, false, false, 0, false, false},
      {"input that changes nothing drawn", 0.45, true, false, true, 3, false, false},
      {"a frame after input", 0.47, false, false, true, 3, false, false},
      {"two frames after", 0.49, false, false, true, 3, false, false},
      {"three frames after: a click shows now", 0.51, false, false, true, 4, false, true},
      {"that was new: a frame on", 0.53, false, false, true, 4, false, false},
      {"settled", 0.55, false, false, false, 0, false, false},
      {"the window was exposed: presented as it is", 0.8, false, false, true, 4, true, true},
  };
  app::FrameGate gate;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_EQ(gate.BuildDue(s.at, s.input, s.routines), s.build);
    if (s.build) {
      EXPECT_EQ(gate.Built(s.at, s.input, s.digest, s.mustPresent), s.present);
    }
  }
}

}  // namespace
