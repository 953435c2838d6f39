// The Play and Operations tabs driven as a player drives them, through the buttons of the window:
// searches changed and cancelled, a prompt let run out, an Accept pressed twice, and the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WindowHarness.h"

namespace {

using app::LayoutItem;
using testing_window::WindowGame;

bool Button(WindowGame& w, const std::string& label) { return w.ClickOn(LayoutItem::Kind::Button, label); }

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

// The centre of the buying panel's own buy button, drawn over the screen's: the last button
// whose label starts so.
std::optional<ImVec2> PanelBuyButton(const WindowGame& w) {
  std::optional<ImVec2> at;
  for (const auto& i : w.front->painter.layout.Items())
    if (i.kind == LayoutItem::Kind::Button && i.label.rfind("Buy (", 0) == 0 && i.list.empty())
      at = ImVec2{(i.min.x + i.max.x) / 2, (i.min.y + i.max.y) / 2};
  return at;
}

size_t Owned(const core::Data& profile, int32_t id) {
  return static_cast<size_t>(
      std::count_if(profile.items.begin(), profile.items.end(), [&](const core::ItemPtr& i) { return i->id == id; }));
}

TEST(PlayTabWindow, ThePassBoughtWithoutAndWithMoneyThenActivated) {
  WindowGame w("operations");
  ASSERT_TRUE(w.opened) << w.failure;
  auto& game = *w.game;
  app::MakeDemoProfile(game);
  auto& me = game.playerData;
  me.operation.activated = false;
  w.front->painter.layout.enabled = true;
  w.Frames(2);
  ASSERT_TRUE(Button(w, "Operations"));
  auto& ops = *game.operationsScreen;
  const auto* running = ops.Running();
  ASSERT_NE(running, nullptr);
  const int32_t passID = running->passID, coinID = running->medalID;
  const std::string buy = ops.buyButton.label;
  ASSERT_TRUE(Drawn(w, LayoutItem::Kind::Button, buy)) << buy;

  // Too little money: the purchase is refused and nothing changes.
  me.dollars = 5;
  ASSERT_TRUE(Button(w, buy));
  auto inPanel = PanelBuyButton(w);
  ASSERT_TRUE(inPanel);
  w.Click(*inPanel);
  w.Frames(2);
  EXPECT_DOUBLE_EQ(me.dollars, 5);
  EXPECT_EQ(Owned(me, passID), 0u);

  ASSERT_TRUE(Button(w, "Close"));

  // Enough: one pass, paid once, even when the button is pressed twice.
  me.dollars = 100;
  ASSERT_TRUE(Button(w, buy));
  inPanel = PanelBuyButton(w);
  ASSERT_TRUE(inPanel);
  w.Click(*inPanel);
  w.Click(*inPanel);
  w.Frames(2);
  EXPECT_EQ(Owned(me, passID), 1u);
  const double paid = 100 - me.dollars;
  EXPECT_GT(paid, 0);
  EXPECT_LT(paid, 100);
  if (Drawn(w, LayoutItem::Kind::Panel, "item actions")) Button(w, "Close");
  w.Frames(2);
  EXPECT_EQ(ops.reminderText.text, "You already have an Access Pass. Activate it to start the operation");
  EXPECT_FALSE(ops.buyButton.interactable);

  // Activated from the item's options: the pass is used up, a coin comes, the missions show.
  core::ItemPtr pass;
  for (const auto& i : me.items)
    if (i->id == passID) pass = i;
  ASSERT_TRUE(pass);
  game.itemOptions->Open(pass, {400, 300});
  w.Frames(2);
  ASSERT_TRUE(Button(w, "Activate Pass"));
  w.Frames(2);
  EXPECT_TRUE(me.operation.activated);
  EXPECT_EQ(Owned(me, passID), 0u);
  EXPECT_EQ(Owned(me, coinID), 1u);
  ASSERT_TRUE(Button(w, "Operations"));
  w.Frames(2);
  EXPECT_TRUE(ops.mainPanel.visible);
  EXPECT_FALSE(ops.buyingPanel.visible);
  EXPECT_EQ(ops.missionsContent.Count(), 3u);
  EXPECT_FALSE(Drawn(w, LayoutItem::Kind::Button, buy));
}

// Play tab, Competitive, the first map; the bots fill the lobby and the player accepts.
void StartACompetitiveMatch(WindowGame& w) {
  auto& flow = w.game->matchFlow;
  ASSERT_TRUE(Button(w, "Play"));
  ASSERT_TRUE(Button(w, "Competitive"));
  ASSERT_FALSE(flow.mapPool.empty());
  ASSERT_TRUE(Button(w, flow.mapPool.front()));
  FillLobby(w, match::MatchType::competitive);
  w.Frames(2);
  ASSERT_TRUE(Button(w, "Accept"));
  ASSERT_TRUE(flow.matchStarted) << flow.startError;
}

TEST(PlayTabWindow, EscapeDuringAMatchAQuitMidMatchAndTheHistoryAfterARestart) {
  const auto dir = testing_window::FreshDataDir("quitmidmatch");
  size_t itemsBefore = 0;
  double dollarsBefore = 0;
  {
    WindowGame w("quitmidmatch", 1280, 800, dir);
    ASSERT_TRUE(w.opened) << w.failure;
    auto& game = *w.game;
    auto& flow = game.matchFlow;
    app::MakeDemoProfile(game);
    itemsBefore = game.playerData.items.size();
    dollarsBefore = game.playerData.dollars;
    w.front->painter.layout.enabled = true;
    w.Frames(2);
    StartACompetitiveMatch(w);
    if (HasFatalFailure()) return;
    const auto& menus = game.shell->mainMenu.menus;
    ASSERT_TRUE(menus.IsShown("MatchmakingPanel"));

    // Escape closes the buy menu; the tab behind the match stays the Play tab.
    ASSERT_TRUE(flow.buyWindowOpen);
    ASSERT_TRUE(Button(w, "Buy"));
    ASSERT_TRUE(game.buyMenu.shown);
    w.Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    w.Frames(1);
    EXPECT_FALSE(game.buyMenu.shown);
    w.Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    w.Frames(1);
    EXPECT_TRUE(flow.matchStarted);
    EXPECT_TRUE(menus.IsShown("MatchmakingPanel")) << "behind the match: " << menus.Current();

    // A few rounds in, the player quits.
    for (int i = 0; i < 40 * 4 && flow.Data().score[0] + flow.Data().score[1] < 2; ++i) {
      game.Advance(0.25);
      if (i % 8 == 0) w.front->DrawFrame();
    }
    ASSERT_FALSE(flow.MatchEnded());
    ASSERT_EQ(game.QuitSave(), std::nullopt);  // as the window loop quits
  }
  {
    WindowGame w("quitmidmatch", 1280, 800, dir);
    ASSERT_TRUE(w.opened) << w.failure;
    auto& game = *w.game;
    w.front->painter.layout.enabled = true;
    w.Frames(2);
    ASSERT_EQ(game.gameState.matchesHistory.size(), 1u);
    EXPECT_EQ(game.gameState.matchesHistory[0].result, core::MatchResult::Abandoned);
    EXPECT_EQ(game.playerData.items.size(), itemsBefore);
    EXPECT_DOUBLE_EQ(game.playerData.dollars, dollarsBefore);
    // The history lists it; its details show who played, and Back returns to the list.
    ASSERT_TRUE(Button(w, "Play"));
    ASSERT_TRUE(Button(w, "MatchHistory"));
    ASSERT_TRUE(Button(w, "Details"));
    EXPECT_TRUE(game.matchHistory.detailShown);
    EXPECT_EQ(game.matchHistory.detail.ct.size() + game.matchHistory.detail.t.size(), 10u);
    ASSERT_TRUE(Button(w, "Back"));
    EXPECT_FALSE(game.matchHistory.detailShown);
    EXPECT_TRUE(Drawn(w, LayoutItem::Kind::Button, "Details"));
    ASSERT_TRUE(Button(w, "MatchHistory"));
    EXPECT_FALSE(Drawn(w, LayoutItem::Kind::Button, "Details"));

    // Nothing of the old match is left over: a new search finds and starts a new one.
    EXPECT_FALSE(game.matchFlow.matchStarted);
    StartACompetitiveMatch(w);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// Moves a living character of the other side to the ground under a point of the window, as the
// match view maps its ground into the window's room left of the HUD.
void StandUnder(WindowGame& w, ImVec2 point) {
  auto& map = *w.game->matchFlow.mapObject;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const ImVec2 min{16, 72}, max{size.x - 300, size.y - 16};
  const float scale = std::min((max.x - min.x) / map.layout.width, (max.y - min.y) / map.layout.depth);
  const ImVec2 origin{min.x + (max.x - min.x - map.layout.width * scale) / 2,
                      min.y + (max.y - min.y - map.layout.depth * scale) / 2};
  const match::Vec3 at{(point.x - origin.x) / scale, 0, map.layout.depth - (point.y - origin.y) / scale};
  for (auto* c : map.playersObj)
    if (!w.game->matchFlow.IsLocal(c->nickname)) {
      c->agent.position = at;
      return;
    }
}

TEST(PlayTabWindow, AClickOnTheMatchsButtonsAndMenusSelectsNobodyUnderThem) {
  WindowGame w("clickthrough");
  ASSERT_TRUE(w.opened) << w.failure;
  auto& game = *w.game;
  auto& flow = game.matchFlow;
  app::MakeDemoProfile(game);
  w.front->painter.layout.enabled = true;
  w.Frames(2);
  StartACompetitiveMatch(w);
  if (HasFatalFailure()) return;
  w.Frames(2);
  auto& map = *flow.mapObject;
  const auto* mine = map.SelectedPlayer();
  ASSERT_NE(mine, nullptr);
  ASSERT_TRUE(flow.IsLocal(mine->nickname));
  const uint64_t me = mine->Id();

  // Each click has somebody standing on the ground right under it; the HUD stays on the player.
  const char* clicks[] = {"Buy", "Pistols", "Close", "Scoreboard", "Hide scoreboard"};
  for (const char* label : clicks) {
    SCOPED_TRACE(label);
    const auto at = w.Find(LayoutItem::Kind::Button, label);
    ASSERT_TRUE(at);
    StandUnder(w, *at);
    w.Click(*at);
    ASSERT_NE(map.SelectedPlayer(), nullptr);
    EXPECT_EQ(map.SelectedPlayer()->Id(), me) << "the HUD shows " << map.SelectedPlayer()->nickname;
    map.Select(me);
  }
  // A click on the open ground still selects who stands there.
  const auto open = w.Find(LayoutItem::Kind::Button, "Buy");
  ASSERT_TRUE(open);
  const ImVec2 ground{open->x - 300, open->y - 200};
  StandUnder(w, ground);
  w.Click(ground);
  ASSERT_NE(map.SelectedPlayer(), nullptr);
  EXPECT_NE(map.SelectedPlayer()->Id(), me);
}

TEST(PlayTabWindow, TheMatchFoundPromptCanBeAcceptedOverSettingsAndAnInspection) {
  WindowGame w("promptontop");
  ASSERT_TRUE(w.opened) << w.failure;
  auto& game = *w.game;
  auto& flow = game.matchFlow;
  app::MakeDemoProfile(game);
  w.front->painter.layout.enabled = true;
  w.Frames(2);
  // The player searches, then looks elsewhere while waiting.
  const struct {
    const char* what;
    std::function<void()> open;
  } cases[] = {
      {"Settings", [&] { ASSERT_TRUE(Button(w, "Settings")); }},
      {"an item inspected",
       [&] {
         game.shell->inspection.InspectItem(game.playerData.items.front(), false);
         w.Frames(2);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Button(w, "Play"));
    ASSERT_TRUE(Button(w, "Competitive"));
    ASSERT_TRUE(Button(w, flow.mapPool.front()));
    c.open();
    FillLobby(w, match::MatchType::competitive);
    w.Frames(2);
    ASSERT_TRUE(flow.matchFoundPanel);
    ASSERT_TRUE(Button(w, "Accept"));
    EXPECT_TRUE(flow.matchStarted) << "the Accept button was under " << c.what;
    if (flow.matchStarted) flow.ExitFromMatch();
    flow.CancelSearch();
    if (game.shell->auth.form.visible) game.shell->auth.Cancel();
    if (game.shell->inspection.screen.visible) game.shell->inspection.CloseInspectMenu();
    w.Frames(2);
  }
}

TEST(PlayTabWindow, ARenameWhileSearchingKeepsThePlayerInTheQueue) {
  WindowGame w("renamesearch");
  ASSERT_TRUE(w.opened) << w.failure;
  auto& game = *w.game;
  auto& flow = game.matchFlow;
  app::MakeDemoProfile(game);
  w.front->painter.layout.enabled = true;
  w.Frames(2);
  ASSERT_TRUE(Button(w, "Play"));
  ASSERT_TRUE(Button(w, "Competitive"));
  ASSERT_TRUE(Button(w, flow.mapPool.front()));
  ASSERT_EQ(LocalEntries(w).size(), 1u);

  // Settings: a new nickname typed and saved while the search runs.
  ASSERT_TRUE(Button(w, "Settings"));
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Field, "nickname"));
  w.Type("x");
  const std::string renamed = game.shell->auth.nicknameField.Value();
  ASSERT_TRUE(Button(w, game.shell->auth.submitButton.label));
  ASSERT_EQ(game.playerData.nickname, renamed);

  // Still searching under the new name: the lobby the bots fill is the player's, and Cancel
  // takes the player out of the queue.
  EXPECT_EQ(LocalEntries(w).size(), 1u);
  FillLobby(w, match::MatchType::competitive);
  w.Frames(2);
  ASSERT_TRUE(flow.matchFoundPanel);
  ASSERT_TRUE(Button(w, "Accept"));
  ASSERT_TRUE(flow.matchStarted) << flow.startError;
  EXPECT_TRUE(std::any_of(flow.Data().playerList.begin(), flow.Data().playerList.end(),
                          [&](const match::PlayerMatch& p) { return p.nickname == renamed; }));
  flow.ExitFromMatch();
  ASSERT_TRUE(Button(w, flow.mapPool.front()));
  ASSERT_TRUE(Button(w, "Settings"));
  ASSERT_TRUE(w.ClickOn(LayoutItem::Kind::Field, "nickname"));
  w.Type("y");
  ASSERT_TRUE(Button(w, game.shell->auth.submitButton.label));
  ASSERT_TRUE(Button(w, "Cancel"));
  for (const auto& e : flow.waitingList) EXPECT_NE(e.nickname, renamed) << "the old name waits on";
  EXPECT_TRUE(LocalEntries(w).empty());
}

}  // namespace
