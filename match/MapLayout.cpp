/*
 * Turns a map's JSON text into a checked MapLayout, so that code using a layout needs no checks of
 * its own for missing lists or zero sizes. LoadMapLayout fetches the text and ParseMapLayout
 * validates it field by field, stopping at the first fault with a message naming the map.
 * ListMapNames works apart from them and goes by file names alone, so a listed map can still fail
 * to parse.
 */
#include "match/MapLayout.h"

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

namespace match {

namespace {

using nlohmann::json;

// Takes exactly two numbers, x then z, and puts the point on the ground: [3, 7] becomes (3, 0, 7).
// On failure `out` is left as it was.
bool ReadPoint(const json& j, platform::Vec3& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), 0, j[1].get<float>()};
  return true;
}

// Appends to `out`, so points read before a bad one stay in it; the caller drops the whole layout
// then. An empty list passes here and is judged by the caller.
bool ReadPoints(const json& j, std::vector<platform::Vec3>& out) {
  if (!j.is_array()) return false;
  for (const auto& p : j) {
    platform::Vec3 v;
    if (!ReadPoint(p, v)) return false;
    out.push_back(v);
  }
  return true;
}

bool ReadNumber(const json& doc, const char* key, float& out) {
  if (!doc.contains(key)) return true;  // optional: the default stays
  if (!doc[key].is_number()) return false;
  out = doc[key].get<float>();
  return true;
}

}  // namespace

std::optional<MapLayout> ParseMapLayout(const std::string& name, const std::string& text, std::string& error) {
  // With exceptions turned off, broken JSON comes back as a discarded value, which the first check
  // below catches.
  const json doc = json::parse(text, nullptr, false);
  auto fail = [&](const std::string& what) -> std::optional<MapLayout> {
    error = "map \"" + name + "\": " + what;
    return std::nullopt;
  };
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  MapLayout m;
  m.name = name;
  if (!doc.contains("size") || !doc["size"].is_array() || doc["size"].size() != 2 || !doc["size"][0].is_number() ||
      !doc["size"][1].is_number())
    return fail("\"size\" must be [width, depth]");
  m.width = doc["size"][0].get<float>();
  m.depth = doc["size"][1].get<float>();
  if (!(m.width > 0) || !(m.depth > 0) || m.width > 200 || m.depth > 200) return fail("the size must be 0 to 200");
  if (!doc.contains("walls") || !doc["walls"].is_array()) return fail("\"walls\" must be a list");
  for (const auto& w : doc["walls"]) {
    if (!w.is_array() || w.size() != 4) return fail("a wall must be [minX, minZ, maxX, maxZ]");
    for (const auto& n : w)
      if (!n.is_number()) return fail("a wall must be [minX, minZ, maxX, maxZ]");
    const platform::GroundBox b{w[0].get<float>(), w[1].get<float>(), w[2].get<float>(), w[3].get<float>()};
    // Rejects swapped corners as well as walls without thickness: [2, 3, 2, 5] fails because minX
    // equals maxX.
    if (!(b.minX < b.maxX) || !(b.minZ < b.maxZ)) return fail("a wall has no area");
    m.walls.push_back(b);
  }
  if (!doc.contains("CTSpawn") || !ReadPoint(doc["CTSpawn"], m.CTSpawn)) return fail("\"CTSpawn\" must be [x, z]");
  if (!doc.contains("TSpawn") || !ReadPoint(doc["TSpawn"], m.TSpawn)) return fail("\"TSpawn\" must be [x, z]");
  const std::pair<const char*, std::vector<platform::Vec3>*> lists[] = {
      {"TDSpawns", &m.TDSpawns}, {"plantPoints", &m.plantPoints}, {"NavPos", &m.NavPos}};
  // A missing key is a fault here, unlike the optional numbers further down.
  for (const auto& [key, out] : lists)
    if (!doc.contains(key) || !ReadPoints(doc[key], *out))
      return fail(std::string("\"") + key + "\" must be a list of [x, z]");
  // The characters' logic needs these at least.
  if (m.TDSpawns.empty()) return fail("no Team Deathmatch spawn point");
  if (m.plantPoints.empty()) return fail("no bomb site");
  if (m.NavPos.size() < 5) return fail("fewer than 5 waypoints");
  if (!ReadNumber(doc, "radius", m.radius) || !ReadNumber(doc, "angle", m.angle) ||
      !ReadNumber(doc, "speed", m.speed) || !ReadNumber(doc, "rotationSpeed", m.rotationSpeed))
    return fail("\"radius\", \"angle\", \"speed\" and \"rotationSpeed\" must be numbers");
  // Checked after reading, so the limits hold for the defaults and for values from the file alike.
  if (!(m.radius > 0) || !(m.angle > 0) || m.angle > 360 || !(m.speed > 0) || !(m.rotationSpeed > 0))
    return fail("view radius, view angle (up to 360), speed and turning speed must be positive");
  return m;
}

std::vector<std::string> ListMapNames(const platform::Resources& resources) {
  // The set both sorts the names and merges a map found under several roots.
  std::set<std::string> names;
  for (const auto& root : resources.Roots()) {
    // With an error code a root without a maps folder gives an empty iteration instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root / "maps", ec))
      if (e.path().extension() == ".json") names.insert(e.path().stem().string());
  }
  return {names.begin(), names.end()};
}

std::optional<MapLayout> LoadMapLayout(const platform::Resources& resources, const std::string& name,
                                       std::string& error) {
  const auto text = resources.ReadText("maps/" + name);
  if (!text) {
    error = "map \"" + name + "\": no such map in maps/";
    return std::nullopt;
  }
  return ParseMapLayout(name, *text, error);
}

}  // namespace match
