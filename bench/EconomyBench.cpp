/*
 * Builds a seeded market of bots, items and lots on a manual clock, then times two uses of the
 * economy series: taking an hourly sample and deriving the charts. Each benchmark builds its own
 * world before the timed loop, which keeps the set-up out of the result. The sampling loop moves
 * the clock itself, while the chart loop only reads a history gathered beforehand.
 */
#include <benchmark/benchmark.h>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "items/ItemsManager.h"
#include "market/EconomySeries.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"

namespace {

// The game's catalog, the local player and 200 bots with 60 items each, and 20 000 lots.
struct EconomyWorld {
  core::GameContext ctx{Options()};
  // Loading inside a member initialiser puts the catalog in ctx.database before the members below
  // are constructed from it, so this has to stay between ctx and items.
  bool loaded = [this] {
    if (auto e = core::LoadCatalog(ctx.resources, ctx.database)) throw std::runtime_error(*e);
    return true;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local = core::Data::Create(ctx.Now());
  market::Marketplace marketplace{ctx.database};
  market::PlayersInstructor players{ctx, items, local, marketplace};
  market::EconomySeries series{ctx, items, marketplace, players, local};

  static core::GameOptions Options() {
    core::GameOptions o;
    o.manualClock = true;
    o.seeded = true;
    o.seed = 8;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 12, 0, 0);
    return o;
  }
  EconomyWorld() {
    local.nickname = "Mira";
    for (int k = 0; k < 60; ++k)
      if (auto drop = items.GenerateCaseDrop()) local.items.push_back(*drop);
    std::vector<core::Data> bots;
    for (int i = 0; i < 200; ++i) {
      auto d = core::Data::Create(ctx.Now());
      d.nickname = "bot" + std::to_string(i);
      d.dollars = static_cast<float>(100 + i);
      for (int k = 0; k < 60; ++k)
        if (auto drop = items.GenerateCaseDrop()) d.items.push_back(*drop);
      bots.push_back(std::move(d));
    }
    players.botsCount = 200;
    players.CreatePopulation(std::move(bots));
    // The modulo deals the lots round the bots: lots 0, 200 and 400 all go to bot0, which makes at
    // most 100 lots per bot. A round without a drop adds no lot.
    for (int i = 0; i < 20000; ++i) {
      if (auto drop = items.GenerateCaseDrop())
        marketplace.SellItem(*drop, items.GetItemPrice(**drop) * 1.1f, "bot" + std::to_string(i % 200));
    }
  }
};

// One hourly sample: the market's medians and index, every player's wealth and the ranking.
void BM_EconomyHourlySample(benchmark::State& state) {
  EconomyWorld world;
  double seconds = 0;
  for (auto _ : state) {
    world.ctx.manualClock->SetSeconds(seconds += 3600);  // a new moment, so each one is a new sample
    benchmark::DoNotOptimize(world.series.SampleNow().priceIndex);
  }
  state.counters["lots"] = static_cast<double>(world.marketplace.MarketItems.Size());
}
BENCHMARK(BM_EconomyHourlySample)->Unit(benchmark::kMillisecond);

// What the screen works out every frame: the ten charts over thirty days of samples.
void BM_EconomyScreenCharts(benchmark::State& state) {
  EconomyWorld world;
  world.series.Start();
  // Start comes before this advance, which covers kMaxSamples sampling intervals in one go.
  world.ctx.Advance(market::EconomySeries::kInterval * market::EconomySeries::kMaxSamples);
  const auto& samples = world.series.Samples();
  for (auto _ : state) {
    size_t points = 0;
    // The bound is inclusive and relies on the figures being contiguous from zero with
    // MedianCovert last; a figure added after it would not be timed.
    for (int f = 0; f <= static_cast<int>(market::EconomyFigure::MedianCovert); ++f)
      points += market::ChartOf(samples, static_cast<market::EconomyFigure>(f)).Points().size();
    benchmark::DoNotOptimize(points);
  }
  state.counters["samples"] = static_cast<double>(samples.size());
}
BENCHMARK(BM_EconomyScreenCharts)->Unit(benchmark::kMicrosecond);

}  // namespace
