/*
 * Keeps colliders in a slot table whose indices serve as ids, and answers overlap and ray queries
 * by scanning the slots in use, on x and z alone. Removing a collider puts its id on a free list,
 * and the next add takes the last freed one, so an old id can come to name another collider. Query
 * results point into the table, so use them before adding, removing or clearing.
 */
#include "platform/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// A point on an edge counts as outside, so a ray that starts on a wall's face is still tested
// against it.
bool Inside(const GroundBox& b, float x, float z) { return x > b.minX && x < b.maxX && z > b.minZ && z < b.maxZ; }

// Entry distance of a ray into a box by the slab method, or none.
std::optional<float> RayBox(const Vec3& o, float dx, float dz, const GroundBox& b) {
  // Starting `enter` at 0 rules out boxes behind the origin. From x = 0 towards +x, a box from 2
  // to 4 is entered at 2, while one from -4 to -2 leaves at -2, before 0, and is missed.
  float enter = 0, leave = std::numeric_limits<float>::infinity();
  const float origin[2] = {o.x, o.z};
  const float dir[2] = {dx, dz};
  const float lo[2] = {b.minX, b.minZ};
  const float hi[2] = {b.maxX, b.maxZ};
  for (int axis = 0; axis < 2; ++axis) {
    // A ray parallel to this axis would divide by zero; it can only hit if it already runs between
    // the two sides, edges included.
    if (dir[axis] == 0) {
      if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return std::nullopt;
      continue;
    }
    float t0 = (lo[axis] - origin[axis]) / dir[axis];
    float t1 = (hi[axis] - origin[axis]) / dir[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return std::nullopt;
  }
  return enter;
}

// Solves t² + 2bt + cc = 0 for the nearer crossing, which holds only for a direction of length 1.
// From the origin along +x to a circle at x = 5 with radius 1: b = -5, cc = 24, disc = 1, t = 4.
std::optional<float> RayCircle(const Vec3& o, float dx, float dz, const Vec3& c, float r) {
  const float fx = o.x - c.x, fz = o.z - c.z;
  const float b = fx * dx + fz * dz;
  const float cc = fx * fx + fz * fz - r * r;
  const float disc = b * b - cc;
  if (disc < 0) return std::nullopt;
  const float t = -b - std::sqrt(disc);
  if (t < 0) return std::nullopt;
  return t;
}

}  // namespace

PhysicsWorld::Id PhysicsWorld::AddBox(const GroundBox& box, std::string tag, uint64_t owner) {
  Collider c;
  c.shape = Collider::Shape::Box;
  c.box = box;
  c.tag = std::move(tag);
  c.owner = owner;
  Id id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = slots_.size();
    slots_.emplace_back();
  }
  slots_[id] = {std::move(c), true};
  return id;
}

PhysicsWorld::Id PhysicsWorld::AddCircle(const Vec3& center, float radius, std::string tag, uint64_t owner) {
  const Id id = AddBox({}, std::move(tag), owner);
  // Take this reference only after AddBox, which may grow the table and move its slots.
  auto& c = slots_[id].collider;
  c.shape = Collider::Shape::Circle;
  c.center = center;
  c.radius = radius;
  return id;
}

void PhysicsWorld::MoveCircle(Id id, const Vec3& center) {
  if (id < slots_.size() && slots_[id].used) slots_[id].collider.center = center;
}

void PhysicsWorld::Remove(Id id) {
  if (id >= slots_.size() || !slots_[id].used) return;
  // The cleared flag also keeps a second Remove from listing the same id twice, which would hand
  // one slot to two colliders.
  slots_[id].used = false;
  free_.push_back(id);
}

void PhysicsWorld::Clear() {
  slots_.clear();
  free_.clear();
}

const Collider* PhysicsWorld::Get(Id id) const {
  return id < slots_.size() && slots_[id].used ? &slots_[id].collider : nullptr;
}

std::vector<const Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius) const {
  std::vector<const Collider*> found;
  for (const auto& s : slots_) {
    if (!s.used) continue;
    const auto& c = s.collider;
    if (c.shape == Collider::Shape::Circle) {
      if (GroundDistance(c.center, center) <= c.radius + radius) found.push_back(&c);
    } else {
      // Clamping gives the box's nearest point, or the center itself when it lies inside, at
      // distance 0. It needs each min to be no greater than its max.
      const float nx = std::clamp(center.x, c.box.minX, c.box.maxX);
      const float nz = std::clamp(center.z, c.box.minZ, c.box.maxZ);
      if (std::hypot(center.x - nx, center.z - nz) <= radius) found.push_back(&c);
    }
  }
  return found;
}

std::optional<RayHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const {
  const float len = std::hypot(direction.x, direction.z);
  // A vertical or zero direction has no heading on the ground. The negated comparison also turns
  // away a NaN distance.
  if (len == 0 || !(maxDistance > 0)) return std::nullopt;
  const float dx = direction.x / len, dz = direction.z / len;
  std::optional<RayHit> best;
  for (const auto& s : slots_) {
    if (!s.used) continue;
    const auto& c = s.collider;
    std::optional<float> t;
    if (c.shape == Collider::Shape::Circle) {
      if (GroundDistance(origin, c.center) < c.radius) continue;
      t = RayCircle(origin, dx, dz, c.center, c.radius);
    } else {
      if (Inside(c.box, origin.x, origin.z)) continue;
      t = RayBox(origin, dx, dz, c.box);
    }
    // The strict comparison lets the lower slot win when two hits are equally far.
    if (t && *t <= maxDistance && (!best || *t < best->distance)) best = RayHit{&c, *t};
  }
  return best;
}

}  // namespace platform
