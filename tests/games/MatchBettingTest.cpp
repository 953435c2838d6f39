/*
 * Checks betting on matches between two teams. A match is announced, takes stakes during a
 * thirty-minute countdown, then plays rounds until one team has 16 or both have 15, after which
 * bets are settled and the next match is announced. Tests call Start, overwrite chances,
 * multipliers or scores in the shared state to force a situation, place bets and run the clock.
 * Since settling puts a new match into that state, the finished one is read through lastScore,
 * lastSettlement and lastMatchHistory. Restart tests build a second object on the same state with
 * a starting time in the past.
 */
#include <cmath>

#include "GamesFixture.h"
#include "games/TournamentsBehaviour.h"

namespace gamestest {
namespace {

struct MatchBetting : GamesFixture {
  core::GameStateData state;
  bool teams = [this] {
    for (const char* t : {"Harbor Gulls", "Lantern Rats", "Cinder Foxes", "Glass Herons"}) ctx.database.teamsImages.Add(t);
    return true;
  }();
  games::TournamentsBehaviour betting{services, state};

  // This refers to whatever match the state holds now. After a settlement that is the next match,
  // so a title or team name needed later has to be copied beforehand.
  core::Match& match() { return state.currentMatch; }
  // Runs the clock until the current match is settled and the next one announced.
  void UntilSettled() {
    const size_t before = betting.matchesSettled;
    // The limit of 5000 one-second steps leaves room for the 1800-second countdown and for 30
    // rounds of at most 25 seconds, 2550 in all; it only stops a match that does not settle.
    for (int i = 0; i < 5000 && betting.matchesSettled == before; ++i) ctx.Advance(1);
    ASSERT_EQ(betting.matchesSettled, before + 1);
  }
  // Stakes n $1.00 items of the local player on team `team` (0 or 1).
  core::ItemList LocalBet(int team, size_t n) {
    // The local player's side comes from the checkbox, so it must be ticked before PlaceABet; bots
    // have their side picked inside that call.
    betting.checks[static_cast<size_t>(team)].SetIsOn(true);
    auto stake = GiveMany("Me", kMarlin, n);
    betting.PlaceABet(stake, "Me", "");
    return stake;
  }
};

TEST_F(MatchBetting, MultipliersFollowTheChances) {
  // The figures fit 50 / chance + 0.5, the second team having 100 - a. For a = 20 that is 2.5 +
  // 0.5 = 3.0 and 50 / 80 + 0.5 = 1.125. The latter is shown as x1.13, so halves are rounded away
  // from zero.
  struct Case {
    int32_t a;
    float first, second;
    const char *shownFirst, *shownSecond;
  } cases[] = {{50, 1.5f, 1.5f, "x1.50", "x1.50"},
               {20, 3.0f, 1.125f, "x3.00", "x1.13"},
               {5, 10.5f, 1.0263158f, "x10.50", "x1.03"},
               {95, 1.0263158f, 10.5f, "x1.03", "x10.50"}};
  for (const auto& c : cases) {
    const auto m = games::TournamentsBehaviour::Multipliers(c.a);
    EXPECT_FLOAT_EQ(m[0], c.first) << c.a;
    EXPECT_FLOAT_EQ(m[1], c.second) << c.a;
    EXPECT_EQ(platform::Format("x{0:0.00}", m[0]), c.shownFirst);
    EXPECT_EQ(platform::Format("x{0:0.00}", m[1]), c.shownSecond);
  }
}

TEST_F(MatchBetting, ANewMatchHasTwoDifferentTeamsWhoseChancesAddUpToAHundred) {
  for (int run = 0; run < 40; ++run) {
    // An empty match makes Start announce a new one; otherwise it would take up the one already in
    // the state.
    state.currentMatch = {};
    betting.Start();
    const auto& t = match().teams;
    EXPECT_NE(t[0].teamName, t[1].teamName);
    EXPECT_TRUE(ctx.database.teamsImages.Contains(t[0].teamName));
    EXPECT_TRUE(ctx.database.teamsImages.Contains(t[1].teamName));
    EXPECT_EQ(t[0].winningChance + t[1].winningChance, 100);
    EXPECT_GE(t[0].winningChance, 5);
    EXPECT_LE(t[0].winningChance, 95);
    EXPECT_EQ(match().startingTime, ctx.Now());
    EXPECT_FALSE(match().isStarted);
  }
  EXPECT_EQ(betting.teamInfos[0].text, match().teams[0].teamName + "\n" + std::to_string(match().teams[0].winningChance) + "%");
  EXPECT_EQ(betting.StartingTimerText.text, "Starting in 30:00");
  EXPECT_EQ(betting.SelectedTeamText.text, "Select the Team");
  EXPECT_FALSE(betting.BetButton.interactable);
}

TEST_F(MatchBetting, RoundChancesAreOneMoreThanTheWinningChance) {
  betting.Start();
  struct Case {
    // The extra point fits a draw of 0 to 99 that wins when it is at most the chance: for 5 the
    // six values 0 to 5 win.
    int32_t chance;
    double expected;
  } cases[] = {{5, 0.06}, {95, 0.96}, {50, 0.51}};
  for (const auto& c : cases) {
    match().teams[0].winningChance = c.chance;
    match().teams[1].winningChance = 100 - c.chance;
    match().teams[0].score = match().teams[1].score = 0;
    const int rounds = 40000;
    // Rounds are played directly, without the clock, and PlayRound itself does not stop or settle
    // at 16, so the two scores add up to the number of calls.
    for (int i = 0; i < rounds; ++i) betting.PlayRound();
    EXPECT_EQ(match().teams[0].score + match().teams[1].score, rounds);
    // 0.005 is three standard deviations and half the gap to the chance itself.
    EXPECT_NEAR(static_cast<double>(match().teams[0].score) / rounds, c.expected, 0.005) << c.chance;
  }
}

TEST_F(MatchBetting, ABetOfTenDollarsAtOneFiftyShowsAndPaysFifteen) {
  betting.Start();
  match().teams[0].winningChance = match().teams[1].winningChance = 50;
  match().teams[0].multiplier = match().teams[1].multiplier = 1.5f;
  const auto stake = LocalBet(0, 10);
  const std::string team = match().teams[0].teamName;
  EXPECT_EQ(betting.SelectedTeamText.text, "Selected: " + team);
  EXPECT_EQ(betting.BetInfoText.text, "You placed $10.00 on " + team + ". Winnings: $15.00");
  EXPECT_TRUE(betting.BetInfoPanel.visible);
  EXPECT_FALSE(betting.BetButton.visible);
  EXPECT_FALSE(betting.checks[1].interactable);
  EXPECT_EQ(Count("Me"), 0u);
  ASSERT_EQ(betting.BetsContent.Count(), 1u);
  EXPECT_EQ(betting.BetsContent[0].Nickname.text, "Me placed on " + team);
  EXPECT_EQ(betting.BetsContent[0].ItemsContent.size(), 10u);
  EXPECT_EQ(betting.BetsContent[0].ItemsContent[0].price.text, "$1.00");
  match().teams[0].score = 15;  // one round from the win
  match().teams[1].score = 0;
  UntilSettled();
  ASSERT_EQ(betting.lastSettlement.size(), 1u);
  const bool won = betting.lastScore[0] == 16;
  EXPECT_EQ(betting.lastMatchHistory.back().Result, won ? "Won" : "Lose");
  if (won) {
    // The payout is other items worth about 10 × $1.00 × 1.50, so the price is compared with a
    // tolerance and the staked items themselves are gone.
    EXPECT_NEAR(items.GetItemListPrice(betting.lastSettlement[0].winnings), 15.0f, 1.5f);
    EXPECT_EQ(players.ReturnPlayerItems("Me"), betting.lastSettlement[0].winnings);
  } else {
    EXPECT_EQ(Count("Me"), 0u);
  }
  for (const auto& i : stake) EXPECT_FALSE(Owns("Me", i));
}

TEST_F(MatchBetting, WinnersArePaidByTheStakesPriceTimesTheirTeamsMultiplierAndLosersGetNothing) {
  betting.Start();
  auto& t = match().teams;
  t[0].winningChance = 80, t[1].winningChance = 20;
  t[0].multiplier = 1.125f, t[1].multiplier = 3.0f;
  betting.PlaceABet(GiveMany("Bot0", kMarlin, 4), "Bot0", "");
  betting.PlaceABet(GiveMany("Bot1", kMarlin, 4), "Bot1", "");
  betting.PlaceABet(GiveMany("Bot2", kMarlin, 4), "Bot2", "");
  ASSERT_EQ(match().betsList.size(), 3u);
  std::vector<std::string> sides;
  // PlaceABet picks the side of each bot at random, so the sides are noted while the match is
  // still current.
  for (const auto& b : match().betsList) sides.push_back(b.team);
  UntilSettled();
  const size_t winner = betting.lastScore[0] == 16 ? 0 : 1;
  ASSERT_EQ(betting.lastScore[winner], 16);
  for (size_t i = 0; i < 3; ++i) {
    const auto& s = betting.lastSettlement[i];
    const std::string bot = "Bot" + std::to_string(i);
    if (sides[i] == t[winner].teamName) {
      EXPECT_NEAR(items.GetItemListPrice(s.winnings), winner == 0 ? 4.5f : 12.0f, 1.0f) << bot;
      EXPECT_EQ(players.ReturnPlayerItems(bot), s.winnings) << bot;
    } else {
      EXPECT_TRUE(s.winnings.empty()) << bot;
      EXPECT_EQ(Count(bot), 0u) << bot;
    }
  }
  EXPECT_TRUE(betting.lastMatchHistory.empty());  // the player did not bet
  EXPECT_TRUE(betting.LastMatchContent.Empty());
}

TEST_F(MatchBetting, ADrawReturnsEveryStake) {
  betting.Start();
  const auto mine = LocalBet(1, 2);
  const auto theirs = GiveMany("Bot1", kKestrel, 3);
  betting.PlaceABet(theirs, "Bot1", "");
  // 15 all is already a decided draw, so no round can change the outcome and each bettor must get
  // back the very items staked, whichever team was backed.
  match().teams[0].score = match().teams[1].score = 15;
  UntilSettled();
  for (const auto& i : mine) EXPECT_TRUE(Owns("Me", i));
  for (const auto& i : theirs) EXPECT_TRUE(Owns("Bot1", i));
  EXPECT_EQ(Count("Me"), 2u);
  ASSERT_EQ(betting.lastMatchHistory.size(), 1u);
  EXPECT_EQ(betting.lastMatchHistory[0].Result, "Draw");
  ASSERT_EQ(betting.LastMatchContent.Count(), 1u);
  EXPECT_EQ(betting.LastMatchContent[0].background.sprite.name, "lastbetDraw");
  EXPECT_FALSE(betting.LastMatchContent[0].WinningsPanel.visible);
}

TEST_F(MatchBetting, AStakeNotWhollyHeldIsRefusedWholeAndADrawCannotCopyIt) {
  betting.Start();
  // Bot1 stakes three items of which the last has gone to Bot2; Bot0 stakes the same item twice.
  auto partial = GiveMany("Bot1", kKestrel, 3);
  players.ReturnPlayerItems("Bot1").pop_back();
  Give("Bot2", partial[2]);
  betting.PlaceABet(partial, "Bot1", "");
  const auto once = GiveMany("Bot0", kMarlin, 1);
  // The item is in the inventory, but only once, so a check of each entry by itself would accept
  // this stake; it has to be refused as a pair.
  betting.PlaceABet({once[0], once[0]}, "Bot0", "");
  EXPECT_TRUE(match().betsList.empty());
  EXPECT_EQ(Count("Bot1"), 2u);  // nothing of the refused stake was taken
  EXPECT_EQ(Count("Bot2"), 1u);
  EXPECT_EQ(Count("Bot0"), 1u);
  // A draw is forced because it returns stakes: had either bet been accepted, its items would come
  // back and raise the counts.
  match().teams[0].score = match().teams[1].score = 15;
  UntilSettled();
  // No stake came back: every item is in one inventory, once.
  EXPECT_EQ(Count("Bot1"), 2u);
  EXPECT_EQ(Count("Bot2"), 1u);
  EXPECT_EQ(Count("Bot0"), 1u);
  EXPECT_TRUE(Owns("Bot2", partial[2]));
}

TEST_F(MatchBetting, ABotBacksTheFirstTeamWhenItsDrawOf0To99IsAtMostThatTeamsChance) {
  betting.Start();
  struct Case {
    int32_t chance;
    // With 0 only a draw of 0 backs the first team, about 1% of bets, and with 50 the draws 0 to
    // 50 do, 51%. The bounds leave room for chance in 2000 bets.
    double fewest, most;  // the share of bets on the first team
  } cases[] = {{99, 1.0, 1.0}, {0, 0.002, 0.025}, {50, 0.47, 0.55}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chance);
    match().teams[0].winningChance = c.chance;
    match().teams[1].winningChance = 100 - c.chance;
    int first = 0;
    const int bets = 2000;
    for (int i = 0; i < bets; ++i) {
      match().betsList.clear();
      betting.BetsContent.Clear();
      players.ReturnPlayerItems("Bot0").clear();
      betting.PlaceABet(GiveMany("Bot0", kMarlin, 1), "Bot0", "");
      ASSERT_EQ(match().betsList.size(), 1u);
      first += match().betsList[0].team == match().teams[0].teamName;
    }
    EXPECT_GE(first / static_cast<double>(bets), c.fewest);
    EXPECT_LE(first / static_cast<double>(bets), c.most);
  }
}

TEST_F(MatchBetting, OneBetPerBettorAndNoneOnceTheCountdownHasEnded) {
  betting.Start();
  const auto first = LocalBet(0, 1);
  const auto second = LocalBet(1, 1);
  EXPECT_EQ(match().betsList.size(), 1u);
  EXPECT_TRUE(Owns("Me", second[0]));
  // One second of the 1800 is left, and betting closes when it has passed.
  ctx.Advance(1799);
  EXPECT_FALSE(match().isStarted);
  EXPECT_EQ(betting.StartingTimerText.text, "Starting in 00:01");
  ctx.Advance(1);
  EXPECT_TRUE(match().isStarted);
  EXPECT_TRUE(betting.MainInfoPanel.visible);
  EXPECT_FALSE(betting.PreparingPanel.visible);
  const auto late = GiveMany("Bot0", kMarlin, 1);
  betting.PlaceABet(late, "Bot0", "");
  EXPECT_EQ(match().betsList.size(), 1u);
  EXPECT_TRUE(Owns("Bot0", late[0]));
}

TEST_F(MatchBetting, TheCountdownAfterARestartShowsWholeSecondsTruncated) {
  struct Case {
    // For 100.5 seconds away, 1699.5 remain and show as 28:19. At 1799.9 only 0.1 second remains,
    // so there is no next countdown text to check.
    double away;  // seconds since the announced start
    const char *shown, *aSecondLater;
  } cases[] = {{100.5, "Starting in 28:19", "Starting in 28:18"},
               {0.25, "Starting in 29:59", "Starting in 29:58"},
               {1799.9, "Starting in 00:00", nullptr},
               {1740, "Starting in 01:00", "Starting in 00:59"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.away);
    // A second object on the same state stands for a restart: Start finds a match announced in the
    // past and resumes its countdown.
    games::TournamentsBehaviour restarted{services, state};
    state.currentMatch = {};
    state.currentMatch.teams[0] = {"Harbor Gulls", 50, 1.5f, 0};
    state.currentMatch.teams[1] = {"Lantern Rats", 50, 1.5f, 0};
    state.currentMatch.startingTime = ctx.Now().AddSeconds(-c.away);
    restarted.Start();
    EXPECT_EQ(restarted.StartingTimerText.text, c.shown);
    if (!c.aSecondLater) continue;
    ctx.Advance(1);
    EXPECT_EQ(restarted.StartingTimerText.text, c.aSecondLater);
  }
}

TEST_F(MatchBetting, AfterAnAbsenceTheMissedRoundsArePlayedAtOnce) {
  struct Case {
    double minutesAway;
    // For 32.5 minutes, 150 seconds lie past the start: 150 / 25 = 6 rounds at the fewest and 150
    // / 5 = 30 at the most.
    int fewest, most;  // 60 s per minute past the start over rounds of 25 s and of 5 s
  } cases[] = {{31, 2, 12}, {32.5, 6, 30}, {40, 24, 120}};
  for (const auto& c : cases) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
      ctx.random.Seed(seed);
      games::TournamentsBehaviour restarted{services, state};
      state.currentMatch = {};
      state.currentMatch.teams[0] = {"Harbor Gulls", 50, 1.5f, 0};
      state.currentMatch.teams[1] = {"Lantern Rats", 50, 1.5f, 0};
      state.currentMatch.startingTime = ctx.Now().AddSeconds(-c.minutesAway * 60);
      restarted.Start();
      // Once settled, the state already holds the next match, so the finished score is read from
      // lastScore.
      const auto& t = restarted.matchesSettled ? restarted.lastScore : std::array<int32_t, 2>{
          state.currentMatch.teams[0].score, state.currentMatch.teams[1].score};
      const int played = t[0] + t[1];
      if (restarted.matchesSettled) {
        // Stopped at the first decision: a 16 against at most 15, or 15 all.
        EXPECT_TRUE((std::max(t[0], t[1]) == 16 && std::min(t[0], t[1]) <= 15) || (t[0] == 15 && t[1] == 15));
        EXPECT_LE(played, c.most);
        EXPECT_EQ(state.currentMatch.startingTime, ctx.Now());  // the next match is announced
      } else {
        EXPECT_TRUE(state.currentMatch.isStarted);
        EXPECT_GE(played, c.fewest) << c.minutesAway << " " << seed;
        EXPECT_LE(played, c.most) << c.minutesAway << " " << seed;
      }
      if (c.minutesAway == 31) {
        EXPECT_EQ(restarted.matchesSettled, 0u);  // at most 12 rounds decide nothing
      }
      if (c.minutesAway == 40) {
        // An undecided match has at least 24 rounds here, and a decided one needs at least 16, for
        // 16:0.
        EXPECT_GE(played, 16);
      }
    }
  }
}

TEST_F(MatchBetting, SixSettledBetsLeaveTheLastFiveNewestFirst) {
  betting.Start();
  std::vector<std::string> titles;
  for (int m = 0; m < 6; ++m) {
    LocalBet(m % 2, 1);
    titles.push_back(match().teams[0].teamName + " vs " + match().teams[1].teamName);
    if (m == 2) {
      UntilSettled();  // a match without the player's bet in between adds nothing
    }
    UntilSettled();
    players.ReturnPlayerItems("Me").clear();
  }
  ASSERT_EQ(betting.lastMatchHistory.size(), 5u);
  ASSERT_EQ(betting.LastMatchContent.Count(), 5u);
  // Six bets are settled but five are kept. Row 0 shows titles[5] and row 4 titles[1], so
  // titles[0] has dropped out.
  for (size_t row = 0; row < 5; ++row) {
    const auto& status = betting.LastMatchContent[row].LastMatchStatus.text;
    EXPECT_EQ(status.rfind(titles[5 - row] + " (", 0), 0u) << status;
    // The history itself runs oldest first, so row 0 is entry 4.
    const auto& entry = betting.lastMatchHistory[4 - row];
    EXPECT_EQ(betting.LastMatchContent[row].background.sprite.name, "lastbet" + entry.Result);
    EXPECT_EQ(betting.LastMatchContent[row].WinningsContent.size(), entry.Result == "Won" ? entry.winnings.size() : 0u);
  }
}

}  // namespace
}  // namespace gamestest
