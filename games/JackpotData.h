#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Item.h"

namespace games {

// One participant of the current pot.
struct JackpotPlayer {
  std::string nickname;
  core::ItemList bet;                    // the staked items
  std::array<int32_t, 2> tickets{0, 0};  // first and last ticket number, both included
};

// The pot in play, in staking order. Not saved: on quit every stake still listed goes back.
struct JackpotData {
  core::ItemList jackpotBank;
  std::vector<JackpotPlayer> jackpotPlayers;
};

}  // namespace games
