// The browser build has no Recast: the maps' walkable ground cannot be built there, and a match
// says so when its map is asked for instead of walking on a broken mesh.
#include "platform/nav/NavMesh.h"

class dtQueryFilter {};

namespace platform {

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Build(float, float, const std::vector<GroundBox>&, const NavMeshSettings&,
                                        std::string& error) {
  error = "the maps' navigation is not in the browser build; matches are played on the desktop";
  return nullptr;
}

std::optional<Vec3> NavMesh::NearestPoint(const Vec3&, float) const { return std::nullopt; }
bool NavMesh::FindPath(const Vec3&, const Vec3&, std::vector<Vec3>& corners) const {
  corners.clear();
  return false;
}
bool NavMesh::IsReachable(const Vec3&, const Vec3&, float) const { return false; }

// No mesh is ever built, so an agent never stands on one.
void NavAgent::Warp(const Vec3& p) {
  position = p;
  onMesh_ = false;
}
void NavAgent::SetDestination(const Vec3& p) { destination_ = p; }
void NavAgent::Update(double) {}

}  // namespace platform
