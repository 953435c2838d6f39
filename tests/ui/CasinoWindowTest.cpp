// The Casino tab's item games played in the window as a player plays them: the tabs, the stake
// panel's tick boxes and buttons, the games' own buttons, and what each leaves in the profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "app/LoopViews.h"
#include "app/Screens.h"
#include "platform/Format.h"

namespace {

using app::LayoutItem;
using testing_window::WindowGame;

template <typename F>
bool RunUntil(WindowGame& w, F done, double seconds, double step = 0.1) {
  for (double t = 0; t < seconds; t += step) {
    if (done()) return true;
    w.window.PollEvents();
    w.game->Advance(step);
    w.front->DrawFrame();
  }
  return done();
}

// The button whose label starts with `prefix`.
bool ClickStartingWith(WindowGame& w, const std::string& prefix) {
  for (const auto& i : w.front->painter.layout.Items())
    if (i.kind == LayoutItem::Kind::Button && i.label.rfind(prefix, 0) == 0) {
      w.Click({(i.min.x + i.max.x) / 2, (i.min.y + i.max.y) / 2});
      return true;
    }
  return false;
}

// A click as a hand makes it: the button held down for a tenth of a second before it is let go.
void HeldClick(WindowGame& w, ImVec2 uiPoint) {
  const ImVec2 at = w.window.ToWindowPoint(uiPoint);
  SDL_WarpMouseInWindow(w.window.Handle(), static_cast<int>(at.x), static_cast<int>(at.y));
  w.Frames(1);
  testing_window::PushLeftButton(w.window, at, true);
  w.Frames(6);
  testing_window::PushLeftButton(w.window, at, false);
  w.Frames(2);
}

// The centres of the drawn tick boxes without a label, in drawing order.
std::vector<ImVec2> TickBoxes(const WindowGame& w) {
  std::vector<ImVec2> out;
  for (const auto& i : w.front->painter.layout.Items())
    if (i.kind == LayoutItem::Kind::Field && i.label.empty())
      out.push_back({(i.min.x + i.max.x) / 2, (i.min.y + i.max.y) / 2});
  return out;
}

// Into the Casino tab and one of its games, by their buttons.
void Enter(WindowGame& w, const std::string& game) {
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Casino"));
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, game)) << game;
}

// The stake panel is open: tick the first `n` tiles and confirm. Returns the items ticked.
core::ItemList StakeFirst(WindowGame& w, size_t n) {
  core::ItemList ticked;
  auto& panel = *w.game->itemsInteraction;
  EXPECT_TRUE(panel.Shown());
  for (size_t k = 0; k < n; ++k) {
    // The panel's boxes are drawn last, over the screen's own.
    const auto boxes = TickBoxes(w);
    const size_t first = boxes.size() - std::min(boxes.size(), panel.ItemsContent.Count());
    if (first + k >= boxes.size()) break;
    w.Click(boxes[first + k]);
  }
  ticked = panel.selectedItems;
  EXPECT_EQ(ticked.size(), n);
  EXPECT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Confirm"));
  EXPECT_FALSE(panel.Shown());
  return ticked;
}

TEST(CasinoWindow, TheLotterysBuyButtonFollowsTheWalletAndNeverBuysPastIt) {
  WindowGame w("lottery");
  ASSERT_TRUE(w.opened) << w.failure;
  auto& g = *w.game;
  app::MakeLoopDemoProfile(g);
  w.front->painter.layout.enabled = true;
  w.Frames(2);
  Enter(w, "Lottery");
  auto& lottery = *g.lotteryGame;
  ASSERT_FALSE(lottery.Set().empty());
  lottery.SelectLottery(0);  // the tile's tap
  lottery.buySlider.SetValue(3);  // the slider dragged to three tickets
  w.Frames(2);
  const float price = lottery.TicketPrice(lottery.Set()[0]);
  const std::string label = platform::Format("Buy (${0:0.00})", price * 3);
  ASSERT_TRUE(w.Find(LayoutItem::Kind::Button, label)) << lottery.buyButton.label;

  // Three tickets bought, then the wallet spent elsewhere down to the price of one.
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, label));
  ASSERT_EQ(games::LotteryBehaviour::TicketsOf(lottery.Set()[0], g.playerData.nickname), 3);
  const float left = price * 1.5f;
  g.playerData.dollars = left;
  w.ClickOn(LayoutItem::Kind::Button, "Crash");
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Lottery"));
  w.Frames(2);
  EXPECT_FALSE(lottery.buyButton.interactable) << "three tickets cost more than the wallet holds";
  w.ClickOn(LayoutItem::Kind::Button, label);
  EXPECT_FLOAT_EQ(g.playerData.dollars, left);
  EXPECT_EQ(games::LotteryBehaviour::TicketsOf(lottery.Set()[0], g.playerData.nickname), 3);
  // The button's own operation refuses too, whatever the button showed.
  lottery.BuyTicketsButton();
  EXPECT_FLOAT_EQ(g.playerData.dollars, left);
  // One ticket is still within reach.
  lottery.buySlider.SetValue(1);
  w.Frames(2);
  EXPECT_TRUE(lottery.buyButton.interactable);
  ASSERT_TRUE(ClickStartingWith(w, "Buy ("));
  EXPECT_EQ(games::LotteryBehaviour::TicketsOf(lottery.Set()[0], g.playerData.nickname), 4);
  EXPECT_NEAR(g.playerData.dollars, left - price, 1e-3);
}

// The label of the first drawn button that starts with `prefix`, empty when none is drawn.
std::string ButtonStartingWith(const WindowGame& w, const std::string& prefix) {
  for (const auto& i : w.front->painter.layout.Items())
    if (i.kind == LayoutItem::Kind::Button && i.label.rfind(prefix, 0) == 0) return i.label;
  return {};
}

TEST(CasinoWindow, CrashBetsPlacedAndCashedOutByTheButtonsPayOnceAndTheButtonOffersThisRoundsStake) {
  WindowGame w("crash");
  ASSERT_TRUE(w.opened) << w.failure;
  auto& g = *w.game;
  auto& crash = *g.crashGame;
  app::MakeLoopDemoProfile(g);
  w.front->painter.layout.enabled = true;
  w.Frames(2);
  Enter(w, "Crash");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 4000 && !(!crash.isStarted && crash.timerTenths > 30); ++i) g.Advance(0.05);
    w.Frames(2);
    ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Place a Bet"));
    const auto staked = StakeFirst(w, static_cast<size_t>(round + 1));
    const float stake = g.items.GetItemListPrice(staked);
    for (const auto& item : staked) EXPECT_EQ(std::count(g.playerData.items.begin(), g.playerData.items.end(), item), 0);
    for (int i = 0; i < 400 && crash.timerTenths > 2; ++i) g.Advance(0.05);
    ASSERT_TRUE(RunUntil(w, [&] { return crash.isStarted; }, 2, 1.0 / 60));
    w.Frames(1);
    ASSERT_FLOAT_EQ(crash.value, 1);
    // Before the first tick the button offers this round's stake at 1.00x, not the last round's.
    EXPECT_EQ(ButtonStartingWith(w, "Cash out"), platform::Format("Cash out @ {0:0.00}$", stake));
    crash.loseValue = 50;  // a round long enough to cash out in
    ASSERT_TRUE(RunUntil(w, [&] { return crash.value >= 1.03f; }, 5, 1.0 / 60));
    const size_t before = g.playerData.items.size();
    const auto cashout = std::find_if(w.front->painter.layout.Items().begin(), w.front->painter.layout.Items().end(),
                                      [](const LayoutItem& i) { return i.label.rfind("Cash out", 0) == 0; });
    ASSERT_NE(cashout, w.front->painter.layout.Items().end());
    HeldClick(w, {(cashout->min.x + cashout->max.x) / 2, (cashout->min.y + cashout->max.y) / 2});
    EXPECT_TRUE(ButtonStartingWith(w, "Cash out").empty()) << "a second click has nothing to press";
    const auto mine = std::find_if(g.crash.crashBets.begin(), g.crash.crashBets.end(),
                                   [&](const games::CrashBets& b) { return b.nickname == g.playerData.nickname; });
    ASSERT_NE(mine, g.crash.crashBets.end());
    ASSERT_EQ(mine->betStatus, games::BetStatus::Won) << "cashed out at " << crash.value;
    EXPECT_GE(mine->keepedValue, 1.03f);
    EXPECT_EQ(g.playerData.items.size(), before + mine->winnings.size());
    EXPECT_FALSE(mine->winnings.empty());
    crash.loseValue = crash.value + 0.05f;  // and the round ends soon after
  }
}

// How many of the profile's items have the id.
size_t CountOf(const core::ItemList& items, int32_t id) {
  return static_cast<size_t>(std::count_if(items.begin(), items.end(), [id](const core::ItemPtr& i) { return i->id == id; }));
}

TEST(CasinoWindow, AfterARestartTheMatchBetShowsTheBetPlacedAndTheJackpotStakeIsBackOnce) {
  const auto dir = testing_window::FreshDataDir("restart");
  std::string team;
  std::string info;
  std::map<int32_t, size_t> before;  // the jackpot stake's ids, as held before staking
  {
    WindowGame w("placed", 1280, 800, dir);
    ASSERT_TRUE(w.opened) << w.failure;
    auto& g = *w.game;
    app::MakeLoopDemoProfile(g);
    g.Frame();
    w.front->painter.layout.enabled = true;
    w.Frames(2);
    Enter(w, "Match Betting");
    const auto teams = TickBoxes(w);
    ASSERT_EQ(teams.size(), 2u);
    w.Click(teams[1]);
    team = g.gameState.currentMatch.teams[1].teamName;
    ASSERT_TRUE(w.Find(LayoutItem::Kind::Text, "Selected: " + team));
    ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Place a Bet"));
    const auto matchStake = StakeFirst(w, 2);
    ASSERT_TRUE(g.tournaments->BetInfoPanel.visible);
    info = g.tournaments->BetInfoText.text;
    EXPECT_NE(info.find(team), std::string::npos) << info;

    ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Jackpot"));
    ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Place a Bet"));
    for (const auto& item : g.playerData.items) ++before[item->id];
    const auto jackpotStake = StakeFirst(w, 3);
    ASSERT_EQ(g.jackpot.jackpotPlayers.size(), 1u);
    for (auto it = before.begin(); it != before.end();)
      it = std::none_of(jackpotStake.begin(), jackpotStake.end(), [&](const core::ItemPtr& i) { return i->id == it->first; })
               ? before.erase(it)
               : std::next(it);
    g.Quit();
  }
  WindowGame w("again", 1280, 800, dir);
  ASSERT_TRUE(w.opened) << w.failure;
  auto& g = *w.game;
  g.Frame();
  w.front->painter.layout.enabled = true;
  w.Frames(2);
  for (const auto& [id, held] : before) EXPECT_EQ(CountOf(g.playerData.items, id), held) << "item " << id;
  Enter(w, "Match Betting");
  EXPECT_TRUE(w.Find(LayoutItem::Kind::Text, "Selected: " + team)) << g.tournaments->SelectedTeamText.text;
  EXPECT_FALSE(w.Find(LayoutItem::Kind::Text, "Select the Team"));
  EXPECT_FALSE(w.Find(LayoutItem::Kind::Button, "Place a Bet"));
  EXPECT_TRUE(g.tournaments->BetInfoPanel.visible);
  EXPECT_EQ(g.tournaments->BetInfoText.text, info);
  // The team ticks stay locked on the bet.
  const auto teams = TickBoxes(w);
  ASSERT_EQ(teams.size(), 2u);
  w.Click(teams[0]);
  EXPECT_TRUE(w.Find(LayoutItem::Kind::Text, "Selected: " + team));
  std::filesystem::remove_all(dir);
}

}  // namespace
