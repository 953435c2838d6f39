#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Item.h"
#include "platform/DateTime.h"

namespace core {

// One team of the betting match.
struct TeamCard {
  std::string teamName;
  int32_t winningChance = 0;
  float multiplier = 0;
  int32_t score = 0;
};

// One bet on the betting match; `bet` holds the staked item objects themselves.
struct MatchBets {
  std::string nickName;
  std::string team;
  ItemList bet;
};

// The betting match. A new one has two empty team cards and no bets.
struct Match {
  std::array<TeamCard, 2> teams{};
  std::vector<MatchBets> betsList;
  platform::DateTime startingTime;
  bool isStarted = false;
};

}  // namespace core
