/*
 * Times how long the item table takes to rebuild its rows when a filter, a sort or a search
 * applies. FloatWorld fills a market, a player list and the table in its constructor, which runs
 * before the timed loop. Each benchmark then makes its own world, sets one control and drives the
 * rebuild through a toggle or ApplyFilters. Reading allItems at the end of a pass keeps the result
 * from being optimised away.
 */
#include <benchmark/benchmark.h>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "inventory/ItemDBBehaviour.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"

namespace {

// The game's catalog, the local player and 200 bots with 60 items each, and 20 000 lots.
struct FloatWorld {
  core::GameContext ctx{Options()};
  // Members initialise in declaration order, so the catalog is in ctx.database before the members
  // below are built on it. A load error throws and no world is made.
  bool loaded = [this] {
    if (auto e = core::LoadCatalog(ctx.resources, ctx.database)) throw std::runtime_error(*e);
    return true;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local = core::Data::Create(ctx.Now());
  market::Marketplace marketplace{ctx.database};
  market::PlayersInstructor players{ctx, items, local, marketplace};
  inventory::ItemDBBehaviour table{ctx.database, items, players, marketplace};

  // Static because it runs to initialise ctx, before the other members exist.
  static core::GameOptions Options() {
    core::GameOptions o;
    o.manualClock = true;
    o.seeded = true;
    o.seed = 8;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 12, 0, 0);
    return o;
  }
  FloatWorld() {
    local.nickname = "Mira";
    players.AddLocalPlayer();
    // A draw that gives no drop is skipped, so 60 is an upper bound.
    for (int k = 0; k < 60; ++k)
      if (auto drop = items.GenerateCaseDrop()) local.items.push_back(*drop);
    std::vector<core::Data> bots;
    for (int i = 0; i < 200; ++i) {
      auto d = core::Data::Create(ctx.Now());
      d.nickname = "bot" + std::to_string(i);
      for (int k = 0; k < 60; ++k)
        if (auto drop = items.GenerateCaseDrop()) d.items.push_back(*drop);
      bots.push_back(std::move(d));
    }
    players.botsCount = 200;
    players.CreatePopulation(std::move(bots));
    // Sellers take turns: draws 0, 200, 400 and so on go to bot0, which makes up to 100 lots for
    // each bot's nickname.
    for (int i = 0; i < 20000; ++i) {
      if (auto drop = items.GenerateCaseDrop())
        marketplace.SellItem(*drop, items.GetItemPrice(**drop), "bot" + std::to_string(i % 200));
    }
    table.SetShown(true);
  }
};

// The float database's rebuild on a filter change, over every item of 200 players and 20 000
// lots: the weapons toggle goes off and on again, so each iteration is two rebuilds.
void BM_FloatDatabaseTypeToggle(benchmark::State& state) {
  FloatWorld world;
  for (auto _ : state) {
    world.table.typeToggles[0].SetIsOn(false);
    world.table.typeToggles[0].SetIsOn(true);
    benchmark::DoNotOptimize(world.table.allItems.data());
  }
  state.counters["rows"] = static_cast<double>(world.table.allItems.size());
  // kIsRate divides by the run's time: 50 iterations in 2 s report 50 rebuilds per second.
  state.counters["rebuilds"] =
      benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FloatDatabaseTypeToggle)->Unit(benchmark::kMillisecond);

// The same rebuild sorted by wear, lowest first.
void BM_FloatDatabaseSortByWear(benchmark::State& state) {
  FloatWorld world;
  // Set before the loop, so switching the sort on is not timed.
  world.table.floatToggles[0].SetIsOn(true);
  for (auto _ : state) {
    world.table.ApplyFilters();
    benchmark::DoNotOptimize(world.table.allItems.data());
  }
  state.counters["rows"] = static_cast<double>(world.table.allItems.size());
}
BENCHMARK(BM_FloatDatabaseSortByWear)->Unit(benchmark::kMillisecond);

// A search text: every row's name is built and searched.
void BM_FloatDatabaseSearch(benchmark::State& state) {
  FloatWorld world;
  world.table.nameSort.SetTextWithoutNotify("Fade");
  for (auto _ : state) {
    world.table.ApplyFilters();
    benchmark::DoNotOptimize(world.table.allItems.data());
  }
  state.counters["rows"] = static_cast<double>(world.table.allItems.size());
}
BENCHMARK(BM_FloatDatabaseSearch)->Unit(benchmark::kMillisecond);

}  // namespace
