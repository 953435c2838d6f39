#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DateTime.h"

namespace core {

enum class MatchResult : int32_t { Victory = 0, Loss = 1, Abandoned = 2 };

// One participant of a recorded match.
struct HistoryPlayer {
  std::string nickname;
  int32_t side = 0;                       // 0 = CT, 1 = T, at the end of the match
  std::array<int32_t, 3> stats{0, 0, 0};  // kills, deaths, score
};

// One recorded match of the local player.
struct MatchHistory {
  MatchResult result = MatchResult::Victory;
  std::string mapName;
  std::array<int32_t, 2> score{0, 0};  // CT rounds, T rounds
  std::vector<HistoryPlayer> players;
  platform::DateTime startTime;
  platform::DateTime endTime;
};

}  // namespace core
