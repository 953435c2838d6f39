#pragma once
#include <functional>
#include <optional>
#include <string>

#include "core/GameContext.h"
#include "core/GameStateData.h"
#include "core/SaveFiles.h"

namespace core {

// How a screen that keeps a live part of the game state takes part in loading and saving it.
template <typename Part>
struct StateHandOver {
  std::function<void(const Part&)> load;  // the saved part, handed to the screen after loading
  std::function<void(Part&)> save;        // the screen's live part, taken back before saving
};

// The secondary game state on disk ("/gameState.pd") and its hand-over to the screens that run
// parts of it: the operations screen, the match betting screen and the daily reward screen.
// A screen that is not there yet simply takes no part.
class GameStateSystem {
 public:
  GameStateSystem(GameContext& ctx, GameStateData& gameState) : ctx_(ctx), gameState_(gameState) {}

  StateHandOver<OperationTempData> ongoingOperation;
  StateHandOver<Match> currentMatch;
  StateHandOver<RewardInfo> rewards;

  // Without a readable file nothing changes: the defaults and the screens' own state stay.
  void LoadSecondaryData();
  // Takes the live parts back from the screens, then adds the game state to a save.
  void SaveSecondaryData(SaveBatch& batch);
  // The same, saved alone.
  std::optional<std::string> SaveSecondaryData();
  // Takes the live parts back from the screens into the game state.
  void TakeBackFromScreens();

 private:
  GameContext& ctx_;
  GameStateData& gameState_;
};

}  // namespace core
