#pragma once
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

  // More folders to look in after the root, in order (the art and sound the build generates).
  void AddRoot(std::filesystem::path root) { extraRoots_.push_back(std::move(root)); }
  // The root first, then the added ones.
  std::vector<std::filesystem::path> Roots() const;
  // A picture ("OtherGUI/Success", "ItemSprites/12") as a .png file in the first root that has it.
  std::filesystem::path LocatePicture(std::string_view path) const { return LocateWith(path, {".png"}); }
  // A sound clip ("Sounds/itemInspect") as a .wav file.
  std::filesystem::path LocateSound(std::string_view path) const { return LocateWith(path, {".wav"}); }

 private:
  std::filesystem::path LocateWith(std::string_view path, std::initializer_list<const char*> extensions) const;

  std::filesystem::path root_;
  std::vector<std::filesystem::path> extraRoots_;
};

}  // namespace platform
