#pragma once
#include <optional>
#include <string>

#include "core/GameContext.h"

namespace game {

// Owns everything of one running game: the services, the catalog, the profile, the simulated
// players and every screen. Tests make a fresh one; two can live side by side.
class Game {
 public:
  explicit Game(core::GameOptions options);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The start-up sequence. On failure nothing runs and the message says why.
  std::optional<std::string> Start();

  // One frame of the loop: every routine that is due resumes.
  void Frame();
  // Manual clock only: moves game time on, running every routine due on the way.
  void Advance(double seconds) { ctx.Advance(seconds); }

  core::GameContext ctx;
};

}  // namespace game
