/*
 * Measures how long StartBots takes for a saved population that has been away for two weeks. Each
 * iteration prepares its own world with timing paused, because catching up changes the bots and
 * the market and the same world could not be timed twice. The bots are back-dated, given items and
 * faced with a stocked market before they start, and the growth of their action counts tells how
 * much work was done.
 */
#include <benchmark/benchmark.h>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "items/ItemsManager.h"
#include "market/BotsBehaviour.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"

namespace {

struct World {
  core::GameContext ctx;
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local;
  market::Marketplace marketplace{ctx.database};
  market::PlayersInstructor players{ctx, items, local, marketplace};

  static core::GameOptions Options() {
    core::GameOptions o;
    o.manualClock = true;
    o.seeded = true;
    o.seed = 3;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 12, 0, 0);
    return o;
  }
  // The load runs in the constructor body, after the managers have been constructed, so their
  // constructors see the database before it is filled.
  World() : ctx(Options()) {
    if (auto e = core::LoadCatalog(ctx.resources, ctx.database)) throw std::runtime_error(*e);
    ctx.database.allAvatars.Add("0");
  }
};

// 200 bots back after two weeks away, against a market of 20 000 lots: every bot catches up on
// its 5000 market actions at start-up.
void BM_TwoWeekCatchUp(benchmark::State& state) {
  size_t actions = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    // The records are created 1,209,600 seconds before the world's clock, and that gap is the
    // absence the bots make up for.
    const auto away = world->ctx.Now().AddSeconds(-14 * 24 * 3600.0);
    std::vector<core::Data> saved;
    for (int i = 0; i < 200; ++i) {
      auto d = core::Data::Create(away);
      d.nickname = "bot" + std::to_string(i);
      for (int k = 0; k < 15; ++k)
        if (auto drop = world->items.GenerateCaseDrop()) d.items.push_back(*drop);
      saved.push_back(std::move(d));
    }
    for (int i = 0; i < 20000; ++i) {
      if (auto drop = world->items.GenerateCaseDrop())
        world->marketplace.SellItem(*drop, world->items.GetItemPrice(**drop) * 1.05f, "bot" + std::to_string(i % 200));
    }
    world->players.botsCount = 200;
    world->players.CreatePopulation(std::move(saved));
    // Summed before and after the start, so only actions added by StartBots are counted.
    size_t before = 0;
    for (const auto& b : world->players.Bots()) before += b->marketActions;
    state.ResumeTiming();

    // This separate measurement feeds actions_per_s: 1,000,000 actions in 2 seconds would report
    // 500,000.
    const auto start = std::chrono::steady_clock::now();
    world->players.StartBots();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    state.PauseTiming();
    size_t after = 0;
    for (const auto& b : world->players.Bots()) after += b->marketActions;
    actions += after - before;
    state.counters["lots_after"] = static_cast<double>(world->marketplace.MarketItems.Size());
    // Destroyed before timing resumes, which keeps the teardown of the whole world out of the
    // result.
    world.reset();
    state.ResumeTiming();
  }
  state.counters["actions"] = static_cast<double>(actions) / static_cast<double>(state.iterations());
  state.counters["actions_per_s"] = static_cast<double>(actions) / seconds;
}
BENCHMARK(BM_TwoWeekCatchUp)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
