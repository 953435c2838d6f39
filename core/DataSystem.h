#pragma once
#include <optional>
#include <string>

#include "core/Data.h"
#include "core/GameContext.h"
#include "core/SaveFiles.h"

namespace core {

// The player's profile on disk ("/playerData.pd").
class DataSystem {
 public:
  DataSystem(GameContext& ctx, Data& playerData) : ctx_(ctx), playerData_(playerData) {}

  // The catalog, then the profile: the stored one replaces the default when it can be read.
  // Fails only when the catalog cannot be loaded.
  std::optional<std::string> Load();
  // The profile alone, for a game whose catalog is already in.
  void LoadProfile();
  // Adds the profile to a save of several files.
  void Save(SaveBatch& batch) const;
  // Saves the profile alone (as one transaction of one file).
  std::optional<std::string> Save();

 private:
  GameContext& ctx_;
  Data& playerData_;
};

}  // namespace core
