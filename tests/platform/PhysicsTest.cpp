// The map's physics queries on walls and character circles.
#include <gtest/gtest.h>

#include "platform/Physics.h"

namespace {

using platform::GroundBox;
using platform::PhysicsWorld;
using platform::Vec3;

TEST(PhysicsTest, RaysStopAtTheFirstSolidWithinTheirLength) {
  struct Case {
    const char* what;
    Vec3 origin, direction;
    float length;
    const char* expectTag;  // nullptr: nothing hit
    uint64_t expectOwner;
    float expectDistance;
  };
  // A wall from x 2 to 3 (z 0 to 1), a character at x 5 behind it, another alone at z 4.
  PhysicsWorld world;
  world.AddBox(GroundBox{2, 0, 3, 1}, "Wall");
  world.AddCircle({5, 0, 0.5f}, 0.2f, "Player", 7);
  world.AddCircle({0, 0, 4}, 0.2f, "Player", 8);
  const Case cases[] = {
      {"the wall stands before the character", {0, 0, 0.5f}, {1, 0, 0}, 10, "Wall", 0, 2},
      {"a ray grazing the wall's far corner stops there", {2, 0, 2}, {1, 0, -1}, 10, "Wall", 0, 1.41421356f},
      {"a ray passing just outside that corner goes on", {2.01f, 0, 2}, {1, 0, -1}, 10, nullptr, 0, 0},
      {"too short to reach the wall", {0, 0, 0.5f}, {1, 0, 0}, 1.99f, nullptr, 0, 0},
      {"a ray just reaching the circle's edge hits it", {0, 0, 0}, {0, 0, 1}, 3.81f, "Player", 8, 3.8f},
      {"a ray ending just before the edge does not", {0, 0, 0}, {0, 0, 1}, 3.79f, nullptr, 0, 0},
      {"the direction's length and height do not matter", {0, 0, 0}, {0, 5, 7}, 10, "Player", 8, 3.8f},
      {"a ray from inside a circle ignores it", {0, 0, 4.1f}, {0, 0, -1}, 10, nullptr, 0, 0},
      {"past the wall, the character is first", {3.5f, 0, 0.5f}, {1, 0, 0}, 3, "Player", 7, 1.3f},
  };
  for (const auto& c : cases) {
    const auto hit = world.Raycast(c.origin, c.direction, c.length);
    if (!c.expectTag) {
      EXPECT_FALSE(hit.has_value()) << c.what;
      continue;
    }
    ASSERT_TRUE(hit.has_value()) << c.what;
    EXPECT_EQ(hit->collider->tag, c.expectTag) << c.what;
    EXPECT_EQ(hit->collider->owner, c.expectOwner) << c.what;
    EXPECT_NEAR(hit->distance, c.expectDistance, 1e-4) << c.what;
  }
}

TEST(PhysicsTest, SpheresFindWhatTheyTouchInAddingOrder) {
  PhysicsWorld world;
  const auto wall = world.AddBox(GroundBox{2, 0, 3, 1}, "Wall");
  const auto near = world.AddCircle({1, 0, 0}, 0.25f, "Player", 1);
  const auto far = world.AddCircle({4, 0, 0}, 0.25f, "Player", 2);
  auto owners = [&](const Vec3& at, float r) {
    std::vector<PhysicsWorld::Id> ids;
    for (const auto* c : world.OverlapSphere(at, r)) {
      for (const auto id : {wall, near, far})
        if (world.Get(id) == c) ids.push_back(id);
    }
    return ids;
  };
  // Reaching exactly to the near circle's edge finds it; a hair short does not.
  EXPECT_EQ(owners({0, 0, 0}, 0.75f), (std::vector{near}));
  EXPECT_TRUE(owners({0, 0, 0}, 0.74f).empty());
  // The wall's nearest point counts, not its centre.
  EXPECT_EQ(owners({2.5f, 0, 1.5f}, 0.5f), (std::vector{wall}));
  EXPECT_EQ(owners({2.5f, 0, 0.5f}, 2), (std::vector{wall, near, far}));
  // A moved circle is found where it went; a removed one is gone and its slot is reused.
  world.MoveCircle(far, {0, 0, 3});
  EXPECT_EQ(owners({0, 0, 3}, 0.1f), (std::vector{far}));
  world.Remove(near);
  EXPECT_EQ(owners({1, 0, 0}, 0.1f), std::vector<PhysicsWorld::Id>{});
  EXPECT_EQ(world.Get(near), nullptr);
  EXPECT_EQ(world.AddCircle({9, 0, 9}, 0.2f, "Player", 3), near);
}

}  // namespace
