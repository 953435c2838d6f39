#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Database.h"
#include "core/Enums.h"
#include "core/ItemFlow.h"
#include "core/SaveFilesState.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"

namespace core {

// How a game is set up: where its content and saves are, which clock and which seed.
struct GameOptions {
  std::filesystem::path assetsDir = GAME_ASSETS_DIR;
  // The pictures and sounds the build generates, looked in after assetsDir. Only their names are
  // read here, so a run without a window has the same picture and sound sets as the window (the
  // bots' avatars and every draw after them depend on it). Empty: none.
  std::filesystem::path artDir;
  // Where the save files go; empty means the user's data directory.
  std::filesystem::path dataDir;
  uint64_t seed = 0;
  bool seeded = false;  // false: seed from the real clock
  // A manual clock runs only when told to (tests and the headless simulator).
  bool manualClock = false;
  // The manual clock's wall-clock start; the real local now when empty.
  std::optional<platform::DateTime> startNow;
  std::string timeServerHost = "pool.ntp.org";
  uint16_t timeServerPort = 123;  // tests aim the daily reward at a server of their own
  // When the saves hold no profile yet, start one with this nickname (the headless simulator's
  // stand-in for the first-launch form). Empty: leave the profile as it is.
  std::string newProfileNickname;
  // The real local now, which names the copies of files kept aside (a simulated run's clock may
  // be days ahead of it); platform::RealLocalNow when empty. Tests fix it.
  std::function<platform::DateTime()> realNow;
  // Where the game's log lines go; standard error when empty.
  std::function<void(const std::string&)> logLine;
};

// The game-wide channels every subsystem raises and listens on.
struct GameEvents {
  // (icon, "Title:Body"): the notification service shows a pop-up.
  platform::Event<IconType, std::string> onNotificationCall;
  // Raised after the local player's items change.
  platform::Event<> onNewItemsUpdate;
};

// The services every subsystem builds on: one clock, one scheduler, one random source, the
// content and the catalog. Owned by the game; handed to subsystems by reference.
class GameContext {
 public:
  explicit GameContext(GameOptions options);
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  const GameOptions options;
  std::unique_ptr<platform::Clock> clock;
  platform::ManualClock* manualClock = nullptr;  // set when the clock is manual
  platform::Scheduler scheduler;
  platform::Random random;
  platform::Resources resources;
  Database database;
  GameEvents events;
  std::filesystem::path dataDir;
  SaveFilesState saveFiles;  // the manifest of the last save, and what this run may save
  ItemFlow itemFlow;         // items made and used up by the rules

  platform::DateTime Now() const { return clock->Now(); }
  platform::DateTime RealNow() const { return options.realNow ? options.realNow() : platform::RealLocalNow(); }
  // Writes one line to the game's log.
  void Log(const std::string& line) const {
    if (options.logLine) {
      options.logLine(line);
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
  }
  // Manual clock only: moves time on, running every routine due on the way.
  void Advance(double seconds);
};

// $XDG_DATA_HOME/<game> or ~/.local/share/<game>.
std::filesystem::path DefaultDataDir();

}  // namespace core
