#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/GameStateData.h"
#include "games/GameServices.h"
#include "platform/Scheduler.h"
#include "platform/ui/Widgets.h"

namespace games {

// One lottery's tile in the list.
struct LotteryObjectBehaviour {
  int32_t lottery = 0;  // its index in the set
  core::ItemPtr itemObj;  // shown as an item tile without options
  platform::ui::Text LotteryInfo;
  platform::ui::Text TicketCost;
  platform::ui::Text TicketRemaining;
  platform::ui::Slider TicketRemainingSlider;
};

// One result of the last draw.
struct LotteryHistoryBehaviour {
  core::ItemPtr betItem;
  platform::ui::Image background;  // the prize's rarity
  platform::ui::Image image;
  platform::ui::Text price;  // left empty
  platform::ui::Text TicketInfo;
  platform::ui::Text WinnerInfo;
};

// The lottery: a set of 2 to 6 lotteries, each raffling one generated item for numbered tickets,
// all drawn together every 15 minutes. It keeps its set in the game state, so what is in play is
// always in the saved records; it runs from Start() for the whole run, shown or not.
class LotteryBehaviour {
 public:
  LotteryBehaviour(GameServices services, core::GameStateData& state);
  LotteryBehaviour(const LotteryBehaviour&) = delete;
  LotteryBehaviour& operator=(const LotteryBehaviour&) = delete;

  static constexpr double kSetSeconds = 15 * 60;

  // Draws a set whose time ran out while the game was closed, makes one when there is none, and
  // starts the timer.
  void Start();

  // Charges the local player itself; bots pay in their own action.
  void BuyTickets(int index, int amount, const std::string& nickname);
  void BuyTicketsButton();
  void SelectLottery(int index);
  void ExitFromPanel();
  void UpdateLotterySliders(bool isSlider);
  // Enabled when tickets remain and the wallet covers the amount chosen.
  void UpdateBuyButton();

  // Draws every lottery of the set, then makes a new set.
  void DrawLotteries();
  // One lottery's draw for roll `w`: hands the prize over and returns the result text.
  std::string Award(const core::Lottery& lottery, int32_t w);

  static int32_t Sold(const core::Lottery& lottery);
  static int32_t Remaining(const core::Lottery& lottery) { return lottery.maxTickets - Sold(lottery); }
  static int32_t NextNumber(const core::Lottery& lottery);
  static int32_t TicketsOf(const core::Lottery& lottery, const std::string& nickname);
  float TicketPrice(const core::Lottery& lottery) const;
  // Time left of the running set, in seconds; zero or less when it is due.
  double RemainingSeconds() const;

  const std::vector<core::Lottery>& Set() const { return state_.lotteryList; }
  size_t drawsDone = 0;

  int selectedLottery = 0;
  platform::ui::Panel LotteryPanel;  // the screen
  platform::ui::ScrollList<LotteryObjectBehaviour> lotteryContent;
  platform::ui::Panel lotteryPanel;  // the detail view
  platform::ui::Button BackButton;
  core::ItemPtr lotteryItem;
  platform::ui::Text remainCountText;
  platform::ui::Slider remainCount;
  platform::ui::TextInput buyField;
  platform::ui::Slider buySlider;
  platform::ui::Button buyButton;
  platform::ui::ScrollList<platform::ui::Text> historyContent;
  platform::ui::ScrollList<LotteryHistoryBehaviour> lotteryHistoryContent;
  platform::ui::Text TimerText;

 private:
  platform::Routine Timer();
  void GenerateSet();
  void RefreshList();
  void RefreshPanel();
  void UpdateTimerText();

  GameServices s_;
  core::GameStateData& state_;
  platform::RoutineGroup routines_;
};

}  // namespace games
