/*
 * Grants two timed rewards, one free and one paid out by an advert, and paints their buttons and
 * tiles. Both claims end in GiveReward, which checks the network clock and the one-day wait,
 * writes the saved slot and repaints through UpdateInfo. One slot index runs through the buttons,
 * texts, tiles and saved arrays alike. The advert path is driven by events: showing the advert
 * grants nothing, its reward event does. Until networkTime is set no reward can be given, and
 * until Start has run there is no advert.
 */
#include "containers/DailyRewardBehaviour.h"

#include <cmath>

#include "core/NetworkTime.h"
#include "platform/Format.h"

namespace containers {

namespace {
constexpr double kDay = 24 * 60 * 60;
constexpr size_t kFree = 0, kAd = 1;
}  // namespace

DailyRewardBehaviour::DailyRewardBehaviour(core::GameContext& ctx, items::ItemsManager& items,
                                           market::PlayersInstructor& players, core::Data& profile,
                                           core::RewardInfo& rewardInfo, inventory::ItemViewServices services,
                                           AdService* ads)
    : rewards(rewardInfo), ctx_(ctx), items_(items), players_(players), profile_(profile), ads_(ads) {
  // ShowSlot dereferences both tiles unchecked, so they have to exist from construction on.
  for (auto& tile : rewardTiles) {
    tile = std::make_unique<inventory::ItemBehaviour>(services);
    tile->AllowOptions = false;
  }
  noInternetMessage.visible = false;
  rewardButtons[kFree].onClick = [this] { GetFreeReward(); };
  rewardButtons[kAd].onClick = [this] { WatchAdReward(); };
  // Until the time server has answered once, neither reward can be taken.
  rewardButtons[kFree].interactable = false;
  rewardButtons[kFree].label = buttonTexts[kFree].text = "Get Reward";
  rewardButtons[kAd].interactable = false;
  buttonTexts[kAd].text = kNotAvailable;
  rewardButtons[kAd].label = kNotAvailable;
}

std::optional<platform::DateTime> DailyRewardBehaviour::AskTimeServer(const std::string& host, uint16_t port) {
  // Only the time client's own error turns into an empty answer; any other exception passes
  // through to the caller.
  try {
    return core::NetworkTime::GetNetworkTime(host, port);
  } catch (const core::NetworkTimeError&) {
    return std::nullopt;
  }
}

void DailyRewardBehaviour::Start() {
  if (started_) return;
  started_ = true;
  MakeAd();
}

// Subscribes before Load, because the events may fire from inside it. By then ad_ is already set,
// so a handler that calls UpdateInfo sees the new advert.
void DailyRewardBehaviour::MakeAd() {
  if (!ads_) return;  // no advert service: the button stays disabled
  ad_ = ads_->CreateAd(ADType::DailyReward);
  auto& ad = *ad_;
  ad.onUserEarnedReward.Subscribe([this] { GetAdReward(); });
  ad.onAdLoaded.Subscribe([this] {
    // The one-day wait still governs: a loaded advert opens the button only once the wait is over.
    UpdateInfo();
  });
  ad.onAdFailedToLoad.Subscribe([this] {
    // Only the advert's button: the free reward does not depend on adverts.
    rewardButtons[kAd].interactable = false;
    rewardButtons[kAd].label = buttonTexts[kAd].text = kNotAvailable;
  });
  ad.onAdClosed.Subscribe([this] {
    // This handler belongs to the advert being closed, so destroying that advert here would free
    // the running code. Parking it also leaves ad_ empty for MakeAd to refill.
    closedAd_ = std::move(ad_);
    MakeAd();
    UpdateInfo();
  });
  ad.Load();
}

void DailyRewardBehaviour::SetShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  if (shown)
    UpdateInfo();
  else
    noInternetMessage.visible = false;
}

void DailyRewardBehaviour::UpdateInfo() {
  // An unset reachability function counts as offline. The tiles and buttons then keep what they
  // last showed.
  if (!internetReachable || !internetReachable()) {
    noInternetMessage.visible = true;
    return;
  }
  rangeTexts[kFree].text = platform::Format("${0} - ${1}", freeRewardCost[0], freeRewardCost[1]);
  rangeTexts[kAd].text = platform::Format("${0} - ${1}", adRewardCost[0], adRewardCost[1]);
  // One reading serves both slots, so they are judged at the same moment and the clock is asked
  // once per refresh.
  const auto now = networkTime ? networkTime() : std::nullopt;
  if (!now) {
    noInternetMessage.visible = true;
    return;
  }
  noInternetMessage.visible = false;
  ShowSlot(kFree, *now, "Get Reward");
  ShowSlot(kAd, *now, "Watch AD");
}

void DailyRewardBehaviour::ShowSlot(size_t slot, const platform::DateTime& now, const char* readyText) {
  auto& button = rewardButtons[slot];
  auto& text = buttonTexts[slot];
  auto& tile = *rewardTiles[slot];
  const double since = now.SecondsSince(rewards.rewardTime[slot]);
  // Whole days, as a span's Days: truncated toward zero, so a time in the future waits too.
  const bool waiting = std::trunc(since / kDay) <= 0;
  // A claim 86,399 s ago truncates to 0 days and still waits; at 86,400 s it is 1 and the slot
  // opens.
  if (waiting) {
    button.interactable = false;
    button.image.color.a = 1 / 255.0f;
    // A claim 3,600 s ago leaves 82,800 s, shown as 23:00:00.
    text.text = platform::Format("{0:hh\\:mm\\:ss}", platform::TimeSpan::FromSeconds(kDay - since));
    text.fontSize = 30;
    tile.item = rewards.reward[slot];
    tileShown[slot] = tile.item != nullptr;
    if (tile.item) tile.UpdateInfo();
  } else {
    // The free slot needs only the wait to be over; the advert slot also needs an advert that is
    // loaded now.
    const bool canShow = slot == kFree || (ad_ && ad_->IsLoaded());
    button.interactable = canShow;
    button.image.color.a = 1;
    text.text = canShow ? readyText : kNotAvailable;
    text.fontSize = 25;
    tile.item = nullptr;
    tileShown[slot] = false;
  }
  button.label = text.text;
}

void DailyRewardBehaviour::GetFreeReward() {
  GiveReward(kFree, freeRewardCost, core::IconType::Success, "Daily Reward:Check your Inventory!");
}

void DailyRewardBehaviour::WatchAdReward() {
  if (ad_ && ad_->IsLoaded()) ad_->Show();
}

void DailyRewardBehaviour::GetAdReward() {
  GiveReward(kAd, adRewardCost, core::IconType::Ad, "Bonus Reward:Check your Inventory!");
}

void DailyRewardBehaviour::GiveReward(size_t slot, const std::array<float, 2>& window, core::IconType icon,
                                      const char* notice) {
  // Without network time nothing is given and nothing is stored.
  if (!internetReachable || !internetReachable()) {
    noInternetMessage.visible = true;
    return;
  }
  const auto now = networkTime ? networkTime() : std::nullopt;
  if (!now) {
    noInternetMessage.visible = true;
    return;
  }
  // The wait is tested again here because the advert's event and direct calls arrive without
  // passing through the button's state.
  if (std::trunc(now->SecondsSince(rewards.rewardTime[slot]) / kDay) <= 0) return;  // still waiting
  auto item = items_.GenerateItemByFixedPrice(window[0], window[1], true);
  // Leaving before the slot is written means a failed draw does not start a new day's wait.
  if (!item) return;
  // Item and time are stored before UpdateInfo runs, since it reads both to switch the slot to its
  // waiting look.
  rewards.reward[slot] = *item;
  rewards.rewardTime[slot] = *now;
  players_.AddItem(*item, profile_.nickname);
  ctx_.itemFlow.Entered(*item, "daily reward");
  ctx_.events.onNotificationCall(icon, notice);
  UpdateInfo();
}

}  // namespace containers
