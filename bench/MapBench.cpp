// A whole Competitive match of ten characters on one of our maps at speed 3, on the manual clock
// at the game's 300 frames a second. Goals: under 0.5 ms of CPU per simulated frame, and the
// whole match (the map's navigation mesh included) in under one second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <stdexcept>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"
#include "match/MapLayout.h"
#include "match/PracticeMatch.h"

namespace {

// Members are initialised in declaration order, and both bool initialisers rely on it: loaded
// fills the catalog before the managers are built, and populated runs once local and players
// exist. A failed load throws out of the constructor.
struct World {
  static core::GameOptions Options(uint64_t seed) {
    core::GameOptions o;  // the shipped catalog, weapons and maps
    o.manualClock = true;
    o.seeded = true;
    o.seed = seed;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 12, 0, 0);
    return o;
  }
  explicit World(uint64_t seed) : ctx(Options(seed)) {}
  core::GameContext ctx;
  bool loaded = [this] {
    if (auto e = core::LoadCatalog(ctx.resources, ctx.database)) throw std::runtime_error(*e);
    return true;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local = core::Data::Create(ctx.Now());
  market::Marketplace marketplace{ctx.database};
  market::PlayersInstructor players{ctx, items, local, marketplace};
  bool populated = [this] {
    local.nickname = "Mira";
    players.botsCount = 0;
    std::vector<core::Data> saved;
    // Bot0 to Bot8 together with the local Mira make the ten names handed to Setup below, so the
    // two places must agree on the spelling.
    for (int i = 0; i < 9; ++i) {
      auto d = core::Data::Create(ctx.Now());
      d.nickname = "Bot" + std::to_string(i);
      saved.push_back(std::move(d));
    }
    players.CreatePopulation(std::move(saved));
    return true;
  }();
};

// Each iteration plays one match in a new world with the next seed, so the averages cover seeds 1
// to 5 on each map. Building the world, loading the layout and Setup happen with timing paused.
void BM_CompetitiveMatchAtSpeed3(benchmark::State& state) {
  const auto mapName = state.range(0) == 0 ? "Saltworks" : "Cinderyard";
  uint64_t seed = 1;
  double frames = 0, cpuSeconds = 0, wallSeconds = 0, rounds = 0, matches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    World w(seed++);
    std::string error;
    const auto layout = match::LoadMapLayout(w.ctx.resources, mapName, error);
    if (!layout) throw std::runtime_error(error);
    match::PracticeMatch m(w.ctx, w.players, w.items);
    m.Setup(match::MatchType::competitive,
            {"Mira", "Bot0", "Bot1", "Bot2", "Bot3", "Bot4", "Bot5", "Bot6", "Bot7", "Bot8"});
    // Two steps up from the starting speed give the speed 3 of the benchmark's name.
    m.ChangeSpeedMultiplier();
    m.ChangeSpeedMultiplier();
    state.ResumeTiming();

    // Both clocks start before Begin, so its work counts towards the match, whereas game time is
    // taken only from after it.
    const auto wall0 = std::chrono::steady_clock::now();
    const std::clock_t cpu0 = std::clock();
    if (!m.Begin(*layout, error)) throw std::runtime_error(error);
    const double start = w.ctx.scheduler.Now();
    while (!m.matchEnded) w.ctx.Advance(1);
    const double gameSeconds = w.ctx.scheduler.Now() - start;
    cpuSeconds += static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    // Frames are derived from game time, not counted: 60 game seconds at 300 frames a second give
    // 18,000. The loop advances by whole seconds, so the rest of the second in which the match
    // ended is included.
    frames += gameSeconds / w.ctx.scheduler.FrameStep();
    rounds += static_cast<double>(m.roundWinners.size());
    matches += 1;

    state.PauseTiming();
    // Dropped while timing is paused, so releasing the map object is not measured.
    m.mapObject.reset();
    state.ResumeTiming();
  }
  state.counters["rounds"] = rounds / matches;
  state.counters["frames"] = frames / matches;
  // Microseconds per frame, so the 0.5 ms goal reads as 500 here: 9 CPU seconds over 18,000
  // frames.
  state.counters["cpu_us_per_frame"] = cpuSeconds / frames * 1e6;
  state.counters["wall_ms_per_match"] = wallSeconds / matches * 1e3;
}
BENCHMARK(BM_CompetitiveMatchAtSpeed3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
