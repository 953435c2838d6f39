/*
 * Times item pricing and the drop generators against one shared catalog. The fixture is built on
 * first use, and each benchmark goes through Ready before using it, so a failed load turns into a
 * skip that carries the loader's message. The random source is shared as well, so the draws a
 * benchmark gets depend on what ran before it.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "items/ItemsManager.h"

namespace {

// The shipped catalog with a seeded random source, loaded once for all benchmarks.
struct Catalog {
  core::Database db;
  platform::Random random{42};
  // Declared after db and random because members are destroyed in reverse order: the manager goes
  // before the objects it was built from.
  std::unique_ptr<items::ItemsManager> items;
  std::optional<std::string> error;
  std::string firstCase;

  Catalog() {
    error = core::LoadCatalog(platform::Resources(core::GameOptions{}.assetsDir), db);
    items = std::make_unique<items::ItemsManager>(db, random);
    // The first match in catalog order wins, so reordering the catalog can change which case is
    // measured.
    for (const auto& e : db.dbItems) {
      if (e.itemType == core::ItemType::Container && e.HasStat(core::DBStatOptions::KnifeCollection)) {
        firstCase = e.StatText(core::DBStatOptions::Collection);
        break;
      }
    }
  }
};

Catalog& Shared() {
  // A function-local static is constructed on the first call, so the load happens once and only
  // when a benchmark asks for it.
  static Catalog catalog;  // benchmark-process fixture, read-only for the game code
  return catalog;
}

bool Ready(benchmark::State& state) {
  const Catalog& c = Shared();
  if (c.error) {
    state.SkipWithError(c.error->c_str());
    return false;
  }
  return true;
}

// Prices of a realistic mix: case drops (wear, StatTrak, patterns) and random drops (souvenirs
// with stickers, containers, stickers).
void BM_GetItemPrice(benchmark::State& state) {
  if (!Ready(state)) return;
  Catalog& c = Shared();
  core::ItemList mix;
  // Up to 1024 items, two per round; a generator that yields nothing simply leaves the mix
  // shorter.
  for (int i = 0; i < 512; ++i) {
    if (auto item = c.items->GenerateCaseDrop(c.firstCase)) mix.push_back(*item);
    if (auto item = c.items->GenerateRandomDrop()) mix.push_back(*item);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.items->GetItemPrice(*mix[i]));
    i = (i + 1) % mix.size();
  }
}
BENCHMARK(BM_GetItemPrice);

void BM_GenerateCaseDrop(benchmark::State& state) {
  if (!Ready(state)) return;
  Catalog& c = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(c.items->GenerateCaseDrop(c.firstCase));
  state.SetLabel(c.firstCase);
}
BENCHMARK(BM_GenerateCaseDrop);

// Without a name: a container is chosen first (cases and capsules).
void BM_GenerateCaseDropAnyContainer(benchmark::State& state) {
  if (!Ready(state)) return;
  Catalog& c = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(c.items->GenerateCaseDrop());
}
BENCHMARK(BM_GenerateCaseDropAnyContainer);

void BM_GenerateMatchDrop(benchmark::State& state) {
  if (!Ready(state)) return;
  Catalog& c = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(c.items->GenerateMatchDrop());
}
BENCHMARK(BM_GenerateMatchDrop);

void BM_GenerateItemsRange(benchmark::State& state) {
  if (!Ready(state)) return;
  Catalog& c = Shared();
  // The Arg values 1, 100 and 10000 arrive here as the requested sum, the only thing that differs
  // between the three runs.
  const auto sum = static_cast<float>(state.range(0));
  size_t items = 0, runs = 0;
  for (auto _ : state) {
    const core::ItemList list = c.items->GenerateItemsRange(sum);
    items += list.size();
    ++runs;
    benchmark::DoNotOptimize(list);
  }
  // Mean list length: 30 items over 10 runs reports 3. The check avoids dividing by zero when no
  // iteration ran.
  state.counters["items"] = runs ? static_cast<double>(items) / static_cast<double>(runs) : 0.0;
}
BENCHMARK(BM_GenerateItemsRange)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
