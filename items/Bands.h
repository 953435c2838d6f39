#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "core/Enums.h"

namespace items {

// Odds tables are bands of a uniform draw r, cut at decreasing limits and compared as 64-bit
// numbers. A draw exactly on a limit belongs to the band above it, the commoner one: every band
// is [its limit, the limit above). This is the one rule for the case, souvenir, capsule, match
// drop and crash tables. Returns 0 for the top band, limits.size() for the bottom one.
inline size_t BandIndex(double r, std::span<const double> limits) {
  size_t band = 0;
  while (band < limits.size() && r < limits[band]) ++band;
  return band;
}

// Case: Milspec 85 %, Restricted 12 %, Classified 2.36 %, Covert 0.16 %, rare special item 0.48 %.
inline constexpr std::array<double, 4> kCaseLimits{0.15, 0.03, 0.0064, 0.0048};
// Nothing for the rare special item band.
inline std::optional<core::ItemRarity> CaseBandRarity(double r) {
  constexpr std::array<core::ItemRarity, 4> kRarities{core::ItemRarity::Milspec, core::ItemRarity::Restricted,
                                                      core::ItemRarity::Classified, core::ItemRarity::Covert};
  const size_t band = BandIndex(r, kCaseLimits);
  if (band == kRarities.size()) return std::nullopt;
  return kRarities[band];
}

// Souvenir packages and match drops: Consumer to Covert. The table's Restricted band starts
// below the Milspec band's lower limit, so in effect it runs from 0.0064 up to 0.01.
inline constexpr std::array<double, 5> kSouvenirLimits{0.15, 0.05, 0.01, 0.0064, 0.0026};
inline core::ItemRarity SouvenirBandRarity(double r) {
  return static_cast<core::ItemRarity>(BandIndex(r, kSouvenirLimits));
}

// A souvenir package's draw starts at the limit of the best rarity it holds, so it never lands in
// a band it has nothing for.
inline double SouvenirDrawFloor(bool hasCovert, bool hasClassified, bool hasRestricted) {
  if (hasCovert) return 0.0;
  if (hasClassified) return 0.0026;
  if (hasRestricted) return 0.0064;
  return 0.02;
}

// Sticker capsules: Milspec, Restricted, Classified.
inline constexpr std::array<double, 2> kCapsuleLimits{0.15, 0.03};
inline core::ItemRarity CapsuleBandRarity(double r) {
  return static_cast<core::ItemRarity>(static_cast<int>(core::ItemRarity::Milspec) +
                                       static_cast<int>(BandIndex(r, kCapsuleLimits)));
}

// StatTrak: u uniform in [r / kStatTrakSpread, r * kStatTrakSpread], a hit when r > u. For any r
// above 0 that is (1 - 1 / spread) / (spread - 1 / spread), one in six.
inline constexpr float kStatTrakSpread = 5.0f;
inline constexpr double kStatTrakChance = (1.0 - 1.0 / kStatTrakSpread) / (kStatTrakSpread - 1.0 / kStatTrakSpread);

}  // namespace items
