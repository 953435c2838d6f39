#include "game/Preferences.h"

#include <nlohmann/json.hpp>

namespace game {

std::string Preferences::Encode() const {
  nlohmann::json file{{"version", 1}, {"quickRolls", quickRolls}};
  return file.dump(1);
}

std::optional<std::string> Preferences::Decode(std::string_view bytes, Preferences& out) {
  const auto file = nlohmann::json::parse(bytes, nullptr, false);
  if (file.is_discarded() || !file.is_object()) return "it is not a JSON object";
  const auto version = file.find("version");
  if (version == file.end() || *version != 1) return "it has no version 1";
  Preferences read;
  if (const auto quick = file.find("quickRolls"); quick != file.end()) {
    if (!quick->is_boolean()) return "\"quickRolls\" is not true or false";
    read.quickRolls = quick->get<bool>();
  }
  out = read;
  return std::nullopt;
}

}  // namespace game
