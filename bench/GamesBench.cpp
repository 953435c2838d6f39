#include <benchmark/benchmark.h>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "games/CrashBehaviour.h"
#include "games/JackpotBehaviour.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"

namespace {

// The game's catalog with 100 simulated players, each with a stake of three items.
struct Table {
  core::GameContext ctx;
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local;
  market::Marketplace marketplace{ctx.database};
  market::PlayersInstructor players{ctx, items, local, marketplace};
  games::CrashData crashData;
  games::JackpotData jackpotData;
  games::CrashBehaviour crash{{ctx, items, players}, crashData};
  std::vector<std::string> bettors;

  static core::GameOptions Options() {
    core::GameOptions o;
    o.manualClock = true;
    o.seeded = true;
    o.seed = 7;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 12, 0, 0);
    return o;
  }
  Table() : ctx(Options()) {
    if (auto e = core::LoadCatalog(ctx.resources, ctx.database)) throw std::runtime_error(*e);
    ctx.database.allAvatars.Add("0");
    local.nickname = "Me";
    players.botsCount = 101;
    players.CreatePopulation({});
    for (const auto& p : players.playerList())
      if (!p.isPlayer) bettors.push_back(p.nickname);
  }
  core::ItemList Stake(const std::string& nickname) {
    auto& owned = players.ReturnPlayerItems(nickname);
    return core::ItemList(owned.begin(), owned.begin() + std::min<std::ptrdiff_t>(3, std::ssize(owned)));
  }
  void PlaceBets() {
    for (const auto& b : bettors) crash.PlaceABet(Stake(b), b);
  }
};

// One tick of a climb with 100 bets in play: the multiplier, its texts and the chart.
void BM_CrashTick(benchmark::State& state) {
  Table t;
  t.PlaceBets();
  t.crash.loseValue = 1e9f;
  float interval = 0.3f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.crash.Tick(interval));
  }
  state.counters["bets"] = static_cast<double>(t.crashData.crashBets.size());
}
BENCHMARK(BM_CrashTick)->Unit(benchmark::kMicrosecond);

// The climb as the frame loop runs it: 35 ms of game time per iteration on the scheduler, with
// the bots' cash-out routine drawing every 2 seconds and paying in newly generated items.
void BM_CrashClimbOnScheduler(benchmark::State& state) {
  Table t;
  t.crash.Start();
  t.PlaceBets();
  t.ctx.Advance(10.001);
  t.crash.loseValue = 1e9f;
  for (auto _ : state) {
    t.ctx.Advance(0.035);
  }
  size_t won = 0;
  for (const auto& b : t.crashData.crashBets) won += b.betStatus == games::BetStatus::Won;
  state.counters["bets"] = static_cast<double>(t.crashData.crashBets.size());
  state.counters["cashed_out"] = static_cast<double>(won);
}
BENCHMARK(BM_CrashClimbOnScheduler)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
