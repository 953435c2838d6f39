// The Play and Operations tabs driven as a player drives them, through the buttons of the window:
// searches changed and cancelled, a prompt let run out, an Accept pressed twice, and the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "WindowHarness.h"

namespace {

using app::LayoutItem;
using testing_window::WindowGame;

bool ClickOn(WindowGame& w, LayoutItem::Kind kind, const std::string& label) {
  const auto at = w.Find(kind, label);
  if (!at) return false;
  w.Click(*at);
  return true;
}

bool Button(WindowGame& w, const std::string& label) { return ClickOn(w, LayoutItem::Kind::Button, label); }

bool Drawn(const WindowGame& w, LayoutItem::Kind kind, const std::string& label) {
  return w.Find(kind, label).has_value();
}

// The local player's queue entries, as (mode) values.
std::vector<match::MatchType> LocalEntries(WindowGame& w) {
  std::vector<match::MatchType> out;
  for (const auto& e : w.game->matchFlow.waitingList)
    if (w.game->matchFlow.IsLocal(e.nickname)) out.push_back(e.matchType);
  return out;
}

// Bots enter the queue in a mode until a lobby with the player forms.
void FillLobby(WindowGame& w, match::MatchType type) {
  auto& flow = w.game->matchFlow;
  for (const auto& p : w.game->players.playerList())
    if (!p.isPlayer && !flow.matchFound) flow.EnterTheMatch(p.nickname, type);
}

TEST(PlayTabWindow, SearchesChangedCancelledAndLetRunOut) {
  WindowGame w("playtab");
  ASSERT_TRUE(w.opened) << w.failure;
  auto& game = *w.game;
  auto& flow = game.matchFlow;
  app::MakeDemoProfile(game);
  w.front->painter.layout.enabled = true;
  w.Frames(2);
  ASSERT_GE(flow.mapPool.size(), 2u);
  const std::string first = flow.mapPool[0], second = flow.mapPool[1];

  ASSERT_TRUE(Button(w, "Play"));
  ASSERT_TRUE(Button(w, "Competitive"));
  ASSERT_TRUE(Button(w, first));
  ASSERT_TRUE(flow.searchPanel);
  EXPECT_TRUE(Drawn(w, LayoutItem::Kind::Text, "Competitive: " + first));

  // The player changes their mind: another mode, another map. What the search panel says is
  // what the queue holds.
  ASSERT_TRUE(Button(w, "Team Deathmatch"));
  ASSERT_TRUE(Button(w, second));
  ASSERT_EQ(LocalEntries(w).size(), 1u);
  const bool queuedCompetitive = LocalEntries(w)[0] == match::MatchType::competitive;
  const std::string shown = flow.searchLabel;
  EXPECT_EQ(shown, std::string(queuedCompetitive ? "Competitive: " : "Team Deathmatch: ") + second)
      << "the panel says " << shown << " while the queue holds a "
      << (queuedCompetitive ? "Competitive" : "Team Deathmatch") << " entry";

  // Cancelled: out of the queue, the panel gone.
  ASSERT_TRUE(Button(w, "Cancel"));
  EXPECT_FALSE(flow.searchPanel);
  EXPECT_TRUE(LocalEntries(w).empty());
  EXPECT_FALSE(Drawn(w, LayoutItem::Kind::Button, "Cancel"));

  // A Competitive search whose prompt runs out: the player is out of the queue; a new search
  // can find a match again and show the prompt.
  ASSERT_TRUE(Button(w, "Competitive"));
  ASSERT_TRUE(Button(w, first));
  FillLobby(w, match::MatchType::competitive);
  w.Frames(2);
  ASSERT_TRUE(Drawn(w, LayoutItem::Kind::Button, "Accept"));
  for (int i = 0; i < 11 * 4; ++i) {
    game.Advance(0.25);
    w.front->DrawFrame();
  }
  w.Frames(2);
  EXPECT_FALSE(Drawn(w, LayoutItem::Kind::Button, "Accept"));
  EXPECT_FALSE(flow.searchPanel);
  EXPECT_TRUE(LocalEntries(w).empty());
  ASSERT_TRUE(Button(w, first));
  EXPECT_TRUE(flow.searchPanel);
  FillLobby(w, match::MatchType::competitive);
  ASSERT_TRUE(flow.matchFound);
  w.Frames(2);
  const auto accept = w.Find(LayoutItem::Kind::Button, "Accept");
  ASSERT_TRUE(accept);

  // Accept pressed twice in a row: one match, ten participants, nobody left waiting for it.
  w.Click(*accept);
  w.Click(*accept);
  ASSERT_TRUE(flow.matchStarted) << flow.startError;
  EXPECT_EQ(flow.Data().playerList.size(), 10u);
  EXPECT_TRUE(LocalEntries(w).empty());
}

}  // namespace
