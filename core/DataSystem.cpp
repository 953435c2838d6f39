/*
 * Loads the catalog before the profile, since the profile's items are then checked against it, and
 * saves by encoding the same shared player data that loading fills.
 */
#include "core/DataSystem.h"

#include "core/CatalogLoader.h"
#include "core/SaveFiles.h"
#include "core/SaveLimits.h"
#include "core/SaveRecords.h"
#include "core/UnknownItems.h"

namespace core {

std::optional<std::string> DataSystem::Load() {
  if (auto error = LoadCatalog(ctx_.resources, ctx_.database)) return error;
  LoadProfile();
  return std::nullopt;
}

void DataSystem::LoadProfile() {
  const auto outcome =
      LoadSaveFile(ctx_, kPlayerDataFile, [this](std::string_view bytes) { return DecodeData(bytes, playerData_); });
  if (outcome == LoadOutcome::Loaded && limits::MendLastOnline(playerData_, ctx_.Now()))
    ctx_.Log("The profile was last online more than a year ahead of the clock; taken as online now");
  // Runs after every load outcome, not just Loaded, and needs the catalog in place, or every item
  // would count as unknown.
  KeepDroppedCopy(ctx_, kPlayerDataFile, DropUnknownItems(ctx_.database, playerData_));
}

void DataSystem::Save(SaveBatch& batch) const { batch.Add(kPlayerDataFile, EncodeData(playerData_)); }

std::optional<std::string> DataSystem::Save() {
  SaveBatch batch;
  Save(batch);
  return CommitSaves(ctx_, batch);
}

}  // namespace core
