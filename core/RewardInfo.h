#pragma once
#include <array>

#include "core/Item.h"
#include "platform/DateTime.h"

namespace core {

// The daily reward state: slot 0 is the free daily reward, slot 1 the advertisement reward.
struct RewardInfo {
  std::array<platform::DateTime, 2> rewardTime{};
  std::array<ItemPtr, 2> reward{};  // null: an empty slot
};

}  // namespace core
