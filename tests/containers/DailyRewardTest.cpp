/*
 * Drives the daily reward screen and the clicker screen on the loop fixture's small catalog, with
 * the clock and the adverts replaced by doubles. In most tests the screen's networkTime hook
 * returns serverNow, so a test moves time by assigning it and then calling UpdateInfo or claiming
 * a reward. Results are read back from rewards, from local.items and from the recorded notices.
 * The advert doubles differ in when their callbacks run: inside Load and Show, or later when the
 * test fires them. Two tests call AskTimeServer over loopback instead, one against a chrony
 * process and one against a socket that does not answer.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "containers/ClickerBehaviour.h"
#include "containers/DailyRewardBehaviour.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "tests/containers/LoopbackTimeServer.h"
#include "tests/inventory/LoopFixture.h"

namespace loop {
namespace {

using platform::DateTime;

// Adverts that load at once and pay when shown, closing from inside Show as real services do.
class InstantAd : public containers::RewardedAd {
 public:
  bool IsLoaded() const override { return loaded; }
  // The flag is set before the callback, so a handler that asks IsLoaded already sees true. The
  // callback runs before Load returns, which means the owner must have assigned its handlers
  // before calling Load.
  void Load() override {
    loaded = true;
    onAdLoaded();
  }
  // The reward comes before the close, and both handlers run while Show is still on the stack. An
  // owner that destroyed the advert inside onAdClosed would be destroying it in the middle of its
  // own call.
  void Show() override {
    loaded = false;
    onUserEarnedReward();
    onAdClosed();
  }
  bool loaded = false;
};

// Records the type of each advert asked for, so the length of types counts creations: 1 after the
// screen starts, 2 once an advert has closed and been replaced.
class InstantAds : public containers::AdService {
 public:
  std::unique_ptr<containers::RewardedAd> CreateAd(containers::ADType type) override {
    types.push_back(type);
    return std::make_unique<InstantAd>();
  }
  std::vector<containers::ADType> types;
};

// A test declares its advert service before the screen: the screen asks the service for a
// replacement after a close, so it must be destroyed first.
struct DailyRewardTest : LoopFixture {
  core::RewardInfo rewards;
  // What the time server answers; empty: no answer.
  std::optional<DateTime> serverNow = DateTime::FromParts(2026, 6, 1, 12, 0, 0);
  std::vector<std::pair<core::IconType, std::string>> notices;
  // A member initialiser used only for its side effect: it subscribes while the fixture is being
  // built, when ctx from the base already exists. The value true carries no meaning.
  bool listening = [this] {
    ctx.events.onNotificationCall.Subscribe([this](core::IconType icon, const std::string& text) {
      notices.push_back({icon, text});
    });
    return true;
  }();

  // Clock and price windows are set before Start, so whatever Start reads is already the test's
  // own. A null ads means a game without adverts.
  std::unique_ptr<containers::DailyRewardBehaviour> Screen(containers::AdService* ads) {
    auto screen =
        std::make_unique<containers::DailyRewardBehaviour>(ctx, items, players, local, rewards, services, ads);
    // Reads serverNow at each call, so a later assignment or reset is seen without building a new
    // screen.
    screen->networkTime = [this] { return serverNow; };
    // Windows the small catalog can fill; the game's own are checked where the texts are.
    screen->freeRewardCost = {2, 400};
    screen->adRewardCost = {100, 400};
    screen->Start();
    return screen;
  }
};

TEST_F(DailyRewardTest, FirstUseOffersTheFreeRewardAndNoAdvertWithoutAService) {
  {
    // This screen keeps its default windows, hence 10 to 25 and 30 to 60 in the texts;
    // RewardWindowsHaveItems checks the same figures against the game's catalog.
    containers::DailyRewardBehaviour plain{ctx, items, players, local, rewards, services, nullptr};
    plain.networkTime = [this] { return serverNow; };
    plain.SetShown(true);
    EXPECT_EQ(plain.rangeTexts[0].text, "$10 - $25");
    EXPECT_EQ(plain.rangeTexts[1].text, "$30 - $60");
  }
  auto screen = Screen(nullptr);
  screen->SetShown(true);
  EXPECT_EQ(screen->rangeTexts[0].text, "$2 - $400");
  EXPECT_TRUE(screen->rewardButtons[0].interactable);
  EXPECT_EQ(screen->buttonTexts[0].text, "Get Reward");
  EXPECT_EQ(screen->buttonTexts[0].fontSize, 25);
  EXPECT_FALSE(screen->tileShown[0]);
  EXPECT_FALSE(screen->rewardButtons[1].interactable);
  EXPECT_EQ(screen->buttonTexts[1].text, "Not available");
  // Clicking a button that is not interactable must do nothing, so the advert's slot stays empty.
  screen->rewardButtons[1].Click();
  EXPECT_EQ(rewards.reward[1], nullptr);

  const size_t owned = local.items.size();
  screen->rewardButtons[0].Click();
  ASSERT_NE(rewards.reward[0], nullptr);
  // The stored time is the server's answer, not the machine's clock.
  EXPECT_EQ(rewards.rewardTime[0], *serverNow);
  ASSERT_EQ(local.items.size(), owned + 1);
  // Compares pointers: the inventory and the reward slot share one item rather than holding two
  // equal ones.
  EXPECT_EQ(local.items.back(), rewards.reward[0]);
  const float value = items.GetItemPrice(*rewards.reward[0]);
  EXPECT_GE(value, 2);
  EXPECT_LE(value, 400);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, core::IconType::Success);
  EXPECT_EQ(notices[0].second, "Daily Reward:Check your Inventory!");
}

TEST_F(DailyRewardTest, TheWaitEndsAtTwentyFourHoursAndTheTwoWaitsAreIndependent) {
  InstantAds ads;
  auto screen = Screen(&ads);
  ASSERT_EQ(ads.types, std::vector<containers::ADType>{containers::ADType::DailyReward});
  screen->SetShown(true);
  const DateTime taken = *serverNow;
  screen->GetFreeReward();
  const auto freeItem = rewards.reward[0];
  ASSERT_NE(freeItem, nullptr);
  EXPECT_TRUE(screen->rewardButtons[1].interactable) << "the advert's slot does not wait for the free one";
  EXPECT_EQ(screen->buttonTexts[1].text, "Watch AD");

  // Offsets count from the moment the free reward was taken. Rows set serverNow afresh, so none
  // depends on the one before.
  struct Case {
    double secondsAfter;
    bool waiting;
    std::string text;
  };
  // The text is 86400 seconds less the time passed: after 60 s, 86340 s remain, which is 23:59:00.
  // At exactly 86400 the wait is over. One hour before the reward leaves 25 hours, a day and an
  // hour, and only the hours part shows: 01:00:00.
  const std::vector<Case> cases{{60, true, "23:59:00"},
                                {23 * 3600 + 59 * 60, true, "00:01:00"},
                                {86399, true, "00:00:01"},
                                {86400, false, "Get Reward"},
                                {-3600, true, "01:00:00"}};  // a time before the reward still waits
  for (const auto& c : cases) {
    serverNow = taken.AddSeconds(c.secondsAfter);
    screen->UpdateInfo();
    EXPECT_EQ(screen->rewardButtons[0].interactable, !c.waiting) << c.secondsAfter;
    EXPECT_EQ(screen->buttonTexts[0].text, c.text) << c.secondsAfter;
    EXPECT_EQ(screen->buttonTexts[0].fontSize, c.waiting ? 30 : 25) << c.secondsAfter;
    EXPECT_FLOAT_EQ(screen->rewardButtons[0].image.color.a, c.waiting ? 1 / 255.0f : 1) << c.secondsAfter;
    EXPECT_EQ(screen->tileShown[0], c.waiting) << c.secondsAfter;
    EXPECT_EQ(screen->rewardTiles[0]->item, c.waiting ? freeItem : nullptr) << c.secondsAfter;
  }

  // The advert pays into its own slot and leaves the free reward's time alone.
  serverNow = taken.AddSeconds(3600);
  // InstantAd pays and closes inside the click, so the reward is stored and the next advert
  // created by the time Click returns.
  screen->rewardButtons[1].Click();
  ASSERT_NE(rewards.reward[1], nullptr);
  EXPECT_EQ(rewards.rewardTime[1], *serverNow);
  EXPECT_EQ(rewards.rewardTime[0], taken);
  EXPECT_EQ(rewards.reward[0], freeItem);
  const float value = items.GetItemPrice(*rewards.reward[1]);
  EXPECT_GE(value, 100);
  EXPECT_LE(value, 400);
  EXPECT_EQ(notices.back(), std::make_pair(core::IconType::Ad, std::string("Bonus Reward:Check your Inventory!")));
  EXPECT_EQ(ads.types.size(), 2u) << "a closed advert is replaced by a new one";
  EXPECT_FALSE(screen->rewardButtons[1].interactable);
  // A whole day left is one day and no hours: the hours part reads 00.
  EXPECT_EQ(screen->buttonTexts[1].text, "00:00:00");
  // Now two hours after the free reward and one after the advert, so 22 and 23 hours remain.
  serverNow = serverNow->AddSeconds(3600);
  screen->UpdateInfo();
  EXPECT_EQ(screen->buttonTexts[1].text, "23:00:00");
  EXPECT_EQ(screen->buttonTexts[0].text, "22:00:00");
  // A second free reward inside the wait is refused.
  screen->GetFreeReward();
  EXPECT_EQ(rewards.reward[0], freeItem);
}

// Adverts that never load.
class FailingAds : public containers::AdService {
  // Fails before Load returns. A screen that answered a failure by loading another advert straight
  // away would never get out of that call.
  class Ad : public containers::RewardedAd {
   public:
    bool IsLoaded() const override { return false; }
    void Load() override { onAdFailedToLoad(); }
    void Show() override {}
  };

 public:
  std::unique_ptr<containers::RewardedAd> CreateAd(containers::ADType) override { return std::make_unique<Ad>(); }
};

TEST_F(DailyRewardTest, AnAdvertThatFailsToLoadLeavesTheButtonNotAvailable) {
  FailingAds ads;
  auto screen = Screen(&ads);
  // Checked before the screen is shown as well as after, because the failure has already arrived
  // by then.
  EXPECT_EQ(screen->buttonTexts[1].text, "Not available");
  screen->SetShown(true);
  EXPECT_FALSE(screen->rewardButtons[1].interactable);
  EXPECT_EQ(screen->buttonTexts[1].text, "Not available");
  screen->rewardButtons[1].Click();
  EXPECT_EQ(rewards.reward[1], nullptr);
  EXPECT_TRUE(screen->rewardButtons[0].interactable) << "the free reward does not depend on adverts";
}

// Adverts whose loading fails when the test says so.
class LateFailingAds : public containers::AdService {
  // Load does nothing, so the advert stays pending until the test calls the failure handler
  // itself.
  class Ad : public containers::RewardedAd {
   public:
    bool IsLoaded() const override { return false; }
    void Load() override {}
    void Show() override {}
  };

 public:
  // Plain pointers without ownership: the screen holds the adverts, so an entry is valid only
  // while the screen keeps that advert.
  std::vector<containers::RewardedAd*> made;
  std::unique_ptr<containers::RewardedAd> CreateAd(containers::ADType) override {
    auto ad = std::make_unique<Ad>();
    made.push_back(ad.get());
    return ad;
  }
};

TEST_F(DailyRewardTest, AnAdvertFailingWhileTheScreenIsShownLeavesTheFreeRewardOn) {
  LateFailingAds ads;
  auto screen = Screen(&ads);
  screen->SetShown(true);
  ASSERT_TRUE(screen->rewardButtons[0].interactable);
  ASSERT_EQ(ads.made.size(), 1u);
  ads.made.back()->onAdFailedToLoad();
  EXPECT_FALSE(screen->rewardButtons[1].interactable);
  EXPECT_EQ(screen->buttonTexts[1].text, "Not available");
  EXPECT_TRUE(screen->rewardButtons[0].interactable);
  EXPECT_EQ(screen->buttonTexts[0].text, "Get Reward");
  screen->rewardButtons[0].Click();
  EXPECT_NE(rewards.reward[0], nullptr);
}

TEST_F(DailyRewardTest, WithoutAnAnswerOrAConnectionNothingIsGivenOrStored) {
  auto screen = Screen(nullptr);
  screen->SetShown(true);
  const size_t owned = local.items.size();
  struct Case {
    bool reachable;
    bool answers;
  };
  // The case without an answer must come last, because serverNow stays empty after the reset. In
  // the first case the server would answer, so only the missing connection can stop the reward.
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    screen->internetReachable = [c] { return c.reachable; };
    if (!c.answers) serverNow.reset();
    screen->UpdateInfo();
    EXPECT_TRUE(screen->noInternetMessage.visible);
    screen->GetFreeReward();
    EXPECT_EQ(local.items.size(), owned);
    EXPECT_EQ(rewards.reward[0], nullptr);
    EXPECT_EQ(rewards.rewardTime[0], DateTime::MinValue());
    EXPECT_TRUE(notices.empty());
    // Hiding must clear the message, and showing again gives the next case the same starting
    // state.
    screen->SetShown(false);
    EXPECT_FALSE(screen->noInternetMessage.visible);
    screen->SetShown(true);
  }
}

TEST_F(DailyRewardTest, AWindowNoItemFitsChangesNothing) {
  auto screen = Screen(nullptr);
  // Changed after Start and before the screen is shown; the range text checked below proves the
  // new window is the one in use.
  screen->freeRewardCost = {900000, 990000};
  screen->SetShown(true);
  const size_t owned = local.items.size();
  screen->GetFreeReward();
  EXPECT_EQ(local.items.size(), owned);
  EXPECT_EQ(rewards.reward[0], nullptr);
  EXPECT_EQ(rewards.rewardTime[0], DateTime::MinValue());
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(screen->rangeTexts[0].text, "$900000 - $990000");
}

TEST_F(DailyRewardTest, AsksARealTimeServerOnLoopback) {
  ASSERT_TRUE(std::filesystem::exists(timeserver::Chrony::kChronyd)) << "chrony is not installed";
  timeserver::Chrony server;
  auto screen = Screen(nullptr);
  screen->networkTime = [&] { return containers::DailyRewardBehaviour::AskTimeServer("127.0.0.1", server.port); };
  // The server needs a moment to open its port; until then it refuses at once.
  std::optional<DateTime> first;
  // Up to 50 tries with 100 ms between them, about 5 seconds of waiting, given up early if the
  // server process has ended.
  for (int i = 0; i < 50 && !first && server.Running(); ++i) {
    first = containers::DailyRewardBehaviour::AskTimeServer("127.0.0.1", server.port);
    if (!first) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(first.has_value()) << "chronyd did not answer";
  screen->SetShown(true);
  EXPECT_FALSE(screen->noInternetMessage.visible);
  screen->GetFreeReward();
  ASSERT_NE(rewards.reward[0], nullptr);
  // Chrony serves this machine's own clock, so the answer must lie close to local time; 5 seconds
  // leaves room for a slow run.
  EXPECT_LT(std::abs(rewards.rewardTime[0].SecondsSince(platform::RealLocalNow())), 5.0);
  EXPECT_FALSE(screen->rewardButtons[0].interactable);
  // If a second or more has passed the text starts with 23:59; if none has, a whole day is left
  // and the hours part reads 00.
  EXPECT_TRUE(screen->buttonTexts[0].text.starts_with("23:59:") || screen->buttonTexts[0].text == "00:00:00")
      << screen->buttonTexts[0].text;
}

TEST_F(DailyRewardTest, ASilentTimeServerShowsTheNoInternetMessage) {
  timeserver::SilentSocket silent;
  auto screen = Screen(nullptr);
  // The test ends only because AskTimeServer gives up waiting, so it takes as long as that limit.
  screen->networkTime = [&] { return containers::DailyRewardBehaviour::AskTimeServer("127.0.0.1", silent.port); };
  screen->SetShown(true);
  EXPECT_TRUE(screen->noInternetMessage.visible);
  EXPECT_EQ(rewards.rewardTime[0], DateTime::MinValue());
}

struct ClickerTest : LoopFixture {
  containers::ClickerBehaviour clicker{items, local};
};

TEST_F(ClickerTest, ATapPaysTheClickCostPlusATenThousandthOfTheEquippedValueInFloats) {
  local.dollars = 1000.37f;
  clicker.SetShown(true);
  EXPECT_EQ(clicker.perClickText.text, "+$0.0100 per click");
  EXPECT_EQ(clicker.bonusText.text, "Loadout bonus: $0.0000");
  clicker.tapArea.Click();
  // Exact equality holds because the test adds the same floats as the click does; a sum in double
  // could differ in the last digits.
  EXPECT_EQ(local.dollars, 0.01f + 1000.37f);
  EXPECT_EQ(clicker.balanceText.text, "Wallet Balance: $1000.38");
  clicker.SetShown(false);

  const auto knife = Own(Worn(kTalonWeb, "0.31000000000000", "Field Tested"));
  knife->AddStat(core::StatOptions::Equipped, "CT:T");
  const auto rifle = Own(Worn(kBoreas, "0.02000000000000", "Factory New"));
  rifle->AddStat(core::StatOptions::Equipped, "T");
  Own(Worn(kMarlin, "0.50000000000000", "Well Worn"));  // not equipped
  const float v = items.GetItemListPrice({knife, rifle});
  // Above 1, the bonus is at least 0.0001 and so shows in the four decimals of the text.
  ASSERT_GT(v, 1);
  clicker.SetShown(true);
  // The knife is equipped for both sides but appears once, and the unequipped item is left out.
  EXPECT_EQ(clicker.equippedItems, (core::ItemList{knife, rifle}));
  EXPECT_EQ(clicker.bonusText.text, platform::Format("Loadout bonus: ${0:0.0000}", v / 10000));
  EXPECT_EQ(clicker.perClickText.text, platform::Format("+${0:0.0000} per click", 0.01f + v / 10000));
  const float before = local.dollars;
  clicker.Click();
  // The brackets matter: the pay per click is summed first and then added to the balance, and
  // another grouping could round differently.
  EXPECT_EQ(local.dollars, (0.01f + v / 10000) + before);

  // Equipping elsewhere counts from the next time the screen is shown.
  local.items.back()->AddStat(core::StatOptions::Equipped, "CT");
  const float again = local.dollars;
  clicker.Click();
  EXPECT_EQ(local.dollars, (0.01f + v / 10000) + again);
}

}  // namespace
}  // namespace loop
