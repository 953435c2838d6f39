#pragma once
#include <memory>

#include "containers/AdService.h"
#include "core/DBItem.h"
#include "core/Item.h"
#include "platform/Event.h"
#include "platform/Scheduler.h"
#include "platform/ui/Widgets.h"

namespace containers {

class ShopBehaviour;

// One offer of the shop: a key, a limited case, a utility item or an advert. It only shows the
// offer; buying goes through the item actions panel.
class ShopItemBehaviour {
 public:
  explicit ShopItemBehaviour(ShopBehaviour& shop);
  ~ShopItemBehaviour();
  ShopItemBehaviour(const ShopItemBehaviour&) = delete;
  ShopItemBehaviour& operator=(const ShopItemBehaviour&) = delete;

  core::ItemPtr item;
  bool isLimited = false;
  bool isAD = false;
  ADType adType = ADType::Container;
  RewardedAd* rewardAd = nullptr;
  ShopBehaviour& shop;
  platform::ui::Text itemName;
  platform::ui::Text itemPrice;
  platform::ui::Text offerTime;
  platform::ui::Image itemImage;
  platform::ui::Image keyImage;
  platform::ui::Button BuyButton;

  // An offer of a catalog entry.
  void UpdateInfo(const core::DBItem& entry);
  // An advert offer of that type, showing `ad`.
  void UpdateInfo(ADType type, RewardedAd* ad);
  void BuyItem();
  void RefreshCountdown();

 private:
  platform::Routine Countdown();
  void Unsubscribe();

  std::vector<std::pair<platform::Event<>*, platform::Event<>::Token>> subscriptions_;
  platform::RoutineGroup routines_;
};

}  // namespace containers
