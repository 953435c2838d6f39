#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GameStateData.h"
#include "games/GameServices.h"
#include "platform/Scheduler.h"
#include "platform/ui/Widgets.h"

namespace games {

// One entry of the local player's betting history (kept for the run only).
struct LastMatch {
  std::string Match;
  std::string Result;
  core::ItemList bet;
  core::ItemList winnings;
};

// One bet's row.
struct MatchBetBehaviour {
  size_t matchBet = 0;  // its position in the match's bets
  platform::ui::Text Nickname;
  std::vector<BetItemTile> ItemsContent;
};

// One row of the player's history, newest first.
struct LastMatchBehaviour {
  platform::ui::Text LastMatchStatus;
  platform::ui::Image background;  // "lastbet" + the result
  std::vector<BetItemTile> PlayerBetContent;
  platform::ui::Panel WinningsPanel;
  std::vector<BetItemTile> WinningsContent;
};

// How one bet was settled, for whoever keeps the books.
struct SettledBet {
  std::string nickName;
  core::ItemList stake;
  core::ItemList winnings;  // generated for a win
  bool returned = false;    // a draw gave the stake back
};

// Match betting: one match between two teams at a time, announced 30 minutes before its rounds
// begin. The match and its stakes live in the game state, so they are always in the saved records
// and a restart plays the missed rounds at once. Runs from Start() for the whole run, shown or not.
class TournamentsBehaviour {
 public:
  TournamentsBehaviour(GameServices services, core::GameStateData& state);
  TournamentsBehaviour(const TournamentsBehaviour&) = delete;
  TournamentsBehaviour& operator=(const TournamentsBehaviour&) = delete;

  static constexpr double kCountdownSeconds = 30 * 60;
  static constexpr int32_t kWinningScore = 16;
  static constexpr int32_t kDrawScore = 15;
  static constexpr size_t kHistorySize = 5;

  // Creates a match when none is saved, or picks the saved one up where the clock has it.
  void Start();

  // The team comes from the toggles for the local player and from a draw for a bot; `teamName`
  // is passed empty by every caller.
  void PlaceABet(const core::ItemList& _bet, const std::string& nickname, const std::string& teamName);
  void UpdateTeamToggles();

  // The multipliers of a first team's chance a: (100 - a) / a / 2 + 1, and the mirror.
  static std::array<float, 2> Multipliers(int32_t a);
  // One round: team 1 takes it when c <= its chance.
  void PlayRound();
  bool Decided() const;

  bool HasMatch() const { return !state_.currentMatch.teams[0].teamName.empty(); }
  const core::Match& CurrentMatch() const { return state_.currentMatch; }
  double matchTimer = kCountdownSeconds;  // seconds left until the start
  double remainingSeconds = 0;            // negative: seconds since a start that passed while closed
  size_t matchesSettled = 0, roundsPlayed = 0, betsPlaced = 0;
  std::vector<SettledBet> lastSettlement;  // the bets of the last settled match
  std::array<int32_t, 2> lastScore{0, 0};   // its final score

  std::array<platform::ui::Toggle, 2> checks;
  std::array<platform::ui::Image, 2> teamImages;
  std::array<platform::ui::Text, 2> teamInfos;
  std::array<platform::ui::Text, 2> teamMultipliers;
  platform::ui::Panel MatchBettingPanel;  // the screen
  platform::ui::Text FirstScore, SecondScore;
  platform::ui::Panel PreparingPanel, MainInfoPanel;
  platform::ui::Text StartingTimerText;
  platform::ui::Button BetButton;
  platform::ui::Text SelectedTeamText;
  platform::ui::Panel BetInfoPanel;
  platform::ui::Text BetInfoText;
  platform::ui::ScrollList<MatchBetBehaviour> BetsContent;
  platform::ui::ScrollList<LastMatchBehaviour> LastMatchContent;
  std::vector<LastMatch> lastMatchHistory;  // oldest first
  LastMatch lastMatch;
  // Opens the stake panel with "MatchBetting:<limit>"; wired by the game.
  std::function<void(const std::string&)> openInteraction;
  int betLimit = 10;

 private:
  platform::Routine Cycle();
  platform::Routine MatchRoutine();
  void GenerateNewMatch();
  void BeginPlay();
  void Settle();
  void RecordResult();
  void UpdateTeamInfo();
  void AddBetRow(size_t index);
  // The player's own bet: its team ticked, the controls locked and what it may win.
  void ShowLocalBet(const core::MatchBets& bet);
  void RebuildHistory();
  std::vector<BetItemTile> RarityTiles(const core::ItemList& items, bool prices) const;

  GameServices s_;
  core::GameStateData& state_;
  platform::RoutineGroup routines_;
};

}  // namespace games
