// What the window costs on one screen: runs the real window loop on the real clock for a while and
// prints the process's CPU (from /proc/self/stat, every thread) and the frames presented.
//   frame_cost [--offscreen] [--every-step] SCREEN [SECONDS]
// SCREEN: menu, inventory, roll, match1 or match3 (a Competitive match at that speed).
// --every-step draws on every step of the loop, as the loop did before it learnt to skip frames.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/FramePacer.h"
#include "app/FrontEnd.h"
#include "app/LoopViews.h"
#include "app/MatchMapView.h"
#include "app/Screens.h"
#include "app/Window.h"
#include "app/WindowLoop.h"
#include "game/Game.h"

namespace {

// User plus system time of the whole process, in seconds.
double CpuSeconds() {
  std::ifstream in("/proc/self/stat");
  std::string line;
  std::getline(in, line);
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool Open(game::Game& g, app::FrontEnd& front, const std::string& screen, std::string& error) {
  if (screen == "menu") {
    app::MakeDemoProfile(g);
  } else if (screen == "inventory") {
    app::MakeLoopDemoProfile(g);
    g.shell->mainMenu.EnterToMenu("InventoryPanel");
    g.SyncScreens();
  } else if (screen == "roll") {
    const auto* shot = app::FindScreenShot("OpeningMenuInspection");
    if (!shot) return false;
    shot->open(front);
    g.openingMenu->OpenTheCase();
  } else if (screen == "match1" || screen == "match3") {
    app::MakeDemoProfile(g);
    if (!app::StartMapMatch(g, match::MatchType::competitive, "Canalside", error)) return false;
    g.matchFlow.speedMultiplier = screen == "match3" ? 3 : 1;
  } else {
    error = "no screen \"" + screen + "\"";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool offscreen = false, everyStep = false;
  std::string screen;
  double seconds = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--offscreen") {
      offscreen = true;
    } else if (a == "--every-step") {
      everyStep = true;
    } else if (screen.empty()) {
      screen = a;
    } else {
      seconds = std::stod(a);
    }
  }
  if (screen.empty()) {
    std::cerr << "usage: frame_cost [--offscreen] [--every-step] "
                 "menu|inventory|roll|match1|match3 [SECONDS]\n";
    return 2;
  }
  app::Window window;
  std::string error;
  if (!window.Open({1280, 800, offscreen}, error)) {
    std::cerr << "frame_cost: " << error << "\n";
    return 1;
  }
  core::GameOptions options{.artDir = GAME_ART_DIR};
  options.seeded = true;
  options.seed = 7;
  options.dataDir = std::filesystem::temp_directory_path() / ("caseworks-frame-cost-" + std::to_string(::getpid()));
  std::filesystem::remove_all(options.dataDir);
  int result = 0;
  {
    game::Game g(options);
    app::FrontEnd front(g, window);
    if (front.RunStartup(error, 0) != app::FrontEnd::Startup::Ready || !Open(g, front, screen, error)) {
      std::cerr << "frame_cost: " << error << "\n";
      result = 1;
    } else {
      // Two seconds to settle (textures, the first frames), then the measured stretch.
      using Clock = std::chrono::steady_clock;
      const auto start = Clock::now();
      const auto from = start + std::chrono::seconds(2);
      const auto until = from + std::chrono::duration<double>(seconds);
      bool measuring = false;
      double cpu0 = 0;
      uint64_t frames0 = 0;
      auto quitAsked = [&] {
        const auto now = Clock::now();
        if (!measuring && now >= from) {
          measuring = true;
          cpu0 = CpuSeconds();
          frames0 = window.PresentedFrames();
        }
        return now >= until;
      };
      if (everyStep) {
        app::FramePacer pacer;
        g.Frame();
        while (window.PollEvents() && !quitAsked()) {
          g.Frame();
          front.DrawFrame();
          pacer.SetRate(g.TargetFrameRate());
          pacer.Wait();
        }
      } else {
        // As RunWindowLoop does, without its quit at the end.
        app::WindowLoop loop(g, front);
        app::FramePacer pacer;
        while (loop.Step(quitAsked)) {
          pacer.SetRate(g.TargetFrameRate());
          pacer.Wait();
          loop.Sleep();
        }
      }
      const double cpu = CpuSeconds() - cpu0;
      const uint64_t frames = window.PresentedFrames() - frames0;
      std::printf(
          "%s%s%s: %.1f %% of a core, %.1f frames a second presented, "
          "over %.0f s\n",
          screen.c_str(), offscreen ? " (offscreen)" : "", everyStep ? " (every step)" : "", 100 * cpu / seconds,
          static_cast<double>(frames) / seconds, seconds);
    }
  }
  std::filesystem::remove_all(options.dataDir);
  return result;
}
