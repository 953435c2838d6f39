/*
 * Moves the player's profile between memory and its save file, as part of a larger batch or as a
 * batch of its own.
 */
#include "core/DataSystem.h"

#include "core/CatalogLoader.h"
#include "core/SaveFiles.h"
#include "core/SaveRecords.h"
#include "core/UnknownItems.h"

namespace core {

std::optional<std::string> DataSystem::Load() {
  // The catalog comes first because LoadProfile checks the items against it; on an error the
  // profile is left untouched.
  if (auto error = LoadCatalog(ctx_.resources, ctx_.database)) return error;
  LoadProfile();
  return std::nullopt;
}

void DataSystem::LoadProfile() {
  LoadSaveFile(ctx_, kPlayerDataFile,
               [this](std::string_view bytes) { return DecodeData(bytes, playerData_); });
  KeepDroppedCopy(ctx_, kPlayerDataFile, DropUnknownItems(ctx_.database, playerData_));
}

void DataSystem::Save(SaveBatch& batch) const { batch.Add(kPlayerDataFile, EncodeData(playerData_)); }

std::optional<std::string> DataSystem::Save() {
  SaveBatch batch;
  Save(batch);
  return CommitSaves(ctx_, batch);
}

}  // namespace core
