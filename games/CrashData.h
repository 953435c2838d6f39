#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Item.h"

namespace games {

enum class BetStatus : int32_t { Won = 0, Lost = 1, InProcess = 2 };

// One bet of the current crash round.
struct CrashBets {
  std::string nickname;
  core::ItemList bet;       // the staked items
  core::ItemList winnings;  // empty until the bettor cashes out
  float keepedValue = 0;    // the multiplier of the cash-out
  BetStatus betStatus = BetStatus::InProcess;
};

// The round's bets in the order placed. Not saved: on quit the bets still in play go back.
struct CrashData {
  std::vector<CrashBets> crashBets;
};

}  // namespace games
