#pragma once
#include <cmath>

namespace platform {

// A point or direction of a match map: the ground is the x-z plane and y is height.
struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float k) const { return {x * k, y * k, z * k}; }
};

inline float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline float Distance(const Vec3& a, const Vec3& b) { return Length(a - b); }
// Distance on the ground, height ignored.
inline float GroundDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Headings are degrees about the vertical axis: 0 faces +z, 90 faces +x.
inline float HeadingOf(const Vec3& direction) {
  return static_cast<float>(std::atan2(direction.x, direction.z) * 180.0 / 3.14159265358979323846);
}
inline Vec3 Forward(float headingDegrees) {
  const double r = headingDegrees * 3.14159265358979323846 / 180.0;
  return {static_cast<float>(std::sin(r)), 0, static_cast<float>(std::cos(r))};
}
// The turn from `from` to `to` the short way, in (-180, 180].
inline float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}
// The angle between two ground directions, 0..180 degrees.
inline float GroundAngle(const Vec3& a, const Vec3& b) {
  const float la = std::hypot(a.x, a.z), lb = std::hypot(b.x, b.z);
  if (la == 0 || lb == 0) return 0;
  float c = (a.x * b.x + a.z * b.z) / (la * lb);
  c = c > 1 ? 1 : (c < -1 ? -1 : c);
  return static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
}

}  // namespace platform
