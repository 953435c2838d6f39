#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Database.h"
#include "platform/Resources.h"

namespace core {

// Fills `db` from the catalog resources "ItemsDB", "weaponList", "PrivateRanks/PrivateRanks" and
// "MatchmakingRanks/MatchmakingRanks", then the picture and sound sets. Besides the JSON it checks
// what the game relies on: no list empty, every entry with an id (unique, 0 to kMaxCatalogId) and
// a price, enumerations within their members, a PriceList property on every entry. On any fault
// `db` is left untouched and the message names the resource, the entry and the fault.
std::optional<std::string> LoadCatalog(const platform::Resources& resources, Database& db);

// Reads a resource that must be a JSON array; the message names the resource on failure.
std::optional<nlohmann::json> ReadJsonArray(const platform::Resources& resources, const std::string& name,
                                            std::string& error);

}  // namespace core
