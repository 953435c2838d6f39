#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Item.h"
#include "platform/DateTime.h"

namespace core {

enum class MissionType : int32_t { Kills = 0, Crash = 1, Jackpot = 2, Upgrader = 3, TradeUp = 4 };

// One mission of a player's operation.
struct Mission {
  MissionType missionType = MissionType::Kills;
  std::array<int32_t, 2> objective{0, 0};  // progress, target
  std::string description;                 // the key progress reports must match
  ItemPtr reward;
  bool isCompleted = false;
};

// One player's progress in the running operation.
struct Operation {
  int32_t completedMissions = 0;
  int32_t stars = 0;
  std::vector<Mission> missionsList;
  bool activated = false;
};

// The running operation: which catalog entry and since when.
struct OperationTempData {
  std::string Name;
  platform::DateTime startingDate;
};

}  // namespace core
