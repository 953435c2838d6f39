#pragma once
#include <filesystem>
#include <string>

namespace artgen {

// Draws every picture the game looks up, reading the catalogs in `assets`, into `out`/<Folder>/.
// Returns the number of pictures written, or -1 with `error` set.
int DrawAll(const std::filesystem::path& assets, const std::filesystem::path& out, std::string& error);

// Synthesizes every sound clip into `out`/Sounds/.
int MakeSounds(const std::filesystem::path& assets, const std::filesystem::path& out, std::string& error);

}  // namespace artgen
