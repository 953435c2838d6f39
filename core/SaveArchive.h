#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A profile moved between machines (the desktop and the browser) as one tar archive of the files
// of the data directory: the five save files, their manifest and our own two beside them.
// `tar -xf FILE -C DIR` unpacks it into a desktop data directory.

// The names an archive may hold, without the leading '/'.
const std::vector<std::string_view>& SaveArchiveNames();

// The save files of `dataDir` that exist, packed; the reason when there is no save to pack or a
// file cannot be read.
std::optional<std::string> PackSaveArchive(const std::filesystem::path& dataDir, std::string& archive);

// The files of an archive, checked: every entry a plain file of a known name, once, its header
// whole and its bytes all there, a player profile among them. The reason when it is not one.
std::optional<std::string> ReadSaveArchive(std::string_view archive,
                                           std::vector<std::pair<std::string, std::string>>& files);

// Where an imported save waits for the next start.
std::filesystem::path StagedImportDir(const std::filesystem::path& dataDir);

// No archive of five save files and a few of our own comes near this.
inline constexpr size_t kMaxArchiveBytes = size_t{256} << 20;
// Reads the save set unpacked in a folder as a start would; why a start would not take it whole.
using SaveSetCheck = std::function<std::optional<std::string>(const std::filesystem::path& dir)>;
// Checks the archive, its files with `check`, and puts its files in StagedImportDir for the next
// start. The save in play stays as it is; a failure leaves no staged import behind.
std::optional<std::string> StageSaveArchive(const std::filesystem::path& dataDir, std::string_view archive,
                                            const SaveSetCheck& check);

// At start-up, before any save file is read: a staged import replaces the save. The files it
// replaces move to "replaced-<stamp>" in the data directory, so nothing is lost. Returns the
// player's notice ("Title:Body") when it did, nothing when no import waited; `error` says why an
// import that waited could not be put in place (the save then stays as it was).
std::optional<std::string> ApplyStagedImport(const std::filesystem::path& dataDir, const std::string& stamp,
                                             std::string& error);

}  // namespace core
