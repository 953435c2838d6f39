#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "core/GameStateData.h"
#include "game/QuitSave.h"
#include "items/ItemsManager.h"
#include "market/BotActionsBehaviour.h"
#include "market/BotsBehaviour.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"
#include "match/MapLayout.h"
#include "match/BuyMenuBehaviour.h"
#include "match/MatchmakingBehaviour.h"
#include "tests/match/MapFixture.h"

namespace match {
namespace {

using core::Team;

// The local player "Me" and bots B0..B29 over the small items fixture, on a manual clock.
struct Matchmaking : ::testing::Test {
  core::GameContext ctx{MapFixture::Options()};
  bool loaded = [this] {
    const auto error = core::LoadCatalog(ctx.resources, ctx.database);
    EXPECT_EQ(error, std::nullopt);
    using core::WeaponType;
    ctx.database.weaponList = {
        MapFixture::W("Quill SP", WeaponType::Pistol, Team::CT, 27, 400, 200),
        MapFixture::W("Rusk 18", WeaponType::Pistol, Team::T, 22, 450, 200),
        MapFixture::W("Karst AR", WeaponType::Rifle, Team::T, 36, 600, 2700),
        MapFixture::W("Marlin-9", WeaponType::Pistol, Team::CT, 26, 400, 500),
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
    players.botsCount = 0;
    std::vector<core::Data> saved;
    for (int i = 0; i < 30; ++i) {
      auto d = core::Data::Create(ctx.Now());
      d.nickname = "B" + std::to_string(i);
      saved.push_back(std::move(d));
    }
    players.CreatePopulation(std::move(saved));
    return true;
  }();
  MatchData data;
  core::GameStateData gameState;
  MatchmakingBehaviour mm{ctx, players, items, data, gameState};

  ~Matchmaking() override {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(ctx.dataDir, ec);
  }
  static std::string B(int i) { return "B" + std::to_string(i); }
  // The local player searches a mode and `bots` bots join it: a full lobby waits for the accept.
  void Found(MatchType type, int bots) {
    mm.withoutMap = true;
    mm.SelectType(type == MatchType::competitive ? "Competitive" : "Team Deathmatch");
    mm.SelectMap("Arena");
    for (int i = 0; i < bots; ++i) mm.EnterTheMatch(B(i), type);
  }
  std::vector<std::string> Side(int side) const {
    std::vector<std::string> out;
    for (const auto& p : data.playerList)
      if (p.side == side) out.push_back(p.nickname);
    return out;
  }
  // Everybody of `loser` dies, shot by the first living one of the other side; the round's pause runs.
  void WinRound(int loser, bool pause = true) {
    // There is no break, so the last living player of the other side in list order is taken, and
    // that one player makes all the kills of the round.
    std::string killer;
    for (const auto& p : data.playerList)
      if (p.side != loser && !p.deathState) killer = p.nickname;
    // Side hands back a copy, so the names stay valid when the last death ends the round and
    // changes the list.
    for (const auto& v : Side(loser)) mm.PerformKill(v, killer, KillType::player);
    if (pause) ctx.Advance(3.01);
  }
  // The condition is tested before each step and once more at the end, so one that already holds
  // costs no time. The clock may stand up to one step past the moment it became true, so a test
  // that measures time from there should pass a small `step`.
  template <typename F>
  bool RunUntil(F done, double seconds, double step = 0.05) {
    for (double t = 0; t < seconds; t += step) {
      if (done()) return true;
      ctx.Advance(step);
    }
    return done();
  }
};

TEST_F(Matchmaking, TeamDeathmatchLobbyFormsBeforeTheCompetitiveOne) {
  Found(MatchType::competitive, 9);  // a full Competitive lobby with Me waits for the accept
  ASSERT_TRUE(mm.matchFound);
  ASSERT_EQ(mm.waitingList.size(), 10u);
  for (int i = 9; i < 24; ++i) players.ReturnProfile(B(i)).rank[0] = 3999;  // any experience ranks up
  for (int i = 9; i < 23; ++i) mm.EnterTheMatch(B(i), MatchType::teamDeathmatch);
  EXPECT_EQ(mm.waitingList.size(), 24u);  // 14 Team Deathmatch entries: no lobby yet
  // The fifteenth entry completes the lobby. The count falls from 24 to the ten Competitive
  // entries, not to 25.
  mm.EnterTheMatch(B(23), MatchType::teamDeathmatch);
  // The 15 Team Deathmatch bots were settled at once, without a map; the Competitive lobby waits.
  ASSERT_EQ(mm.waitingList.size(), 10u);
  for (const auto& w : mm.waitingList) EXPECT_EQ(w.matchType, MatchType::competitive) << w.nickname;
  EXPECT_TRUE(data.playerList.empty());
  for (int i = 9; i < 24; ++i) {
    // Each of the fifteen gained experience, went up one rank and got exactly one item, though no
    // match was shown for them.
    EXPECT_EQ(players.ReturnProfile(B(i)).rank[1], 2) << B(i);
    EXPECT_EQ(players.ReturnProfile(B(i)).items.size(), 1u) << B(i);
  }
}

TEST_F(Matchmaking, ASecondEntryKeepsTheFirstModeAndPlace) {
  mm.EnterTheMatch(B(0), MatchType::competitive);
  mm.EnterTheMatch(B(1), MatchType::teamDeathmatch);
  // B0 asks for the other mode while B1 stands behind it. The entry is neither changed nor moved
  // to the end.
  mm.EnterTheMatch(B(0), MatchType::teamDeathmatch);
  ASSERT_EQ(mm.waitingList.size(), 2u);
  EXPECT_EQ(mm.waitingList[0].nickname, "B0");
  EXPECT_EQ(mm.waitingList[0].matchType, MatchType::competitive);
}

TEST_F(Matchmaking, BotLobbiesAreSettledWhileTheLocalMatchRuns) {
  Found(MatchType::competitive, 9);
  mm.AcceptMatch();
  ASSERT_TRUE(mm.matchStarted);
  EXPECT_TRUE(mm.waitingList.empty());
  // B0 to B8 are in Me's match, so ten other bots are needed. They make up a lobby without Me,
  // which is settled on the tenth entry and leaves the running match with its ten players.
  for (int i = 10; i < 20; ++i) mm.EnterTheMatch(B(i), MatchType::competitive);
  EXPECT_TRUE(mm.waitingList.empty());
  EXPECT_EQ(data.playerList.size(), 10u);
  int winners = 0;
  for (int i = 10; i < 20; ++i) winners += players.ReturnProfile(B(i)).competitiveWins;
  EXPECT_EQ(winners, 5);  // one whole side of the bot lobby won
}

TEST_F(Matchmaking, SearchClockAndTheAcceptCountdownRunningOut) {
  mm.SelectType("Competitive");
  mm.SelectMap("Arena");
  ctx.Advance(7.01);
  EXPECT_EQ(mm.SearchText(), "Finding match: 00:00:07");
  for (int i = 0; i < 9; ++i) mm.EnterTheMatch(B(i), MatchType::competitive);
  ASSERT_TRUE(mm.matchFound);
  EXPECT_EQ(mm.sounds.back(), "matchReady");
  // B9 is an eleventh entry while the lobby waits for the accept. It stays in the queue without a
  // second ready sound, and this is why ten bots are left after Me drops out.
  mm.EnterTheMatch(B(9), MatchType::competitive);  // a repeated signal changes nothing
  EXPECT_EQ(std::count(mm.sounds.begin(), mm.sounds.end(), "matchReady"), 1);
  ctx.Advance(1.0);
  EXPECT_EQ(mm.CountdownText(), "0:09");
  // Together with the second above this makes the full ten of the countdown.
  ctx.Advance(9.0);
  EXPECT_FALSE(mm.matchFound);
  EXPECT_FALSE(mm.searchPanel);
  EXPECT_EQ(mm.SearchText(), "Finding match: 00:00:00");
  EXPECT_EQ(mm.waitingList.size(), 10u);  // the bots wait on, Me is out
  for (const auto& w : mm.waitingList) EXPECT_NE(w.nickname, "Me");
  // A later search: the ten waiting bots go first, by forced ending; nine more make Me's lobby.
  mm.SelectMap("Arena");
  // Me was the eleventh entry. The ten bots are taken out as a lobby of their own, and Me is left
  // alone without a match.
  ASSERT_EQ(mm.waitingList.size(), 1u);
  EXPECT_FALSE(mm.matchFound);
  for (int i = 10; i < 19; ++i) mm.EnterTheMatch(B(i), MatchType::competitive);
  EXPECT_TRUE(mm.matchFound);
  EXPECT_EQ(std::count(mm.sounds.begin(), mm.sounds.end(), "matchReady"), 2);
}

TEST_F(Matchmaking, KillsCreditTheKillerAndReportMissionKeys) {
  std::vector<std::tuple<core::MissionType, std::string, std::string>> reported;
  mm.requestMissionProgress = [&](core::MissionType t, const std::string& n, const std::string& d) {
    reported.emplace_back(t, n, d);
  };
  Found(MatchType::competitive, 9);
  mm.AcceptMatch();
  ASSERT_EQ(data.playerList[0].nickname, "Me");
  ASSERT_EQ(data.playerList[1].side, 1);
  const int reward = data.playerList[0].equippedWeapon.reward;
  mm.PerformKill("B0", "Me", KillType::player);
  mm.PerformKill("Me", "Bomb", KillType::entity);
  EXPECT_EQ(data.playerList[0].kills, 1);
  EXPECT_EQ(data.playerList[0].score, 2);
  EXPECT_EQ(data.playerList[0].deaths, 1);
  EXPECT_EQ(data.playerList[0].money, 800 + reward);
  EXPECT_EQ(data.playerList[1].deaths, 1);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0],
            std::make_tuple(core::MissionType::Kills, std::string("Me"), std::string("Quill SP:Competitive")));
  ASSERT_EQ(mm.killFeed.size(), 2u);
  EXPECT_EQ(mm.killFeed[0].icon, "Quill SP");
  EXPECT_TRUE(mm.killFeed[0].outlined);
  EXPECT_EQ(mm.killFeed[1].icon, "entityKill");
  EXPECT_EQ(mm.killFeed[1].killer, "");
}

TEST_F(Matchmaking, TheLastDefenderFallingWithTheBombPlantedEndsNoRound) {
  Found(MatchType::competitive, 9);
  mm.AcceptMatch();
  mm.SetBombPlanted(true);
  for (const auto& v : Side(0)) mm.PerformKill(v, "B0", KillType::player);
  // All CT dead: the T side wins even with the bomb down.
  EXPECT_TRUE(mm.roundEnded);
  EXPECT_EQ(data.score[1], 1);
  ctx.Advance(3.01);
  // Now the other way round: the T side falls while the bomb is down. The bomb can still go off,
  // so their deaths alone decide nothing.
  mm.SetBombPlanted(true);
  for (const auto& v : Side(1)) mm.PerformKill(v, "Me", KillType::player);
  EXPECT_FALSE(mm.roundEnded);  // the CT side must still defuse
  EXPECT_EQ(data.score[0], 0);
}

TEST_F(Matchmaking, HalfTimeKeepsEachTeamsCountAndSevenAllEndsTheMatch) {
  Found(MatchType::competitive, 9);
  mm.AcceptMatch();
  const auto firstCT = Side(0);
  for (int r = 0; r < 7; ++r) WinRound(1);  // the first CT team takes the first half
  EXPECT_EQ(mm.rounds, 8);
  EXPECT_EQ(Side(1), firstCT);              // now on the T side
  // The seven rounds were won as side 0 and moved to index 1 with the team.
  EXPECT_EQ(data.score, (std::array<int32_t, 2>{0, 7}));
  for (const auto& p : data.playerList) EXPECT_EQ(p.money, 800) << p.nickname;
  // The skill values are noted before the match is decided, so any change made by the awards would
  // show.
  std::vector<int> skills;
  for (const auto& p : data.playerList) skills.push_back(players.ReturnProfile(p.nickname).skillXP);
  // Side 1 loses six more rounds, which brings {0, 7} to {6, 7}. The fourteenth then makes it {7,
  // 7}.
  for (int r = 0; r < 6; ++r) WinRound(1);
  EXPECT_FALSE(data.matchEnded);
  WinRound(1, false);  // 7-7, the local player's team (now T) lost the last round
  ASSERT_TRUE(data.matchEnded);
  // The awards are not made in the call that ends the match but on a later tick of the clock, so
  // time has to pass before the record exists.
  ASSERT_TRUE(RunUntil([&] { return mm.awardsDone; }, 1.5));
  ASSERT_EQ(gameState.matchesHistory.size(), 1u);
  const auto& record = gameState.matchesHistory[0];
  EXPECT_EQ(record.score, (std::array<int32_t, 2>{7, 7}));
  EXPECT_EQ(record.result, core::MatchResult::Loss);
  EXPECT_EQ(record.mapName, "Arena");
  EXPECT_EQ(record.players.size(), 10u);
  for (size_t i = 0; i < data.playerList.size(); ++i)
    EXPECT_EQ(players.ReturnProfile(data.playerList[i].nickname).skillXP, skills[i]);
  // Awards, drop presentation and leaving.
  ctx.Advance(30);
  EXPECT_FALSE(mm.matchStarted);
  EXPECT_TRUE(data.playerList.empty());
  EXPECT_EQ(gameState.matchesHistory.size(), 1u);
}

TEST_F(Matchmaking, RoundsPayTheWinners2700AndTheLosers1400OnTopOfTheKills) {
  Found(MatchType::competitive, 9);
  mm.AcceptMatch();
  std::vector<int> expected(data.playerList.size(), 800);
  // T wins the first round, CT the second and third: each kill pays the pistol's reward of 300.
  for (const int loser : {0, 1, 1}) {
    std::vector<int> killsBefore;
    for (const auto& p : data.playerList) killsBefore.push_back(p.kills);
    WinRound(loser);
    for (size_t i = 0; i < data.playerList.size(); ++i) {
      const auto& p = data.playerList[i];
      expected[i] += 300 * (p.kills - killsBefore[i]) + (p.side == loser ? 1400 : 2700);
      EXPECT_EQ(p.money, expected[i]) << p.nickname;
    }
  }
  EXPECT_EQ(data.playerList[0].money, 800 + 1400 + 2700 + 2700);  // Me, CT, shot nobody
}

TEST_F(Matchmaking, ALosersSkillChangeIsTwoThirdsOfTheScoreRoundedToTheNearest) {
  Found(MatchType::competitive, 9);
  mm.AcceptMatch();
  const auto firstCT = Side(0);
  WinRound(1);  // the first CT team takes one round: its last player shoots all five (score 10)
  const std::string shooter = firstCT.back();
  for (int r = 0; r < 6; ++r) WinRound(0);  // then the T team takes the rest of the half
  for (int r = 0; r < 1; ++r) WinRound(1);  // after half time the first CT team plays T
  WinRound(1, false);                       // 8 to 1
  ASSERT_TRUE(RunUntil([&] { return mm.awardsDone; }, 1.5));
  for (const auto& p : data.playerList) {
    const auto& profile = players.ReturnProfile(p.nickname);
    const bool firstTeam = std::find(firstCT.begin(), firstCT.end(), p.nickname) != firstCT.end();
    EXPECT_EQ(profile.competitiveWins, firstTeam ? 0 : 1) << p.nickname;
    if (p.nickname == shooter) {
      EXPECT_EQ(p.score, 10);
      EXPECT_EQ(profile.skillXP, -7);  // 10 / 1.5 = 6.67
    }
  }
}

TEST_F(Matchmaking, CompetitiveWinnersGainSkillAndWins) {
  Found(MatchType::competitive, 9);
  mm.AcceptMatch();
  // Side 0 loses seven times, so the first T team has seven wins and carries them to index 0 at
  // half time. One more win ends the match at {8, 0} with no need for the remaining rounds.
  for (int r = 0; r < 7; ++r) WinRound(0);  // the first T team takes the first half...
  WinRound(1, false);                       // ...and, now CT, the eighth round
  ASSERT_TRUE(RunUntil([&] { return mm.awardsDone; }, 1.5));
  ASSERT_EQ(gameState.matchesHistory.size(), 1u);
  EXPECT_EQ(gameState.matchesHistory[0].result, core::MatchResult::Loss);  // Me started CT
  EXPECT_EQ(gameState.matchesHistory[0].score, (std::array<int32_t, 2>{8, 0}));
  for (const auto& p : data.playerList) {
    const auto& profile = players.ReturnProfile(p.nickname);
    const bool won = p.side == 0;
    EXPECT_EQ(profile.competitiveWins, won ? 1 : 0) << p.nickname;
    // Winners gain three times their score, and losers give up their score divided by 1.5, rounded
    // to the nearest whole number. With a score of 10 that is +30 for a winner and -7 for a loser,
    // from 6.67.
    EXPECT_EQ(profile.skillXP, won ? 3 * p.score : -static_cast<int>(std::nearbyint(p.score / 1.5))) << p.nickname;
  }
  EXPECT_EQ(mm.localSkillChange, 0);  // Me scored nothing
}

TEST_F(Matchmaking, TeamDeathmatchTieNamesTheFirstInLobbyOrder) {
  Found(MatchType::teamDeathmatch, 14);
  mm.AcceptMatch();
  ASSERT_EQ(data.playerList.size(), 15u);
  // The even positions 0 to 14 are CT, which makes eight of the fifteen.
  EXPECT_EQ(Side(0).size(), 8u);
  // B3 scores first on purpose, so that a tie broken by time would name B3 instead of B2.
  mm.PerformKill("B0", "B3", KillType::player);
  mm.PerformKill("B1", "B2", KillType::player);  // B2 and B3 tie; B2 joined first
  ctx.Advance(91);
  EXPECT_TRUE(mm.awardsDone);
  EXPECT_EQ(mm.winnerText, "B2 Win.");
  EXPECT_TRUE(gameState.matchesHistory.empty());  // Team Deathmatch is not recorded
}

TEST_F(Matchmaking, LeavingMidMatchResetsEverything) {
  Found(MatchType::competitive, 9);
  mm.AcceptMatch();
  // One round is played and the speed changed, so that the score, the round number and the speed
  // differ from their starting values before the match is left.
  WinRound(1);
  mm.ChangeSpeedMultiplier();
  mm.ExitFromMatch();
  EXPECT_FALSE(mm.matchStarted);
  EXPECT_TRUE(data.playerList.empty());
  EXPECT_EQ(data.score, (std::array<int32_t, 2>{0, 0}));
  EXPECT_EQ(mm.rounds, 1);
  EXPECT_EQ(mm.speedMultiplier, 1);
  ctx.Advance(200);  // nothing of the old match runs on
  EXPECT_TRUE(gameState.matchesHistory.empty());
}

TEST_F(Matchmaking, AQuitDuringTheDropPresentationHandsEachDropOutOnce) {
  Found(MatchType::competitive, 9);
  for (int i = 0; i < 9; ++i) players.ReturnProfile(B(i)).rank[0] = 3999;
  mm.AcceptMatch();
  for (int r = 0; r < 7; ++r) WinRound(1);
  WinRound(0, false);  // 0-8 after half time: Me's team wins
  // The small step keeps the clock close to the moment of the awards. The 1.25 seconds below must
  // be enough for the first drop but not for the second.
  ASSERT_TRUE(RunUntil([&] { return mm.awardsDone; }, 1.5, 0.01));
  EXPECT_EQ(gameState.matchesHistory.back().result, core::MatchResult::Victory);
  // Only the winners scored or won rounds: B1, B3, B5 and B7 rank up (Me is far from it).
  ASSERT_EQ(data.dropList.size(), 4u);
  EXPECT_EQ(data.handedOutDrops, 0u);
  ctx.Advance(1.25);  // the first drop is handed out
  ASSERT_EQ(data.handedOutDrops, 1u);
  std::map<std::string, int> given;
  games::JackpotData jackpot;
  games::CrashData crash;
  // The jackpot and crash data are empty, so only the drops matter here. The last callback counts
  // what is handed out for each player instead of adding it to the profile.
  game::QuitSettlement s{jackpot, crash, data, gameState, "Me", ctx.Now(), [](const core::ItemList&, const std::string&) {},
                         [&](const core::ItemPtr&, const std::string& n) { given[n] += 1; }};
  game::SettleBeforeQuit(s);
  // Of the four drops one was already given, so exactly the other three go out. The first winner
  // is not among them and still owns a single item.
  EXPECT_EQ(given.size(), 3u);
  EXPECT_EQ(given.count(data.dropList[0].nickname), 0u);
  EXPECT_EQ(gameState.matchesHistory.size(), 1u);  // ended: recorded once, not as abandoned
  EXPECT_EQ(players.ReturnProfile(data.dropList[0].nickname).items.size(), 1u);
}

TEST_F(Matchmaking, AWholeCompetitiveMatchOnTheMapFromSearchToRankScreen) {
  // With a lookup in place of `withoutMap`, the match gets a real map object and the characters
  // fight by themselves. Any map name leads to the same arena.
  mm.mapLookup = [](const std::string& name, std::string& error) { return ParseMapLayout(name, kArena, error); };
  std::optional<std::pair<int, int>> rankScreen;
  // Keeps the two numbers of the rank screen and then starts the drops itself, so the match can
  // run on to its end.
  mm.showRankScreen = [&](int experience, int skill) {
    rankScreen = {experience, skill};
    mm.StartDropPresentation();
  };
  mm.SelectType("Competitive");
  mm.SelectMap("Arena");
  for (int i = 0; i < 9; ++i) mm.EnterTheMatch(B(i), MatchType::competitive);
  ASSERT_TRUE(mm.matchFound);
  mm.AcceptMatch();
  ASSERT_TRUE(mm.matchStarted);
  ASSERT_NE(mm.mapObject, nullptr);
  EXPECT_EQ(mm.sounds.back(), "matchPlaying");
  mm.ChangeSpeedMultiplier();
  mm.ChangeSpeedMultiplier();
  ASSERT_EQ(mm.speedMultiplier, 3);
  // Works out at about 507 seconds on the clock, 16 times 95 at triple speed. That leaves room to
  // spare, since a match has at most fourteen rounds.
  ASSERT_TRUE(RunUntil([&] { return rankScreen.has_value(); }, 16 * 95 / 3.0, 0.05));
  ASSERT_EQ(gameState.matchesHistory.size(), 1u);
  const auto& record = gameState.matchesHistory[0];
  // Who wins is left to the fight, so the check covers every possible end: eight rounds for one
  // side, or seven all.
  EXPECT_TRUE(record.score[0] == 8 || record.score[1] == 8 || record.score == (std::array<int32_t, 2>{7, 7}));
  int kills = 0, deaths = 0;
  for (const auto& h : record.players) kills += h.stats[0], deaths += h.stats[1];
  EXPECT_GT(deaths, 0);
  EXPECT_LE(kills, deaths);  // bomb deaths credit nobody
  // The search runs over plain pointers, so "not found" is the address one past the last record
  // and not a null pointer.
  const auto* me = std::find_if(record.players.data(), record.players.data() + record.players.size(),
                                [](const core::HistoryPlayer& h) { return h.nickname == "Me"; });
  ASSERT_NE(me, record.players.data() + record.players.size());
  // Experience is 50 for each point in `stats[2]` plus 30 for each round won by the side Me ended
  // on. With 6 points and 8 rounds that is 300 + 240 = 540.
  EXPECT_EQ(rankScreen->first, me->stats[2] * 50 + 30 * record.score[static_cast<size_t>(me->side)]);
  ASSERT_TRUE(RunUntil([&] { return !mm.matchStarted; }, 30));
  EXPECT_EQ(mm.mapObject, nullptr);
  EXPECT_TRUE(data.playerList.empty());
}

TEST_F(Matchmaking, TheLastRoundOfACompetitiveMatchStopsTheMap) {
  mm.mapLookup = [](const std::string& name, std::string& error) { return ParseMapLayout(name, kArena, error); };
  Found(MatchType::competitive, 9);
  mm.withoutMap = false;
  mm.AcceptMatch();
  ASSERT_NE(mm.mapObject, nullptr);
  data.score = {7, 0};
  mm.timer = 2;
  ctx.Advance(1.5);                                           // the characters walk out of their spawns...
  ASSERT_TRUE(RunUntil([&] { return data.matchEnded; }, 3));  // ...and the clock gives CT the eighth round
  ASSERT_EQ(gameState.matchesHistory.size(), 1u);
  std::vector<Vec3> at;
  for (auto* c : mm.mapObject->playersObj) {
    EXPECT_TRUE(c->agent.isStopped) << c->nickname;
    at.push_back(c->Position());
  }
  ASSERT_EQ(at.size(), 10u);  // both sides still stand
  ctx.Advance(3);             // the awards and the drop presentation run; the map is not left yet
  ASSERT_NE(mm.mapObject, nullptr);
  for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(mm.mapObject->playersObj[i]->Position(), at[i]) << i;
  const auto& record = gameState.matchesHistory[0];
  for (size_t i = 0; i < data.playerList.size(); ++i) {
    EXPECT_EQ(record.players[i].stats[0], data.playerList[i].kills) << i;
    EXPECT_EQ(record.players[i].stats[2], data.playerList[i].score) << i;
  }
}

TEST_F(Matchmaking, BuyingInCompetitiveSpendsMatchMoneyDownToZero) {
  BuyMenuBehaviour buy{mm, items, players};
  buy.SlotsFromCatalog(ctx.database.weaponList);
  Found(MatchType::competitive, 9);
  mm.AcceptMatch();
  auto& me = data.playerList[0];
  mm.SetBuyWindow(true);
  buy.OpenBuyMenu();
  ASSERT_TRUE(buy.shown);
  EXPECT_EQ(buy.side, "CT");
  // The pistols' shared slot shows the CT pistol; the Karst AR is for T only.
  ASSERT_EQ(buy.weaponPanels.size(), 3u);
  EXPECT_TRUE(buy.weaponPanels[0].visible);
  EXPECT_FALSE(buy.weaponPanels[2].visible);
  EXPECT_EQ(buy.weaponPanels[1].weaponCost, "$700");
  EXPECT_TRUE(buy.weaponPanels[1].affordable);
  me.money = 700;  // exactly the price
  buy.OpenBuyMenu();
  EXPECT_TRUE(buy.weaponPanels[1].affordable);
  me.money = 699;
  buy.OpenBuyMenu();
  EXPECT_FALSE(buy.weaponPanels[1].affordable);
  me.money = 700;
  buy.BuyWeapon("Vandal Pistol");
  EXPECT_EQ(me.money, 0);
  EXPECT_EQ(me.equippedWeapon.weaponName, "Vandal Pistol");
  EXPECT_FALSE(buy.shown);
  buy.OpenBuyMenu();
  EXPECT_EQ(buy.weaponPanels[0].weaponCost, "$200");
  EXPECT_FALSE(buy.weaponPanels[0].affordable);  // 200 with nothing left
  buy.BuyWeapon("Marlin-9");
  EXPECT_EQ(me.money, 0);
  EXPECT_EQ(me.equippedWeapon.weaponName, "Vandal Pistol");
  EXPECT_TRUE(mm.lastEquipped.empty());  // only Team Deathmatch remembers a choice
}

TEST_F(Matchmaking, ASlotShowsItsLastAlternativeOnlyWhenEquippedForTheMenusSide) {
  BuyMenuBehaviour buy{mm, items, players};
  BuyWeaponSlot slot;
  slot.loadouts = {{"Rusk 18", "T"}, {"Marlin-9", "CT"}, {"Vandal Pistol", "All"}};
  buy.weaponPanels = {slot};
  Found(MatchType::competitive, 9);
  mm.AcceptMatch();
  mm.SetBuyWindow(true);
  ASSERT_EQ(data.playerList[0].nickname, "Me");
  struct Case {
    int side;
    int equippedId;  // 0: nothing equipped
    const char* sides;
    const char* shown;
  };
  const Case cases[] = {{0, 0, "", "Marlin-9"},
                        {0, 200, "CT", "Marlin-9"},         // the first one equipped
                        {0, 203, "T", "Marlin-9"},          // the last one, but for the other side
                        {0, 203, "T:CT", "Vandal Pistol"},  // the last one, for this side
                        {1, 0, "", "Rusk 18"},
                        {1, 203, "CT", "Rusk 18"},  // "T" is no part of "CT"
                        {1, 203, "CT:T", "Vandal Pistol"},
                        {1, 203, "T", "Vandal Pistol"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.side) + " " + std::to_string(c.equippedId) + " " + c.sides);
    data.playerList[0].side = c.side;
    local.items.clear();
    if (c.equippedId) {
      auto item = std::make_shared<core::Item>();
      item->id = c.equippedId;
      item->AddStat(core::StatOptions::Equipped, std::string(c.sides));
      local.items.push_back(item);
    }
    buy.OpenBuyMenu();
    EXPECT_EQ(buy.side, c.side == 0 ? "CT" : "T");
    EXPECT_EQ(buy.weaponPanels[0].weaponName, c.shown);
  }
}

TEST_F(Matchmaking, TheCatalogsSlotsShareOneSlotPerSideAndShowTheEquippedVariant) {
  BuyMenuBehaviour buy{mm, items, players};
  buy.SlotsFromCatalog(ctx.database.weaponList);
  // Pistols: Quill SP (CT), Rusk 18 (T), Marlin-9 (CT), Vandal Pistol (both); rifles: Karst AR (T).
  ASSERT_EQ(buy.weaponPanels.size(), 3u);
  const std::vector<std::vector<std::pair<std::string, std::string>>> expected = {
      {{"Quill SP", "CT"}, {"Marlin-9", "CT"}, {"Rusk 18", "T"}}, {{"Vandal Pistol", "All"}}, {{"Karst AR", "T"}}};
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(buy.weaponPanels[i].loadouts.size(), expected[i].size()) << i;
    for (size_t k = 0; k < expected[i].size(); ++k) {
      EXPECT_EQ(buy.weaponPanels[i].loadouts[k].defaultName, expected[i][k].first) << i << " " << k;
      EXPECT_EQ(buy.weaponPanels[i].loadouts[k].side, expected[i][k].second) << i << " " << k;
    }
  }
  EXPECT_EQ(buy.weaponPanels[2].group, core::WeaponType::Rifle);
  Found(MatchType::competitive, 9);
  mm.AcceptMatch();
  mm.SetBuyWindow(true);
  struct Case {
    int side;
    bool marlinEquipped;
    const char *first, *third;  // "" when hidden
  } cases[] = {{0, false, "Quill SP", ""},
               {0, true, "Marlin-9", ""},
               {1, false, "Rusk 18", "Karst AR"},
               {1, true, "Rusk 18", "Karst AR"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.side) + (c.marlinEquipped ? " with the Marlin-9" : ""));
    data.playerList[0].side = c.side;
    local.items.clear();
    if (c.marlinEquipped) {
      auto item = std::make_shared<core::Item>();
      item->id = 200;
      item->AddStat(core::StatOptions::Equipped, std::string("CT"));
      local.items.push_back(item);
    }
    buy.OpenBuyMenu();
    EXPECT_EQ(buy.weaponPanels[0].weaponName, c.first);
    EXPECT_TRUE(buy.weaponPanels[1].visible);
    EXPECT_EQ(buy.weaponPanels[2].visible, *c.third != 0);
    if (*c.third) {
      EXPECT_EQ(buy.weaponPanels[2].weaponName, c.third);
    }
  }
}

TEST_F(Matchmaking, TeamDeathmatchWeaponsAreFreeAndComeBackAfterARespawn) {
  mm.mapLookup = [](const std::string& name, std::string& error) { return ParseMapLayout(name, kArena, error); };
  BuyMenuBehaviour buy{mm, items, players};
  buy.SlotsFromCatalog(ctx.database.weaponList);
  mm.SelectType("Team Deathmatch");
  mm.SelectMap("Arena");
  for (int i = 0; i < 14; ++i) mm.EnterTheMatch(B(i), MatchType::teamDeathmatch);
  mm.AcceptMatch();
  ASSERT_NE(mm.mapObject, nullptr);
  // One short step lets the map run, and the map opens the buy window itself; no SetBuyWindow call
  // is needed here.
  ctx.Advance(0.05);
  ASSERT_TRUE(mm.buyWindowOpen);
  buy.OpenBuyMenu();
  EXPECT_TRUE(buy.weaponPanels[0].weaponCost.empty());
  buy.BuyWeapon("Vandal Pistol");
  // The weapon costs 700 in Competitive, but here the starting 800 stay untouched.
  EXPECT_EQ(data.playerList[0].money, 800);
  EXPECT_EQ(mm.lastEquipped, "Vandal Pistol");
  auto* me = mm.mapObject->FindCharacter("Me");
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->equippedWeapon.weaponName, "Vandal Pistol");
  // Far more damage than a character survives, so the death is certain and goes through the map
  // instead of a direct PerformKill.
  me->TakeDamage(1000, "B0", KillType::player);
  EXPECT_TRUE(data.playerList[0].deathState);
  ASSERT_TRUE(RunUntil([&] { return !data.playerList[0].deathState; }, 20));
  ctx.Advance(0.05);
  // Looked up again, because the character from before the death may no longer exist after the
  // respawn.
  me = mm.mapObject->FindCharacter("Me");
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->equippedWeapon.weaponName, "Vandal Pistol");
}

TEST_F(Matchmaking, TheHeadlessRunSettlesBotLobbiesAndPlaysTheLocalPlayersMatches) {
  mm.mapLookup = [](const std::string& name, std::string& error) { return ParseMapLayout(name, kArena, error); };
  mm.mapPool = {"Arena"};
  // The bots look for matches by their own activity, as in the game.
  market::BotActions actions{players};
  // Passes a bot's wish to play on to the queue: type 1 means Competitive and anything else Team
  // Deathmatch.
  actions.queueForMatch = [&](const std::string& nickname, int type) {
    mm.EnterTheMatch(nickname, type == 1 ? MatchType::competitive : MatchType::teamDeathmatch);
  };
  players.botActivityRoutine = [&](market::BotsBehaviour& bot) { return actions.Run(bot); };
  players.StartBots();
  // From here nothing is pressed by the test: the local player's search, accept and play are
  // simulated, and the bots fill the lobbies through their own routines.
  mm.StartSimulatedPlayers(true);
  // One whole match of the local player, searched, accepted, played and left.
  ASSERT_TRUE(RunUntil([&] { return mm.matchesPlayed == 1 && !mm.matchStarted; }, 3000, 0.1));
  EXPECT_GT(mm.killCount, 0u);
  EXPECT_TRUE(data.playerList.empty());
  // The bots keep queueing: lobbies of bots alone are settled without a map.
  EXPECT_TRUE(RunUntil([&] { return mm.botLobbiesSettled > 0; }, 1500, 0.1));
  // The routines use `actions`, a local of this test that is destroyed before the fixture. They
  // have to be stopped while it still exists.
  for (const auto& bot : players.Bots()) bot->routines.StopAll();
}

}  // namespace
}  // namespace match
