#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game/Game.h"

namespace app {

// The game's start-up steps as the loading screen runs them: one step a call, except that the
// bots' catch-up, the bulk of the last step, runs a slice a call so the bar moves through it.
// The outcome is that of Game::Start(): the last step starts the bots, and once every slice has
// run, that start finds nothing left to do.
class LoadingSequence {
 public:
  // A few thousand market actions take a few milliseconds: the bar still moves every frame.
  static constexpr size_t kCatchUpActionsPerFrame = 4000;

  explicit LoadingSequence(game::Game& game, size_t catchUpActionsPerFrame = kCatchUpActionsPerFrame);

  // Runs the next piece: a step, or a slice of the catch-up. False once nothing is left: every
  // step has run, or one failed (see Failure).
  bool RunNext();
  bool Finished() const { return next_ == steps_.size(); }
  // The player quits before the end. Once every save file has been read (the catch-up may still be
  // running), the game quits as it always does: QuitSave, then the five files. Before that nothing
  // is written: what was read is on disk as it was, and the files not read yet would be written
  // from empty lists. True when it saved.
  bool Quit();
  const std::optional<std::string>& Failure() const { return failure_; }
  bool CatchingUp() const { return catchingUp_; }

  // 0..1: the steps done, and within the catch-up the bots started of all bots.
  float Progress() const;
  // The line under the bar: the step running next, with the bots started during the catch-up.
  std::string Label() const;
  static std::string Line(const std::string& stepLabel,
                          std::optional<market::PlayersInstructor::Progress> bots);

 private:
  game::Game& game_;
  std::vector<game::Game::StartupStep> steps_;
  size_t actionsPerFrame_;
  size_t next_ = 0;
  bool catchingUp_ = false;
  bool caughtUp_ = false;
  std::optional<std::string> failure_;
};

}  // namespace app
