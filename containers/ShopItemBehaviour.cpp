/*
 * Shows one shop offer, either a catalog entry or an advert, and passes a press of its button on.
 * One UpdateInfo overload fills the widgets from a catalog entry, the other from an advert whose
 * events then drive the button. BuyItem later reads the state they left (item, isLimited, isAD,
 * rewardAd) to choose between playing the advert and opening the actions panel. The countdown
 * coroutine and the event handlers both use this object, so the destructor stops the one and
 * unsubscribes the others.
 */
#include "containers/ShopItemBehaviour.h"

#include <algorithm>

#include "containers/ShopBehaviour.h"
#include "inventory/ItemBehaviour.h"
#include "platform/Format.h"

namespace containers {

ShopItemBehaviour::ShopItemBehaviour(ShopBehaviour& owner) : shop(owner), routines_(owner.ctx.scheduler) {
  offerTime.visible = false;
  keyImage.visible = false;
  BuyButton.label = "Buy";
  BuyButton.onClick = [this] { BuyItem(); };
}

ShopItemBehaviour::~ShopItemBehaviour() {
  routines_.StopAll();
  Unsubscribe();
}

// The list holds raw pointers to the advert's events, so that advert must still exist when this
// runs.
void ShopItemBehaviour::Unsubscribe() {
  for (auto& [event, token] : subscriptions_) event->Unsubscribe(token);
  subscriptions_.clear();
}

// isLimited has to be set before the call: it decides the markup and whether the countdown starts.
void ShopItemBehaviour::UpdateInfo(const core::DBItem& entry) {
  const auto& db = shop.ctx.database;
  item = core::MakeItem(entry.id);
  itemName.text = entry.itemName;
  if (entry.itemType == core::ItemType::Key) {
    keyImage.visible = true;
    keyImage.sprite = {"ItemSprites/", platform::Format("{0}", entry.id)};
    itemImage.sprite = {};
    // A key shows the picture of the first container whose KeyNeeded text equals the key's
    // itemName; without a match the picture stays empty.
    for (const auto& e : db.dbItems) {
      if (e.itemType == core::ItemType::Container && e.HasStat(core::DBStatOptions::KeyNeeded) &&
          e.StatText(core::DBStatOptions::KeyNeeded) == entry.itemName) {
        itemImage.sprite = inventory::Sprite(shop.items.GetItemImage(*core::MakeItem(e.id)));
        break;
      }
    }
  } else {
    keyImage.visible = false;
    itemImage.sprite = {"ItemSprites/", platform::Format("{0}", entry.id)};
  }
  float price = shop.items.GetItemPrice(*item);
  if (isLimited) price *= ShopBehaviour::kLimitedMarkup;
  // Prices always show a point, whatever the number format.
  std::string text = platform::Format("${0:0.00}", price);
  // Under a comma format 2.5 comes out as "$2,50" and leaves here as "$2.50".
  std::replace(text.begin(), text.end(), ',', '.');
  itemPrice.text = text;
  BuyButton.interactable = true;
  BuyButton.label = "Buy";
  offerTime.visible = isLimited;
  if (isLimited) {
    RefreshCountdown();
    routines_.Start(Countdown());
  }
}

void ShopItemBehaviour::UpdateInfo(ADType type, RewardedAd* ad) {
  isAD = true;
  adType = type;
  rewardAd = ad;
  if (type == ADType::Money) {
    itemName.text = "30 Dollars";
    itemImage.sprite = {shop.ctx.database.otherGUI.Folder(), "CoinsIcon"};
  } else {
    itemName.text = "2 Random Containers";
    itemImage.sprite = {"ItemSprites/", "0"};
  }
  keyImage.visible = false;
  itemPrice.text.clear();
  // Earlier handlers go first, or a second call with the same advert would make each event act
  // twice.
  Unsubscribe();
  if (ad) {
    subscriptions_.push_back({&ad->onAdLoaded, ad->onAdLoaded.Subscribe([this] {
                                BuyButton.interactable = true;
                                BuyButton.label = "Watch AD";
                              })});
    subscriptions_.push_back({&ad->onAdFailedToLoad, ad->onAdFailedToLoad.Subscribe([this] {
                                BuyButton.interactable = false;
                                BuyButton.label = "Not available";
                              })});
    subscriptions_.push_back({&ad->onAdClosed, ad->onAdClosed.Subscribe([this] {
                                BuyButton.interactable = false;
                                BuyButton.label = "Not available";
                                shop.ReloadAD(adType);
                              })});
    // The reward hangs on this event, so closing the advert does not pay by itself.
    subscriptions_.push_back(
        {&ad->onUserEarnedReward, ad->onUserEarnedReward.Subscribe([this] { shop.Reward(adType); })});
  }
  BuyButton.interactable = true;
  BuyButton.label = "Watch AD";
}

void ShopItemBehaviour::BuyItem() {
  if (isAD) {
    if (rewardAd && rewardAd->IsLoaded()) rewardAd->Show();
    return;
  }
  if (!item) return;
  if (isLimited) shop.ItemActionsPanel.isLimited = true;
  shop.ItemActionsPanel.OpenActionsMenu(item, inventory::ActionType::Buying);
}

void ShopItemBehaviour::RefreshCountdown() {
  platform::TimeSpan left = shop.Remaining();
  if (left.ticks < 0) left.ticks = 0;  // the next check rotates; show zero until then
  offerTime.text = platform::Format("Offer Expires: {0:hh\\:mm\\:ss}", left);
}

platform::Routine ShopItemBehaviour::Countdown() {
  for (;;) {
    // UpdateInfo has already drawn the first text, so the loop waits before redrawing. It has no
    // end of its own and runs until routines_ stops it.
    co_await platform::Seconds{1};
    RefreshCountdown();
  }
}

}  // namespace containers
