#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GameContext.h"
#include "core/SaveFiles.h"
#include "market/Marketplace.h"

namespace market {

// The market's two save files: the lots, then the price histories.
class MarketplaceSave {
 public:
  MarketplaceSave(core::GameContext& ctx, Marketplace& marketplace) : ctx_(ctx), marketplace_(marketplace) {}
  // Reads the lots file and the price history file, each on its own: a list whose file is
  // missing or damaged stays as it is.
  void Load();
  // Adds both files to a save, each encoded on its own.
  void Save(core::SaveBatch& batch) const;
  // Saves the two files alone, together.
  std::optional<std::string> Save();

 private:
  core::GameContext& ctx_;
  Marketplace& marketplace_;
};

// The bots' save file: one text holding the JSON of every bot's profile.
class BotsSave {
 public:
  explicit BotsSave(core::GameContext& ctx) : ctx_(ctx) {}
  // The saved profiles, or nothing when there is no file (or it was damaged and moved aside).
  std::vector<core::Data> Load();
  // Stamps every bot's lastOnline with now, then adds them all to a save.
  void Save(const std::vector<core::Data*>& bots, core::SaveBatch& batch);
  // The same, saved alone.
  std::optional<std::string> Save(const std::vector<core::Data*>& bots);

 private:
  core::GameContext& ctx_;
};

}  // namespace market
