// Saving while playing: one save of all five files of a started game with its 200 simulated
// players (encoding, writing, syncing, the manifest) as pause and quit make it on the main
// thread; the same save while playing, where the frame only takes the snapshot and the writer
// thread does the rest; and the per-frame check for moved items or money that decides when to save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "game/Game.h"

namespace {

namespace fs = std::filesystem;

struct StartedGame {
  fs::path dir;
  std::unique_ptr<game::Game> game;
  StartedGame() {
    std::string pattern = (fs::temp_directory_path() / "save-set-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    core::GameOptions o;
    o.dataDir = dir;
    o.manualClock = true;
    o.seeded = true;
    o.seed = 5;
    o.newProfileNickname = "Jun";
    o.logLine = [](const std::string&) {};
    game = std::make_unique<game::Game>(o);
    if (game->Start()) throw std::runtime_error("the game did not start");
    game->Frame();
    game->Advance(3600);  // an hour of market activity: lots, histories, inventories
  }
  ~StartedGame() {
    game.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_SaveAllFiveFiles(benchmark::State& state) {
  StartedGame s;
  for (auto _ : state) {
    if (s.game->SaveAll()) state.SkipWithError("the save failed");
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(s.dir / "botsData.pd") + fs::file_size(s.dir / "playerData.pd") +
                                                fs::file_size(s.dir / "marketplaceData.pd") +
                                                fs::file_size(s.dir / "pricesHistory.pd") + fs::file_size(s.dir / "gameState.pd"));
}
BENCHMARK(BM_SaveAllFiveFiles)->Unit(benchmark::kMillisecond);

// A frame that saves while playing, as the main thread pays for it (the check, the snapshot, the
// hand-over), and the writer's time for that save (encode, write, sync, commit), counted from the
// hand-over to the end of the commit. The minute of market before each save is not counted.
void BM_FrameThatSavesWhilePlaying(benchmark::State& state) {
  StartedGame s;
  auto& g = *s.game;
  double writerSeconds = 0;
  for (auto _ : state) {
    g.Advance(game::Game::kSaveDelay);  // as the bots trade: their routines run here, not in the frame
    g.playerData.dollars += 1;
    const size_t before = g.savesWhilePlaying;
    const auto start = std::chrono::steady_clock::now();
    g.Frame();
    const auto handedOver = std::chrono::steady_clock::now();
    g.WaitForSaves();
    const auto written = std::chrono::steady_clock::now();
    if (g.savesWhilePlaying != before + 1) state.SkipWithError("the frame did not save");
    state.SetIterationTime(std::chrono::duration<double>(handedOver - start).count());
    writerSeconds += std::chrono::duration<double>(written - handedOver).count();
  }
  state.counters["writer_ms"] =
      benchmark::Counter(writerSeconds * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameThatSavesWhilePlaying)->UseManualTime()->Unit(benchmark::kMillisecond);

// A frame with nothing due: the routines' queue and the check for moved items or money.
void BM_QuietFrame(benchmark::State& state) {
  StartedGame s;
  for (auto _ : state) s.game->Frame();
}
BENCHMARK(BM_QuietFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
