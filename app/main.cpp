/*
 * Turns the command line into an Options value and hands it to one mode. After the help check and
 * the parsing, main takes the first that applies: the screen list, one screenshot, a headless run
 * or the window. Headless splits again into a simulation, a trade, a timed run or the catalog
 * summary, and Windowed falls back to Headless when no window opens. The signal watcher is made
 * before a headless or windowed game exists and passed down by reference, so their loops can poll
 * it. A command line that cannot be used exits with 2, a mode that fails with 1.
 */
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/FrontEnd.h"
#include "app/Screens.h"
#include "app/Window.h"
#include "app/WindowLoop.h"
#include "core/CatalogLoader.h"
#include "core/CatalogSummary.h"
#include "core/CrashHandler.h"
#include "game/Game.h"
#include "game/Simulator.h"
#include "game/TradeCli.h"
#include "platform/Format.h"

namespace {

// Printed to stdout for --help and to stderr after a parse error. Defaults quoted here, such as
// the 90 frames, are set in Options, so both places have to change together.
constexpr const char* kUsage =
    "Usage: ./run [options]\n"
    "  --help              show this help\n"
    "  --headless          run without a window: load the content and print a summary of the\n"
    "                      catalog; nothing is read from or written to the data directory\n"
    "  --data-dir DIR      keep the save files in DIR (default: the user's data directory)\n"
    "  --assets DIR        read the game content from DIR\n"
    "  --seed N            seed the random source, so a run can be replayed\n"
    "  --screenshot FILE   draw one screen on SDL's offscreen driver and write it as a PNG\n"
    "  --screen NAME       the screen to shoot (its class name; see --list-screens)\n"
    "  --frames N          frames to run before the shot (default 90, at 60 frames a second)\n"
    "  --list-screens      print the screens --screen knows\n"
    "  --dev-tools         open the developer panel at start; Ctrl+Shift+D opens and closes it at\n"
    "                      any time, and F12 saves a numbered screenshot in the data directory\n"
    "  --simulate DURATION with --headless: run the game on a simulated clock for DURATION of game\n"
    "                      time (90s, 30m, 24h, 14d) as fast as it goes, save, and print a report;\n"
    "                      the bots queue for matches (their lobbies settled at once) and the local\n"
    "                      player, if any, plays its matches on the map; without --data-dir it\n"
    "                      works in a new temporary directory\n"
    "  --report FILE       with --simulate: also write the report's figures to FILE as JSON and the\n"
    "                      economy's hourly figures beside it as CSV (FILE with extension .csv)\n"
    "  --nickname NAME     with --simulate: create the local profile as NAME when there is none\n"
    "  --matches           accepted for older scripts: a simulation always plays matches\n"
    "  --run-for SECONDS   with --headless: start the game on its saves and keep it running that\n"
    "                      long before quitting, saving as on any quit; Ctrl-C (SIGINT) or\n"
    "                      SIGTERM quits sooner\n"
    "  --trade-host        with --headless: offer a trade on the local network, accept what completes\n"
    "  --trade-join HOST   with --headless: look for an offer at HOST (a broadcast address or a host)\n"
    "                      and trade with it; both print what they gave and received, then quit\n"
    "  --give ID,ID        with --trade-host or --trade-join: offer the first owned item of each id\n"
    "  --trade-timeout S   give up a headless trade after S seconds (default 60)\n";

// Filled by ParseArgs; a repeated option overwrites its earlier value. The optional members tell
// "not given" from a given zero: --run-for 0 still starts the game, runs one frame and quits with
// a save, while leaving it out gives the summary.
struct Options {
  // The generated pictures and sounds are the same in every mode; only the window decodes them.
  core::GameOptions game{.artDir = GAME_ART_DIR};
  bool headless = false;
  bool listScreens = false;
  std::string screenshot;
  std::string screen = "MainMenuBehaviour";
  // At the shot's 1/60 s per frame, 90 frames are 1.5 seconds of game time.
  int frames = 90;
  std::optional<double> simulate;  // seconds of game time
  std::string report;              // with simulate: where the JSON report goes
  std::optional<double> runFor;    // headless: real seconds to keep running; none: a summary
  // Created by whichever trade option comes first, so --give may stand before --trade-host.
  std::optional<game::TradeCliOptions> trade;
  bool devTools = false;  // the developer panel starts open
};

// SIGINT and SIGTERM end the game the way closing the window does: QuitSave, then exit. They are
// blocked from the start (threads started later inherit that) and polled once a frame, so no
// handler has to reach the game.
class QuitSignals {
 public:
  // The mask belongs to the calling thread and is copied into threads it starts later. A thread
  // started before this would still take the signal with its default action and end the process
  // without a save.
  QuitSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
  }
  // Taking a signal removes it from the pending set, so the result is kept: without received_, a
  // second caller would be told that nothing had come. The zero timeout makes this a poll; it
  // returns the signal's number, or -1 when none is waiting.
  bool Pending() {
    if (received_) return true;
    const timespec now{0, 0};
    received_ = sigtimedwait(&set_, nullptr, &now) > 0;
    return received_;
  }

 private:
  sigset_t set_;
  bool received_ = false;
};

// On false, error holds the message and o may be half filled, so the caller must not use it. Rules
// that span several options wait until the loop is over, which lets the options come in any order.
bool ParseArgs(const std::vector<std::string_view>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const auto a = args[i];
    // Moves the loop's own index, so the value is not read as an option afterwards: for "--seed 5"
    // at index 0 it takes index 1, and the loop goes on at 2. The next argument is taken whatever
    // it looks like, even one that starts with dashes.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= args.size()) {
        error = std::string(a) + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string_view v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      o.game.dataDir = std::string(v);
    } else if (a == "--assets") {
      if (!value(v)) return false;
      o.game.assetsDir = std::string(v);
    } else if (a == "--seed") {
      if (!value(v)) return false;
      const auto n = platform::ParseInt(v);
      // A negative number would wrap to a huge one in the unsigned cast below.
      if (!n || *n < 0) {
        error = "--seed needs a whole number, not \"" + std::string(v) + "\"";
        return false;
      }
      o.game.seed = static_cast<uint64_t>(*n);
      // A separate flag, because 0 is a seed like any other.
      o.game.seeded = true;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      o.screenshot = std::string(v);
    } else if (a == "--screen") {
      if (!value(v)) return false;
      o.screen = std::string(v);
    } else if (a == "--frames") {
      if (!value(v)) return false;
      const auto n = platform::ParseInt(v);
      // At least one frame is needed, since the shot is requested in the last pass of the frame
      // loop.
      if (!n || *n < 1 || *n > 100000) {
        error = "--frames needs a whole number from 1 to 100000, not \"" + std::string(v) + "\"";
        return false;
      }
      o.frames = *n;
    } else if (a == "--simulate") {
      if (!value(v)) return false;
      o.simulate = game::ParseDuration(v);
      if (!o.simulate) {
        error = "--simulate needs a duration such as 90s, 30m, 24h or 14d, not \"" + std::string(v) + "\"";
        return false;
      }
    } else if (a == "--report") {
      if (!value(v)) return false;
      o.report = std::string(v);
    } else if (a == "--matches") {
      // Matches are always played now; older scripts still pass this.
    } else if (a == "--nickname") {
      if (!value(v)) return false;
      o.game.newProfileNickname = std::string(v);
    } else if (a == "--run-for") {
      if (!value(v)) return false;
      const auto n = platform::ParseFloat(v);
      if (!n || *n < 0) {
        error = "--run-for needs a number of seconds, not \"" + std::string(v) + "\"";
        return false;
      }
      o.runFor = *n;
    } else if (a == "--trade-host" || a == "--trade-join") {
      if (!o.trade) o.trade.emplace();
      // The last of the two options decides the role. Only joining takes a value, so the argument
      // after --trade-host is read as the next option.
      o.trade->host = a == "--trade-host";
      if (!o.trade->host && !value(v)) return false;
      if (!o.trade->host) o.trade->joinTarget = std::string(v);
    } else if (a == "--give") {
      if (!value(v)) return false;
      if (!o.trade) o.trade.emplace();
      // A returned text is the complaint; no text means the list was accepted.
      if (auto bad = game::ParseIdList(v, o.trade->give)) {
        error = "--give: " + *bad;
        return false;
      }
    } else if (a == "--trade-timeout") {
      if (!value(v)) return false;
      const auto n = platform::ParseFloat(v);
      if (!n || *n <= 0) {
        error = "--trade-timeout needs a number of seconds, not \"" + std::string(v) + "\"";
        return false;
      }
      if (!o.trade) o.trade.emplace();
      o.trade->timeoutSeconds = *n;
    } else if (a == "--dev-tools") {
      o.devTools = true;
    } else if (a == "--list-screens") {
      o.listScreens = true;
    } else {
      error = "unknown option \"" + std::string(a) + "\"";
      return false;
    }
  }
  // Refuses a trade that neither hosts nor has a target, for instance one created by --give alone,
  // and any trade without --headless.
  if (o.trade && ((!o.trade->host && o.trade->joinTarget.empty()) || !o.headless)) {
    error = "trading without a window needs --headless with --trade-host or --trade-join HOST";
    return false;
  }
  if (o.devTools && o.headless) {
    error = "--dev-tools opens a panel in the window; it cannot go with --headless";
    return false;
  }
  if (!o.report.empty() && !o.simulate) {
    error = "--report needs --headless --simulate DURATION";
    return false;
  }
  return true;
}

// Shoots one screen on the offscreen driver: a manual clock steps 1/60 s per frame, so the same
// frames give the same picture.
int Screenshot(Options& options) {
  // Looked up before a window or a game is made, so a misspelt name fails at once.
  const auto* shot = app::FindScreenShot(options.screen);
  if (!shot) {
    std::cerr << "game: no screen named \"" << options.screen << "\" (see --list-screens)\n";
    return 2;
  }
  options.game.manualClock = true;
  // Without --seed the shot takes a fixed one, so that random draws repeat from run to run as
  // well.
  if (!options.game.seeded) {
    options.game.seed = 7;
    options.game.seeded = true;
  }
  if (options.game.dataDir.empty()) {
    // A shot never touches the player's own saves.
    options.game.dataDir = std::filesystem::temp_directory_path() / "caseworks-screenshot";
  }
  // Declared before the game and the front end, so it is destroyed after both; the front end is
  // built on the two of them and goes first.
  app::Window window;
  std::string error;
  if (!window.Open({1280, 800, true}, error)) {
    std::cerr << "game: " << error << "\n";
    return 1;
  }
  game::Game g(options.game);
  g.ctx.scheduler.SetFrameStep(1.0 / 60);
  app::FrontEnd front(g, window);
  if (front.RunStartup(error, 0) != app::FrontEnd::Startup::Ready) {
    std::cerr << "game: cannot start: " << error << "\n";
    return 1;
  }
  shot->open(front);
  if (options.devTools) g.developerTools->Open();
  for (int f = 0; f < options.frames; ++f) {
    window.PollEvents();
    g.Advance(1.0 / 60);
    // Asked for before the last DrawFrame, so that this frame is the one to be captured: with 90
    // frames, at f = 89.
    if (f == options.frames - 1) window.RequestScreenshot(options.screenshot);
    front.DrawFrame();
  }
  if (!window.ScreenshotTaken()) {
    std::cerr << "game: " << window.ScreenshotError() << "\n";
    return 1;
  }
  std::cout << "game: " << options.screen << " written to " << options.screenshot << "\n";
  return 0;
}

// Without a window nobody sees the notice that saving is off, and a run that cannot save is no
// run: a save file that cannot be read (a FIFO, a device, no permission) ends the start.
std::optional<std::string> StartHeadless(game::Game& g) {
  if (auto failure = g.Start()) return failure;
  if (g.ctx.saveFiles.blocked) return *g.ctx.saveFiles.blocked + "; nothing was changed";
  // These files only cause a warning; the start still counts as a success.
  for (const auto& why : g.ctx.saveFiles.setAside) std::cerr << "game: a save file was not taken whole: " << why << "\n";
  return std::nullopt;
}

// Takes its own copy of the options because it fills in the clock, directory, log and start time.
// All of that must be done before the game is constructed from them.
int Simulate(Options options) {
  options.game.manualClock = true;
  if (options.game.dataDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "caseworks-sim-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern then holds the
    // real directory name.
    if (!::mkdtemp(pattern.data())) {
      std::cerr << "game: cannot make a temporary directory: " << std::strerror(errno) << "\n";
      return 1;
    }
    options.game.dataDir = pattern;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.game.dataDir, ec);
  if (ec) {
    std::cerr << "game: cannot create " << options.game.dataDir.string() << ": " << ec.message() << "\n";
    return 1;
  }
  // Log lines go to a file beside the saves: a day of game time writes one every minute.
  const auto logPath = options.game.dataDir / "game.log";
  // The options are copied, log callback included, and a stream cannot be: the copies share this
  // one through the pointer. Append mode keeps the log of earlier runs in the same directory.
  auto log = std::make_shared<std::ofstream>(logPath, std::ios::app);
  options.game.logLine = [log](const std::string& line) { *log << line << '\n'; };
  options.game.startNow = game::SimulationStart(options.game.dataDir, platform::RealLocalNow());
  std::cout << "Simulating in " << options.game.dataDir.string() << " (log: " << logPath.string() << ")\n";
  game::Game g(options.game);
  if (auto failure = StartHeadless(g)) {
    std::cerr << "game: cannot start: " << *failure << "\n";
    return 1;
  }
  const auto report = game::SimulateAndQuit(g, *options.simulate);
  // Printed before the checks below, so the figures are seen even when the report file or the save
  // failed.
  std::cout << report.Text();
  if (!options.report.empty()) {
    if (auto failure = game::WriteReport(report, options.report)) {
      std::cerr << "game: " << *failure << "\n";
      return 1;
    }
  }
  if (report.saveError) {
    std::cerr << "game: the game was not saved: " << *report.saveError << "\n";
    return 1;
  }
  // What a run wrote, the next start must take back whole.
  if (const auto refused = game::ReadBackSaves(options.game); !refused.empty()) {
    for (const auto& why : refused) std::cerr << "game: the saves just written would not be read back: " << why << "\n";
    return 1;
  }
  return 0;
}

// The catalog as the game would load it, saves untouched.
int Summary(const Options& options) {
  // Only a context is built, no game::Game, so neither a start nor a quit with its save takes
  // place.
  core::GameContext ctx(options.game);
  if (auto failure = core::LoadCatalog(ctx.resources, ctx.database)) {
    std::cerr << "game: cannot start: " << *failure << "\n";
    return 1;
  }
  std::cout << core::CatalogSummary(ctx.database) << std::flush;
  return 0;
}

// A simulation wins over a trade, and a trade over --run-for.
int Headless(const Options& options, QuitSignals& signals) {
  if (options.simulate) return Simulate(options);
  if (!options.runFor && !options.trade) return Summary(options);
  game::Game g(options.game);
  // Empty until the game calls onAppServicesReady. Declared after the game, it is destroyed before
  // it.
  std::optional<core::CrashHandler> crashHandler;
  g.onAppServicesReady = [&] { crashHandler.emplace(g.ctx.dataDir); };
  if (auto failure = StartHeadless(g)) {
    std::cerr << "game: cannot start: " << *failure << "\n";
    return 1;
  }
  if (options.trade) {
    const int result = game::RunTrade(g, *options.trade, std::cout, [&] { return signals.Pending(); });
    g.Quit();
    return result;
  }
  // One frame has to run before the rate is read below: until the first frame TargetFrameRate can
  // be 0, as WindowLoop::Finish also allows for, and dividing by it would give an endless sleep.
  g.Frame();
  std::cout << core::CatalogSummary(g.ctx.database) << std::flush;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(*options.runFor);
  const auto frame = std::chrono::duration<double>(1.0 / g.TargetFrameRate());
  // The steady clock keeps changes of the system time from altering the run's length. A signal is
  // noticed on the next pass, after at most one frame and its sleep, about 17 ms at 60 frames a
  // second.
  while (std::chrono::steady_clock::now() < until && !signals.Pending()) {
    g.Frame();
    std::this_thread::sleep_for(frame);
  }
  g.Quit();
  return 0;
}

int Windowed(const Options& options, QuitSignals& signals) {
  app::Window window;
  std::string error;
  if (!window.Open({}, error)) {
    // The fallback keeps the same options, so a plain start on a machine without a display prints
    // the catalog summary and ends.
    std::cerr << "game: no window (" << error << "); running headless instead. Pass --headless to skip the try.\n";
    return Headless(options, signals);
  }
  game::Game g(options.game);
  std::optional<core::CrashHandler> crashHandler;
  g.onAppServicesReady = [&] { crashHandler.emplace(g.ctx.dataDir); };
  app::FrontEnd front(g, window);
  switch (front.RunStartup(error, 2, [&] { return signals.Pending(); })) {
    case app::FrontEnd::Startup::Failed:
      std::cerr << "game: cannot start: " << error << "\n";
      return 1;
    // A signal during the startup is a normal end, not a failure, and the window loop is never
    // entered.
    case app::FrontEnd::Startup::Quit:
      return 0;
    case app::FrontEnd::Startup::Ready:
      break;
  }
  front.StartSound();
  if (options.devTools) g.developerTools->Open();
  // No Quit follows here, because RunWindowLoop calls Finish, which ends the game and saves.
  app::RunWindowLoop(g, front, [&] { return signals.Pending(); });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  // Searched for ahead of the parsing, so help is shown even beside options that would be refused.
  for (const auto a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
  }
  Options options;
  std::string error;
  if (!ParseArgs(args, options, error)) {
    std::cerr << "game: " << error << "\n" << kUsage;
    return 2;
  }
  if (options.listScreens) {
    for (const auto& s : app::ScreenShots()) std::cout << s.name << "\t" << s.about << "\n";
    return 0;
  }
  // Comes before the signals are blocked: no loop in Screenshot polls them, so Ctrl-C must keep
  // its default effect there.
  if (!options.screenshot.empty()) return Screenshot(options);
  QuitSignals signals;
  if (options.headless) return Headless(options, signals);
  return Windowed(options, signals);
}
