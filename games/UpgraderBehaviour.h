#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Data.h"
#include "games/GameServices.h"
#include "inventory/ItemBehaviour.h"
#include "platform/Scheduler.h"
#include "platform/Tween.h"
#include "platform/ui/Widgets.h"

namespace games {

// One upgrade of the history; never saved.
struct Upgrade {
  const core::Data* profile = nullptr;
  core::ItemPtr selectedItem;
  core::ItemPtr upgradedItem;
  bool isLose = false;
};

// One row of the history.
struct UpgradeObjectBehaviour {
  const core::Data* profile = nullptr;
  platform::ui::Image background;
  platform::ui::Image Avatar;
  platform::ui::Image SelectedItem;
  platform::ui::Image UpgradedItem;
  platform::ui::Image ResultImage;
  platform::ui::Text Nickname;
  bool isLose = false;
};

// The upgrader: one stake for a chance at a target worth about a multiple of it. The chance is
// the ratio of the two prices.
class UpgraderBehaviour {
 public:
  UpgraderBehaviour(GameServices services, inventory::ItemViewServices views);
  UpgraderBehaviour(const UpgraderBehaviour&) = delete;
  UpgraderBehaviour& operator=(const UpgraderBehaviour&) = delete;

  void SelectToUpgrade(const core::ItemPtr& _item);
  void UpdateInfo(bool isSlider);
  void UpgradeItem();
  // A whole upgrade for a simulated player, without animation. Without a target worth more than
  // the stake the bot keeps its item.
  void BotUpgrade(const core::ItemPtr& selectedItem, float multiplier, core::Data& profile);
  // Each time the screen is shown: no stake, controls off.
  void OnShown();

  // The draw decides a win when it is at most the chance (both in per cent).
  static bool IsWin(float chance, float draw) { return draw <= chance; }
  static constexpr float kMinMultiplier = 1.25f;
  static constexpr float kMaxMultiplier = 10.0f;
  static constexpr size_t kHistorySize = 10;
  size_t upgradesDone = 0, upgradesWon = 0;  // for the headless run's report

  MissionProgressHook requestMissionProgress;

  platform::ui::Panel panel;
  inventory::ItemBehaviour selectedItem;
  inventory::ItemBehaviour upgradedItem;
  // Where the two tiles stand and how opaque they are; the animation moves and fades these.
  platform::ui::Panel selectedSlot, upgradedSlot;
  platform::ui::Text selectedPrice;
  platform::ui::Text upgradedPrice;
  platform::ui::Text upgradeChance;
  platform::ui::Text noTargetText;  // why Upgrade is off with a stake chosen; empty otherwise
  platform::ui::TextInput multiplierField;
  platform::ui::Slider multiplierSlider;
  platform::ui::Image progressSlider;
  platform::ui::Image resultImage;
  platform::ui::Button UpgradeButton;
  platform::ui::Button SelectButton;     // opens the stake panel
  std::vector<Upgrade> upgradesHistory;  // oldest first
  platform::ui::ScrollList<UpgradeObjectBehaviour> UpgradeHistoryContent;
  std::function<void(const std::string&)> openInteraction;

  float Multiplier() const { return multiplier_; }
  bool Upgrading() const { return upgrading_; }

 private:
  void SetControls(bool enabled);
  void UpdateHistory();
  // Takes the stake, draws and pays a win; true when won.
  bool Settle(const core::ItemPtr& stake, const core::ItemPtr& target, const std::string& nickname);
  platform::Routine Animation(Upgrade result);

  GameServices s_;
  float multiplier_ = kMinMultiplier;
  bool upgrading_ = false;
  platform::Tweener tweens_;
  platform::RoutineGroup routines_;
};

}  // namespace games
