#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/Vec3.h"

namespace match {

// One map as content ("maps/<name>"): the floor, its walls, the points the characters use and
// the characters' eyes and legs on it.
struct MapLayout {
  std::string name;
  float width = 0, depth = 0;  // the floor runs from the origin to (width, 0, depth)
  std::vector<platform::GroundBox> walls;
  platform::Vec3 CTSpawn, TSpawn;
  std::vector<platform::Vec3> TDSpawns;
  std::vector<platform::Vec3> plantPoints;
  std::vector<platform::Vec3> NavPos;
  float radius = 5;           // view radius
  float angle = 110;          // full view angle, degrees
  float speed = 1.6f;         // walking speed, units per second
  float rotationSpeed = 360;  // turning speed, degrees per second
};

// Reads "maps/<name>"; on a fault returns none and says what is wrong in `error`.
std::optional<MapLayout> LoadMapLayout(const platform::Resources& resources, const std::string& name,
                                       std::string& error);
// The names of the maps in maps/ of every resource root, sorted, each once.
std::vector<std::string> ListMapNames(const platform::Resources& resources);
// Parses a layout from its text (the name is given, not read).
std::optional<MapLayout> ParseMapLayout(const std::string& name, const std::string& text, std::string& error);

}  // namespace match
