#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/nav/Vec3.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace platform {

// A solid block of a map, as a rectangle of the ground.
struct GroundBox {
  float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

struct NavMeshSettings {
  float agentRadius = 0.2f;  // walkers keep this far from walls
  float cellSize = 0.05f;
};

// The walkable ground of a map, built with Recast from a floor of width x depth (from the origin,
// at height 0) less the walls, and searched with Detour.
class NavMesh {
 public:
  static std::unique_ptr<NavMesh> Build(float width, float depth, const std::vector<GroundBox>& walls,
                                        const NavMeshSettings& settings, std::string& error);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The mesh point nearest to `p` within `reach` on the ground, or none.
  std::optional<Vec3> NearestPoint(const Vec3& p, float reach) const;
  // The corners of the way from `from` to `to`, ending at `to` or, when it cannot be reached, at
  // the reachable point nearest to it. False when either end is off the mesh.
  bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;
  // Whether a walker at `from` can get within `tolerance` of `to`.
  bool IsReachable(const Vec3& from, const Vec3& to, float tolerance = 0.05f) const;
  int PolygonCount() const { return polygons_; }

 private:
  NavMesh();
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  int polygons_ = 0;
};

// One walker on a mesh, as an engine's navigation agent: it keeps its own place and heading and
// moves only when told how much time has passed.
class NavAgent {
 public:
  explicit NavAgent(const NavMesh& mesh) : mesh_(&mesh) {}

  // Puts the agent at the mesh point nearest to `p`; off the mesh when there is none close by.
  void Warp(const Vec3& p);
  // The way is worked out on the next update; until then the path is pending.
  void SetDestination(const Vec3& p);
  bool PathPending() const { return pending_; }
  bool HasPath() const { return !corners_.empty(); }
  bool IsOnNavMesh() const { return onMesh_; }
  const Vec3& Destination() const { return destination_; }
  // Moves along the path by speed x dt, turning to face the way when automatic facing is on.
  void Update(double dt);

  Vec3 position;
  float heading = 0;           // degrees about the vertical axis
  float speed = 1.6f;          // units per second
  float angularSpeed = 360;    // degrees per second
  bool updateRotation = true;  // automatic facing along the path
  bool isStopped = false;
  bool enabled = true;

 private:
  const NavMesh* mesh_;
  std::vector<Vec3> corners_;  // the way ahead, nearest first
  size_t next_ = 0;
  Vec3 destination_;
  bool pending_ = false;
  bool onMesh_ = false;
};

}  // namespace platform
