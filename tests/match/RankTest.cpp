// Skill groups, the rank screen after a match, the statistics rows and the match history, over
// the real match flow on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "core/GameStateData.h"
#include "game/QuitSave.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"
#include "match/MatchmakingBehaviour.h"
#include "match/RankScreenBehaviour.h"
#include "match/SkillGroups.h"
#include "tests/match/MapFixture.h"

namespace match {
namespace {

using core::Team;

// Our own names: 18 skill groups and 40 private levels.
std::vector<core::Rank> GroupNames() {
  std::vector<core::Rank> out;
  // The numbers start at 1, so a group's number, its picture name and its "Group n" label agree:
  // 1200 skill XP is group 4, shown with picture "4" and the name "Group 4".
  for (int g = 1; g <= 18; ++g) out.push_back({g, "Group " + std::to_string(g)});
  return out;
}
std::vector<core::Rank> LevelNames() {
  std::vector<core::Rank> out;
  for (int l = 1; l <= 40; ++l) out.push_back({l, "Level " + std::to_string(l)});
  return out;
}

// The local player "Me" and bots B0..B29, the match flow and the rank screen hooked to it.
struct Ranks : ::testing::Test {
  // Members are built in the order they are declared, and the fixture relies on it. The catalogue
  // is loaded before the managers that use the database, the bots are created before the match
  // flow starts, and the rank screen comes last because it hooks onto `mm`.
  core::GameContext ctx{MapFixture::Options()};
  // A lambda as the initialiser lets the loading run in the middle of construction, before `items`
  // below is built from the same database.
  bool loaded = [this] {
    const auto error = core::LoadCatalog(ctx.resources, ctx.database);
    EXPECT_EQ(error, std::nullopt);
    using core::WeaponType;
    // The loaded weapon list is replaced by one pistol for each side, so the matches don't depend
    // on the weapons in the catalogue. The skill group and level names are set the same way,
    // because the tests compare them letter by letter.
    ctx.database.weaponList = {
        MapFixture::W("Quill SP", WeaponType::Pistol, Team::CT, 27, 400, 200),
        MapFixture::W("Rusk 18", WeaponType::Pistol, Team::T, 22, 450, 200),
    };
    ctx.database.skillGroupNames = GroupNames();
    ctx.database.privateRankNames = LevelNames();
    return !error;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local = core::Data::Create(ctx.Now());
  market::Marketplace marketplace{ctx.database};
  market::PlayersInstructor players{ctx, items, local, marketplace};
  // Runs once `players` exists and before `mm` is built. Thirty bots are more than the 9 or 14
  // that Start sends into a match, so B(i) names a known profile in each test.
  bool populated = [this] {
    local.nickname = "Me";
    players.botsCount = 0;
    std::vector<core::Data> saved;
    for (int i = 0; i < 30; ++i) {
      auto d = core::Data::Create(ctx.Now());
      d.nickname = B(i);
      saved.push_back(std::move(d));
    }
    players.CreatePopulation(std::move(saved));
    return true;
  }();
  MatchData data;
  core::GameStateData gameState;
  MatchmakingBehaviour mm{ctx, players, items, data, gameState};
  RankScreenBehaviour rank{ctx, players, mm};
  // Scheduler time at which the awards were seen to be done. At() counts from here, so tests that
  // don't go through Play() have to set it themselves.
  double awardsAt = 0;

  ~Ranks() override {
    // The error code overload keeps a failed removal of the data folder from throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(ctx.dataDir, ec);
  }
  static std::string B(int i) { return "B" + std::to_string(i); }

  // Takes the lobby from selection to a running match. Bots enter in the order B0, B1 and so on,
  // and the tests depend on that order when they name enemies or compare sides. A failed ASSERT
  // here leaves only this helper, not the test that called it.
  void Start(MatchType type, const std::string& map = "Arena") {
    mm.withoutMap = true;
    mm.SelectType(type == MatchType::competitive ? "Competitive" : "Team Deathmatch");
    mm.SelectMap(map);
    // Nine bots and Me make the ten players of a Competitive match.
    const int bots = type == MatchType::competitive ? 9 : 14;
    for (int i = 0; i < bots; ++i) mm.EnterTheMatch(B(i), type);
    ASSERT_TRUE(mm.matchFound);
    mm.AcceptMatch();
    ASSERT_TRUE(mm.matchStarted);
  }
  // Looks the player up afresh on each call, since the side changes at half time. When Me is
  // absent the failure is recorded and the first player is returned just to satisfy the reference,
  // so the list must not be empty.
  PlayerMatch& Me() {
    for (auto& p : data.playerList)
      if (p.nickname == "Me") return p;
    ADD_FAILURE() << "Me does not play";
    return data.playerList.front();
  }
  // Returns names by value. The callers loop over this fixed list while PerformKill changes who is
  // dead, so the loop itself isn't disturbed by the kills.
  std::vector<std::string> Living(int side, bool withMe) const {
    std::vector<std::string> out;
    for (const auto& p : data.playerList)
      if (p.side == side && !p.deathState && (withMe || p.nickname != "Me")) out.push_back(p.nickname);
    return out;
  }
  // One round of a Competitive match: Me shoots `meKills` enemies first, then the round goes to
  // Me's team (a teammate shoots the rest) or to the other (who shoot Me's team).
  void Round(bool meWins, int meKills) {
    // Read again each round, because a side remembered from before half time would pick the wrong
    // team.
    const int mine = Me().side, theirs = 1 - mine;
    const auto enemies = Living(theirs, true);
    // Needs at least `meKills` living enemies, so five is the limit in a fresh round. These kills
    // come first so that Me gets them even in a round the team goes on to lose.
    for (int i = 0; i < meKills; ++i) mm.PerformKill(enemies[static_cast<size_t>(i)], "Me", KillType::player);
    if (mm.roundEnded) return;  // Me shot them all (at half time the sides have swapped already)
    if (meWins) {
      // Me is left out as the shooter, so Me's kills stay at exactly `meKills` and the expected
      // scores and XP can be worked out by hand. The early return above guarantees that enemies
      // are still left to shoot.
      const std::string mate = Living(mine, false).front();
      for (const auto& v : Living(theirs, true)) mm.PerformKill(v, mate, KillType::player);
    } else {
      // The round hasn't ended, so at least one enemy is alive to be the shooter. Me is among the
      // victims, which costs Me a death in each lost round.
      const std::string shooter = Living(theirs, true).front();
      for (const auto& v : Living(mine, true)) mm.PerformKill(v, shooter, KillType::player);
    }
  }
  // A whole Competitive match, one letter a round (W: Me's team wins), until the awards ran.
  void Play(const std::string& rounds, int meKills) {
    for (size_t r = 0; r < rounds.size(); ++r) {
      // Catches a string with more rounds than the match lasts. Eight wins for one team end it,
      // and so does 7-7 after fourteen rounds.
      ASSERT_FALSE(data.matchEnded) << "round " << r;
      Round(rounds[r] == 'W', meKills);
      // Lets the pause between rounds pass so the next one can begin. It is skipped after the last
      // round, where the awards follow and their time must be caught closely.
      if (r + 1 < rounds.size()) ctx.Advance(3.01);
    }
    ASSERT_TRUE(data.matchEnded);
    // The small step matters: `awardsAt` can be late by about one step, and the tests check the
    // screen as little as 0.05 seconds to either side of a change.
    ASSERT_TRUE(RunUntil([&] { return mm.awardsDone; }, 1.5, 0.01));
    awardsAt = ctx.scheduler.Now();
  }
  // Moves the clock to `seconds` after the awards.
  void At(double seconds) {
    // Targets are absolute, so several calls in a row don't add up their rounding. A time already
    // passed does nothing, as the clock is never turned back.
    const double to = awardsAt + seconds;
    if (to > ctx.scheduler.Now()) ctx.Advance(to - ctx.scheduler.Now());
  }
  // `mm.sounds` collects what was played, so a test that runs several matches clears it before
  // each one. Otherwise a sound from an earlier case would count for the next.
  bool Played(const std::string& sound) const {
    return std::find(mm.sounds.begin(), mm.sounds.end(), sound) != mm.sounds.end();
  }
  // Checks the condition before each step and once more at the end, so a condition that already
  // holds costs no time and one met by the last step still counts.
  template <typename F>
  bool RunUntil(F done, double seconds, double step = 0.05) {
    for (double t = 0; t < seconds; t += step) {
      if (done()) return true;
      ctx.Advance(step);
    }
    return done();
  }
};

TEST(SkillGroups, GroupsFollowSkillExperienceTruncatedTowardZero) {
  core::Database db;
  db.skillGroupNames = GroupNames();
  // The group is XP / 400 in whole numbers, plus 1. Truncation makes -399 / 400 equal 0, hence
  // group 1, while -400 gives 0 and -5000 gives -12 + 1 = -11. The shown group is held within 1 to
  // 18, so 7200 is group 19 but shows 18.
  struct Case {
    int xp, group, shown;
  } cases[] = {
      {0, 1, 1},     {399, 1, 1},   {400, 2, 2},     {-399, 1, 1},    {-400, 0, 1},
      {-1, 1, 1},    {1200, 4, 4},  {6799, 17, 17},  {6800, 18, 18},  {7200, 19, 18},
      {-5000, -11, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xp);
    EXPECT_EQ(SkillGroupOf(c.xp), c.group);
    EXPECT_EQ(ShownSkillGroup(db, c.group), c.shown);
  }
}

TEST(SkillGroups, TenCompetitiveWinsShowTheGroupFewerShowUnranked) {
  core::Database db;
  db.skillGroupNames = GroupNames();
  // Wins decide whether a group is shown at all, and XP decides which. With ten wins, -900 XP is
  // raw group -1 and shows as 1, and 99999 XP is far past the end and shows as 18.
  struct Case {
    int wins, xp;
    const char *picture, *name;
  } cases[] = {
      {0, 1200, "unknown", "Unranked"},   {9, 1200, "unknown", "Unranked"}, {10, 1200, "4", "Group 4"},
      {10, -900, "1", "Group 1"},         {25, 99999, "18", "Group 18"},    {10, 0, "1", "Group 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.wins) + " wins, " + std::to_string(c.xp) + " XP");
    core::Data profile;
    profile.competitiveWins = c.wins;
    profile.skillXP = c.xp;
    const auto shown = ShowSkillGroup(db, profile);
    EXPECT_EQ(shown.picture, (platform::ui::SpriteRef{"MatchmakingRanks/", c.picture}));
    EXPECT_EQ(shown.name, c.name);
  }
}

TEST_F(Ranks, TheSkillGroupStepAfterACompetitiveMatch) {
  // Group 2 starts at 400 XP, so 390 needs 10 more and 400 falls back with any loss. Lost matches
  // still give Me one kill a round, because a score of zero would leave the XP alone. In the last
  // two cases the raw group may move, from 18 to 19 or from 1 to 0, but the shown one stays, so
  // neither title nor sound changes.
  struct Case {
    const char* what;
    int xp, wins;
    const char* rounds;
    int meKills;
    const char *title, *sound, *picture, *name, *winsText;
  } cases[] = {
      {"a win past 400 promotes", 390, 12, "WWWWWWWW", 5, "You have promoted to", "skillgroupUp", "2", "Group 2",
       "Competitive Wins: 13"},
      {"a loss under 400 demotes", 400, 12, "LLLLLLLL", 1, "You have demoted to", "skillgroupDown", "1", "Group 1",
       "Competitive Wins: 12"},
      {"7-7 changes nothing", 395, 12, "WWWWWWWLLLLLLL", 2, "Current Skill Group", "", "1", "Group 1",
       "Competitive Wins: 12"},
      {"the ninth win is still unranked", 390, 8, "WWWWWWWW", 5, "Current Skill Group", "", "unknown", "Unranked",
       "Competitive Wins: 9"},
      {"the tenth win shows the group reached", 390, 9, "WWWWWWWW", 5, "You have promoted to", "skillgroupUp", "2",
       "Group 2", "Competitive Wins: 10"},
      {"past the last group nothing more to reach", 7000, 20, "WWWWWWWW", 5, "Current Skill Group", "", "18",
       "Group 18", "Competitive Wins: 21"},
      {"below the first group nothing more to lose", -390, 20, "LLLLLLLL", 1, "Current Skill Group", "", "1",
       "Group 1", "Competitive Wins: 20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so the previous match's result must be overwritten before the
    // next match starts.
    local.skillXP = c.xp;
    local.competitiveWins = c.wins;
    mm.sounds.clear();
    Start(MatchType::competitive);
    Play(c.rounds, c.meKills);
    // The two checks sit on either side of the 8 second mark, where the private rank panel gives
    // way to the skill group panel.
    At(7.9);
    EXPECT_FALSE(rank.skillGroupPanel);
    EXPECT_TRUE(rank.privateRankPanel);
    At(8.05);
    EXPECT_TRUE(rank.skillGroupPanel);
    EXPECT_FALSE(rank.privateRankPanel);
    EXPECT_EQ(rank.skillTitle, c.title);
    EXPECT_EQ(rank.skillPicture.name, c.picture);
    EXPECT_EQ(rank.skillName, c.name);
    EXPECT_EQ(rank.winsText, c.winsText);
    EXPECT_EQ(Played("skillgroupUp"), std::string(c.sound) == "skillgroupUp");
    EXPECT_EQ(Played("skillgroupDown"), std::string(c.sound) == "skillgroupDown");
    // The match has to be left completely before the next case can start a new one, and leaving
    // must also stop the rank screen.
    ASSERT_TRUE(RunUntil([&] { return !mm.matchStarted; }, 30));
    EXPECT_FALSE(rank.Running());
  }
}

TEST_F(Ranks, ThePrivateRankStepShowsTheExperienceBeforeAndEarned) {
  struct Case {
    const char* what;
    // Experience within the level first, then the level. A level holds 4000: 1000 + 1040 ends at
    // 2040, while 3500 + 1040 = 4540 passes the end, so the bar stops at 4000 and level 6 is
    // announced. Level 40 fills the bar too, but has no next level to show.
    std::array<int32_t, 2> rankBefore;
    const char* rounds;
    int meKills;
    const char* current;
    const char* earned;  // empty: no earned panel
    float gainedTo;
    bool rankUp;
    const char* rankUpName;
  } cases[] = {
      // 8 rounds of 1 kill: score 16, so 16 x 50 + 30 x 8 = 1040.
      {"within the level", {1000, 5}, "WWWWWWWW", 1, "1000 Current XP", "1040 Earned XP", 2040, false, ""},
      {"into the next level", {3500, 5}, "WWWWWWWW", 1, "3500 Current XP", "1040 Earned XP", 4000, true, "Level 6"},
      {"at the top level", {3500, 40}, "WWWWWWWW", 1, "3500 Current XP", "1040 Earned XP", 4000, false, ""},
      // No kill and no round won: nothing earned.
      {"nothing earned", {700, 3}, "LLLLLLLL", 0, "700 Current XP", "", 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    local.rank = c.rankBefore;
    mm.sounds.clear();
    Start(MatchType::competitive);
    Play(c.rounds, c.meKills);
    ASSERT_TRUE(rank.Running());
    At(2.9);
    EXPECT_FALSE(rank.rankPanel);
    mm.OpenStatsMenu();  // the scoreboard button does nothing while the screen runs
    EXPECT_FALSE(mm.statsOpen);
    At(3.05);
    EXPECT_TRUE(rank.rankPanel);
    EXPECT_TRUE(rank.privateRankPanel);
    // Picture and name are those of the level before the match, even in the case that ranks up.
    // The new level appears only in the rank-up panel.
    EXPECT_EQ(rank.rankPicture.name, std::to_string(c.rankBefore[1]));
    EXPECT_EQ(rank.rankName, "Level " + std::to_string(c.rankBefore[1]));
    EXPECT_EQ(rank.currentText, c.current);
    EXPECT_EQ(rank.currentBar, static_cast<float>(c.rankBefore[0]));
    At(4.05);
    // Tests the first character, so an empty string stands for nothing earned. The text then stays
    // at "0 Earned XP".
    const bool earned = *c.earned != 0;
    EXPECT_EQ(rank.earnedPanel, earned);
    EXPECT_EQ(rank.earnedText, earned ? c.earned : "0 Earned XP");
    EXPECT_EQ(Played("XP1"), earned);
    EXPECT_EQ(mm.dropPanel, !earned);  // with nothing to fill, the drops come at once
    if (earned) {
      // The bar and the slide are computed from the time passed in. Shortly after 4 seconds both
      // are under way: the bar is above zero but short of its end, and the offset is still
      // negative.
      const double now = ctx.scheduler.Now();
      EXPECT_GT(rank.GainedBar(now), 0.0f);
      EXPECT_LT(rank.GainedBar(now), c.gainedTo);
      EXPECT_LT(rank.EarnedOffset(now), 0.0f);  // still sliding in
    }
    // The filling takes about a second. By now the bar must stand exactly at its end value, and
    // the drops show whether or not anything was earned.
    At(5.1);
    EXPECT_TRUE(mm.dropPanel);
    EXPECT_EQ(rank.GainedBar(ctx.scheduler.Now()), c.gainedTo);
    EXPECT_EQ(Played("XPScroll"), earned);
    EXPECT_EQ(rank.rankUpPanel, c.rankUp);
    if (c.rankUp) {
      EXPECT_EQ(rank.rankUpName, c.rankUpName);
    }
    ASSERT_TRUE(RunUntil([&] { return !mm.matchStarted; }, 30));
    // Leaving resets the screen.
    EXPECT_EQ(rank.currentText, "0 Current XP");
    EXPECT_EQ(rank.earnedText, "0 Earned XP");
    EXPECT_EQ(rank.rankName, "");
    EXPECT_EQ(rank.currentBar, 0.0f);
    EXPECT_EQ(rank.GainedBar(ctx.scheduler.Now()), 0.0f);
    EXPECT_FALSE(rank.rankPanel || rank.privateRankPanel || rank.earnedPanel || rank.rankUpPanel ||
                 rank.skillGroupPanel);
    mm.OpenStatsMenu();
    EXPECT_TRUE(mm.statsOpen);  // the button works again
    // The same call closes the scoreboard again. Left open, it would break the check in the next
    // case that the button does nothing.
    mm.OpenStatsMenu();
  }
}

TEST_F(Ranks, TeamDeathmatchShowsThePrivateRankButNoSkillGroup) {
  local.rank = {200, 7};
  Start(MatchType::teamDeathmatch);
  mm.PerformKill("B0", "Me", KillType::player);
  mm.PerformKill("B2", "Me", KillType::player);
  // No one scores enough here to finish early, so the wait has to cover the whole match time.
  // Play() isn't used, hence `awardsAt` is set by hand below.
  ASSERT_TRUE(RunUntil([&] { return mm.awardsDone; }, 95, 0.01));
  awardsAt = ctx.scheduler.Now();
  At(5.1);
  EXPECT_TRUE(rank.privateRankPanel);
  EXPECT_EQ(rank.earnedText, "280 Earned XP");  // a score of 4, times 70
  EXPECT_EQ(rank.currentText, "200 Current XP");
  // Well past 8 seconds, when a Competitive match would already show the skill group.
  At(9.5);
  EXPECT_FALSE(rank.skillGroupPanel);
  EXPECT_TRUE(rank.skillTitle.empty());
}

TEST_F(Ranks, LeavingFromTheRankScreenHandsOutEveryDropFirst) {
  // A level ends at 4000, so one point is enough. The losing five make no kill and win no round,
  // earn nothing and stay at 3999, and Me starts far from the limit. That leaves four rank-ups.
  for (int i = 0; i < 9; ++i) players.ReturnProfile(B(i)).rank[0] = 3999;  // any experience ranks up
  Start(MatchType::competitive);
  Play("WWWWWWWW", 1);
  const size_t drops = data.dropList.size();
  ASSERT_EQ(drops, 4u);  // Me's four teammates won rounds: each ranked up
  At(6.3);               // the first drop is out
  ASSERT_EQ(data.handedOutDrops, 1u);
  std::vector<size_t> before;
  for (const auto& d : data.dropList) before.push_back(players.ReturnProfile(d.nickname).items.size());
  // A copy, so the checks after LeaveNow() don't depend on what leaving does to the match data.
  const auto list = data.dropList;
  mm.LeaveNow();
  EXPECT_FALSE(mm.matchStarted);
  EXPECT_FALSE(rank.Running());
  // Each owner must hold the drop exactly once. Zero would mean that leaving lost it, and two that
  // the one already handed out was given again.
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& owned = players.ReturnProfile(list[i].nickname).items;
    EXPECT_NE(std::find(owned.begin(), owned.end(), list[i].drop), owned.end()) << list[i].nickname;
    // The one handed out already is not given twice.
    EXPECT_EQ(std::count(owned.begin(), owned.end(), list[i].drop), 1) << list[i].nickname;
  }
  // Steps still waiting in the scheduler would fire in this time and hand out a drop a second
  // time.
  ctx.Advance(30);  // nothing of the old presentation runs on
  for (const auto& d : list) EXPECT_EQ(std::count(players.ReturnProfile(d.nickname).items.begin(),
                                                  players.ReturnProfile(d.nickname).items.end(), d.drop),
                                       1);
}

TEST_F(Ranks, ASettledBotLobbyCountsWinsButLeavesSkillAlone) {
  std::vector<WaitingPlayer> lobby;
  for (int i = 0; i < 10; ++i) {
    lobby.push_back({B(i), MatchType::competitive});
    // Different XP for each bot, so that a value changed or mixed up between profiles would be
    // noticed.
    players.ReturnProfile(B(i)).skillXP = 100 * i;
  }
  for (int round = 0; round < 20; ++round) mm.ForceBotsEnding(lobby, MatchType::competitive);
  int wins = 0;
  for (int i = 0; i < 10; ++i) {
    const auto& p = players.ReturnProfile(B(i));
    wins += p.competitiveWins;
    // Nobody scored in a match without a map: a change of 3 x 0 or -(0 / 1.5).
    EXPECT_EQ(p.skillXP, 100 * i) << B(i);
  }
  // Twenty settled matches with five winners each give 100 wins over the ten bots, whichever side
  // won.
  EXPECT_EQ(wins, 20 * 5);         // one side of five wins each time
  // Even places share a side, so B0, B2, B4, B6 and B8 must have equal win counts after any run of
  // results.
  for (int i = 0; i < 10; i += 2)  // sides by position: all of a side won or lost together
    EXPECT_EQ(players.ReturnProfile(B(i)).competitiveWins, players.ReturnProfile(B(0)).competitiveWins);
}

TEST_F(Ranks, TheStatisticsRow) {
  players.ReturnProfile("B1").competitiveWins = 10;
  // 850 / 400 is 2, plus 1 makes skill group 3. B2 stays at nine wins, one short of showing a
  // group, so its skill picture must be empty even in a full row.
  players.ReturnProfile("B1").skillXP = 850;
  players.ReturnProfile("B1").rank = {0, 9};
  players.ReturnProfile("B1").avatarID = 4;
  players.ReturnProfile("B2").competitiveWins = 9;
  // Money and skill group appear only in a full Competitive row, the level in full rows of both
  // types. A dead player's name keeps the side colour but fades to an alpha of 100 out of 255.
  struct Case {
    const char* who;
    int side;
    bool dead;
    MatchType type;
    bool fullInfo;
    const char *money, *rank, *skill;
    float alpha;
  } cases[] = {
      {"B1", 1, false, MatchType::competitive, true, "$3100", "9", "3", 1.0f},
      {"B1", 1, true, MatchType::competitive, true, "$3100", "9", "3", 100 / 255.0f},
      {"B1", 0, false, MatchType::teamDeathmatch, true, "", "9", "", 1.0f},
      {"B1", 1, false, MatchType::competitive, false, "", "", "", 1.0f},
      {"B2", 0, false, MatchType::competitive, true, "$3100", "1", "", 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.who) + (c.fullInfo ? " full" : " short"));
    PlayerMatch p;
    p.nickname = c.who;
    p.profile = &players.ReturnProfile(c.who);
    p.side = c.side;
    p.kills = 7;
    p.deaths = 3;
    p.score = 14;
    p.money = 3100;
    p.deathState = c.dead;
    const StatRow row = MakeStatRow(ctx.database, players, p, c.type, c.fullInfo);
    EXPECT_EQ(row.name, c.who);
    const auto side = SideColor(static_cast<Team>(c.side));
    EXPECT_EQ(row.nameColor.r, side.r);
    EXPECT_EQ(row.nameColor.b, side.b);
    EXPECT_FLOAT_EQ(row.nameColor.a, c.alpha);
    EXPECT_EQ(row.money, c.money);
    EXPECT_EQ(row.kills, "7");
    EXPECT_EQ(row.deaths, "3");
    EXPECT_EQ(row.score, "14");
    EXPECT_EQ(row.rank.name, c.rank);
    EXPECT_EQ(row.skillGroup.name, c.skill);
    EXPECT_EQ(row.avatar.name, std::to_string(players.ReturnProfile(c.who).avatarID));
  }
}

TEST_F(Ranks, HistoryTilesAndTheDetailView) {
  const auto start = platform::DateTime::FromParts(2026, 3, 7, 13, 50, 0);
  // Builds the end time by adding ticks to the start, so the duration of each case is exact to the
  // second.
  auto after = [&](int seconds) {
    return platform::DateTime{start.ticks + seconds * platform::DateTime::kTicksPerSecond, start.kind};
  };
  core::MatchHistory m;
  m.mapName = "Quarry";
  m.score = {8, 5};
  m.startTime = start;
  // Listed in lobby order; B4 and B6 tie and keep that order, "Gone" left the registry.
  m.players = {{"Me", 0, {9, 4, 18}},   {"B1", 1, {3, 8, 6}},  {"B4", 0, {5, 5, 10}}, {"B3", 1, {6, 6, 12}},
               {"B6", 0, {5, 7, 10}},   {"Gone", 1, {1, 9, 2}}, {"B8", 0, {11, 3, 22}}};
  // Minutes are rounded with halves going up: 150 seconds is 2.5 and shows 3, 149 shows 2, and
  // 2730 is 45.5 and shows 46. The date is that of the end and drops the seconds, so 13:50:00 plus
  // 150 seconds reads 13:52.
  struct Case {
    core::MatchResult result;
    int seconds;
    const char *background, *result_, *date, *duration;
  } cases[] = {
      {core::MatchResult::Victory, 150, "matchVictory", "Victory", "Mar 07, 13:52", "<b>Duration</b>\n3 minutes"},
      {core::MatchResult::Loss, 149, "matchLoss", "Loss", "Mar 07, 13:52", "<b>Duration</b>\n2 minutes"},
      {core::MatchResult::Abandoned, 89, "matchAbandoned", "Abandoned", "Mar 07, 13:51", "<b>Duration</b>\n1 minutes"},
      {core::MatchResult::Victory, 2730, "matchVictory", "Victory", "Mar 07, 14:35", "<b>Duration</b>\n46 minutes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    m.result = c.result;
    m.endTime = after(c.seconds);
    const HistoryTile tile = MakeHistoryTile(m);
    EXPECT_EQ(tile.background, (platform::ui::SpriteRef{"OtherGUI/", c.background}));
    EXPECT_EQ(tile.mapPicture, (platform::ui::SpriteRef{"Collections/", "The Quarry"}));
    EXPECT_EQ(tile.mapName, "Quarry");
    EXPECT_EQ(tile.result, c.result_);
    EXPECT_EQ(tile.date, c.date);
    EXPECT_EQ(tile.score, "<color=#8CA0B4FF>8</color> - <color=#FFE682FF>5</color>");

    const HistoryDetail d = MakeHistoryDetail(ctx.database, players, m);
    std::vector<std::string> ct, t;
    for (const auto& r : d.ct) ct.push_back(r.name);
    for (const auto& r : d.t) t.push_back(r.name);
    // Each side is sorted by score, highest first: 22, 18, 10, 10. The sort must keep equal scores
    // in order, or B4 and B6 could change places.
    EXPECT_EQ(ct, (std::vector<std::string>{"B8", "Me", "B4", "B6"}));
    EXPECT_EQ(t, (std::vector<std::string>{"B3", "B1", "Gone"}));
    EXPECT_EQ(d.ct[1].kills, "9");
    EXPECT_EQ(d.ct[1].deaths, "4");
    EXPECT_EQ(d.ct[1].score, "18");
    EXPECT_TRUE(d.ct[1].local);
    // The record keeps only kills, deaths and score for a player, so the money, level and skill
    // group cells stay empty.
    for (const auto& r : d.ct) EXPECT_TRUE(r.money.empty() && r.rank.Empty() && r.skillGroup.Empty()) << r.name;
    EXPECT_TRUE(d.t[2].avatar.Empty());  // no profile to take the avatar from
    EXPECT_FALSE(d.t[0].avatar.Empty());
    EXPECT_EQ(d.ctCount, "8");
    EXPECT_EQ(d.tCount, "5");
    EXPECT_EQ(d.mapText, "<b>Map</b>\nQuarry");
    EXPECT_EQ(d.durationText, c.duration);
    EXPECT_EQ(d.dateText, std::string("<b>Date</b>\n") + c.date);
  }
}

TEST_F(Ranks, TheHistoryKeepsTheLastFiveMatchesOldestFirst) {
  // Built before any match is played, yet it must show the later ones, so it has to read the
  // history at each showing instead of keeping a copy from now.
  MatchHistoryBehaviour panel{ctx.database, players, gameState.matchesHistory};
  panel.Sync(true);
  EXPECT_TRUE(panel.reminder);
  EXPECT_TRUE(panel.tiles.empty());
  panel.Sync(false);
  const std::string maps[] = {"M1", "M2", "M3", "M4", "M5", "M6"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(maps[i]);
    Start(MatchType::competitive, maps[i]);
    // Wins and losses alternate, so the results below also prove the order. With six matches, M1
    // is the one that falls out.
    Play(i % 2 == 0 ? "WWWWWWWW" : "LLLLLLLL", 1);
    ASSERT_TRUE(RunUntil([&] { return !mm.matchStarted; }, 30));
  }
  // A Team Deathmatch match is not recorded.
  Start(MatchType::teamDeathmatch, "M7");
  // Nobody shoots in this match, so it runs until its time is up. That is why the limit is much
  // longer than for the matches above.
  ASSERT_TRUE(RunUntil([&] { return !mm.matchStarted; }, 200));
  panel.Sync(true);
  EXPECT_FALSE(panel.reminder);
  std::vector<std::string> shown, results;
  for (const auto& tile : panel.tiles) shown.push_back(tile.mapName), results.push_back(tile.result);
  EXPECT_EQ(shown, (std::vector<std::string>{"M2", "M3", "M4", "M5", "M6"}));
  EXPECT_EQ(results, (std::vector<std::string>{"Loss", "Victory", "Loss", "Victory", "Loss"}));
  // Positions count from 0 and the oldest comes first, so 4 is the newest match, M6.
  ASSERT_TRUE(panel.UpdateInfo(4));
  EXPECT_TRUE(panel.detailShown);
  EXPECT_EQ(panel.detail.mapText, "<b>Map</b>\nM6");
  EXPECT_EQ(panel.detail.ct.size() + panel.detail.t.size(), 10u);
  EXPECT_FALSE(panel.UpdateInfo(5));  // no sixth match: the open detail stays as it was
  EXPECT_EQ(panel.detail.mapText, "<b>Map</b>\nM6");
  panel.Sync(false);  // hiding drops the tiles and the detail
  EXPECT_FALSE(panel.detailShown);
  EXPECT_TRUE(panel.tiles.empty());
  panel.Sync(true);
  EXPECT_FALSE(panel.detailShown);  // each showing starts on the list
  EXPECT_EQ(panel.tiles.size(), 5u);
}

TEST_F(Ranks, AnAbandonedMatchShowsThePlayersAsTheyStoodAtTheQuit) {
  Start(MatchType::competitive, "Quarry");
  Round(true, 3);
  ctx.Advance(3.01);
  Round(false, 2);
  // Shorter than the pause between rounds, so the quit comes after the second round has ended and
  // before a third begins.
  ctx.Advance(1.5);
  // Copied before the settlement, so the record is compared with the state at the moment of
  // quitting and not with anything the settlement changes.
  const auto live = data.playerList;
  const auto liveScore = data.score;
  games::JackpotData jackpot;
  games::CrashData crash;
  // The two callbacks take items and do nothing, since this test looks only at the history record.
  game::QuitSettlement s{jackpot, crash, data, gameState, "Me", ctx.Now(),
                         [](const core::ItemList&, const std::string&) {},
                         [](const core::ItemPtr&, const std::string&) {}};
  game::SettleBeforeQuit(s);
  ASSERT_EQ(gameState.matchesHistory.size(), 1u);
  const auto& record = gameState.matchesHistory[0];
  EXPECT_EQ(MakeHistoryTile(record).result, "Abandoned");
  const HistoryDetail d = MakeHistoryDetail(ctx.database, players, record);
  EXPECT_EQ(d.ctCount, std::to_string(liveScore[0]));
  EXPECT_EQ(d.tCount, std::to_string(liveScore[1]));
  // No player may be lost or listed twice. The loop below then finds each one on the side held at
  // the quit.
  ASSERT_EQ(d.ct.size() + d.t.size(), live.size());
  for (const auto& p : live) {
    const auto& rows = p.side == 0 ? d.ct : d.t;
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const StatRow& r) { return r.name == p.nickname; });
    ASSERT_NE(it, rows.end()) << p.nickname;
    EXPECT_EQ(it->kills, std::to_string(p.kills)) << p.nickname;
    EXPECT_EQ(it->deaths, std::to_string(p.deaths)) << p.nickname;
    EXPECT_EQ(it->score, std::to_string(p.score)) << p.nickname;
  }
  const auto me = std::find_if(d.ct.begin(), d.ct.end(), [](const StatRow& r) { return r.name == "Me"; });
  ASSERT_NE(me, d.ct.end());
  EXPECT_EQ(me->kills, "5");  // three in the first round, two in the second
}

}  // namespace
}  // namespace match
