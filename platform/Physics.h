#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/nav/NavMesh.h"
#include "platform/nav/Vec3.h"

namespace platform {

// A solid of a match map: a wall (a box standing on a ground rectangle) or a character (an
// upright cylinder, a circle on the ground). Heights are ignored; the map is flat.
struct Collider {
  enum class Shape { Box, Circle };
  Shape shape = Shape::Box;
  GroundBox box;
  Vec3 center;
  float radius = 0;
  std::string tag;     // "Player" marks characters
  uint64_t owner = 0;  // who the collider belongs to (a character's id)
};

struct RayHit {
  const Collider* collider = nullptr;
  float distance = 0;
};

// The physics queries of a map on its walls and character circles. Touching counts: a sphere
// that meets a circle's edge finds it, a ray that grazes a corner stops there. A ray that starts
// inside a collider does not hit it, so a character's own circle never stops its rays.
class PhysicsWorld {
 public:
  using Id = size_t;
  Id AddBox(const GroundBox& box, std::string tag = {}, uint64_t owner = 0);
  Id AddCircle(const Vec3& center, float radius, std::string tag, uint64_t owner);
  void MoveCircle(Id id, const Vec3& center);
  void Remove(Id id);
  void Clear();
  const Collider* Get(Id id) const;

  // Every collider within `radius` of `center`, in the order they were added.
  std::vector<const Collider*> OverlapSphere(const Vec3& center, float radius) const;
  // The first collider a ray from `origin` along `direction` meets within `maxDistance`.
  std::optional<RayHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const;

 private:
  struct Slot {
    Collider collider;
    bool used = false;
  };
  std::vector<Slot> slots_;
  std::vector<Id> free_;
};

}  // namespace platform
