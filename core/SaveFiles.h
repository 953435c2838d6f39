#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/GameContext.h"

namespace core {

// The five save files of the persistent data directory. The names are appended to the directory
// path as they stand.
inline constexpr std::string_view kPlayerDataFile = "/playerData.pd";
inline constexpr std::string_view kGameStateFile = "/gameState.pd";
inline constexpr std::string_view kMarketplaceFile = "/marketplaceData.pd";
inline constexpr std::string_view kPricesHistoryFile = "/pricesHistory.pd";
inline constexpr std::string_view kBotsDataFile = "/botsData.pd";

std::filesystem::path SaveFilePath(const std::filesystem::path& dataDir, std::string_view name);

enum class LoadOutcome { Loaded, Missing, Damaged };

// Reads one save file and hands its bytes to `decode`, which returns why it cannot read them.
// A missing file is normal. A file that exists but cannot be read or decoded is moved aside as
// "<name>.damaged-<timestamp>" and one log line says which and why; the caller goes on from its
// defaults for that file.
LoadOutcome LoadSaveFile(const GameContext& ctx, std::string_view name,
                         const std::function<std::optional<std::string>(std::string_view)>& decode);

// Writes one save file whole (temporary file, flush, rename). A failure keeps the previous file,
// is logged and is returned.
std::optional<std::string> WriteSaveFile(const GameContext& ctx, std::string_view name,
                                         std::string_view bytes);

}  // namespace core
