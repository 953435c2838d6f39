/*
 * Maps asset paths to files under the root folders and reads text assets whole. Text is looked up
 * in the main root alone, pictures and sounds in each root in turn; a refused or missing path
 * comes back empty.
 */
#include "platform/Resources.h"

#include <fstream>
#include <sstream>

namespace platform {

std::filesystem::path Resources::Locate(std::string_view path) const {
  // Asset paths come from our own code, never from players; still, refuse to leave the root.
  const std::string p(path);
  if (p.empty() || p.find("..") != std::string::npos || p.front() == '/') return {};
  // The order decides: .json wins over .txt, and the bare name comes last.
  for (const char* ext : {".json", ".txt", ""}) {
    std::filesystem::path candidate = root_ / (p + ext);
    // With an error code, a file system failure counts as not found instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

std::vector<std::filesystem::path> Resources::Roots() const {
  std::vector<std::filesystem::path> all{root_};
  all.insert(all.end(), extraRoots_.begin(), extraRoots_.end());
  return all;
}

std::filesystem::path Resources::LocateWith(std::string_view path, std::initializer_list<const char*> extensions) const {
  const std::string p(path);
  if (p.empty() || p.find("..") != std::string::npos || p.front() == '/') return {};
  // Roots form the outer loop, so an earlier root wins whatever the extension.
  for (const auto& root : Roots()) {
    for (const char* ext : extensions) {
      std::filesystem::path candidate = root / (p + ext);
      std::error_code ec;
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return {};
}

std::optional<std::string> Resources::ReadText(std::string_view path) const {
  const auto file = Locate(path);
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace platform
