#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// The game's one source of chance (xoshiro256**): the same seed replays the same run on any machine.
class Random {
 public:
  explicit Random(uint64_t seed = 0);
  void Seed(uint64_t seed);

  // Uniform integer in [a, b], both ends included; a > b gives a.
  int Int(int a, int b);
  // Uniform 32-bit float in [a, b]; both ends are reachable.
  float Float(float a, float b);
  // Uniform index in [0, count); count must be > 0.
  size_t Index(size_t count);
  // Uniform in [0, 1], both ends reachable.
  float Value() { return Float(0.0f, 1.0f); }
  bool Chance(float probability) { return Value() < probability; }

  uint64_t Next();

 private:
  uint64_t Below(uint64_t bound);  // uniform in [0, bound)
  uint64_t s_[4];
};

}  // namespace platform
