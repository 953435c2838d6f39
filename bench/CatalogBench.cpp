/*
 * Times a complete catalog load into a fresh database on every iteration, and skips with the
 * loader's error text if a load fails.
 */
#include <benchmark/benchmark.h>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"

namespace {

// Start-up reads the whole content once; this is that read.
void BM_LoadFullCatalog(benchmark::State& state) {
  const platform::Resources resources(core::GameOptions{}.assetsDir);
  size_t entries = 0;
  for (auto _ : state) {
    core::Database db;
    if (auto error = core::LoadCatalog(resources, db)) {
      state.SkipWithError(error->c_str());
      return;
    }
    // Overwritten on each pass, so the counter shows one load's entries, not a running sum.
    entries = db.dbItems.size();
    benchmark::DoNotOptimize(db);
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_LoadFullCatalog)->Unit(benchmark::kMillisecond);

}  // namespace
