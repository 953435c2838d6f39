/*
 * Builds the game's catalog from four JSON lists and the file names found in the picture and sound
 * folders. LoadCatalog reads each list through ReadList, which hands every entry to a reader
 * function and stops at the first fault. Check then tests what a single entry's reader cannot see
 * or does not judge, such as repeated ids and empty lists. All of it works on a local Database
 * that replaces the caller's only after the last step that can report a fault.
 */
#include "core/CatalogLoader.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <unordered_map>

#include "core/JsonRecord.h"
#include "core/SaveLimits.h"

namespace core {
namespace {

// The index counts from 0, so the fourth item reads: Catalog resource "ItemsDB", entry 3.
std::string Where(const std::string& resource, size_t index) {
  return "Catalog resource \"" + resource + "\", entry " + std::to_string(index);
}

// Keys every entry must hold: a missing one would leave the field at a default no entry means.
void Require(JsonRecord& r, std::initializer_list<std::string_view> keys) {
  for (const auto key : keys) {
    // A key that is present but null counts as missing too.
    const auto* v = r.Find(key);
    if (!v || v->is_null()) r.Fail(key, "missing");
  }
}

// Only id and price are required here; the other fields keep the defaults of DBItem when their
// keys are absent.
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
  Require(r, {"id", "price"});
  const auto* stats = r.Find("dbitemStats");
  // An entry without a property list passes here, but Check turns it down later for having no
  // PriceList.
  if (!r.Ok() || !stats || stats->is_null()) return item;
  if (!stats->is_array()) {
    r.Fail("dbitemStats", "expected an array");
    return item;
  }
  for (size_t k = 0; k < stats->size() && r.Ok(); ++k) {
    // Each property gets a record of its own, so its message carries the position inside the
    // entry, as in "entry 3, dbitemStats 0".
    JsonRecord s((*stats)[k], where + ", dbitemStats " + std::to_string(k));
    DBItemStats stat;
    s.Enum("statOption", stat.statOption);
    s.Text("statCapacity", stat.statCapacity);
    if (!s.Ok()) {
      // ReadList looks only at the entry's record, so the inner fault has to be carried over to
      // it.
      r.Fail("dbitemStats", *s.Error());
      return item;
    }
    item.dbitemStats.push_back(std::move(stat));
  }
  return item;
}

// The four numbers may be left out and then keep Weapon's defaults. The unnamed parameter is there
// because ReadList calls all readers with the same arguments.
Weapon ReadWeapon(JsonRecord& r, const std::string&) {
  Weapon w;
  r.Text("weaponName", w.weaponName);
  r.Enum("weaponType", w.weaponType);
  r.Enum("side", w.side);
  r.Int("damage", w.damage);
  r.Int("fireRate", w.fireRate);
  r.Int("cost", w.cost);
  r.Int("reward", w.reward);
  Require(r, {"weaponName", "weaponType", "side"});
  return w;
}

// Serves both rank lists; a rank may lack its id but not its name.
Rank ReadRank(JsonRecord& r, const std::string&) {
  Rank rank;
  r.Int("id", rank.id);
  r.Text("name", rank.name);
  Require(r, {"name"});
  return rank;
}

// On failure `out` may already hold the entries before the faulty one, so callers must drop it, as
// LoadCatalog does with its local Database.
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

std::string Entry(const std::string& resource, size_t index, const DBItem& e) {
  return Where(resource, index) + " (id " + std::to_string(e.id) + ")";
}

// What the rest of the game takes for granted of the catalog; the first fault names its entry.
std::optional<std::string> Check(const Database& db) {
  const std::string kItems = "ItemsDB";
  if (db.dbItems.empty()) return "Catalog resource \"" + kItems + "\" holds no entries";
  // Maps each id to the position where it first appeared.
  std::unordered_map<int32_t, size_t> firstOf;
  for (size_t i = 0; i < db.dbItems.size(); ++i) {
    const DBItem& e = db.dbItems[i];
    if (!limits::IsCatalogId(e.id))
      return Entry(kItems, i, e) + ": the id is outside 0 to " + std::to_string(limits::kMaxCatalogId);
    // try_emplace leaves an existing value alone. If entries 4 and 9 share an id, the second
    // attempt is not fresh and at->second is still 4, so the message names entry 9 and says that
    // entry 4 has the id.
    if (const auto [at, fresh] = firstOf.try_emplace(e.id, i); !fresh)
      return Entry(kItems, i, e) + ": the id is taken by entry " + std::to_string(at->second);
    if (!limits::IsMoney(e.price)) return Entry(kItems, i, e) + ": the price is not 0 to 1e9 dollars";
    // Only the presence of the property is tested, not its text.
    const bool priced = std::any_of(e.dbitemStats.begin(), e.dbitemStats.end(),
                                    [](const DBItemStats& s) { return s.statOption == DBStatOptions::PriceList; });
    if (!priced) return Entry(kItems, i, e) + ": no PriceList property";
  }
  const struct {
    const char* resource;
    size_t size;
  } lists[] = {{"weaponList", db.weaponList.size()},
               {"PrivateRanks/PrivateRanks", db.privateRankNames.size()},
               {"MatchmakingRanks/MatchmakingRanks", db.skillGroupNames.size()}};
  for (const auto& list : lists)
    if (list.size == 0) return "Catalog resource \"" + std::string(list.resource) + "\" holds no entries";
  // ReadWeapon insists on the key, yet an empty string gets past it, so the text is tested here.
  for (size_t i = 0; i < db.weaponList.size(); ++i)
    if (db.weaponList[i].weaponName.empty()) return Where("weaponList", i) + ": the weapon has no name";
  return std::nullopt;
}

void LoadNames(const std::filesystem::path& dir, platform::SpriteSet& set) {
  // With an error code, a folder that is missing simply adds no names; not every root needs to
  // have every folder.
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    // Names lose their extension, so "12.png" is added as "12". JSON files are skipped because
    // they hold data, not pictures or sounds.
    if (entry.is_regular_file() && entry.path().extension() != ".json") names.push_back(entry.path().stem().string());
  }
  // Directory iteration has no defined order; sorting gives the same sequence on every machine.
  std::sort(names.begin(), names.end());
  for (auto& n : names) set.Add(std::move(n));
}

}  // namespace

// `error` is written only on failure, and the three messages tell a missing resource, unparsable
// text and a wrong top-level type apart.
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
  // The && chain stops at the first list that fails, so `error` describes that one.
  const bool ok =
      ReadList(resources, "ItemsDB", loaded.dbItems, error, ReadDBItem) &&
      ReadList(resources, "weaponList", loaded.weaponList, error, ReadWeapon) &&
      ReadList(resources, "PrivateRanks/PrivateRanks", loaded.privateRankNames, error, ReadRank) &&
      ReadList(resources, "MatchmakingRanks/MatchmakingRanks", loaded.skillGroupNames, error, ReadRank);
  if (!ok) return error;
  if (auto fault = Check(loaded)) return fault;

  // Every root in order: the packaged content first, then generated art and sound.
  for (const auto& root : resources.Roots()) {
    for (auto* set : loaded.PictureSets()) LoadNames(root / set->Folder(), *set);
    LoadNames(root / loaded.sounds.Folder(), loaded.sounds);
  }
  db = std::move(loaded);
  // The index is rebuilt after the move so that it is made from the entries where they now live.
  db.RebuildIndex();
  return std::nullopt;
}

}  // namespace core
