/*
 * Builds a Detour navigation mesh from a flat floor and wall rectangles, then answers point and
 * path queries on it. Build turns the floor into Recast cells, cuts out the walls, shrinks what is
 * left by the agent radius and converts it to polygons that Detour packs into one mesh; each stage
 * reads the result of an earlier one, so their order is fixed. The queries snap positions to
 * polygons before anything else. They share one query object that holds the search state, so
 * although they are const, one mesh must not be searched from two threads at once.
 */
#include "platform/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kCellHeight = 0.05f;
constexpr float kAgentHeight = 1.0f;
constexpr float kAgentClimb = 0.1f;
constexpr int kMaxPolys = 512;
constexpr int kMaxCorners = 128;
constexpr unsigned short kWalkFlag = 1;

// Recast's intermediate results, freed together.
struct BuildParts {
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* compact = rcAllocCompactHeightfield();
  rcContourSet* contours = rcAllocContourSet();
  rcPolyMesh* polys = rcAllocPolyMesh();
  rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
  // Build returns early from many stages, and this destructor releases the intermediate results on
  // each of those ways out.
  ~BuildParts() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

}  // namespace

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {}

// The query refers to the mesh, so it goes first. Either may still be null when Build gave up
// halfway, which Detour's free functions accept.
NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::Build(float width, float depth, const std::vector<GroundBox>& walls,
                                        const NavMeshSettings& settings, std::string& error) {
  // Written as negated comparisons so that NaN is rejected along with zero and negative sizes.
  if (!(width > 0) || !(depth > 0) || !(settings.cellSize > 0)) {
    error = "the floor has no size";
    return nullptr;
  }
  rcConfig cfg{};
  cfg.cs = settings.cellSize;
  cfg.ch = kCellHeight;
  cfg.walkableSlopeAngle = 45;
  // Recast wants these in cells. Height and radius round up and climb rounds down, so rounding
  // errs on the strict side: 1.0 / 0.05 gives 20 cells of height, 0.1 / 0.05 gives 2 of climb, and
  // a radius of 0.2 with cells of 0.05 gives 4.
  cfg.walkableHeight = static_cast<int>(std::ceil(kAgentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(kAgentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(4 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas count cells: at a cell size of 0.05, an isolated patch under 64 cells, or 0.16
  // square units, is dropped, and regions under 400 cells are merged into neighbours where
  // possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  const float bmin[3] = {0, -0.5f, 0};
  const float bmax[3] = {width, 2.0f, depth};
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  BuildParts parts;
  auto fail = [&error](const char* what) {
    error = std::string("the navigation mesh could not be built: ") + what;
    return nullptr;
  };
  if (!rcCreateHeightfield(&ctx, *parts.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("heightfield");
  // The floor: two triangles facing up.
  const float verts[] = {0, 0, 0, width, 0, 0, width, 0, depth, 0, 0, depth};
  const int tris[] = {0, 3, 2, 0, 2, 1};
  const unsigned char areas[] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
  if (!rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *parts.solid, cfg.walkableClimb)) return fail("floor");
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid, *parts.compact))
    return fail("compact heightfield");
  // Walls are cut out before the erosion, so walkers keep their radius from them too.
  for (const auto& w : walls) {
    // The box spans more than the grid's height of -0.5 to 2, so a wall blocks its rectangle at
    // every level.
    const float lo[3] = {w.minX, -1, w.minZ};
    const float hi[3] = {w.maxX, 3, w.maxZ};
    rcMarkBoxArea(&ctx, lo, hi, RC_NULL_AREA, *parts.compact);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *parts.compact)) return fail("erosion");
  if (!rcBuildDistanceField(&ctx, *parts.compact)) return fail("distance field");
  if (!rcBuildRegions(&ctx, *parts.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
  if (!rcBuildContours(&ctx, *parts.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *parts.contours))
    return fail("contours");
  if (!rcBuildPolyMesh(&ctx, *parts.contours, cfg.maxVertsPerPoly, *parts.polys)) return fail("polygons");
  if (!rcBuildPolyMeshDetail(&ctx, *parts.polys, *parts.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                             *parts.detail))
    return fail("detail mesh");
  // Erosion can use up the whole floor: with a radius of 0.2, a floor 0.3 wide has no cell far
  // enough from both edges.
  if (parts.polys->npolys == 0) return fail("no walkable ground is left");
  // Detour's filter tests flags, not areas, and the queries include only kWalkFlag, so a polygon
  // left at 0 is never found.
  for (int i = 0; i < parts.polys->npolys; ++i)
    parts.polys->flags[i] = parts.polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = parts.polys->verts;
  params.vertCount = parts.polys->nverts;
  params.polys = parts.polys->polys;
  params.polyAreas = parts.polys->areas;
  params.polyFlags = parts.polys->flags;
  params.polyCount = parts.polys->npolys;
  params.nvp = parts.polys->nvp;
  params.detailMeshes = parts.detail->meshes;
  params.detailVerts = parts.detail->verts;
  params.detailVertsCount = parts.detail->nverts;
  params.detailTris = parts.detail->tris;
  params.detailTriCount = parts.detail->ntris;
  // Detour takes these three in world units, unlike the cell counts in cfg.
  params.walkableHeight = kAgentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = kAgentClimb;
  rcVcopy(params.bmin, parts.polys->bmin);
  rcVcopy(params.bmax, parts.polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("Detour data");

  std::unique_ptr<NavMesh> nav(new NavMesh());
  nav->mesh_ = dtAllocNavMesh();
  // DT_TILE_FREE_DATA passes ownership of data to the mesh only when init succeeds; on failure it
  // is still ours to free.
  if (!nav->mesh_ || dtStatusFailed(nav->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return fail("Detour mesh");
  }
  nav->query_ = dtAllocNavMeshQuery();
  // The second argument caps the search nodes; a search that runs out of them yields a partial
  // path.
  if (!nav->query_ || dtStatusFailed(nav->query_->init(nav->mesh_, 2048))) return fail("Detour query");
  nav->filter_->setIncludeFlags(kWalkFlag);
  nav->polygons_ = parts.polys->npolys;
  return nav;
}

std::optional<Vec3> NavMesh::NearestPoint(const Vec3& p, float reach) const {
  const float center[3] = {p.x, p.y, p.z};
  const float extents[3] = {reach, 1.0f, reach};
  dtPolyRef ref = 0;
  float nearest[3];
  // Detour reports success even when the box holds no polygon, and only the zero reference tells.
  if (dtStatusFailed(query_->findNearestPoly(center, extents, filter_.get(), &ref, nearest)) || ref == 0)
    return std::nullopt;
  const Vec3 found{nearest[0], nearest[1], nearest[2]};
  // The search box reaches further at its corners than along its sides: with a reach of 0.5, a
  // point off by 0.4 on both axes is about 0.57 away and is refused.
  if (GroundDistance(found, p) > reach) return std::nullopt;
  return found;
}

bool NavMesh::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
  corners.clear();
  const float extents[3] = {0.5f, 1.0f, 0.5f};
  const float start[3] = {from.x, from.y, from.z};
  const float goal[3] = {to.x, to.y, to.z};
  dtPolyRef startRef = 0, goalRef = 0;
  float startPt[3], goalPt[3];
  query_->findNearestPoly(start, extents, filter_.get(), &startRef, startPt);
  query_->findNearestPoly(goal, extents, filter_.get(), &goalRef, goalPt);
  if (!startRef || !goalRef) return false;
  dtPolyRef path[kMaxPolys];
  int pathCount = 0;
  query_->findPath(startRef, goalRef, startPt, goalPt, filter_.get(), path, &pathCount, kMaxPolys);
  if (pathCount == 0) return false;
  float end[3];
  rcVcopy(end, goalPt);
  // A partial path stops at the reachable point nearest to the goal.
  if (path[pathCount - 1] != goalRef) query_->closestPointOnPoly(path[pathCount - 1], goalPt, end, nullptr);
  float straight[kMaxCorners * 3];
  int count = 0;
  // Pulls the polygon corridor tight into corner points, the first of which is startPt itself, so
  // a walker already standing there passes it without spending distance.
  query_->findStraightPath(startPt, end, path, pathCount, straight, nullptr, nullptr, &count, kMaxCorners);
  for (int i = 0; i < count; ++i) corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
  return !corners.empty();
}

// FindPath also succeeds for partial paths and for goals slightly off the mesh, so the last corner
// decides. For a goal 0.3 outside the edge, the path ends 0.3 short, which exceeds the default
// tolerance of 0.05.
bool NavMesh::IsReachable(const Vec3& from, const Vec3& to, float tolerance) const {
  std::vector<Vec3> corners;
  return FindPath(from, to, corners) && GroundDistance(corners.back(), to) <= tolerance;
}

}  // namespace platform
