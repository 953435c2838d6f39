// The Casino tab's item games played in the window as a player plays them: the tabs, the stake
// panel's tick boxes and buttons, the games' own buttons, and what each leaves in the profile.
#include <gtest/gtest.h>

#include <algorithm>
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

bool ClickOn(WindowGame& w, LayoutItem::Kind kind, const std::string& label) {
  const auto at = w.Find(kind, label);
  if (!at) return false;
  w.Click(*at);
  return true;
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

// Into the Casino tab and one of its games, by their buttons.
void Enter(WindowGame& w, const std::string& game) {
  ASSERT_TRUE(ClickOn(w, LayoutItem::Kind::Button, "Casino"));
  ASSERT_TRUE(ClickOn(w, LayoutItem::Kind::Button, game)) << game;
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
  ASSERT_TRUE(ClickOn(w, LayoutItem::Kind::Button, label));
  ASSERT_EQ(games::LotteryBehaviour::TicketsOf(lottery.Set()[0], g.playerData.nickname), 3);
  const float left = price * 1.5f;
  g.playerData.dollars = left;
  ClickOn(w, LayoutItem::Kind::Button, "Crash");
  ASSERT_TRUE(ClickOn(w, LayoutItem::Kind::Button, "Lottery"));
  w.Frames(2);
  EXPECT_FALSE(lottery.buyButton.interactable) << "three tickets cost more than the wallet holds";
  ClickOn(w, LayoutItem::Kind::Button, label);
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

}  // namespace
