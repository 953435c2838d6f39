#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "games/CrashData.h"
#include "games/GameServices.h"
#include "platform/LineChart.h"
#include "platform/Scheduler.h"
#include "platform/ui/Widgets.h"

namespace games {

// One bet's row on the crash screen.
struct CrashBetBehaviour {
  size_t crashBet = 0;  // its position in the round's bets
  platform::ui::Image Avatar;
  platform::ui::Text Nickname;
  platform::ui::Text Value;
  std::vector<BetItemTile> BetContent;
  std::vector<BetItemTile> WinningsContent;
};

// The crash game: an endless cycle of a 10-second preparation, a climb that ticks faster and
// faster, and a crash. It runs from Start() for the whole run, shown or not, because simulated
// players bet at any time.
class CrashBehaviour {
 public:
  CrashBehaviour(GameServices services, CrashData& data);
  CrashBehaviour(const CrashBehaviour&) = delete;
  CrashBehaviour& operator=(const CrashBehaviour&) = delete;

  // Starts the round cycle with a preparation.
  void Start();

  void PlaceABet(const core::ItemList& _bet, const std::string& nickname);
  // Texts, chart and tiles are kept up to date only while the screen is shown; showing it builds
  // them from the round as it stands.
  void SetShown(bool shown);
  // The empty nickname stands for the local player.
  void CashoutBet(const std::string& nickname);

  // One tick of the climb: moves the multiplier on and returns true when the round crashed.
  // `interval` is the current tick interval, shrunk here.
  bool Tick(float& interval);

  // The crash point of a uniform draw u in [0, 1] and a second draw in the band's range.
  static float DrawCrashPoint(platform::Random& random);

  MissionProgressHook requestMissionProgress;

  // Round state.
  int64_t timerTenths = 0;  // the preparation countdown, in tenths of a second
  float value = 1;
  float loseValue = 1;
  bool isStarted = false;
  std::vector<float> roundHistory;  // newest first, at most 15
  size_t roundsPlayed = 0, betsPlaced = 0, cashouts = 0;  // for the headless run's report
  static constexpr size_t kHistorySize = 15;

  // Widgets.
  platform::ui::Text ValueText;
  platform::ui::Text CashoutText;
  platform::ui::Button BetButton;
  platform::ui::Button CashoutButton;
  platform::ui::Text RoundHistoryText;
  platform::LineChart crashGraph;       // data set 0: the multiplier minus 1
  platform::LineChart crashGraphLimit;  // data set 1: the multiplier plus 5 (not drawn)
  platform::ui::ScrollList<CrashBetBehaviour> BetsContent;
  // Opens the stake panel with "CrashBetting:<limit>"; wired by the game.
  std::function<void(const std::string&)> openInteraction;
  int betLimit = 10;

  const CrashData& Data() const { return data_; }

 private:
  platform::Routine Cycle();
  platform::Routine Preparation();
  platform::Routine Climb();
  platform::Routine BotCashouts();
  void Crash();
  void RefreshTile(size_t betIndex);
  void SetChart(float set0, float set1);
  void RefreshLists();
  void RefreshValueText();
  CrashBets* FindBet(const std::string& nickname);
  float LocalStake() const;

  GameServices s_;
  CrashData& data_;
  int localBet_ = -1;  // the local player's bet in this round, -1: none
  bool shown_ = true;
  bool crashed_ = false;
  std::array<float, 2> chart_{0, 5};
  platform::RoutineGroup routines_;
};

}  // namespace games
