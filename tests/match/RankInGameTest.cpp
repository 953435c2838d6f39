// A whole game: a Competitive match from the search to the rank screen, and the match history
// across a restart through the real save files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "match/SkillGroups.h"
#include "platform/Format.h"
#include "tests/match/CompetitiveGame.h"

namespace matchgame {
namespace {

TEST(RankInGame, AWholeCompetitiveMatchFromTheSearchToTheRankScreen) {
  CompetitiveGame run("whole");
  // One run holds the save location for the game, and Make builds a fresh game on it with 5 as its
  // argument, so the game built here starts with no recorded match and the size checks below can
  // expect exactly one.
  auto g = run.Make(5);
  auto& me = g->playerData;
  me.rank = {3999, 4};  // anything earned reaches level 5
  me.competitiveWins = 9;
  // Group 2 starts at 400 skill experience, so 390 sits ten points short of it, and nine wins sit
  // one short of the ten that make a group visible. One won match can therefore cross both limits
  // at once.
  me.skillXP = 390;
  const size_t itemsBefore = me.items.size();
  auto& flow = g->matchFlow;
  auto& rank = g->rankScreen;

  ASSERT_TRUE(CompetitiveGame::SearchAndAccept(*g, "Arena"));
  ASSERT_NE(flow.mapObject, nullptr);
  flow.ChangeSpeedMultiplier();
  flow.ChangeSpeedMultiplier();
  ASSERT_TRUE(CompetitiveGame::RunUntil(*g, [&] { return rank.Running(); }, 16 * 95 / 3.0));
  // Every later moment is measured from this reading, taken at the first poll that finds the rank
  // screen running.
  const double awards = g->ctx.scheduler.Now();
  const int earned = flow.localExperience, change = flow.localSkillChange;
  ASSERT_GT(earned, 0);
  ASSERT_EQ(g->gameState.matchesHistory.size(), 1u);
  const auto& record = g->gameState.matchesHistory[0];
  // The entry is looked up by nickname, so the test does not depend on where the local player
  // stands in the lobby.
  const auto mine = std::find_if(record.players.begin(), record.players.end(),
                                 [](const core::HistoryPlayer& p) { return p.nickname == "Me"; });
  ASSERT_NE(mine, record.players.end());
  // The third stat is the score, worth 50 each, and every round won by the player's side adds 30.
  // A score of 16 with 8 rounds won gives 16 x 50 + 30 x 8 = 1040.
  EXPECT_EQ(earned, mine->stats[2] * 50 + 30 * record.score[static_cast<size_t>(mine->side)]);
  const bool won = record.result == core::MatchResult::Victory;
  // A 7-7 is ruled out by the score itself, because a draw must leave the win count at nine
  // whatever result was recorded.
  const bool draw = record.score[0] == 7 && record.score[1] == 7;
  EXPECT_EQ(me.competitiveWins, won && !draw ? 10 : 9);
  EXPECT_EQ(me.skillXP, 390 + change);
  // The player panel took the level: its experience was emptied before the screen ran.
  EXPECT_EQ(me.rank, (std::array<int32_t, 2>{0, 5}));

  // Advancing to a fixed offset from the awards keeps time already spent from adding up. The
  // private rank panel opens three seconds after them.
  g->Advance(awards + 3.05 - g->ctx.scheduler.Now());
  EXPECT_TRUE(rank.privateRankPanel);
  EXPECT_EQ(rank.rankName, "Level 5");
  EXPECT_EQ(rank.currentText, "0 Current XP");
  g->Advance(2.1);
  EXPECT_EQ(rank.earnedText, platform::Format("{0} Earned XP", earned));
  EXPECT_EQ(rank.GainedBar(g->ctx.scheduler.Now()), 4000.0f);  // the level filled up
  EXPECT_TRUE(rank.rankUpPanel);
  EXPECT_EQ(rank.rankUpName, "Level 5");
  EXPECT_TRUE(flow.dropPanel);

  g->Advance(awards + 8.05 - g->ctx.scheduler.Now());
  ASSERT_TRUE(rank.skillGroupPanel);
  const int group = match::SkillGroupOf(me.skillXP);
  // The play decides who wins, so the expectation follows the profile: a win makes ten and shows
  // the group number, while a loss or a draw leaves nine and the unknown picture.
  EXPECT_EQ(rank.skillPicture.name, me.competitiveWins >= 10 ? std::to_string(group) : "unknown");
  EXPECT_EQ(rank.winsText, platform::Format("Competitive Wins: {0}", me.competitiveWins));
  // 390 belongs to group 1, so the promotion title needs the tenth win and at least 400 points,
  // for example 390 + 12 = 402 in group 2.
  const bool promoted = me.competitiveWins >= 10 && group > match::SkillGroupOf(390);
  EXPECT_EQ(rank.skillTitle, promoted ? "You have promoted to" : "Current Skill Group");

  ASSERT_TRUE(CompetitiveGame::RunUntil(*g, [&] { return !flow.matchStarted; }, 60));
  EXPECT_FALSE(rank.Running());
  EXPECT_FALSE(rank.rankPanel);
  EXPECT_EQ(flow.mapObject, nullptr);
  EXPECT_EQ(me.items.size(), itemsBefore + 1);  // the level's drop
  EXPECT_EQ(g->gameState.matchesHistory.size(), 1u);
}

TEST(RankInGame, TheLastFiveMatchesComeBackAfterARestart) {
  CompetitiveGame run("restart");
  // These copies live outside the block because the first game is destroyed at its end, before the
  // second one loads.
  std::vector<core::MatchHistory> before;
  std::vector<std::string> tilesBefore;
  {
    auto g = run.Make(7);
    for (int m = 1; m <= 6; ++m) {
      SCOPED_TRACE(m);
      // The last argument decides a win, so matches 3 and 6 are lost and the other four are won.
      ASSERT_TRUE(CompetitiveGame::PlayWithoutMap(*g, "M" + std::to_string(m), m % 3 != 0));
      g->Advance(30);
    }
    before = g->gameState.matchesHistory;
    g->shell->mainMenu.EnterToMenu("MatchmakingPanel");
    g->matchFlow.SelectType("MatchHistory");
    g->SyncScreens();
    for (const auto& t : g->matchHistory.tiles) tilesBefore.push_back(t.mapName + " " + t.result + " " + t.score);
    // Quitting comes after both snapshots, so they show what the running game held and not what a
    // load made of it.
    g->Quit();
  }
  ASSERT_EQ(before.size(), 5u);
  EXPECT_EQ(tilesBefore.size(), 5u);
  auto g = run.Make(8);
  const auto& after = g->gameState.matchesHistory;
  ASSERT_EQ(after.size(), 5u);
  // Six matches were played and five are kept, so M1 has dropped out and the oldest entry is M2.
  const char* maps[] = {"M2", "M3", "M4", "M5", "M6"};
  const core::MatchResult results[] = {core::MatchResult::Victory, core::MatchResult::Loss, core::MatchResult::Victory,
                                       core::MatchResult::Victory, core::MatchResult::Loss};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i].mapName, maps[i]);
    EXPECT_EQ(after[i].result, results[i]);
    EXPECT_EQ(after[i].score, before[i].score);
    EXPECT_EQ(after[i].startTime, before[i].startTime);
    EXPECT_EQ(after[i].endTime, before[i].endTime);
    // Comparing with the earlier copy alone would also pass if a match had equal start and end
    // times, so their order is checked too.
    EXPECT_LT(after[i].startTime.ticks, after[i].endTime.ticks);
    ASSERT_EQ(after[i].players.size(), 10u);
    for (size_t p = 0; p < 10; ++p) {
      EXPECT_EQ(after[i].players[p].nickname, before[i].players[p].nickname);
      EXPECT_EQ(after[i].players[p].side, before[i].players[p].side);
      EXPECT_EQ(after[i].players[p].stats, before[i].players[p].stats);
    }
  }
  g->shell->mainMenu.EnterToMenu("MatchmakingPanel");
  g->matchFlow.SelectType("MatchHistory");
  g->SyncScreens();
  std::vector<std::string> tilesAfter;
  for (const auto& t : g->matchHistory.tiles) tilesAfter.push_back(t.mapName + " " + t.result + " " + t.score);
  EXPECT_EQ(tilesAfter, tilesBefore);
  // The index counts from zero, so 4 opens the newest of the five matches, M6.
  ASSERT_TRUE(g->matchHistory.UpdateInfo(4));
  EXPECT_EQ(g->matchHistory.detail.ct.size() + g->matchHistory.detail.t.size(), 10u);
  EXPECT_EQ(g->matchHistory.detail.mapText, "<b>Map</b>\nM6");
}

}  // namespace
}  // namespace matchgame
