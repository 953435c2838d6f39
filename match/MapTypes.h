#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "match/MatchData.h"
#include "platform/Format.h"
#include "platform/nav/Vec3.h"

namespace match {

using platform::Vec3;

enum class MatchType : int32_t { teamDeathmatch = 0, competitive = 1 };
enum class TargetType : int32_t {
  Idle = 0,
  DefendTheBomb = 1,
  PlantTheBomb = 2,
  DefuseTheBomb = 3,
  Enemy = 4,
  PickupBomb = 5
};
// Messages between teammates. Spotted and Clear are never sent and mean nothing when received.
enum class CommandTypes : int32_t { Spotted = 0, BombDropped = 1, BombSpotted = 2, BombPlanted = 3, Clear = 4 };
enum class KillType : int32_t { player = 0, entity = 1 };

// A character's current goal: where it heads and why.
struct Target {
  Vec3 target;
  TargetType type = TargetType::Idle;
};

// Side colours of the markers.
inline constexpr platform::Color kTColor{1.0f, 230 / 255.0f, 130 / 255.0f, 1};
inline constexpr platform::Color kCTColor{140 / 255.0f, 160 / 255.0f, 180 / 255.0f, 1};
inline platform::Color SideColor(core::Team team) { return team == core::Team::T ? kTColor : kCTColor; }

// The match component as the map sees it: the participants and the match state it reads, and
// the calls it reports deaths, round ends, sounds and the buy window through.
class MatchmakingLink {
 public:
  virtual ~MatchmakingLink() = default;
  virtual std::vector<PlayerMatch>& PlayerList() = 0;
  virtual MatchType SelectedType() const = 0;
  virtual int SpeedMultiplier() const = 0;
  virtual bool MatchEnded() const = 0;
  virtual void SetBombPlanted(bool planted) = 0;
  virtual void SetTimerSeconds(int seconds) = 0;
  // The weapon the local player last bought in this match; empty when none.
  virtual const std::string& LastEquipped() const = 0;
  virtual void PerformKill(const std::string& victimName, const std::string& killerName, KillType killType) = 0;
  virtual void StartNewRound(core::Team winner) = 0;
  // Rebuilds the top bar and the scoreboard.
  virtual void UpdateMatchInfo() = 0;
  virtual void UpdateStatsTab() = 0;
  virtual void PlaySound(std::string_view name) = 0;
  // The buy button usable and the buy menu open (true), or the menu hidden and its button
  // disabled (false).
  virtual void SetBuyWindow(bool open) = 0;
};

}  // namespace match
