#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace platform {

// Writes `bytes` as the whole new content of `path`: into a temporary file beside it, flushed to
// the disk, then renamed over the old file, so that a crash at any moment leaves either the old
// content or the new one, never a mix or nothing. Creates the directory when it is missing.
// Returns the reason on failure; the old file is untouched then.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The temporary file WriteFileAtomically writes before the rename.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

enum class ReadStatus { Ok, Missing, Failed };

// Reads a whole file of at most `maxBytes`; on Failed, `error` says why.
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string& error,
                         size_t maxBytes = size_t{256} << 20);

// Moves a file out of the way as "<name>.damaged-<yyyyMMdd-HHmmss>" (plus "-2", "-3", ... when
// that name is taken), stamped with `now`. Returns the new path, or nothing with the reason.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, const DateTime& now,
                                               std::string& error);

}  // namespace platform
