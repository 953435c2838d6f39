#pragma once
#include <filesystem>
#include <string>

namespace artgen {

// Every picture drawn into `artDir`, at tile size, folder by folder on one page written to `file`
// (a PNG). With `only` set, just that folder. False with `error` set when nothing can be shown.
bool WriteContactSheet(const std::filesystem::path& artDir, const std::filesystem::path& file,
                       const std::string& only, std::string& error);

}  // namespace artgen
