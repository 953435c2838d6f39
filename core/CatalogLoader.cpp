#include "core/CatalogLoader.h"

#include <algorithm>
#include <filesystem>

#include "core/JsonRecord.h"

namespace core {
namespace {

std::string Where(const std::string& resource, size_t index) {
  return "Catalog resource \"" + resource + "\", entry " + std::to_string(index);
}

DBItem ReadDBItem(JsonRecord& r, const std::string& where) {
  DBItem item;
  r.Int("id", item.id);
  r.Text("itemName", item.itemName);
  r.Text("itemSkin", item.itemSkin);
  r.Enum("itemRarity", item.itemRarity);
  r.Enum("itemType", item.itemType);
  r.Float("price", item.price);
  r.Bool("isSellable", item.isSellable);
  r.Bool("internalAccess", item.internalAccess);
  const auto* stats = r.Find("dbitemStats");
  if (!r.Ok() || !stats || stats->is_null()) return item;
  if (!stats->is_array()) {
    r.Fail("dbitemStats", "expected an array");
    return item;
  }
  for (size_t k = 0; k < stats->size() && r.Ok(); ++k) {
    JsonRecord s((*stats)[k], where + ", dbitemStats " + std::to_string(k));
    DBItemStats stat;
    s.Enum("statOption", stat.statOption);
    s.Text("statCapacity", stat.statCapacity);
    if (!s.Ok()) {
      r.Fail("dbitemStats", *s.Error());
      return item;
    }
    item.dbitemStats.push_back(std::move(stat));
  }
  return item;
}

Weapon ReadWeapon(JsonRecord& r, const std::string&) {
  Weapon w;
  r.Text("weaponName", w.weaponName);
  r.Enum("weaponType", w.weaponType);
  r.Enum("side", w.side);
  r.Int("damage", w.damage);
  r.Int("fireRate", w.fireRate);
  r.Int("cost", w.cost);
  r.Int("reward", w.reward);
  return w;
}

Rank ReadRank(JsonRecord& r, const std::string&) {
  Rank rank;
  r.Int("id", rank.id);
  r.Text("name", rank.name);
  return rank;
}

template <typename T, typename ReadFn>
bool ReadList(const platform::Resources& res, const std::string& name, std::vector<T>& out, std::string& error,
              ReadFn read) {
  const auto array = ReadJsonArray(res, name, error);
  if (!array) return false;
  out.reserve(array->size());
  for (size_t i = 0; i < array->size(); ++i) {
    const std::string where = Where(name, i);
    JsonRecord r((*array)[i], where);
    T value = read(r, where);
    if (!r.Ok()) {
      error = *r.Error();
      return false;
    }
    out.push_back(std::move(value));
  }
  return true;
}

void LoadNames(const std::filesystem::path& dir, platform::SpriteSet& set) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() != ".json") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  for (auto& n : names) set.Add(std::move(n));
}

}  // namespace

std::optional<nlohmann::json> ReadJsonArray(const platform::Resources& resources, const std::string& name,
                                            std::string& error) {
  const auto text = resources.ReadText(name);
  if (!text) {
    error = "Catalog resource \"" + name + "\" is missing (looked in " + resources.Root().string() + ")";
    return std::nullopt;
  }
  std::string parseError;
  auto json = ParseJson(*text, parseError);
  if (!json) {
    error = "Catalog resource \"" + name + "\" is malformed: " + parseError;
    return std::nullopt;
  }
  if (!json->is_array()) {
    error = "Catalog resource \"" + name + "\" is malformed: expected a JSON array at the top";
    return std::nullopt;
  }
  return json;
}

std::optional<std::string> LoadCatalog(const platform::Resources& resources, Database& db) {
  Database loaded;
  std::string error;
  const bool ok =
      ReadList(resources, "ItemsDB", loaded.dbItems, error, ReadDBItem) &&
      ReadList(resources, "weaponList", loaded.weaponList, error, ReadWeapon) &&
      ReadList(resources, "PrivateRanks/PrivateRanks", loaded.privateRankNames, error, ReadRank) &&
      ReadList(resources, "MatchmakingRanks/MatchmakingRanks", loaded.skillGroupNames, error, ReadRank);
  if (!ok) return error;

  // Every root in order: the packaged content first, then generated art and sound.
  for (const auto& root : resources.Roots()) {
    for (auto* set : loaded.PictureSets()) LoadNames(root / set->Folder(), *set);
    LoadNames(root / loaded.sounds.Folder(), loaded.sounds);
  }
  db = std::move(loaded);
  db.RebuildIndex();
  return std::nullopt;
}

}  // namespace core
