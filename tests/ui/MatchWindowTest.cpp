// A whole Competitive match in the window, played as a player plays it: the Play tab, a map, the
// accept prompt, the buy menu in the buy window, the speed button, the scoreboard, the end and
// the drops handed out one by one, then back to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "WindowHarness.h"

namespace {

using app::LayoutItem;
using testing_window::WindowGame;

// The manual clock runs `step` at a time, a frame drawn after each, until `done` or `seconds`.
template <typename F>
bool RunUntil(WindowGame& w, F done, double seconds, double step = 0.25) {
  for (double t = 0; t < seconds; t += step) {
    if (done()) return true;
    w.window.PollEvents();
    w.game->Advance(step);
    w.front->DrawFrame();
  }
  return done();
}

bool Drawn(const WindowGame& w, LayoutItem::Kind kind, const std::string& label) {
  return w.Find(kind, label).has_value();
}

TEST(MatchWindow, AWholeCompetitiveMatchFromThePlayTabToTheDrops) {
  WindowGame w("match");
  ASSERT_TRUE(w.opened) << w.failure;
  auto& game = *w.game;
  auto& flow = game.matchFlow;
  app::MakeDemoProfile(game);
  // Everybody is a point short of a new private rank, so the end has a drop for each one who
  // earned any experience.
  for (const auto& p : game.players.playerList()) game.players.ReturnProfile(p.nickname).rank[0] = 3999;
  w.front->painter.layout.enabled = true;
  w.Frames(2);
  ASSERT_FALSE(flow.mapPool.empty());
  const std::string map = flow.mapPool.front();

  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Play"));
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Competitive"));
  EXPECT_TRUE(Drawn(w, LayoutItem::Kind::Text, "Selected: Competitive"));
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, map));
  ASSERT_TRUE(flow.searchPanel);
  RunUntil(w, [] { return false; }, 2.1);  // two seconds of searching
  EXPECT_TRUE(Drawn(w, LayoutItem::Kind::Text, "Competitive: " + map));
  EXPECT_TRUE(Drawn(w, LayoutItem::Kind::Text, "Finding match: 00:00:02")) << flow.SearchText();

  // The bots' own searches fill the lobby; the prompt counts down from ten seconds.
  ASSERT_TRUE(RunUntil(w, [&] { return flow.matchFoundPanel; }, 600, 0.5));
  RunUntil(w, [] { return false; }, 1.1);
  EXPECT_TRUE(Drawn(w, LayoutItem::Kind::Text, "0:09")) << flow.CountdownText();
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Accept"));
  ASSERT_TRUE(flow.matchStarted) << flow.startError;
  ASSERT_EQ(flow.Data().playerList.size(), 10u);
  EXPECT_TRUE(Drawn(w, LayoutItem::Kind::Button, "1x"));

  // The buy window is open at the start of the round: a pistol the player can afford.
  ASSERT_TRUE(flow.buyWindowOpen);
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Buy"));
  ASSERT_TRUE(game.buyMenu.shown);
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Pistols"));
  auto local = std::find_if(flow.Data().playerList.begin(), flow.Data().playerList.end(),
                            [&](const match::PlayerMatch& p) { return flow.IsLocal(p.nickname); });
  ASSERT_NE(local, flow.Data().playerList.end());
  const std::string pistol = local->equippedWeapon.weaponName;
  std::string bought;
  int cost = 0;
  for (const auto& slot : game.buyMenu.weaponPanels)
    if (slot.visible && slot.affordable && slot.group == core::WeaponType::Pistol && slot.weaponName != pistol) {
      bought = slot.weaponName;
      cost = game.items.GetWeaponByName(bought)->cost;
      break;
    }
  ASSERT_FALSE(bought.empty()) << "no other pistol within 800 for " << game.buyMenu.side;
  EXPECT_TRUE(Drawn(w, LayoutItem::Kind::Text, "$" + std::to_string(cost)));
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, bought));
  EXPECT_EQ(local->equippedWeapon.weaponName, bought);
  EXPECT_EQ(local->money, 800 - cost);
  EXPECT_FALSE(game.buyMenu.shown);

  // Faster, and the scoreboard open with every participant's row.
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "1x"));
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "2x"));
  EXPECT_EQ(flow.speedMultiplier, 3);
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Scoreboard"));
  ASSERT_TRUE(flow.statsOpen);
  for (const auto& p : flow.Data().playerList)
    EXPECT_TRUE(Drawn(w, LayoutItem::Kind::Text, p.profile->nickname)) << p.nickname;
  EXPECT_TRUE(Drawn(w, LayoutItem::Kind::Text, "$" + std::to_string(800 - cost)));
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Button, "Hide scoreboard"));

  // The match runs to its end, a frame drawn every two seconds of it.
  ASSERT_TRUE(RunUntil(w, [&] { return flow.MatchEnded(); }, 16 * 95 / 3.0, 2.0));
  ASSERT_EQ(game.gameState.matchesHistory.size(), 1u);
  const auto& score = game.gameState.matchesHistory.back().score;
  EXPECT_TRUE(score[0] == 8 || score[1] == 8 || (score[0] == 7 && score[1] == 7));
  EXPECT_TRUE(Drawn(w, LayoutItem::Kind::Text, "Counter-Terrorists Win") ||
              Drawn(w, LayoutItem::Kind::Text, "Terrorists Win"));

  // The rank screen after the match comes here, before the drops.

  // The drops are handed out one by one, 1.2 s apart, each shown as a tile with its owner.
  ASSERT_TRUE(RunUntil(w, [&] { return flow.dropPanel; }, 60, 0.1));
  const auto drops = flow.Data().dropList;
  ASSERT_FALSE(drops.empty());
  EXPECT_TRUE(flow.dropTiles.empty());
  RunUntil(w, [] { return false; }, 1.3, 0.1);
  EXPECT_EQ(flow.dropTiles.size(), 1u);
  ASSERT_TRUE(
      RunUntil(w, [&] { return flow.Data().handedOutDrops == drops.size(); }, 1.25 * static_cast<double>(drops.size()), 0.1));
  w.Frames(2);
  std::map<std::string, int> tiles;
  for (const auto& i : w.front->painter.layout.Items())
    if (i.kind == LayoutItem::Kind::Tile) tiles[i.label] += 1;
  for (const auto& d : drops) {
    EXPECT_EQ(tiles[game.players.ReturnProfile(d.nickname).nickname], 1) << d.nickname;
    const auto& owned = game.players.ReturnProfile(d.nickname).items;
    EXPECT_NE(std::find(owned.begin(), owned.end(), d.drop), owned.end()) << d.nickname << " did not get the drop";
  }

  // Five seconds after the last tile the match is left and the Play tab is back.
  ASSERT_TRUE(RunUntil(w, [&] { return !flow.matchStarted; }, 6));
  w.Frames(2);
  EXPECT_EQ(flow.mapObject, nullptr);
  EXPECT_FALSE(Drawn(w, LayoutItem::Kind::Button, "Scoreboard"));
  EXPECT_TRUE(Drawn(w, LayoutItem::Kind::Button, map));
}

}  // namespace
