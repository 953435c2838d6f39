#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Our own settings file beside the five save files; they stay as they are.
inline constexpr std::string_view kPreferencesFile = "/preferences.json";

// The player's settings that no save file holds.
struct Preferences {
  bool quickRolls = false;  // every container's roll ends the moment it starts

  std::string Encode() const;
  // Replaces `out` only when the whole file reads; otherwise says why and leaves it untouched.
  static std::optional<std::string> Decode(std::string_view bytes, Preferences& out);
  bool operator==(const Preferences&) const = default;
};

}  // namespace game
