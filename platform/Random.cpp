/*
 * Produces repeatable random numbers from a 256-bit state that the seed fills. Every draw passes
 * through Next, and Below maps it to a range for the integer, float and index methods. Each draw
 * advances the state, so a replay needs the same calls in the same order.
 */
#include "platform/Random.h"

namespace platform {
namespace {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  // The mixing matters for seed 0 too: an all-zero state would yield zeros forever.
  for (auto& s : s_) s = SplitMix(x);
}

uint64_t Random::Next() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

// `bound` must not be 0. For 10, the six highest 64-bit values are drawn again, as they would
// favour 0 to 5.
uint64_t Random::Below(uint64_t bound) {
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  uint64_t v;
  do {
    v = Next();
  } while (v >= limit);
  return v % bound;
}

int Random::Int(int a, int b) {
  if (a >= b) return a;
  // Widened first, since b - a can overflow an int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
  return static_cast<int>(a + static_cast<int64_t>(Below(span)));
}

float Random::Float(float a, float b) {
  // 2^24 + 1 equally spaced steps so that both a and b come out.
  constexpr uint64_t kSteps = 1u << 24;
  const float t = static_cast<float>(Below(kSteps + 1)) / static_cast<float>(kSteps);
  // Returns b itself, as the formula below could round past it.
  if (t >= 1.0f) return b;
  return a + (b - a) * t;
}

size_t Random::Index(size_t count) { return count <= 1 ? 0 : static_cast<size_t>(Below(count)); }

}  // namespace platform
