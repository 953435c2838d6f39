// Every map of matchmaking as the match loads it: its layout reads, its navigation mesh builds,
// and every point the characters use stands on the mesh and can be walked to from both spawns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CatalogLoader.h"
#include "match/MapLayout.h"
#include "platform/nav/NavMesh.h"

namespace {

using platform::Vec3;

std::vector<std::string> MapNames() {
  const platform::Resources resources(GAME_ASSETS_DIR);
  std::string error;
  auto maps = core::ReadJsonArray(resources, "maps", error);
  std::vector<std::string> names;
  if (!maps) return names;
  for (const auto& m : *maps)
    if (m.is_string()) names.push_back(m.get<std::string>());
  return names;
}

std::string Show(const Vec3& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")"; }

TEST(MapContentTest, EveryMapOfMatchmakingIsPlayable) {
  const platform::Resources resources(GAME_ASSETS_DIR);
  const auto names = MapNames();
  ASSERT_GE(names.size(), 4u);
  std::vector<std::string> faults;
  for (const auto& name : names) {
    std::string error;
    const auto layout = match::LoadMapLayout(resources, name, error);
    if (!layout) {
      faults.push_back(error);
      continue;
    }
    if (layout->walls.empty()) faults.push_back(name + ": no walls");
    if (layout->plantPoints.size() < 2) faults.push_back(name + ": fewer than two bomb sites");
    if (layout->TDSpawns.size() < 2) faults.push_back(name + ": fewer than two Team Deathmatch spawn points");
    // The ray that decides a fight is 3 units long: a view radius below it would hide fights.
    if (layout->radius <= 3) faults.push_back(name + ": view radius not beyond the 3-unit ray");
    platform::NavMeshSettings settings;
    settings.agentRadius = 0.18f;
    auto nav = platform::NavMesh::Build(layout->width, layout->depth, layout->walls, settings, error);
    if (!nav) {
      faults.push_back(name + ": " + error);
      continue;
    }
    std::vector<std::pair<std::string, Vec3>> points{{"CT spawn", layout->CTSpawn}, {"T spawn", layout->TSpawn}};
    for (const auto& p : layout->TDSpawns) points.emplace_back("Team Deathmatch spawn", p);
    for (const auto& p : layout->plantPoints) points.emplace_back("bomb site", p);
    for (const auto& p : layout->NavPos) points.emplace_back("waypoint", p);
    for (const auto& [what, p] : points) {
      const auto onMesh = nav->NearestPoint(p, 0.01f);
      if (!onMesh) {
        faults.push_back(name + ": " + what + " " + Show(p) + " is off the mesh");
        continue;
      }
      for (const auto& spawn : {layout->CTSpawn, layout->TSpawn})
        if (!nav->IsReachable(spawn, p))
          faults.push_back(name + ": " + what + " " + Show(p) + " unreachable from " + Show(spawn));
    }
  }
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
