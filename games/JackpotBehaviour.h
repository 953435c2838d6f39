#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "games/GameServices.h"
#include "games/JackpotData.h"
#include "platform/Scheduler.h"
#include "platform/Tween.h"
#include "platform/ui/Widgets.h"

namespace games {

// One participant's row.
struct JackpotBetBehaviour {
  size_t bet = 0;  // its position among the pot's participants
  platform::ui::Image Avatar;
  platform::ui::Text Nickname;
  platform::ui::Text Tickets;
  std::vector<BetItemTile> betItemsContent;
};

// An avatar with a text: the share tiles and the tiles of the roll's strip.
struct JackpotAvatarTile {
  platform::ui::Image avatar;
  platform::ui::Text text;
};

// The jackpot: players throw items into one pot; at 50 items one ticket is drawn and its owner
// takes the whole pot. There is no timer.
class JackpotBehaviour {
 public:
  JackpotBehaviour(GameServices services, JackpotData& data);
  JackpotBehaviour(const JackpotBehaviour&) = delete;
  JackpotBehaviour& operator=(const JackpotBehaviour&) = delete;

  void PlaceABet(const core::ItemList& _bet, const std::string& nickname);
  void UpdateInfo();
  // Builds the bet and share lists when they changed while the screen was hidden.
  void RefreshLists();

  // The last ticket of a stake worth `stake` that starts at `first`: the value in cents plus the
  // first ticket, rounded half to even.
  static int32_t LastTicket(float stake, int32_t first);

  MissionProgressHook requestMissionProgress;
  static constexpr size_t kPotSize = 50;
  static constexpr size_t kStripTiles = 50;
  static constexpr size_t kWinnerTile = 45;  // the 46th

  int32_t startingTicket = 1;
  bool isStarted = true;  // the pot accepts stakes
  size_t drawsDone = 0;   // pots handed over, for the headless run's report

  platform::ui::Panel JackpotPanel;  // the screen; its visibility decides the notifications
  platform::ui::Button BetButton;
  platform::ui::Text BetInfoText;
  platform::ui::Text BankInfoText;
  platform::ui::Image JackpotSlider;
  platform::ui::ScrollList<JackpotBetBehaviour> BetsContent;
  platform::ui::ScrollList<JackpotAvatarTile> PlayersContent;
  platform::ui::Panel DetermineRoll;
  platform::ui::Panel DetermineRollContent;  // the strip; its position moves
  std::vector<JackpotAvatarTile> stripTiles;
  platform::ui::Image LastWinnerAvatar;
  platform::ui::Text LastWinnerName;
  platform::ui::Text LastWinnerWinInfo;
  // Opens the stake panel with "JackpotBetting:<limit>"; wired by the game.
  std::function<void(const std::string&)> openInteraction;
  int betLimit = 20;

  // The winning ticket of the running draw, 0 between draws.
  int32_t WinningTicket() const { return winningTicket_; }
  const JackpotData& Data() const { return data_; }

 private:
  platform::Routine Draw();
  size_t OwnerOf(int32_t ticket) const;
  void RefreshBetTile(JackpotBetBehaviour& tile);

  GameServices s_;
  JackpotData& data_;
  int32_t winningTicket_ = 0;
  bool listsStale_ = true;
  platform::Tweener tweens_;
  platform::RoutineGroup routines_;
};

}  // namespace games
