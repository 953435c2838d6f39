/*
 * Settles what is still in play when the app quits: stakes return to their owners, remaining drops
 * go out, and an unfinished match is recorded. The lists are emptied as they are settled, so a
 * second call returns no stake twice.
 */
#include "game/QuitSave.h"

#include <algorithm>

namespace game {
namespace {

void ReturnJackpotStakes(QuitSettlement& s) {
  // The pot's bank names no owners, so the stakes are returned from the players' bets before both
  // lists are cleared.
  for (const auto& player : s.jackpot.jackpotPlayers) s.addItems(player.bet, player.nickname);
  s.jackpot.jackpotBank.clear();
  s.jackpot.jackpotPlayers.clear();
}

void ReturnCrashStakes(QuitSettlement& s) {
  for (const auto& bet : s.crash.crashBets) {
    if (bet.betStatus == games::BetStatus::InProcess) s.addItems(bet.bet, bet.nickname);
  }
  s.crash.crashBets.clear();
}

void HandOutPendingDrops(QuitSettlement& s) {
  s.match.HandOutTheRest([&](const match::DropObject& d) { s.getMatchDrop(d.drop, d.nickname); });
}

void RecordAbandonedMatch(QuitSettlement& s) {
  auto& m = s.match;
  if (m.matchEnded) return;
  const bool playerTakesPart =
      std::any_of(m.playerList.begin(), m.playerList.end(),
                  [&](const match::PlayerMatch& p) { return p.nickname == s.localNickname; });
  if (!playerTakesPart) return;
  // A reference, so the players and result are written into the match's own history record.
  auto& record = m.matchHistory;
  for (const auto& p : m.playerList)
    record.players.push_back({p.nickname, p.side, {p.kills, p.deaths, p.score}});
  record.result = core::MatchResult::Abandoned;
  record.score = m.score;
  record.endTime = s.now;
  s.gameState.AddMatchHistory(record);
  m.matchEnded = true;  // recorded now: a second quit must not record it again
}

}  // namespace

void SettleBeforeQuit(QuitSettlement& s) {
  ReturnJackpotStakes(s);
  ReturnCrashStakes(s);
  HandOutPendingDrops(s);
  RecordAbandonedMatch(s);
}

}  // namespace game
