#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/LotteryRecords.h"
#include "core/MatchHistory.h"
#include "core/MatchRecords.h"
#include "core/OperationRecords.h"
#include "core/RewardInfo.h"
#include "platform/DateTime.h"

namespace core {

// The secondary game state, one per game. The field order is the order of the save file.
struct GameStateData {
  static constexpr size_t kMaxMatchesHistory = 5;

  float soundVolume = 0.5f;
  Match currentMatch;
  OperationTempData ongoingOperation;
  RewardInfo rewards;
  std::array<int32_t, 2> casesID{0, 0};  // the two cases the shop offers
  platform::DateTime lastCaseUpdate;
  std::vector<Lottery> lotteryList;
  platform::DateTime lotteryTime;
  std::vector<MatchHistory> matchesHistory;  // oldest first

  // Appends a recorded match and drops the oldest past the limit.
  void AddMatchHistory(MatchHistory record) {
    matchesHistory.push_back(std::move(record));
    if (matchesHistory.size() > kMaxMatchesHistory) matchesHistory.erase(matchesHistory.begin());
  }
};

}  // namespace core
