// Saving while playing: one save of all five files of a started game with its 200 simulated
// players (encoding, writing, syncing, the manifest), and the per-frame check for moved items or
// money that decides when to save.
#include <benchmark/benchmark.h>
#include <unistd.h>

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

// A frame with nothing due: the routines' queue and the check for moved items or money.
void BM_QuietFrame(benchmark::State& state) {
  StartedGame s;
  for (auto _ : state) s.game->Frame();
}
BENCHMARK(BM_QuietFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
