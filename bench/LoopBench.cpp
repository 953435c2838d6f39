// The screens of the economy's loop at the sizes a long game reaches: an inventory of 2 000 items
// and a market of 20 000 lots. A page rebuild should stay under 5 ms and a filter change of the
// market under 20 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "inventory/InventoryBehaviour.h"
#include "inventory/ItemsOptionsBehaviour.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"
#include "market/MarketplaceBehaviour.h"

namespace {

struct World {
  static core::GameOptions Options() {
    core::GameOptions o;  // the shipped catalog
    o.manualClock = true;
    o.seeded = true;
    o.seed = 8;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 12, 0, 0);
    return o;
  }
  core::GameContext ctx{Options()};
  bool loaded = [this] {
    if (auto e = core::LoadCatalog(ctx.resources, ctx.database)) throw std::runtime_error(*e);
    return true;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local = core::Data::Create(ctx.Now());
  market::Marketplace marketplace{ctx.database};
  inventory::ItemViewServices services{ctx.database, items, ctx.resources, ctx.scheduler, ctx.random};
  inventory::ItemsOptionsBehaviour options{ctx, items, local};
  inventory::InventoryBehaviour inventory{ctx, items, local, services, options};
  market::MarketplaceBehaviour market{ctx, items, marketplace, local};

  // Case drops and containers, a few of them new, as a player's inventory grows.
  void FillInventory(int count) {
    for (int i = 0; i < count; ++i) {
      auto item = i % 10 == 9 ? items.GenerateRandomContainer(false) : items.GenerateCaseDrop();
      if (!item) continue;
      if (i % 50 == 0) (*item)->AddStat(core::StatOptions::isNew);
      local.items.push_back(*item);
    }
  }
  // Lots of bots at their value plus or minus a tenth, as the bots list them.
  void FillMarket(int count) {
    for (int i = 0; i < count; ++i) {
      auto item = i % 8 == 7 ? items.GenerateRandomContainer(false) : items.GenerateCaseDrop();
      if (!item) continue;
      const float value = items.GetItemPrice(**item);
      marketplace.SellItem(*item, value + value * static_cast<float>(ctx.random.Int(-10, 9)) / 100.0f,
                           "bot" + std::to_string(i % 200));
    }
  }
};

std::unique_ptr<World> MakeWorld() {
  auto w = std::make_unique<World>();
  w->FillInventory(2000);
  w->FillMarket(20000);
  return w;
}

// One page of 24 tiles from 2 000 items: filter, sort and fill (arg: 1 = sorted by rarity and wear).
void BM_InventoryPageRebuild(benchmark::State& state) {
  const auto world = MakeWorld();
  auto& w = *world;
  w.inventory.SetShown(true);
  const bool sorted = state.range(0) == 1;
  w.inventory.sortingToggles[inventory::InventoryBehaviour::kByRarity].SetIsOnWithoutNotify(sorted);
  w.inventory.sortingToggles[inventory::InventoryBehaviour::kLowestWear].SetIsOnWithoutNotify(sorted);
  for (auto _ : state) {
    w.inventory.UpdateInventory();
    benchmark::DoNotOptimize(w.inventory.InventoryContent.Count());
  }
  state.SetLabel(sorted ? "sorted by rarity, then lowest wear" : "newest first");
}
BENCHMARK(BM_InventoryPageRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The in-place refresh an item change raises while the screen is open, new-items strip included.
void BM_InventoryRefreshInPlace(benchmark::State& state) {
  const auto world = MakeWorld();
  auto& w = *world;
  w.inventory.SetShown(true);
  for (auto _ : state) {
    w.ctx.events.onNewItemsUpdate();
    benchmark::DoNotOptimize(w.inventory.InventoryContent.Count());
  }
}
BENCHMARK(BM_InventoryRefreshInPlace)->Unit(benchmark::kMillisecond);

// A filter toggle of the market over 20 000 lots: walk, filter, group by kind, sort, fill 20 tiles.
// Arg: 0 a rarity toggle, 1 the price sort, 2 a typed name.
void BM_MarketFilterChange(benchmark::State& state) {
  const auto world = MakeWorld();
  auto& w = *world;
  w.market.SetShown(true);
  const int which = static_cast<int>(state.range(0));
  bool on = false;
  for (auto _ : state) {
    on = !on;
    if (which == 0) w.market.rarityToggles[0].SetIsOn(on);
    if (which == 1) w.market.sortToggles[market::MarketplaceBehaviour::kHighestPriceUp].SetIsOn(on);
    if (which == 2) w.market.nameSort.SetText(on ? "Case" : "");
    benchmark::DoNotOptimize(w.market.lotsContent.Count());
  }
  w.market.rarityToggles[0].SetIsOn(true);
  w.market.sortToggles[market::MarketplaceBehaviour::kHighestPriceUp].SetIsOn(false);
  w.market.nameSort.SetText("");
  state.SetLabel(which == 0 ? "rarity toggle" : which == 1 ? "price sort" : "name typed");
  state.counters["lots"] = static_cast<double>(w.marketplace.MarketItems.Size());
  state.counters["kinds"] = static_cast<double>(w.market.FilteredGroups().size());
}
BENCHMARK(BM_MarketFilterChange)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
