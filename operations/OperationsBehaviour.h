#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GameContext.h"
#include "core/OperationRecords.h"
#include "items/ItemsManager.h"
#include "market/PlayersInstructor.h"
#include "operations/MissionGenerator.h"
#include "operations/OperationData.h"
#include "platform/Scheduler.h"
#include "platform/ui/Widgets.h"

namespace operations {

// One mission tile of the operations screen.
struct MissionBehaviour {
  core::Mission mission;  // a copy taken when the screen is redrawn
  platform::ui::Panel background;
  platform::ui::Slider progressBar;
  platform::ui::Text progressText;
  platform::ui::Text missionText;
  platform::ui::Image missionIcon;  // its size is the icon's box
  platform::ui::Image rewardIcon;

  void UpdateInfo(const core::Database& db, const items::ItemsManager& items);
};

// The running operation, every player's missions and coins, and the operations screen.
// Progress of any player, local or simulated, comes in through RequestMissionProgress.
class OperationsBehaviour {
 public:
  static constexpr double kOperationSeconds = 24 * 60 * 60;

  OperationsBehaviour(core::GameContext& ctx, items::ItemsManager& items, market::PlayersInstructor& players,
                      core::Data& profile, const std::vector<OperationData>& operationsList,
                      core::OperationTempData& ongoingOperation, MissionGenerator& generator);
  ~OperationsBehaviour();
  OperationsBehaviour(const OperationsBehaviour&) = delete;
  OperationsBehaviour& operator=(const OperationsBehaviour&) = delete;

  // --- hooks the game wires
  // Whether the player takes part in the running match; a reward then waits with its drops.
  std::function<bool(const std::string&)> inRunningMatch;
  std::function<void(const core::ItemPtr&, const std::string&)> addMatchDrop;
  // Opens the item actions panel in buying mode for an item.
  std::function<void(const core::ItemPtr&)> openBuyingMenu;

  platform::Event<> onMissionUpdate;

  // --- widgets
  platform::ui::Text titleText;
  platform::ui::Image emblem;
  platform::ui::Slider timeBar;
  platform::ui::Text timeText;
  platform::ui::Panel mainPanel, buyingPanel;
  platform::ui::Image passImage;
  platform::ui::Button buyButton;
  platform::ui::Text reminderText;
  std::array<platform::ui::Image, 4> medalIcons;
  platform::ui::Slider missionsBar;
  platform::ui::Text missionsText;
  platform::ui::ScrollList<MissionBehaviour> missionsContent;
  double operationTime = 0;  // seconds left

  // The operations component's first frame: replaces an expired or missing operation and starts
  // the countdown.
  void Start();
  std::vector<core::Mission> GenerateMissions();
  void RequestMissionProgress(core::MissionType missionType, const std::string& nickname,
                              const std::string& description);
  void ReceiveOperationReward(const core::ItemPtr& reward, const std::string& nickname);
  void RequestCoinUpgrade(const std::string& nickname);
  void BuyPass();
  // By value: the pass may be a reference into the inventory that giving the coin grows.
  void ActivatePass(core::ItemPtr pass);
  void UpdateInfo();
  void ResetOperation();
  // A simulated player buys and activates the running operation's pass with its own money: a
  // new operation record, and a coin unless it has one. Nothing when it cannot pay or already
  // takes part.
  void BotBuyPass(const std::string& nickname);

  // The running operation's catalog entry, or null.
  const OperationData* Running() const;
  const core::OperationTempData& ongoingOperation() const { return ongoing_; }

  // Counted for the simulator's report.
  size_t missionsCompleted = 0;
  size_t passesBought = 0;

 private:
  platform::Routine Countdown();
  void DrawTime();
  const core::DBItem* CatalogNamed(const std::string& name) const;
  core::ItemPtr NewCoin(int32_t medalID) const;
  bool Owns(int32_t id) const;

  core::GameContext& ctx_;
  items::ItemsManager& items_;
  market::PlayersInstructor& players_;
  core::Data& profile_;
  const std::vector<OperationData>& operationsList_;
  core::OperationTempData& ongoing_;
  MissionGenerator& generator_;
  platform::RoutineGroup routines_{ctx_.scheduler};
  platform::Event<>::Token subscription_ = 0;
  bool started_ = false;
};

}  // namespace operations
