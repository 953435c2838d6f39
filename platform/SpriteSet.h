#pragma once
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace platform {

// A named set of pictures or sounds from one folder, looked up by exact name.
class SpriteSet {
 public:
  explicit SpriteSet(std::string folder = {}) : folder_(std::move(folder)) {}
  const std::string& Folder() const { return folder_; }
  const std::vector<std::string>& Names() const { return names_; }
  bool Contains(std::string_view name) const { return index_.contains(std::string(name)); }
  void Add(std::string name) {
    if (index_.insert(name).second) names_.push_back(std::move(name));
  }
  size_t Size() const { return names_.size(); }

 private:
  std::string folder_;
  std::vector<std::string> names_;
  std::unordered_set<std::string> index_;
};

}  // namespace platform
