#pragma once
#include <string>

#include "core/Data.h"
#include "platform/DateTime.h"
#include "platform/Scheduler.h"

namespace market {

class PlayersInstructor;

// One simulated player: its profile, its routines and its market actions.
class BotsBehaviour {
 public:
  BotsBehaviour(PlayersInstructor& players, core::Data profile);
  BotsBehaviour(const BotsBehaviour&) = delete;
  BotsBehaviour& operator=(const BotsBehaviour&) = delete;

  // One listing action: each candidate item is listed with probability 1/4, stopping at the
  // first refusal.
  void SellItems();
  // One buying action over the market's lots.
  void BuyItems();
  // BuyItems or SellItems with equal chance.
  void MarketAction();
  // Forever: wait 60 to 240 seconds, then one market action.
  platform::Routine MarketInteractions();
  // The number of market actions that stand for the time since lastOnline (at most 5000).
  int CatchUpCount();

  const std::string& Nickname() const { return botData.nickname; }

  core::Data botData;
  platform::DateTime lastMatch;
  platform::RoutineGroup routines;

  size_t marketActions = 0;

 private:
  PlayersInstructor& players_;
};

}  // namespace market
