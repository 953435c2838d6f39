/*
 * Runs the game's start-up in pieces small enough to draw a frame between them, and reports how
 * far it has come. RunNext moves an index through the steps, and Progress, Label and Quit read
 * that index and the catch-up flags.
 */
#include "app/LoadingSequence.h"

#include <algorithm>

#include "platform/Format.h"

namespace app {

LoadingSequence::LoadingSequence(game::Game& game, size_t catchUpActionsPerFrame)
    : game_(game),
      steps_(game.StartupSteps()),
      actionsPerFrame_(std::max<size_t>(1, catchUpActionsPerFrame)) {}

bool LoadingSequence::RunNext() {
  if (failure_ || Finished()) return false;
  // The last step opens with the bots' start; its catch-up goes first, a slice per call.
  if (next_ + 1 == steps_.size() && !caughtUp_) {
    catchingUp_ = true;
    // Even the slice that completes the catch-up returns true here; the last step itself runs on
    // the following call.
    caughtUp_ = game_.players.StartBotsStep(actionsPerFrame_);
    return true;
  }
  // On failure the index stays where it is, so Label goes on naming the step that failed.
  if (auto failure = steps_[next_].run()) {
    failure_ = std::move(failure);
    return false;
  }
  ++next_;
  catchingUp_ = false;
  return !Finished();
}

bool LoadingSequence::Quit() {
  // Every step but the last reads; the last starts the bots and their catch-up.
  const bool everythingRead = !steps_.empty() && next_ + 1 >= steps_.size();
  if (failure_ || !everythingRead) return false;
  game_.QuitSave();
  return true;
}

float LoadingSequence::Progress() const {
  if (steps_.empty()) return 1;
  float within = 0;
  if (catchingUp_) {
    const auto bots = game_.players.StartupProgress();
    if (bots.total > 0) within = static_cast<float>(bots.done) / static_cast<float>(bots.total);
  }
  // With five steps, four done and 50 of 200 bots started, this gives (4 + 0.25) / 5 = 0.85.
  return std::min(1.0f, (static_cast<float>(next_) + within) / static_cast<float>(steps_.size()));
}

std::string LoadingSequence::Label() const {
  if (Finished()) return "";
  std::optional<market::PlayersInstructor::Progress> bots;
  if (catchingUp_) bots = game_.players.StartupProgress();
  return Line(steps_[next_].label, bots);
}

std::string LoadingSequence::Line(const std::string& stepLabel,
                                  std::optional<market::PlayersInstructor::Progress> bots) {
  std::string line = stepLabel + "…";
  if (bots && bots->total > 0) line += platform::Format(" {0} / {1}", bots->done, bots->total);
  return line;
}

}  // namespace app
