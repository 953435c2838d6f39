/*
 * Loads and saves the secondary game state, passing its live parts to the screens after a load and
 * taking them back before a save.
 */
#include "core/GameStateSystem.h"

#include "core/SaveFiles.h"
#include "core/SaveRecords.h"
#include "core/UnknownItems.h"

namespace core {

void GameStateSystem::LoadSecondaryData() {
  const auto outcome = LoadSaveFile(
      ctx_, kGameStateFile, [this](std::string_view bytes) { return DecodeGameState(bytes, gameState_); });
  // Going on would hand the screens parts that were not loaded, over their own state.
  if (outcome != LoadOutcome::Loaded) return;
  // Done before the hand-over, so the screens receive the state as it is after the drop.
  KeepDroppedCopy(ctx_, kGameStateFile, DropUnknownItems(ctx_.database, gameState_));
  if (ongoingOperation.load) ongoingOperation.load(gameState_.ongoingOperation);
  if (currentMatch.load) currentMatch.load(gameState_.currentMatch);
  if (rewards.load) rewards.load(gameState_.rewards);
}

void GameStateSystem::TakeBackFromScreens() {
  if (ongoingOperation.save) ongoingOperation.save(gameState_.ongoingOperation);
  if (currentMatch.save) currentMatch.save(gameState_.currentMatch);
  if (rewards.save) rewards.save(gameState_.rewards);
}

void GameStateSystem::SaveSecondaryData(SaveBatch& batch) {
  // Must precede the encoding, or the file would miss what the screens changed since the last
  // hand-over.
  TakeBackFromScreens();
  batch.Add(kGameStateFile, EncodeGameState(gameState_));
}

std::optional<std::string> GameStateSystem::SaveSecondaryData() {
  SaveBatch batch;
  SaveSecondaryData(batch);
  return CommitSaves(ctx_, batch);
}

}  // namespace core
