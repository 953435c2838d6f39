#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace platform {

// Test hooks of the file layer. Every write, sync and rename counts as one step, so a test can
// end the process at any one of them or let the disk fill up after some bytes.
struct FileFaults {
  long killAtStep = 0;       // > 0: the process ends (_exit) at that step; a write is left half done
  long long spaceLeft = -1;  // >= 0: the bytes the disk still takes; a write past them fails "no space"
  long steps = 0;            // steps taken so far
};

// Writes `bytes` as the whole content of `path` (created or truncated) and syncs it to the disk.
// On failure the file may be partly written; the reason is returned.
std::optional<std::string> WriteFileSynced(const std::filesystem::path& path, std::string_view bytes,
                                           FileFaults* faults = nullptr);

// Renames `from` over `to`; nothing on success, the reason on failure.
std::optional<std::string> RenameFile(const std::filesystem::path& from, const std::filesystem::path& to,
                                      FileFaults* faults = nullptr);

// A rename is only durable once its directory entry is on the disk.
std::optional<std::string> SyncDirectory(const std::filesystem::path& dir, FileFaults* faults = nullptr);

// Writes `bytes` as the whole new content of `path`: into a temporary file beside it, flushed to
// the disk, then renamed over the old file, so that a crash at any moment leaves either the old
// content or the new one, never a mix or nothing. Creates the directory when it is missing.
// Returns the reason on failure; the old file is untouched then.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                               FileFaults* faults = nullptr);

// The temporary file written beside `path` before it is renamed into place.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

// Reads a whole regular file of at most `maxBytes`; on TooLarge and Failed, `error` says why.
// Anything else in its place (a directory, a FIFO, a device) fails at once: the file is opened
// without blocking.
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string& error,
                         size_t maxBytes = size_t{256} << 20);

// Moves a file out of the way as "<name>.damaged-<yyyyMMdd-HHmmss>" (plus "-2", "-3", ... when
// that name is taken), stamped with `now`. Returns the new path, or nothing with the reason.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, const DateTime& now,
                                               std::string& error);

// FNV-1a, 64 bits: the checksum of a saved file.
uint64_t Fnv1a64(std::string_view bytes);

}  // namespace platform
