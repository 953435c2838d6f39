#include "core/DataSystem.h"

#include "core/CatalogLoader.h"
#include "core/SaveFiles.h"
#include "core/SaveRecords.h"
#include "core/UnknownItems.h"

namespace core {

std::optional<std::string> DataSystem::Load() {
  if (auto error = LoadCatalog(ctx_.resources, ctx_.database)) return error;
  LoadProfile();
  return std::nullopt;
}

void DataSystem::LoadProfile() {
  LoadSaveFile(ctx_, kPlayerDataFile,
               [this](std::string_view bytes) { return DecodeData(bytes, playerData_); });
  KeepDroppedCopy(ctx_, kPlayerDataFile, DropUnknownItems(ctx_.database, playerData_));
}

std::optional<std::string> DataSystem::Save() {
  return WriteSaveFile(ctx_, kPlayerDataFile, EncodeData(playerData_));
}

}  // namespace core
