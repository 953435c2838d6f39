// Navigation meshes built from a floor and walls, and agents walking them on given time steps.
#include <gtest/gtest.h>

#include "platform/nav/NavMesh.h"

namespace {

using platform::GroundBox;
using platform::NavAgent;
using platform::NavMesh;
using platform::Vec3;

// A 10 x 6 floor cut by a wall from z 0 to 4 at x 4..5: the way from left to right goes round
// its end at z 4..6.
std::unique_ptr<NavMesh> Corridor(std::vector<GroundBox> walls = {{4, 0, 5, 4}}) {
  std::string error;
  auto nav = NavMesh::Build(10, 6, walls, {}, error);
  EXPECT_TRUE(nav) << error;
  return nav;
}

TEST(NavMeshTest, PathsGoRoundWallsAndKeepTheRadiusFromThem) {
  const auto nav = Corridor();
  ASSERT_TRUE(nav);
  EXPECT_TRUE(nav->NearestPoint({2, 0, 2}, 0.01f));
  EXPECT_FALSE(nav->NearestPoint({4.5f, 0, 2}, 0.01f)) << "inside the wall";
  EXPECT_FALSE(nav->NearestPoint({3.9f, 0, 2}, 0.01f)) << "closer to the wall than the walker's radius";
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav->FindPath({2, 0, 1}, {8, 0, 1}, corners));
  EXPECT_NEAR(corners.back().x, 8, 0.05);
  float highest = 0;
  for (const auto& c : corners) highest = std::max(highest, c.z);
  EXPECT_GT(highest, 4) << "the way rounds the wall's end";
  EXPECT_TRUE(nav->IsReachable({2, 0, 1}, {8, 0, 1}));
}

TEST(NavMeshTest, ClosedOffGroundIsNotReachable) {
  const auto nav = Corridor({{4, 0, 5, 6}});
  ASSERT_TRUE(nav);
  EXPECT_FALSE(nav->IsReachable({2, 0, 1}, {8, 0, 1}));
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav->FindPath({2, 0, 1}, {8, 0, 1}, corners));
  EXPECT_LT(corners.back().x, 4) << "a partial way ends on the near side";
  std::string error;
  EXPECT_FALSE(NavMesh::Build(2, 2, {{0, 0, 2, 2}}, {}, error));
  EXPECT_FALSE(error.empty());
}

TEST(NavMeshTest, AgentsWalkOnlyWhenTimePassesAndFaceTheirWay) {
  const auto nav = Corridor();
  ASSERT_TRUE(nav);
  NavAgent agent(*nav);
  agent.Warp({1, 0, 1});
  ASSERT_TRUE(agent.IsOnNavMesh());
  agent.speed = 2;
  agent.angularSpeed = 90;
  agent.heading = 0;  // facing +z
  agent.SetDestination({3, 0, 1});
  EXPECT_TRUE(agent.PathPending());
  agent.Update(0);
  EXPECT_FALSE(agent.PathPending());
  EXPECT_EQ(agent.position.x, 1);
  agent.Update(0.5);  // 1 unit along +x; a quarter turn at 90 degrees a second takes a second
  EXPECT_NEAR(agent.position.x, 2, 1e-4);
  EXPECT_NEAR(agent.heading, 45, 1e-3);
  agent.isStopped = true;
  agent.Update(0.5);
  EXPECT_NEAR(agent.position.x, 2, 1e-4);
  agent.isStopped = false;
  agent.updateRotation = false;
  agent.Update(10);  // arrives and stays
  EXPECT_NEAR(agent.position.x, 3, 1e-4);
  EXPECT_NEAR(agent.heading, 45, 1e-3);
  EXPECT_FALSE(agent.HasPath());

  NavAgent lost(*nav);
  lost.Warp({4.5f, 0, 1});
  EXPECT_FALSE(lost.IsOnNavMesh()) << "nothing walkable within reach";
}

}  // namespace
