#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "containers/AdService.h"
#include "core/Data.h"
#include "core/GameContext.h"
#include "core/RewardInfo.h"
#include "inventory/ItemBehaviour.h"
#include "items/ItemsManager.h"
#include "market/PlayersInstructor.h"
#include "platform/DateTime.h"
#include "platform/ui/Widgets.h"

namespace containers {

// A free item once a day and a bonus item once a day after an advert, both waits measured on
// network time so that moving the device clock moves nothing.
class DailyRewardBehaviour {
 public:
  DailyRewardBehaviour(core::GameContext& ctx, items::ItemsManager& items, market::PlayersInstructor& players,
                       core::Data& profile, core::RewardInfo& rewards, inventory::ItemViewServices services,
                       AdService* ads);
  DailyRewardBehaviour(const DailyRewardBehaviour&) = delete;
  DailyRewardBehaviour& operator=(const DailyRewardBehaviour&) = delete;

  // Network time; empty when the time server gave no answer.
  std::function<std::optional<platform::DateTime>()> networkTime;
  // The device's internet reachability.
  std::function<bool()> internetReachable = [] { return true; };

  std::array<float, 2> freeRewardCost{10, 25};
  std::array<float, 2> adRewardCost{30, 60};

  // The saved slots: [0] the free reward, [1] the advert reward.
  core::RewardInfo& rewards;

  platform::ui::Panel noInternetMessage;
  std::array<std::unique_ptr<inventory::ItemBehaviour>, 2> rewardTiles;
  std::array<bool, 2> tileShown{false, false};
  std::array<platform::ui::Button, 2> rewardButtons;  // free, advert
  std::array<platform::ui::Text, 2> buttonTexts;      // the buttons' texts, with their font sizes
  std::array<platform::ui::Text, 2> rangeTexts;

  // The screen's first frame: the advert is made and requested.
  void Start();
  void SetShown(bool shown);
  bool Shown() const { return shown_; }
  void UpdateInfo();
  void GetFreeReward();
  void WatchAdReward();
  void GetAdReward();

  static constexpr const char* kNotAvailable = "Not available";

  // The time server's answer as the screen wants it: empty when there was none.
  static std::optional<platform::DateTime> AskTimeServer(const std::string& host, uint16_t port);

 private:
  void MakeAd();
  // Fills one slot's button and tile for network time `now`.
  void ShowSlot(size_t slot, const platform::DateTime& now, const char* readyText);
  void GiveReward(size_t slot, const std::array<float, 2>& window, core::IconType icon, const char* notice);

  core::GameContext& ctx_;
  items::ItemsManager& items_;
  market::PlayersInstructor& players_;
  core::Data& profile_;
  AdService* ads_;
  std::unique_ptr<RewardedAd> ad_;
  std::unique_ptr<RewardedAd> closedAd_;  // kept until the next one closes: its event may still be running
  bool shown_ = false;
  bool started_ = false;
};

}  // namespace containers
