/*
 * Maps an age in seconds to an opacity or a scale by piecewise linear ramps that keep no state.
 */
#include "match/MatchPresentation.h"

#include <algorithm>

namespace match {

namespace {

float Clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

}  // namespace

// At age 5.525 an entry has 0.125 s of its 5.65 s left, half the fade-out, so the opacity is 0.5.
float KillFeedOpacity(double age) {
  if (age < 0 || age >= kKillFeedLife) return 0;
  if (age < kKillFeedFadeIn) return Clamp01(age / kKillFeedFadeIn);
  if (age < kKillFeedFadeIn + kKillFeedHold) return 1;
  return Clamp01((kKillFeedLife - age) / kKillFeedFadeOut);
}

float ActivityLineOpacity(double age) {
  if (age < 0 || age >= kActivityLife) return 0;
  if (age < kActivityFadeIn) return Clamp01(age / kActivityFadeIn);
  if (age < kActivityShown) return 1;
  return Clamp01((kActivityLife - age) / kActivityFadeOut);
}

float DropTileScale(double age) {
  if (age < kDropTileHold) return 1.5f;
  if (age >= kDropTileHold + kDropTileShrink) return 1;
  // At age 0.75 the shrink is half done: 1.5 - 0.5 * 0.5 = 1.25.
  return 1.5f - 0.5f * Clamp01((age - kDropTileHold) / kDropTileShrink);
}

}  // namespace match
