/*
 * Builds the services of a game from its options and moves time on when the clock is manual.
 */
#include "core/GameContext.h"

#include <cstdlib>
#include <stdexcept>

namespace core {
namespace {

std::unique_ptr<platform::Clock> MakeClock(const GameOptions& o) {
  if (!o.manualClock) return std::make_unique<platform::RealClock>();
  return o.startNow ? std::make_unique<platform::ManualClock>(*o.startNow) : std::make_unique<platform::ManualClock>();
}

uint64_t SeedOf(const GameOptions& o) {
  // Without a seed the real time is used even if the game's own clock is manual, so such runs are
  // not repeatable.
  return o.seeded ? o.seed : static_cast<uint64_t>(platform::RealLocalNow().ticks);
}

}  // namespace

// Members are initialized in the order of their declaration: options must come first, and the
// clock before the manualClock pointer and the scheduler that use it.
GameContext::GameContext(GameOptions o)
    : options(std::move(o)),
      clock(MakeClock(options)),
      manualClock(options.manualClock ? static_cast<platform::ManualClock*>(clock.get()) : nullptr),
      scheduler(*clock),
      random(SeedOf(options)),
      resources(options.assetsDir),
      dataDir(options.dataDir.empty() ? DefaultDataDir() : options.dataDir) {
  if (!options.artDir.empty()) resources.AddRoot(options.artDir);
}

void GameContext::Advance(double seconds) {
  if (!manualClock) throw std::logic_error("Advance needs a manual clock");
  scheduler.AdvanceBy(*manualClock, seconds);
}

std::filesystem::path DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An empty variable counts as unset; without HOME as well, the path starts at the current
  // directory.
  if (xdg && *xdg) return std::filesystem::path(xdg) / "caseworks";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "caseworks";
}

}  // namespace core
