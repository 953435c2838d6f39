#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The packaged content: text assets by path ("ItemsDB", "PrivateRanks/PrivateRanks").
class Resources {
 public:
  explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}
  // The text of the asset at `path`, trying ".json" and ".txt" after the bare name.
  std::optional<std::string> ReadText(std::string_view path) const;
  // The file an asset path names, or empty when none exists.
  std::filesystem::path Locate(std::string_view path) const;
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace platform
