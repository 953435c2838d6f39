// The match flow's edge cases as tables: which lobby forms, entries that stay first, the accept
// countdown, 7-7, half time, ties for the top score, leaving mid-match, and what the match screen
// shows of it (top bar, drop tiles, feeds).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "core/GameStateData.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"
#include "match/BuyMenuBehaviour.h"
#include "match/MatchPresentation.h"
#include "match/MatchmakingBehaviour.h"
#include "tests/match/MapFixture.h"

namespace match {
namespace {

using core::Team;

// The local player "Me" and bots B0..B39 over the small items fixture, on a manual clock.
struct MatchFlow : ::testing::Test {
  // The members are initialized in the order they are declared, and the later ones build on the
  // earlier: the catalog is loaded before the items and the players that use it, and the match
  // data exists before the behaviour working on it.
  core::GameContext ctx{MapFixture::Options()};
  bool loaded = [this] {
    const auto error = core::LoadCatalog(ctx.resources, ctx.database);
    EXPECT_EQ(error, std::nullopt);
    using core::WeaponType;
    // Each side has its own starting pistol, which the half time test tells apart. The third fits
    // both sides and is the one bought in the test about leaving.
    ctx.database.weaponList = {
        MapFixture::W("Quill SP", WeaponType::Pistol, Team::CT, 27, 400, 200),
        MapFixture::W("Rusk 18", WeaponType::Pistol, Team::T, 22, 450, 200),
        MapFixture::W("Vandal Pistol", WeaponType::Pistol, Team::All, 29, 400, 700),
    };
    return !error;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local = core::Data::Create(ctx.Now());
  market::Marketplace marketplace{ctx.database};
  market::PlayersInstructor players{ctx, items, local, marketplace};
  bool populated = [this] {
    local.nickname = "Me";
    local.avatarID = 4;
    // With no bots to generate, the registry holds just Me and the forty saved below.
    players.botsCount = 0;
    std::vector<core::Data> saved;
    for (int i = 0; i < 40; ++i) {
      auto d = core::Data::Create(ctx.Now());
      d.nickname = B(i);
      // Distinct avatars, 10 for B0 up to 49 for B39 and 4 for Me, let the tests tell whose
      // picture is shown.
      d.avatarID = 10 + i;
      saved.push_back(std::move(d));
    }
    players.CreatePopulation(std::move(saved));
    return true;
  }();
  // Declared before the behaviour, which works on these same objects. The tests read the results
  // of its calls directly from them.
  MatchData data;
  core::GameStateData gameState;
  MatchmakingBehaviour mm{ctx, players, items, data, gameState};

  ~MatchFlow() override {
    std::error_code ec;
    std::filesystem::remove_all(ctx.dataDir, ec);
  }
  static std::string B(int i) { return "B" + std::to_string(i); }
  void Search(MatchType type) {
    // Without the map no characters fight, so the tests decide each round themselves through
    // PerformKill.
    mm.withoutMap = true;
    mm.SelectType(type == MatchType::competitive ? "Competitive" : "Team Deathmatch");
    // Choosing the map is what starts the search and puts Me in the queue. The mode has to be
    // selected before it.
    mm.SelectMap("Arena");
  }
  // Me searches `type` and the first `bots` bots join it; the lobby is accepted.
  void Play(MatchType type, int bots) {
    // Me enters first and so heads the lobby: Me, B0, B1 and so on. With even positions on CT, Me
    // and the odd bots start CT and the even bots T.
    Search(type);
    for (int i = 0; i < bots; ++i) mm.EnterTheMatch(B(i), type);
    // An ASSERT that fails here only leaves Play. The calling test goes on.
    ASSERT_TRUE(mm.matchFound);
    mm.AcceptMatch();
    ASSERT_TRUE(mm.matchStarted);
  }
  PlayerMatch& P(const std::string& nickname) {
    for (auto& p : data.playerList)
      if (p.nickname == nickname) return p;
    // Records the failure and still returns a valid reference, which needs at least one
    // participant.
    ADD_FAILURE() << nickname << " plays no part";
    return data.playerList.front();
  }
  // Names come in lobby order. They are returned as copies, so a caller can go on using them while
  // the player list changes.
  std::vector<std::string> Side(int side) const {
    std::vector<std::string> out;
    for (const auto& p : data.playerList)
      if (p.side == side) out.push_back(p.nickname);
    return out;
  }
  // Everybody of `loser` dies, shot by a living one of the other side; the round's pause runs.
  void WinRound(int loser, bool pause = true) {
    // Ends up as the last living player of the winning side in lobby order.
    std::string killer;
    for (const auto& p : data.playerList)
      if (p.side != loser && !p.deathState) killer = p.nickname;
    // The names are collected once before the first kill, so changes to the player list during the
    // loop don't affect who dies.
    for (const auto& v : Side(loser)) mm.PerformKill(v, killer, KillType::player);
    // The pause lasts three seconds, and the extra 0.01 makes sure the next round has begun. A
    // caller passing false wants to look at the match right when its last round is decided.
    if (pause) ctx.Advance(3.01);
  }
  size_t Waiting(MatchType type) const {
    return static_cast<size_t>(std::count_if(mm.waitingList.begin(), mm.waitingList.end(),
                                             [&](const WaitingPlayer& w) { return w.matchType == type; }));
  }
};

constexpr MatchType TD = MatchType::teamDeathmatch;
constexpr MatchType CO = MatchType::competitive;

TEST_F(MatchFlow, WhichLobbyFormsAndWhoIsLeftWaiting) {
  struct Entry {
    int bot;  // -1: the local player's search
    MatchType type;
  };
  // Gives consecutive bots, so run(9, 15, TD) is B9 to B23. The ranges joined in one case must not
  // overlap, because a bot that already waits is not entered a second time.
  auto run = [](int from, int count, MatchType type) {
    std::vector<Entry> out;
    for (int i = from; i < from + count; ++i) out.push_back({i, type});
    return out;
  };
  auto join = [](std::vector<Entry> a, const std::vector<Entry>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    bool found;
    MatchType type;  // of Me's lobby, when found
    size_t waitingTD, waitingCO, settled;
  };
  const std::vector<Entry> meTD{{-1, TD}}, meCO{{-1, CO}};
  // A Team Deathmatch lobby takes 15 players and a Competitive one 10. A lobby with Me in it stays
  // in the queue until it is accepted, while one of bots alone is settled at once and leaves. In
  // the third case Me and nine bots keep 10 Competitive entries waiting, and the fifteen others
  // leave none behind and count as one settled lobby.
  const Case cases[] = {
      {"fourteen bots and Me make a Team Deathmatch lobby", join(run(0, 14, TD), meTD), true, TD, 15, 0, 0},
      {"fourteen are not enough", join(run(0, 13, TD), meTD), false, TD, 14, 0, 0},
      {"Me waiting in a full Competitive lobby; fifteen Team Deathmatch bots are settled at once",
       join(join(meCO, run(0, 9, CO)), run(9, 15, TD)), true, CO, 0, 10, 1},
      {"the sixteenth Team Deathmatch bot waits for the next lobby", join(join(meCO, run(0, 9, CO)), run(9, 16, TD)),
       true, CO, 1, 10, 1},
      {"ten Competitive bots beside Me's unfinished Team Deathmatch lobby are settled",
       join(join(meTD, run(0, 13, TD)), run(13, 10, CO)), false, TD, 14, 0, 1},
      {"...and the fifteenth Team Deathmatch entry then forms Me's lobby",
       join(join(join(meTD, run(0, 13, TD)), run(13, 10, CO)), run(23, 1, TD)), true, TD, 15, 0, 1},
      {"Me joining as the fifteenth Team Deathmatch entry with nine Competitive bots waiting",
       join(join(run(0, 9, CO), run(9, 14, TD)), meTD), true, TD, 15, 9, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one behaviour, so the queue, Me's search and the counter of settled lobbies
    // go back to their start before each.
    mm.waitingList.clear();
    mm.CancelSearch();
    mm.botLobbiesSettled = 0;
    for (const auto& e : c.entries) {
      if (e.bot < 0) {
        Search(e.type);
      } else {
        mm.EnterTheMatch(B(e.bot), e.type);
      }
    }
    EXPECT_EQ(mm.matchFound, c.found);
    // Without a found lobby the case says nothing about the selected type, so it isn't compared.
    if (c.found) {
      EXPECT_EQ(mm.selectedType, c.type);
    }
    EXPECT_EQ(Waiting(TD), c.waitingTD);
    EXPECT_EQ(Waiting(CO), c.waitingCO);
    EXPECT_EQ(mm.botLobbiesSettled, c.settled);
  }
}

TEST_F(MatchFlow, ASecondEntryKeepsTheFirstOne) {
  struct Case {
    const char* what;
    bool local;        // Me searches again instead of a bot entering again
    bool whilePlaying; // the second entry comes from a participant of the running match
  };
  const Case cases[] = {{"a waiting bot enters again with the other mode", false, false},
                        {"Me searches again with the other mode", true, false},
                        {"a participant of the running match enters the queue", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Leaves the match the previous case may have started and empties the queue, as the cases
    // share one behaviour.
    mm.ExitFromMatch();
    mm.CancelSearch();
    mm.waitingList.clear();
    if (c.whilePlaying) {
      Play(CO, 9);
      // B3 is among the nine bots of the running match. Accepting took the ten players out of the
      // queue, so an empty list shows that this entry was refused.
      mm.EnterTheMatch(B(3), TD);
      EXPECT_TRUE(mm.waitingList.empty());
      continue;
    }
    // B20 takes the first place, so the entry being tested must stand second.
    mm.EnterTheMatch(B(20), TD);
    if (c.local) {
      // The first search is Competitive and the second Team Deathmatch. Below, the queue must hold
      // one entry for Me, still Competitive.
      Search(CO);
      Search(TD);
    } else {
      mm.EnterTheMatch(B(21), CO);
      mm.EnterTheMatch(B(21), TD);
    }
    ASSERT_EQ(mm.waitingList.size(), 2u);
    EXPECT_EQ(mm.waitingList[0].nickname, "B20");
    EXPECT_EQ(mm.waitingList[1].nickname, c.local ? "Me" : "B21");
    EXPECT_EQ(mm.waitingList[1].matchType, CO);
  }
}

TEST_F(MatchFlow, TheModeButtonsAndTheSearchLabels) {
  // Each step is one button pressed, then what the Play tab shows.
  struct Step {
    const char* pressed;
    const char* modeLabel;
    MatchType mode;
    bool clicker, history;
  };
  // The steps build on each other, each starting from what the previous one left. The mode
  // survives opening the clicker or the history, the two panels replace each other, and an unknown
  // name changes nothing.
  const Step steps[] = {
      {"", "Selected: Team Deathmatch", TD, false, false},  // before any choice
      {"Competitive", "Selected: Competitive", CO, false, false},
      {"Clicker", "Selected: Competitive", CO, true, false},
      {"MatchHistory", "Selected: Competitive", CO, false, true},
      {"MatchHistory", "Selected: Competitive", CO, false, false},  // a second press hides it
      {"Clicker", "Selected: Competitive", CO, true, false},
      {"Team Deathmatch", "Selected: Team Deathmatch", TD, false, false},  // and hides the clicker
      {"Deathmatch", "Selected: Team Deathmatch", TD, false, false},       // no such button
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.pressed);
    // The empty name presses nothing, so the first step checks the initial state.
    if (*s.pressed) mm.SelectType(s.pressed);
    EXPECT_EQ(mm.modeLabel, s.modeLabel);
    EXPECT_EQ(mm.findType, s.mode);
    EXPECT_EQ(mm.clickerPanel, s.clicker);
    EXPECT_EQ(mm.historyPanel, s.history);
  }
  mm.SelectType("Competitive");
  mm.SelectMap("Redcliff");
  EXPECT_EQ(mm.searchLabel, "Competitive: Redcliff");
  // Needed before the second search, since an entry already waiting would keep its first mode. The
  // single Team Deathmatch entry below shows that the old one is gone.
  mm.CancelSearch();
  mm.SelectType("Team Deathmatch");
  mm.SelectMap("Lowtown");
  EXPECT_EQ(mm.searchLabel, "Team Deathmatch: Lowtown");
  ASSERT_EQ(mm.waitingList.size(), 1u);
  EXPECT_EQ(mm.waitingList[0].matchType, TD);
}

TEST_F(MatchFlow, TheAcceptCountdown) {
  // Seconds after the lobby formed: what the prompt shows, how often it beeped, whether Me still
  // waits in the queue.
  struct Step {
    double at;
    const char* shows;
    long beeps;
    bool prompt;
  };
  // One beep comes with each full second, the tenth as the prompt closes. The text of the last
  // step is not compared, because the prompt is gone by then.
  const Step steps[] = {{0.5, "0:10", 0, true}, {1.0, "0:09", 1, true}, {5.0, "0:05", 5, true},
                        {9.0, "0:01", 9, true}, {10.0, "0:00", 10, false}};
  Search(CO);
  for (int i = 0; i < 9; ++i) mm.EnterTheMatch(B(i), CO);
  ASSERT_TRUE(mm.matchFound);
  double now = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.at);
    // Moves to 0.001 seconds past the step's time, just after the tick of that second. The second
    // step advances 1.0 - 0.501 + 0.001 = 0.5 and lands on 1.001.
    ctx.Advance(s.at - now + 0.001);
    now = s.at + 0.001;
    if (s.prompt) {
      EXPECT_EQ(mm.CountdownText(), s.shows);
    }
    EXPECT_EQ(std::count(mm.sounds.begin(), mm.sounds.end(), "matchBeep"), s.beeps);
    EXPECT_EQ(mm.matchFoundPanel, s.prompt);
    EXPECT_EQ(mm.searchPanel, s.prompt);
    const bool waits = std::any_of(mm.waitingList.begin(), mm.waitingList.end(),
                                   [](const WaitingPlayer& w) { return w.nickname == "Me"; });
    // Running out of time takes Me out of the queue together with the prompt.
    EXPECT_EQ(waits, s.prompt);
  }
  // Accepting after the countdown ran out starts nothing; the nine bots wait on.
  mm.AcceptMatch();
  EXPECT_FALSE(mm.matchStarted);
  EXPECT_EQ(Waiting(CO), 9u);
  // The search clock is back at zero and doesn't keep the time of the expired search.
  EXPECT_EQ(mm.SearchText(), "Finding match: 00:00:00");
  // Searching again with them finds the match again, and it can be accepted in its last second.
  Search(CO);
  // The nine bots are still waiting, so Me completes the ten at once and a new countdown begins.
  ASSERT_TRUE(mm.matchFound);
  ctx.Advance(9.5);
  mm.AcceptMatch();
  EXPECT_TRUE(mm.matchStarted);
  EXPECT_EQ(mm.sounds.back(), "matchPlaying");
}

TEST_F(MatchFlow, SevenAllEndsTheMatchAndTheLastRoundDecides) {
  // Me's team starts CT; it wins `firstHalf` of the first seven rounds and, on the T side,
  // `secondHalf` of the next six; then the fourteenth round makes it 7-7.
  struct Case {
    int firstHalf, secondHalf;
    bool meWinsTheLastRound;
    core::MatchResult result;
  };
  // In the first case Me's team has 3 + 3 = 6 rounds against 7 and wins the last one; in the
  // second it has 4 + 3 = 7 against 6 and loses it. Both end 7-7, and nobody reaches 8 before
  // that.
  const Case cases[] = {{3, 3, true, core::MatchResult::Victory}, {4, 3, false, core::MatchResult::Loss}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meWinsTheLastRound);
    mm.ExitFromMatch();
    // The check below expects a single record, so the one from the previous case has to go.
    gameState.matchesHistory.clear();
    Play(CO, 9);
    // A different value for each player, so that any change of skill by the end of the match shows
    // up.
    for (int i = 0; i < 10; ++i) players.ReturnProfile(i == 0 ? "Me" : B(i - 1)).skillXP = 1000 + i;
    // WinRound takes the losing side. Me's team is side 0 in this half, so its wins pass 1; after
    // the change of sides in the next loop they pass 0.
    for (int r = 0; r < 7; ++r) WinRound(r < c.firstHalf ? 1 : 0);
    for (int r = 0; r < 6; ++r) WinRound(r < c.secondHalf ? 0 : 1);
    ASSERT_EQ(P("Me").side, 1);
    ASSERT_EQ(data.score[1], c.firstHalf + c.secondHalf);
    ASSERT_EQ(data.score[0] + data.score[1], 13);
    // Skips the pause between rounds to check the end of the match as soon as the last kill is
    // made.
    WinRound(c.meWinsTheLastRound ? 0 : 1, false);
    ASSERT_TRUE(data.matchEnded);
    ctx.Advance(1.01);  // the awards on the clock's next tick
    ASSERT_TRUE(mm.awardsDone);
    ASSERT_EQ(gameState.matchesHistory.size(), 1u);
    EXPECT_EQ(gameState.matchesHistory[0].score, (std::array<int32_t, 2>{7, 7}));
    EXPECT_EQ(gameState.matchesHistory[0].result, c.result);
    // A 7-7 leaves the skill as it was and adds no win for anybody, even where the history records
    // a victory.
    EXPECT_EQ(mm.localSkillChange, 0);
    for (int i = 0; i < 10; ++i) {
      const auto& profile = players.ReturnProfile(i == 0 ? "Me" : B(i - 1));
      EXPECT_EQ(profile.skillXP, 1000 + i) << profile.nickname;
      EXPECT_EQ(profile.competitiveWins, 0) << profile.nickname;
    }
  }
}

TEST_F(MatchFlow, HalfTimeKeepsEachTeamsCount) {
  // Rounds the first CT team wins of the first seven; it then plays T and keeps them.
  for (const int ctWins : {0, 3, 4, 7}) {
    SCOPED_TRACE(ctWins);
    mm.ExitFromMatch();
    Play(CO, 9);
    const auto firstCT = Side(0), firstT = Side(1);
    for (int r = 0; r < 7; ++r) WinRound(r < ctWins ? 1 : 0);
    // Counts the round now being played, so after seven finished ones it is 8.
    EXPECT_EQ(mm.rounds, 8);
    EXPECT_EQ(Side(1), firstCT);
    EXPECT_EQ(Side(0), firstT);
    // Scores are indexed by side, so the counts swap along with the teams. With 3 wins for the
    // first CT team the other has 4, and the score reads {4, 3} once the first team plays T.
    EXPECT_EQ(data.score, (std::array<int32_t, 2>{7 - ctWins, ctWins}));
    for (const auto& p : data.playerList) {
      // Half time also resets everybody to 800 and the starting pistol of the new side.
      EXPECT_EQ(p.money, 800) << p.nickname;
      EXPECT_EQ(p.equippedWeapon.weaponName, p.side == 0 ? "Quill SP" : "Rusk 18") << p.nickname;
    }
    // The eighth round adds to the team that wins it, under its new side.
    WinRound(0);
    // With ctWins at 7 this gives {0, 8}, the eighth win that ends the match.
    EXPECT_EQ(data.score, (std::array<int32_t, 2>{7 - ctWins, ctWins + 1}));
  }
}

TEST_F(MatchFlow, ATieForTheTopTeamDeathmatchScoreNamesTheFirstInLobbyOrder) {
  // Lobby order: Me, B0, B1, ... B13; even positions CT. Kills as (killer, victim).
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> kills;
    const char* winner;
    Team panel;
    std::array<const char*, 3> podium;
  };
  // In the first case B3 scores before B2, yet B2 leads, so the lobby order decides and not the
  // time of the kill. In the third B5, B7 and B9 have two kills each and B11 one. Players without
  // a kill fill the remaining places, also in lobby order. The panel is the winner's side: B2
  // stands at position 3 and so plays T.
  const Case cases[] = {
      {"B2 and B3 tie; B2 joined first", {{"B3", "B0"}, {"B2", "B1"}}, "B2 Win.", Team::T, {"B2", "B3", "Me"}},
      {"the local player ties with a bot and joined first", {{"B4", "B1"}, {"Me", "B0"}}, "Me Win.", Team::CT,
       {"Me", "B4", "B0"}},
      {"three tie at the top, a fourth has less",
       {{"B9", "B0"}, {"B5", "B1"}, {"B9", "B2"}, {"B5", "B3"}, {"B7", "B4"}, {"B7", "B6"}, {"B11", "B8"}},
       "B5 Win.", Team::CT, {"B5", "B7", "B9"}},
      {"nobody scored: the first of the lobby", {}, "Me Win.", Team::CT, {"Me", "B0", "B1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mm.ExitFromMatch();
    Play(TD, 14);
    // The pairs are written killer first, while PerformKill takes the victim first.
    for (const auto& [killer, victim] : c.kills) mm.PerformKill(victim, killer, KillType::player);
    // While the match runs the top bar has everybody, by score.
    ASSERT_EQ(mm.topBarScores.size(), 15u);
    EXPECT_EQ(mm.topBarScores[0].nickname, c.podium[0]);
    EXPECT_TRUE(mm.topBarScores[0].place.empty());
    // The match clock runs 90 seconds, and one more lets the awards be given.
    ctx.Advance(91);
    ASSERT_TRUE(mm.awardsDone);
    EXPECT_EQ(mm.winnerText, c.winner);
    ASSERT_TRUE(mm.winnerPanel.has_value());
    EXPECT_EQ(*mm.winnerPanel, c.panel);
    // After the end the bar shrinks from all fifteen to the podium, and only then do the entries
    // carry a place.
    ASSERT_EQ(mm.topBarScores.size(), 3u);
    const char* places[] = {"1st", "2nd", "3rd"};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(mm.topBarScores[i].nickname, c.podium[i]) << i;
      EXPECT_EQ(mm.topBarScores[i].place, places[i]) << i;
      EXPECT_EQ(mm.topBarScores[i].outlined, std::string(c.podium[i]) == "Me") << i;
    }
    // A finished Team Deathmatch is not added to the match history.
    EXPECT_TRUE(gameState.matchesHistory.empty());
  }
}

TEST_F(MatchFlow, LeavingMidMatchLeavesNothingBehind) {
  BuyMenuBehaviour buy{mm, items, players};
  // The slots have to be filled from the weapon list before anything can be bought.
  buy.SlotsFromCatalog(ctx.database.weaponList);
  struct Case {
    const char* what;
    MatchType type;
    int bots;
  };
  for (const auto& c : {Case{"Competitive after a round", CO, 9}, Case{"Team Deathmatch after a purchase", TD, 14}}) {
    SCOPED_TRACE(c.what);
    Play(c.type, c.bots);
    if (c.type == CO) {
      // One finished round gives the match a score and a higher round number, which leaving must
      // clear.
      WinRound(1);
    } else {
      // The buy window is opened first, then the menu, then the purchase is made. The kill after
      // it gives Me a score and fills the kill feed.
      mm.SetBuyWindow(true);
      buy.OpenBuyMenu();
      buy.BuyWeapon("Vandal Pistol");
      ASSERT_EQ(mm.lastEquipped, "Vandal Pistol");
      mm.PerformKill("B0", "Me", KillType::player);
    }
    // Changes the speed, opens the statistics and adds a line to the container feed, so that
    // leaving has more state to undo.
    mm.ChangeSpeedMultiplier();
    mm.OpenStatsMenu();
    mm.ShowOpennedContainer(*items.GenerateCaseDrop().value(), "B1");
    mm.ExitFromMatch();
    EXPECT_FALSE(mm.matchStarted);
    EXPECT_FALSE(data.matchEnded);
    EXPECT_TRUE(data.playerList.empty());
    EXPECT_TRUE(data.dropList.empty());
    EXPECT_EQ(data.score, (std::array<int32_t, 2>{0, 0}));
    EXPECT_EQ(mm.rounds, 1);
    EXPECT_EQ(mm.speedMultiplier, 1);
    EXPECT_TRUE(mm.lastEquipped.empty());
    EXPECT_FALSE(mm.statsOpen);
    EXPECT_FALSE(mm.buyWindowOpen);
    EXPECT_FALSE(mm.winnerPanel.has_value());
    EXPECT_TRUE(mm.killFeed.empty());
    EXPECT_TRUE(mm.dropTiles.empty());
    EXPECT_TRUE(mm.topBarScores.empty());
    EXPECT_TRUE(mm.topBarSides[0].empty() && mm.topBarSides[1].empty());
    EXPECT_TRUE(data.matchHistory.players.empty());
    // Nothing of the old match runs on, and nothing is recorded.
    ctx.Advance(200);
    EXPECT_TRUE(gameState.matchesHistory.empty());
    EXPECT_TRUE(data.playerList.empty());
    // The queue works again: the same lobby can be found and played.
    Play(c.type, c.bots);
    // All bots of the lobby and Me are in again, so nobody is still held as a participant of the
    // match that was left.
    EXPECT_EQ(data.playerList.size(), static_cast<size_t>(c.bots + 1));
    mm.ExitFromMatch();
  }
}

TEST_F(MatchFlow, TheCompetitiveTopBarShowsTheLivingBySide) {
  Play(CO, 9);
  auto names = [](const std::vector<TopBarEntry>& row) {
    std::vector<std::string> out;
    for (const auto& e : row) out.push_back(e.nickname);
    return out;
  };
  EXPECT_EQ(names(mm.topBarSides[0]), (std::vector<std::string>{"Me", "B1", "B3", "B5", "B7"}));
  EXPECT_EQ(names(mm.topBarSides[1]), (std::vector<std::string>{"B0", "B2", "B4", "B6", "B8"}));
  EXPECT_TRUE(mm.topBarSides[0][0].outlined);
  // The avatars come from the fixture: 4 for Me and 10 for B0.
  EXPECT_EQ(mm.topBarSides[0][0].avatarID, 4);
  EXPECT_FALSE(mm.topBarSides[1][0].outlined);
  EXPECT_EQ(mm.topBarSides[1][0].avatarID, 10);
  mm.PerformKill("B3", "B0", KillType::player);
  // A death by the bomb takes a player off the bar just like one by another player.
  mm.PerformKill("B4", "Bomb", KillType::entity);
  EXPECT_EQ(names(mm.topBarSides[0]), (std::vector<std::string>{"Me", "B1", "B5", "B7"}));
  EXPECT_EQ(names(mm.topBarSides[1]), (std::vector<std::string>{"B0", "B2", "B6", "B8"}));
  // The round is over: everybody is back for the next one.
  WinRound(1);
  EXPECT_EQ(mm.topBarSides[0].size(), 5u);
  EXPECT_EQ(mm.topBarSides[1].size(), 5u);
}

TEST_F(MatchFlow, DropsAreHandedOutOneByOneAsTiles) {
  // Nine bots and Me get the same starting value before the match, so that the awards have several
  // drops to hand out. At least two are required below.
  for (int i = 0; i < 9; ++i) players.ReturnProfile(B(i)).rank[0] = 3999;
  local.rank[0] = 3999;
  Play(CO, 9);
  // Seven wins for Me's team as CT. The sides then change, so the eighth win has to be scored
  // against side 0.
  for (int r = 0; r < 7; ++r) WinRound(1);
  WinRound(0, false);  // 0-8 after half time: Me's team wins
  // The small steps catch the moment the drop panel appears to within 0.01 seconds, and the times
  // below are counted from there.
  for (int i = 0; i < 120 && !mm.dropPanel; ++i) ctx.Advance(0.01);
  ASSERT_TRUE(mm.dropPanel);
  const auto drops = data.dropList;
  ASSERT_GE(drops.size(), 2u);
  ASSERT_EQ(drops[0].nickname, "Me");
  EXPECT_TRUE(mm.dropTiles.empty());
  // Seconds after the panel showed: how many tiles, the newest one's owner and size, its sound.
  for (size_t k = 1; k <= drops.size(); ++k) {
    SCOPED_TRACE(k);
    // One more tile appears in each 1.2 seconds, in the order of the drop list.
    ctx.Advance(1.2);
    ASSERT_EQ(mm.dropTiles.size(), k);
    const auto& shown = mm.dropTiles.back();
    EXPECT_EQ(shown.tile.item, drops[k - 1].drop);
    EXPECT_EQ(shown.tile.ownerName.text, players.ReturnProfile(drops[k - 1].nickname).nickname);
    EXPECT_EQ(shown.tile.avatar.sprite.name, std::to_string(players.ReturnProfile(drops[k - 1].nickname).avatarID));
    // The first tile plays a different sound from those after it.
    EXPECT_EQ(mm.sounds.back(), k == 1 ? "dropIndustrial" : "drop");
    const auto& owned = players.ReturnProfile(drops[k - 1].nickname).items;
    // By the time its tile is shown, the item is already in its owner's inventory.
    EXPECT_NE(std::find(owned.begin(), owned.end(), drops[k - 1].drop), owned.end());
    // A scale of 1.5 holds for the first half second of a tile's life, so the newest tile must
    // have appeared no more than that long ago.
    EXPECT_EQ(DropTileScale(ctx.scheduler.Now() - shown.shownAt), 1.5f);
  }
  // The match is still open 4.9 seconds after the last check and closed at 5.1, and closing it
  // takes the tiles away.
  ctx.Advance(4.9);
  EXPECT_TRUE(mm.matchStarted);
  ctx.Advance(0.2);
  EXPECT_FALSE(mm.matchStarted);
  EXPECT_TRUE(mm.dropTiles.empty());
}

TEST_F(MatchFlow, TheOpenedContainerFeedKeepsLinesForTheirLife) {
  Play(CO, 9);
  auto item = items.GenerateCaseDrop().value();
  mm.ShowOpennedContainer(*item, "B2");
  ASSERT_EQ(mm.containerFeed.size(), 1u);
  // Refers into the feed itself, so it is read only before further lines are added and old ones
  // removed.
  const std::string& line = mm.containerFeed[0].text;
  // A result of 0 from rfind with position 0 means that the line begins with this text.
  EXPECT_EQ(line.rfind("B2 has opened a container and found:<color=#", 0), 0u) << line;
  EXPECT_NE(line.find("> " + items.GetItemName(*item, false, true, false) + " </color>"), std::string::npos) << line;
  // A line lives six seconds. At 5.9 the first is still there beside the second; at 6.1, when the
  // third is added, it is dropped and B4's line moves to the front.
  ctx.Advance(5.9);
  mm.ShowOpennedContainer(*item, "B4");
  EXPECT_EQ(mm.containerFeed.size(), 2u);  // the first line is fading still
  ctx.Advance(0.2);
  mm.ShowOpennedContainer(*item, "B6");
  ASSERT_EQ(mm.containerFeed.size(), 2u);  // ...and now gone
  EXPECT_EQ(mm.containerFeed[0].text.rfind("B4 ", 0), 0u);
}

TEST(MatchPresentation, FadesAndSizesByAge) {
  struct Case {
    double age;
    float killFeed, activity, dropScale;
  };
  // Kill feed lines fade in over 0.4 seconds and out between 5.4 and 5.65, so 5.525 gives one
  // half. Activity lines fade in over 0.5 and out from 5 to 6, giving 0.7 at 5.3. Drop tiles stay
  // at 1.5 for half a second and shrink evenly to 1 at one second, passing 1.25 at 0.75. Ages
  // below zero and beyond the end hold the outermost values.
  const Case cases[] = {
      {-0.1, 0, 0, 1.5f},     {0.0, 0, 0, 1.5f},      {0.2, 0.5f, 0.4f, 1.5f},  {0.4, 1, 0.8f, 1.5f},
      {0.5, 1, 1, 1.5f},      {0.75, 1, 1, 1.25f},    {1.0, 1, 1, 1},           {4.9, 1, 1, 1},
      {5.3, 1, 0.7f, 1},      {5.4, 1, 0.6f, 1},      {5.525, 0.5f, 0.475f, 1}, {5.65, 0, 0.35f, 1},
      {6.0, 0, 0, 1},         {7.0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    EXPECT_NEAR(KillFeedOpacity(c.age), c.killFeed, 1e-4);
    EXPECT_NEAR(ActivityLineOpacity(c.age), c.activity, 1e-4);
    EXPECT_NEAR(DropTileScale(c.age), c.dropScale, 1e-4);
  }
}

}  // namespace
}  // namespace match
