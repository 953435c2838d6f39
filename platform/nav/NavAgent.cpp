/*
 * Moves one walker along the corners that NavMesh::FindPath returns: SetDestination only stores a
 * goal, a later Update turns it into a path and spends speed * dt along it, and Warp drops both.
 */
#include <algorithm>

#include "platform/nav/NavMesh.h"

namespace platform {

void NavAgent::Warp(const Vec3& p) {
  const auto found = mesh_->NearestPoint(p, 0.5f);
  onMesh_ = found.has_value();
  position = found.value_or(p);
  corners_.clear();
  next_ = 0;
  pending_ = false;
}

void NavAgent::SetDestination(const Vec3& p) {
  destination_ = p;
  pending_ = true;
}

void NavAgent::Update(double dt) {
  if (!enabled || !onMesh_) return;
  if (pending_) {
    pending_ = false;
    next_ = 0;
    if (!mesh_->FindPath(position, destination_, corners_)) corners_.clear();
  }
  if (isStopped || next_ >= corners_.size() || dt <= 0) return;
  float left = static_cast<float>(speed * dt);
  Vec3 moved{};
  while (left > 0 && next_ < corners_.size()) {
    const Vec3 to = corners_[next_];
    const Vec3 step = to - position;
    const float d = GroundDistance(to, position);
    // Distance left over at a corner goes into the next leg: with 0.5 to spend and a corner 0.2
    // away, 0.3 carries on. A corner at distance 0 also lands here, which keeps the division below
    // from seeing a zero.
    if (d <= left) {
      position = to;
      moved = moved + step;
      left -= d;
      ++next_;
    } else {
      const Vec3 part = step * (left / d);
      position = position + part;
      moved = moved + part;
      left = 0;
    }
  }
  if (next_ >= corners_.size()) {
    corners_.clear();
    next_ = 0;
  }
  if (updateRotation && (moved.x != 0 || moved.z != 0)) {
    const float turn = DeltaAngle(heading, HeadingOf(moved));
    const float most = static_cast<float>(angularSpeed * dt);
    heading += std::clamp(turn, -most, most);
  }
}

}  // namespace platform
