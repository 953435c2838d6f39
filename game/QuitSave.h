#pragma once
#include <functional>
#include <string>

#include "core/GameStateData.h"
#include "games/CrashData.h"
#include "games/JackpotData.h"
#include "match/MatchData.h"
#include "platform/DateTime.h"

namespace game {

// What is in play when the app quits, and the registry operations that hand items back.
struct QuitSettlement {
  games::JackpotData& jackpot;
  games::CrashData& crash;
  match::MatchData& match;
  core::GameStateData& gameState;
  std::string localNickname;
  platform::DateTime now;
  std::function<void(const core::ItemList&, const std::string&)> addItems;
  std::function<void(const core::ItemPtr&, const std::string&)> getMatchDrop;
};

// The settling steps of quitting, before everything is saved, so that no item is lost:
// 1. every stake still in the jackpot pot goes back to its owner; the pot is emptied;
// 2. every crash bet still in play goes back to its owner; the bet list is emptied;
// 3. the match drops not yet handed out are handed out;
// 4. a running match of the local player is recorded as abandoned.
// A match that has ended was recorded by the match itself and hands its drops out one by one,
// counting them: it is not recorded again, and no drop it handed out is handed out twice.
void SettleBeforeQuit(QuitSettlement& s);

}  // namespace game
