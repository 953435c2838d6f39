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

// In a window of this size with the UI at this scale (the layout's units stay 1280 by 800 when
// both grow together).
void MainMenuWithBots(benchmark::State& state, int width, int height, float scale) {
  app::Window window;
  std::string error;
  if (!window.Open({width, height, true}, error)) {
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
  g.preferences.uiScale = scale;
  for (int i = 0; i < 30; ++i) front.DrawFrame();  // textures loaded, layout settled, scale applied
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
  state.counters["scale"] = window.UiScale();
}

void BM_MainMenuWithBots(benchmark::State& state) { MainMenuWithBots(state, 1280, 800, 1); }
BENCHMARK(BM_MainMenuWithBots)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_MainMenuWithBotsAt150(benchmark::State& state) { MainMenuWithBots(state, 1920, 1200, 1.5f); }
BENCHMARK(BM_MainMenuWithBotsAt150)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The fonts rasterised again at another scale, as when the window is resized past a twentieth of
// the layout's size or the setting changes: the atlas built and its texture made anew.
void BM_FontsAtAnotherScale(benchmark::State& state) {
  app::Window window;
  std::string error;
  if (!window.Open({1280, 800, true}, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const float scales[] = {static_cast<float>(state.range(0)) / 100, static_cast<float>(state.range(0) + 5) / 100};
  size_t i = 0;
  for (auto _ : state) {
    if (!window.SetUiScale(scales[i ^= 1], error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
}
BENCHMARK(BM_FontsAtAnotherScale)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
