#pragma once
#include <memory>

#include "platform/Event.h"

namespace containers {

// The rewards an advert can pay: the shop's two and the daily bonus item.
enum class ADType : int32_t { Container = 0, Money = 1, DailyReward = 2 };

// One rewarded video advert of an advertising service: it loads, shows, and reports back through
// its four events. The events may fire from inside Load and Show.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual bool IsLoaded() const = 0;
  virtual void Load() = 0;
  virtual void Show() = 0;

  platform::Event<> onAdLoaded;
  platform::Event<> onAdFailedToLoad;
  platform::Event<> onAdClosed;
  platform::Event<> onUserEarnedReward;
};

// Where the shop gets its adverts. The desktop game has no service, so the shop has none and
// builds no advert tiles; a service plugs in here.
class AdService {
 public:
  virtual ~AdService() = default;
  // A new advert for the unit of that reward, not yet loaded.
  virtual std::unique_ptr<RewardedAd> CreateAd(ADType type) = 0;
};

}  // namespace containers
