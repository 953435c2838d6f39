// The main menu with the 200 bots live, on SDL's offscreen driver: one iteration is one frame of
// simulation (every due routine) plus building the UI (ImGui frame and draw lists). Rendering the
// pixels is left out: that is the renderer's cost, not ours.
#include <benchmark/benchmark.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <cstdlib>

#include "app/FrontEnd.h"
#include "app/Screens.h"
#include "app/Window.h"

namespace {

void BM_MainMenuWithBots(benchmark::State& state) {
  app::Window window;
  std::string error;
  if (!window.Open({1280, 800, true}, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  core::GameOptions options;
  options.manualClock = true;
  options.seeded = true;
  options.seed = 42;
  options.dataDir = std::filesystem::temp_directory_path() / "caseworks-bench";
  game::Game g(options);
  g.ctx.resources.AddRoot(GAME_ART_DIR);
  g.ctx.scheduler.SetFrameStep(1.0 / 300);
  app::FrontEnd front(g, window);
  if (front.RunStartup(error, 0) != app::FrontEnd::Startup::Ready) {
    state.SkipWithError(error.c_str());
    return;
  }
  app::MakeDemoProfile(g);
  for (int i = 0; i < 30; ++i) front.DrawFrame();  // textures loaded, layout settled
  for (auto _ : state) {
    window.PollEvents();
    g.Advance(1.0 / 300);  // the target frame rate
    window.BeginFrame();
    front.DrawMainMenu();
    front.DrawNotifications();
    ImGui::Render();
    benchmark::DoNotOptimize(ImGui::GetDrawData());
  }
  state.counters["bots"] = static_cast<double>(g.players.Bots().size());
}
BENCHMARK(BM_MainMenuWithBots)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
