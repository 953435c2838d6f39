// The whole world: 200 simulated players with their market and activity routines, every game and
// the bots' match lobbies. A day of game time should take under 5 s of wall time, and a frame at
// real time (300 frames a second) under 1 ms of CPU, also with the local player's match on screen.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "game/Game.h"
#include "game/Simulator.h"

namespace {

namespace fs = std::filesystem;

struct StartedWorld {
  fs::path dir;
  std::unique_ptr<game::Game> game;
  explicit StartedWorld(bool localPlayer = true) {
    std::string pattern = (fs::temp_directory_path() / "world-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    core::GameOptions o;
    o.dataDir = dir;
    o.manualClock = true;
    o.seeded = true;
    o.seed = 1;
    if (localPlayer) o.newProfileNickname = "Jun";
    o.logLine = [](const std::string&) {};
    game = std::make_unique<game::Game>(o);
    if (game->Start()) throw std::runtime_error("the game did not start");
  }
  ~StartedWorld() {
    game.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// 24 hours of game time as fast as it goes.
void BM_WholeWorldDay(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    StartedWorld w;
    state.ResumeTiming();
    const auto r = game::Simulate(*w.game, 24 * 3600.0);
    benchmark::DoNotOptimize(r.bots.actions);
    state.counters["botActions"] = static_cast<double>(r.bots.actions + r.marketActions);
  }
}
BENCHMARK(BM_WholeWorldDay)->Unit(benchmark::kSecond)->Iterations(1);

// The headless run's world (`--simulate 24h --seed 1`: no local player) for one day and for a
// week: the CPU of a day should stay under a second, and the peak memory should not grow with the
// days (the census keeps counts, not items).
void BM_HeadlessWorldDays(benchmark::State& state) {
  const auto days = static_cast<double>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    StartedWorld w(false);
    state.ResumeTiming();
    const auto r = game::Simulate(*w.game, days * 24 * 3600.0);
    benchmark::DoNotOptimize(r.bots.actions);
    if (!r.census.Balanced()) state.SkipWithError("the census is not balanced");
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_HeadlessWorldDays)->Arg(1)->Arg(7)->Unit(benchmark::kSecond)->Iterations(1)->MeasureProcessCPUTime();

// One frame of the window's loop at real time, after an hour of play: every routine due runs.
void BM_WholeWorldFrame(benchmark::State& state) {
  StartedWorld w;
  auto& g = *w.game;
  g.Frame();
  g.Advance(3600);
  const double step = 1.0 / game::Game::kTargetFrameRate;
  for (auto _ : state) {
    g.Advance(step);
    g.Frame();
  }
}
BENCHMARK(BM_WholeWorldFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// Starts a Competitive match of the local player on the map at speed 1, as the Play tab does; the
// bots fill the lobby by their own search. False when none could start.
bool StartLocalMatch(game::Game& g) {
  auto& m = g.matchFlow;
  if (m.mapPool.empty()) return false;
  m.SelectType("Competitive");
  m.SelectMap(m.mapPool.front());
  for (int s = 0; s < 600 && !m.matchFound; ++s) g.Advance(1);
  m.AcceptMatch();
  return m.matchStarted;
}

// A frame at real time with the local player's match on screen: the map, its characters, the bots'
// routines and every game. A new match starts between timed frames whenever one ends.
void BM_WholeWorldFrameWithAMatch(benchmark::State& state) {
  StartedWorld w;
  auto& g = *w.game;
  g.Frame();
  g.Advance(3600);
  if (!StartLocalMatch(g)) {
    state.SkipWithError("no match started");
    return;
  }
  const double step = 1.0 / game::Game::kTargetFrameRate;
  size_t frames = 0, inMatch = 0;
  const size_t killsBefore = g.matchFlow.killCount;
  for (auto _ : state) {
    if (!g.matchFlow.matchStarted) {
      state.PauseTiming();
      g.Advance(5);  // past the end screens
      StartLocalMatch(g);
      state.ResumeTiming();
    }
    g.Advance(step);
    g.Frame();
    ++frames;
    inMatch += g.matchFlow.matchStarted;
  }
  state.counters["inMatch"] = frames ? static_cast<double>(inMatch) / static_cast<double>(frames) : 0;
  state.counters["kills"] = static_cast<double>(g.matchFlow.killCount - killsBefore);
}
BENCHMARK(BM_WholeWorldFrameWithAMatch)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(30000);

}  // namespace
