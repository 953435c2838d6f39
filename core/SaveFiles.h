#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/GameContext.h"

namespace core {

// The five save files of the persistent data directory. The names are appended to the directory
// path as they stand.
inline constexpr std::string_view kPlayerDataFile = "/playerData.pd";
inline constexpr std::string_view kGameStateFile = "/gameState.pd";
inline constexpr std::string_view kMarketplaceFile = "/marketplaceData.pd";
inline constexpr std::string_view kPricesHistoryFile = "/pricesHistory.pd";
inline constexpr std::string_view kBotsDataFile = "/botsData.pd";
// Our own record of the last save: each file's size and checksum. Written last, it is the
// moment a save counts.
inline constexpr std::string_view kSaveManifestFile = "/saveSet.manifest";

std::filesystem::path SaveFilePath(const std::filesystem::path& dataDir, std::string_view name);

// The files of one save, encoded, waiting to be written together.
struct SaveBatch {
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  void Add(std::string_view name, std::string bytes) { files.emplace_back(std::string(name), std::move(bytes)); }
};

// Writes the batch as one transaction: every file to a temporary beside its own name, synced;
// then the manifest (names, sizes, checksums) renamed into place and synced, which commits the
// save; then the files renamed into place. A failure before the commit removes the temporaries
// and leaves the previous save whole; the reason names the file. Files not in the batch keep
// their manifest entries. Failures are logged (a repeat of the same one once).
std::optional<std::string> CommitSaves(GameContext& ctx, const SaveBatch& batch);

// Before any save file is read: a committed save whose renames were cut short is finished, the
// temporaries of one that never committed are removed, and the manifest is read. Runs once;
// LoadSaveFile and CommitSaves call it themselves.
void RecoverSaves(GameContext& ctx);

enum class LoadOutcome { Loaded, Missing, Damaged, Unreadable };

// Reads one save file and hands its bytes to `decode`, which returns why it cannot read them.
// - missing: normal; the caller keeps its defaults.
// - damaged (its checksum disagrees with the manifest, or it does not decode): moved aside as
//   "<name>.damaged-<timestamp>", logged and told to the player; the caller keeps its defaults.
// - unreadable (permission denied, a directory or a FIFO in its place, an I/O error): left where
//   it is, logged and told to the player, and saving is off for the rest of the run, so that the
//   defaults never replace the player's real data.
LoadOutcome LoadSaveFile(GameContext& ctx, std::string_view name,
                         const std::function<std::optional<std::string>(std::string_view)>& decode);

// The notices for the player collected since the last call ("Title:Body"), in order.
std::vector<std::string> TakeSaveNotices(GameContext& ctx);

}  // namespace core
