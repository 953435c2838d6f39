// Feeds arbitrary catalogs to the loader: the input is split at NUL bytes into the texts of
// "ItemsDB", "weaponList", the two rank lists and "operations" (a missing part is a small valid
// one). The loader may refuse them; it must never throw, crash or hang, and what it accepts must
// hold what the game relies on.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/CatalogLoader.h"
#include "operations/OperationData.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Dir() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("catalog-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d / "PrivateRanks");
    fs::create_directories(d / "MatchmakingRanks");
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kFiles[] = {"ItemsDB.json", "weaponList.json", "PrivateRanks/PrivateRanks.json",
                                       "MatchmakingRanks/MatchmakingRanks.json", "operations.json"};
  static const char* const kDefaults[] = {
      R"([{"id": 1, "itemName": "Harbor Case", "itemType": 2, "price": 1, "dbitemStats": [{"statOption": 7, "statCapacity": "Regular"}]}])",
      R"([{"weaponName": "Ferrule", "weaponType": 0, "side": 0}])", R"([{"id": 1, "name": "Recruit"}])",
      R"([{"id": 1, "name": "Tin"}])", R"([{"Name": "Harbor", "caseName": "Harbor Case"}])"};
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts(1);
  for (const char c : input) {
    if (c == '\0')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  for (size_t i = 0; i < 5; ++i)
    std::ofstream(Dir() / kFiles[i], std::ios::binary | std::ios::trunc) << (i < parts.size() ? parts[i] : kDefaults[i]);
  try {
    const platform::Resources resources(Dir());
    core::Database db;
    if (core::LoadCatalog(resources, db)) return 0;
    if (db.dbItems.empty() || db.weaponList.empty() || db.privateRankNames.empty() || db.skillGroupNames.empty())
      std::abort();
    std::unordered_set<int32_t> ids;
    for (const auto& e : db.dbItems)
      if (!ids.insert(e.id).second || !e.FindStat(core::DBStatOptions::PriceList)) std::abort();
    std::vector<operations::OperationData> ops;
    operations::LoadOperations(resources, ops, &db);
  } catch (...) {
    std::abort();  // every fault is a message
  }
  return 0;
}
