#pragma once
#include <memory>
#include <string>
#include <vector>

#include "containers/AdService.h"
#include "containers/ShopItemBehaviour.h"
#include "core/Data.h"
#include "core/GameContext.h"
#include "core/GameStateData.h"
#include "inventory/ItemActionsBehaviour.h"
#include "items/ItemsManager.h"
#include "market/PlayersInstructor.h"
#include "platform/DateTime.h"
#include "platform/ui/Widgets.h"

namespace containers {

// The shop: keys for the containers the player owns, two limited cases that rotate every ten
// minutes, the utility items, and (with an advertising service) two rewarded adverts.
class ShopBehaviour {
 public:
  static constexpr double kRotationSeconds = 600;
  static constexpr float kLimitedMarkup = 1.5f;

  ShopBehaviour(core::GameContext& ctx, items::ItemsManager& items, market::PlayersInstructor& players,
                core::Data& profile, core::GameStateData& gameState,
                inventory::ItemActionsBehaviour& actions);
  ~ShopBehaviour();
  ShopBehaviour(const ShopBehaviour&) = delete;
  ShopBehaviour& operator=(const ShopBehaviour&) = delete;

  AdService* adService = nullptr;  // none on the desktop
  std::unique_ptr<RewardedAd> randContainer;
  std::unique_ptr<RewardedAd> fiftyMoney;
  platform::ui::Panel panel;
  platform::ui::ScrollList<ShopItemBehaviour> ShopContent;
  platform::ui::Text ReminderText;
  platform::ui::Button keysTab, offersTab;
  bool showingOffers = false;  // which tab is the selected one
  inventory::ItemActionsBehaviour& ItemActionsPanel;

  // The shop's first frame: the adverts, the keys tab and the rotation routine.
  void Start();
  void UpdateKeys();
  void UpdateOther();
  void ReloadAD(ADType type);
  RewardedAd* Ad(ADType type) const {
    return type == ADType::Container ? randContainer.get() : fiftyMoney.get();
  }
  // Ten minutes less the time since the last rotation; zero or less when one is due.
  platform::TimeSpan Remaining() const;
  // One check of the rotation routine.
  void CheckRotation();

  // An advert of that type paid out.
  void Reward(ADType type);

  core::GameContext& ctx;
  items::ItemsManager& items;
  core::Data& profile;

 private:
  platform::Routine Rotation();
  void AddEntryTile(const core::DBItem& entry, bool limited);

  market::PlayersInstructor& players_;
  core::GameStateData& gameState_;
  std::vector<std::unique_ptr<RewardedAd>> retired_;  // closed adverts, kept until their events return
  bool started_ = false;
  platform::RoutineGroup routines_;
};

}  // namespace containers
