#pragma once
#include <string>

#include "core/Database.h"

namespace core {

// A few lines on what the catalog holds: entries by type and rarity, collections, price range.
std::string CatalogSummary(const Database& db);

}  // namespace core
