// A Competitive match searched, accepted and watched in the window ends on the rank screen, and
// its button takes the player back to the Play tab.
#include <gtest/gtest.h>

#include <string>

#include "WindowHarness.h"

namespace {

using app::LayoutItem;
using testing_window::WindowGame;

TEST(RankWindow, AMatchEndsOnTheRankScreenWhoseButtonGoesBackToTheMenu) {
  WindowGame w("rank");
  ASSERT_TRUE(w.opened) << w.failure;
  auto& g = *w.game;
  app::MakeDemoProfile(g);
  w.front->painter.layout.enabled = true;
  w.Frames(2);
  auto click = [&](const std::string& label) { return w.ClickOn(LayoutItem::Kind::Button, label); };
  ASSERT_TRUE(click("Play"));
  ASSERT_TRUE(click("Competitive"));
  ASSERT_FALSE(g.matchFlow.mapPool.empty());
  ASSERT_TRUE(click(g.matchFlow.mapPool.front()));
  ASSERT_TRUE(g.matchFlow.searchPanel);
  // The bots searching meanwhile fill the lobby.
  for (int i = 0; i < 600 && !w.Find(LayoutItem::Kind::Button, "Accept"); ++i) {
    g.Advance(0.25);
    w.Frames(1);
  }
  ASSERT_TRUE(click("Accept"));
  auto& flow = g.matchFlow;
  ASSERT_TRUE(flow.matchStarted) << flow.startError;
  flow.ChangeSpeedMultiplier();
  flow.ChangeSpeedMultiplier();
  // The match on the map, each round cut short by its clock running out.
  for (int i = 0; i < 20000 && !flow.awardsDone; ++i) {
    if (!flow.roundEnded && flow.timer > 1) flow.SetTimerSeconds(1);
    g.Advance(0.05);
    if (i % 20 == 0) w.Frames(1);
  }
  ASSERT_TRUE(flow.awardsDone);
  EXPECT_FALSE(w.Find(LayoutItem::Kind::Panel, "##rankscreen"));  // it waits a moment first
  for (int i = 0; i < 60 && !w.Find(LayoutItem::Kind::Panel, "##rankscreen"); ++i) {
    g.Advance(0.1);
    w.Frames(1);
  }
  ASSERT_TRUE(w.Find(LayoutItem::Kind::Panel, "##rankscreen"));
  g.Advance(1.5);  // the experience earned comes in
  w.Frames(2);
  ASSERT_TRUE(flow.matchStarted);
  ASSERT_TRUE(click("Back to menu"));
  EXPECT_FALSE(flow.matchStarted);
  EXPECT_EQ(flow.mapObject, nullptr);
  EXPECT_FALSE(g.rankScreen.Running());
  EXPECT_EQ(g.gameState.matchesHistory.size(), 1u);
  w.Frames(2);
  EXPECT_FALSE(w.Find(LayoutItem::Kind::Panel, "##rankscreen"));
  EXPECT_TRUE(w.Find(LayoutItem::Kind::Button, "Competitive"));  // the Play tab again
}

}  // namespace
