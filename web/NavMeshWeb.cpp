// The browser build has no Recast (Debian's archive here holds no source of it to build), so the
// maps' walkable ground is a grid: cells whose centre keeps the walker's radius from every wall
// and from the floor's edge, searched with A* and the path pulled straight where the ground
// between two points is all walkable. It answers the same questions as the desktop's mesh.
#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "platform/nav/NavMesh.h"

class dtQueryFilter {};

// The grid, under the name the header declares for the mesh.
class dtNavMesh {
 public:
  float cell = 0.1f;
  int columns = 0, rows = 0;
  std::vector<unsigned char> walkable;  // row-major, z rows of x columns

  bool Inside(int c, int r) const { return c >= 0 && r >= 0 && c < columns && r < rows; }
  bool Walkable(int c, int r) const { return Inside(c, r) && walkable[static_cast<size_t>(r) * columns + c]; }
  int Column(float x) const { return static_cast<int>(std::floor(x / cell)); }
  int Row(float z) const { return static_cast<int>(std::floor(z / cell)); }
  platform::Vec3 Centre(int c, int r) const { return {(c + 0.5f) * cell, 0, (r + 0.5f) * cell}; }
  bool WalkableAt(const platform::Vec3& p) const { return Walkable(Column(p.x), Row(p.z)); }

  // Every point of the segment lies on walkable cells (sampled finer than a cell).
  bool Clear(const platform::Vec3& a, const platform::Vec3& b) const {
    const float length = platform::GroundDistance(a, b);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (cell * 0.25f))));
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / steps;
      if (!WalkableAt({a.x + (b.x - a.x) * t, 0, a.z + (b.z - a.z) * t})) return false;
    }
    return true;
  }
};

namespace platform {
namespace {

float BoxDistance(const GroundBox& w, float x, float z) {
  const float dx = std::max({w.minX - x, 0.0f, x - w.maxX});
  const float dz = std::max({w.minZ - z, 0.0f, z - w.maxZ});
  return std::hypot(dx, dz);
}

}  // namespace

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {}
NavMesh::~NavMesh() { delete mesh_; }

std::unique_ptr<NavMesh> NavMesh::Build(float width, float depth, const std::vector<GroundBox>& walls,
                                        const NavMeshSettings& settings, std::string& error) {
  if (!(width > 0) || !(depth > 0) || !(settings.cellSize > 0)) {
    error = "the floor has no size";
    return nullptr;
  }
  auto grid = std::make_unique<dtNavMesh>();
  grid->cell = std::max(settings.cellSize, 0.1f);
  grid->columns = static_cast<int>(std::ceil(width / grid->cell));
  grid->rows = static_cast<int>(std::ceil(depth / grid->cell));
  grid->walkable.assign(static_cast<size_t>(grid->columns) * grid->rows, 0);
  const float r = settings.agentRadius;
  int open = 0;
  for (int row = 0; row < grid->rows; ++row) {
    for (int c = 0; c < grid->columns; ++c) {
      const Vec3 p = grid->Centre(c, row);
      bool ok = p.x >= r && p.z >= r && p.x <= width - r && p.z <= depth - r;
      for (const auto& w : walls) ok = ok && BoxDistance(w, p.x, p.z) > r;
      grid->walkable[static_cast<size_t>(row) * grid->columns + c] = ok;
      open += ok;
    }
  }
  if (open == 0) {
    error = "the navigation mesh could not be built: no walkable ground is left";
    return nullptr;
  }
  std::unique_ptr<NavMesh> nav(new NavMesh());
  nav->mesh_ = grid.release();
  nav->polygons_ = open;
  return nav;
}

std::optional<Vec3> NavMesh::NearestPoint(const Vec3& p, float reach) const {
  const auto& g = *mesh_;
  if (g.WalkableAt(p)) return Vec3{p.x, 0, p.z};
  const int span = static_cast<int>(std::ceil(reach / g.cell)) + 1;
  const int c0 = g.Column(p.x), r0 = g.Row(p.z);
  std::optional<Vec3> best;
  float bestDistance = std::numeric_limits<float>::max();
  for (int r = r0 - span; r <= r0 + span; ++r) {
    for (int c = c0 - span; c <= c0 + span; ++c) {
      if (!g.Walkable(c, r)) continue;
      const Vec3 centre = g.Centre(c, r);
      const float d = GroundDistance(centre, p);
      if (d < bestDistance) {
        bestDistance = d;
        best = centre;
      }
    }
  }
  if (!best || bestDistance > reach) return std::nullopt;
  return best;
}

bool NavMesh::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
  corners.clear();
  const auto& g = *mesh_;
  const auto start = NearestPoint(from, 0.5f), goal = NearestPoint(to, 0.5f);
  if (!start || !goal) return false;
  const int cells = g.columns * g.rows;
  auto index = [&](int c, int r) { return r * g.columns + c; };
  const int s = index(g.Column(start->x), g.Row(start->z)), e = index(g.Column(goal->x), g.Row(goal->z));
  std::vector<float> cost(static_cast<size_t>(cells), std::numeric_limits<float>::max());
  std::vector<int> came(static_cast<size_t>(cells), -1);
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  auto estimate = [&](int i) { return GroundDistance(g.Centre(i % g.columns, i / g.columns), *goal); };
  cost[s] = 0;
  open.push({estimate(s), s});
  int nearest = s;  // of the cells reached, the one nearest to the goal
  float nearestLeft = estimate(s);
  while (!open.empty()) {
    const auto [f, i] = open.top();
    open.pop();
    if (f - estimate(i) > cost[i] + 1e-4f) continue;  // a stale entry
    if (estimate(i) < nearestLeft) {
      nearestLeft = estimate(i);
      nearest = i;
    }
    if (i == e) break;
    const int c = i % g.columns, r = i / g.columns;
    for (int dr = -1; dr <= 1; ++dr) {
      for (int dc = -1; dc <= 1; ++dc) {
        if ((dr == 0 && dc == 0) || !g.Walkable(c + dc, r + dr)) continue;
        // No corner cutting: a diagonal step needs both cells beside it.
        if (dr != 0 && dc != 0 && (!g.Walkable(c + dc, r) || !g.Walkable(c, r + dr))) continue;
        const int n = index(c + dc, r + dr);
        const float step = (dr != 0 && dc != 0) ? g.cell * 1.41421356f : g.cell;
        if (cost[i] + step < cost[n]) {
          cost[n] = cost[i] + step;
          came[n] = i;
          open.push({cost[n] + estimate(n), n});
        }
      }
    }
  }
  const bool reached = e == s || came[e] != -1;
  if (reached) nearest = e;
  std::vector<Vec3> way;
  way.push_back(reached ? *goal : g.Centre(nearest % g.columns, nearest / g.columns));
  for (int i = came[nearest]; i != -1 && i != s; i = came[i]) way.push_back(g.Centre(i % g.columns, i / g.columns));
  way.push_back(*start);
  std::reverse(way.begin(), way.end());
  // Pulled straight: from each corner, on to the farthest point of the way in plain sight.
  corners.push_back(way.front());
  size_t at = 0;
  while (at + 1 < way.size()) {
    size_t next = at + 1;
    for (size_t k = way.size() - 1; k > at + 1; --k) {
      if (g.Clear(way[at], way[k])) {
        next = k;
        break;
      }
    }
    corners.push_back(way[next]);
    at = next;
  }
  return true;
}

bool NavMesh::IsReachable(const Vec3& from, const Vec3& to, float tolerance) const {
  std::vector<Vec3> corners;
  return FindPath(from, to, corners) && GroundDistance(corners.back(), to) <= tolerance;
}

}  // namespace platform
