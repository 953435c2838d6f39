/*
 * Plays rounds of the crash game in simulated time, with each test advancing the clock in small
 * steps and reading both the bets in CrashData and the texts and rows on screen. A round is a
 * ten-second countdown that takes bets, a climb in ticks of 0.01, a crash, and a pause before the
 * next countdown clears the bets. Most tests bet before the climb and overwrite loseValue once it
 * has begun, so that the crash point is known. How a round ends depends on whether a bet is still
 * in play, so several tests leave one open or close the last one on purpose.
 */
#include <cmath>

#include "GamesFixture.h"

namespace gamestest {
namespace {

const platform::Color kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1};

// Member order matters: crash is built from data, and the initialiser of wired uses crash, so both
// must be declared before it.
struct Crash : GamesFixture {
  games::CrashData data;
  games::CrashBehaviour crash{services, data};
  // Exists only for its initialiser, which attaches the mission recorder before a test body runs.
  bool wired = [this] {
    crash.requestMissionProgress = Record();
    return true;
  }();
  // Runs until the climb of the current round has begun.
  void UntilClimb() {
    // Gives up after 200 simulated seconds. isStarted stays true through the pause after a crash,
    // so called there this returns at once instead of waiting for the next round.
    for (int i = 0; i < 20000 && !crash.isStarted; ++i) ctx.Advance(0.01);
    ASSERT_TRUE(crash.isStarted);
  }
  bool Crashed() const { return crash.ValueText.text.rfind("Crashed", 0) == 0; }
  void UntilCrash() {
    for (int i = 0; i < 200000 && !Crashed(); ++i) ctx.Advance(0.005);
    ASSERT_TRUE(Crashed());
  }
  // Stops at the first value at or above v, or at a crash, which then fails the assertion if v was
  // not reached. Steps of 5 ms are shorter than the shortest tick interval, so no tick is skipped
  // over.
  void UntilValue(float v) {
    for (int i = 0; i < 200000 && crash.value < v && !Crashed(); ++i) ctx.Advance(0.005);
    ASSERT_GE(crash.value, v);
  }
};

TEST_F(Crash, TheCountdownRunsTenSecondsInTenthsBeforeTheClimb) {
  crash.Start();
  EXPECT_EQ(crash.ValueText.text, "Next round in: 10.0s");
  EXPECT_EQ(crash.RoundHistoryText.text, "Round History: ");
  // The odd 0.05 s keeps each check halfway between two tenths: at 0.15 s one tenth has gone, at
  // 9.95 s ninety-nine have, and at 10.05 s the climb has begun.
  ctx.Advance(0.15);
  EXPECT_EQ(crash.ValueText.text, "Next round in: 9.9s");
  ctx.Advance(9.8);
  EXPECT_EQ(crash.ValueText.text, "Next round in: 0.1s");
  EXPECT_FALSE(crash.isStarted);
  EXPECT_TRUE(crash.BetButton.interactable);
  ctx.Advance(0.1);
  EXPECT_TRUE(crash.isStarted);
  EXPECT_EQ(crash.ValueText.text, "1.00x");
  EXPECT_FALSE(crash.BetButton.interactable);
}

TEST_F(Crash, ACrashPointOf1005WithABettorInPlayCrashesOnTheFirstTickAt101) {
  const auto stake = Give("Bot0", Make(kMarlin));
  crash.Start();
  crash.PlaceABet({stake}, "Bot0");
  UntilClimb();
  // The first tick takes the value from 1.00 to 1.01, past 1.005. With a bettor in play the crash
  // is recorded at the value reached, not at the crash point plus a tick.
  crash.loseValue = 1.005f;
  ctx.Advance(0.3);
  ASSERT_TRUE(Crashed());
  EXPECT_EQ(crash.ValueText.text, "Crashed\n@ 1.01x");
  EXPECT_EQ(crash.ValueText.color, kRed);
  ASSERT_EQ(crash.roundHistory.size(), 1u);
  EXPECT_EQ(crash.roundHistory[0], 1.0f + 0.01f);
  EXPECT_EQ(data.crashBets[0].betStatus, games::BetStatus::Lost);
  EXPECT_EQ(crash.BetsContent[0].Nickname.color, kRed);
  EXPECT_EQ(crash.BetsContent[0].Value.text, "-");
  EXPECT_FALSE(Owns("Bot0", stake));
  ctx.Advance(2.01);  // the pause shows the result, then the next preparation clears the bets
  EXPECT_TRUE(data.crashBets.empty());
  EXPECT_EQ(crash.RoundHistoryText.text, "Round History: 1.01x ");
}

TEST_F(Crash, TheOnlyBettorCashingOutMakesTheNextTickCrashAtItsCrashPoint) {
  GiveMany("Me", kBoreas, 2);  // $10.00 in all
  const core::ItemList stake = players.ReturnPlayerItems("Me");
  crash.Start();
  crash.PlaceABet(stake, "Me");
  EXPECT_FALSE(crash.BetButton.interactable);
  UntilClimb();
  EXPECT_TRUE(crash.CashoutButton.visible);
  // Far above 2.0, so the climb cannot end by itself before the cash-out.
  crash.loseValue = 50;
  UntilValue(2.0f);
  const float at = crash.value;
  EXPECT_EQ(crash.CashoutText.text, platform::Format("Cash out\n@ {0:0.00}$", 10.0f * at));
  crash.CashoutBet("");
  EXPECT_FALSE(crash.CashoutButton.visible);
  const auto& bet = data.crashBets[0];
  EXPECT_EQ(bet.betStatus, games::BetStatus::Won);
  EXPECT_EQ(bet.keepedValue, at);
  // Newly generated items worth about the stake times the multiplier, and not the stake back.
  const float won = items.GetItemListPrice(bet.winnings);
  EXPECT_LE(won, 10.0f * at + 0.001f);
  // Paid at the multiplier shown, not a tick below ($0.10 less): what is left over is less than
  // the cheapest item.
  EXPECT_GT(won, 10.0f * (at - 0.008f)) << won << " for " << 10.0f * at;
  for (const auto& item : bet.winnings) EXPECT_TRUE(Owns("Me", item));
  for (const auto& item : stake) EXPECT_FALSE(Owns("Me", item));
  EXPECT_EQ(crash.BetsContent[0].Value.text, platform::Format("{0:0.00}x", at));
  EXPECT_EQ(crash.BetsContent[0].Value.color, kGreen);

  const size_t ownedAfterCashout = Count("Me");
  crash.CashoutBet("");  // a second cash-out changes nothing
  EXPECT_EQ(Count("Me"), ownedAfterCashout);
  // The longest tick interval, so at least one tick falls within it. With nobody left in play that
  // tick ends the round at 50 + 0.01, although the value shown was only about 2.
  const float interval = 0.3f;
  ctx.Advance(interval);
  ASSERT_TRUE(Crashed());
  EXPECT_EQ(crash.roundHistory[0], 50.0f + 0.01f);
  EXPECT_EQ(data.crashBets[0].betStatus, games::BetStatus::Won);
}

TEST_F(Crash, ABetPlacedBeforeTheFirstRoundStaysInPlay) {
  const auto stake = Give("Bot0", Make(kMarlin));
  crash.PlaceABet({stake}, "Bot0");
  crash.Start();
  // Start must not clear the bets as the preparation after a crash does, nor list this one a
  // second time.
  ASSERT_EQ(data.crashBets.size(), 1u);
  EXPECT_EQ(crash.BetsContent.Count(), 1u);
  UntilClimb();
  EXPECT_EQ(data.crashBets[0].betStatus, games::BetStatus::InProcess);
}

TEST_F(Crash, ARoundWithoutBettorsCrashesAtItsCrashPointPlusOneTick) {
  crash.Start();
  UntilClimb();
  // Read during the climb, since the next round will have a crash point of its own.
  const float point = crash.loseValue;
  UntilCrash();
  EXPECT_EQ(crash.roundHistory[0], point + 0.01f);
}

TEST_F(Crash, TheHistoryKeepsTheFifteenNewestCrashValues) {
  crash.Start();
  std::vector<float> crashes;
  // One round more than the history holds, so the oldest value, crashes[0], must drop out: entry 0
  // is crashes[15] and entry 14 is crashes[1].
  for (int round = 0; round < 16; ++round) {
    UntilClimb();
    UntilCrash();
    crashes.push_back(crash.roundHistory[0]);
    // Needed after the last round too, because the history text gains a crash only when the next
    // preparation begins.
    for (int i = 0; i < 1000 && crash.isStarted; ++i) ctx.Advance(0.01);  // to the next preparation
  }
  ASSERT_EQ(crash.roundHistory.size(), 15u);
  for (size_t i = 0; i < 15; ++i) EXPECT_EQ(crash.roundHistory[i], crashes[15 - i]);  // newest first
  std::string expected = "Round History: ";
  for (size_t i = 0; i < 15; ++i) expected += platform::Format("{0:0.00}x ", crashes[15 - i]);
  EXPECT_EQ(crash.RoundHistoryText.text, expected);
}

TEST_F(Crash, BetsDuringTheClimbOrTwiceInARoundAreIgnored) {
  const auto first = Give("Bot1", Make(kMarlin));
  const auto second = Give("Bot1", Make(kKestrel));
  const auto late = Give("Bot2", Make(kKestrel));
  crash.Start();
  crash.PlaceABet({first}, "Bot1");
  crash.PlaceABet({second}, "Bot1");
  ASSERT_EQ(data.crashBets.size(), 1u);
  EXPECT_TRUE(Owns("Bot1", second));
  EXPECT_EQ(crash.BetsContent.Count(), 1u);
  EXPECT_EQ(crash.BetsContent[0].Value.text, "-");
  EXPECT_EQ(crash.BetsContent[0].Nickname.color, kWhite);
  EXPECT_EQ(crash.BetsContent[0].BetContent[0].price.text, "$1.00");
  EXPECT_EQ(crash.BetsContent[0].BetContent[0].background.sprite.name, "MilspecBet");
  // A single report for two calls: the refused second bet must not count towards a mission.
  EXPECT_EQ(reports, (std::vector<Report>{{core::MissionType::Crash, "Bot1", "Play"}}));
  crash.CashoutBet("Bot1");  // not climbing: nothing
  EXPECT_EQ(data.crashBets[0].betStatus, games::BetStatus::InProcess);
  UntilClimb();
  crash.PlaceABet({late}, "Bot2");
  EXPECT_EQ(data.crashBets.size(), 1u);
  EXPECT_TRUE(Owns("Bot2", late));
  crash.CashoutBet("Bot0");  // no bet: nothing
  EXPECT_EQ(data.crashBets.size(), 1u);
}

// Hides the screen in turn during the countdown, the crash and the clearing of bets. The round
// goes on meanwhile, so showing it again has to rebuild texts, colours and rows from the current
// state.
TEST_F(Crash, AHiddenScreenIsBuiltAsTheRoundStandsWhenShown) {
  const auto cheap = Give("Bot1", Make(kDocksideMarlin));  // $0.05
  const auto dear = Give("Bot1", Make(kHalberd));          // $15.00
  crash.SetShown(false);
  crash.Start();
  crash.PlaceABet({cheap, dear}, "Bot1");
  EXPECT_EQ(crash.BetsContent.Count(), 0u);
  EXPECT_EQ(data.crashBets[0].bet, (core::ItemList{dear, cheap}));  // dearest first, as a row shows it
  ctx.Advance(0.15);
  crash.SetShown(true);
  EXPECT_EQ(crash.ValueText.text, "Next round in: 9.9s");
  EXPECT_EQ(crash.RoundHistoryText.text, "Round History: ");
  ASSERT_EQ(crash.BetsContent.Count(), 1u);
  EXPECT_EQ(crash.BetsContent[0].Value.text, "-");
  EXPECT_EQ(crash.BetsContent[0].BetContent[0].price.text, "$15.00");
  UntilClimb();
  crash.SetShown(false);
  crash.loseValue = 1.005f;
  ctx.Advance(0.3);
  crash.SetShown(true);
  EXPECT_EQ(crash.ValueText.text, "Crashed\n@ 1.01x");
  EXPECT_EQ(crash.ValueText.color, kRed);
  EXPECT_EQ(crash.BetsContent[0].Nickname.color, kRed);
  crash.SetShown(false);
  ctx.Advance(2.01);
  crash.SetShown(true);
  EXPECT_EQ(crash.RoundHistoryText.text, "Round History: 1.01x ");
  EXPECT_EQ(crash.BetsContent.Count(), 0u);
}

TEST_F(Crash, AStakeTheBettorDoesNotHoldIsRefusedWhole) {
  crash.Start();
  const auto held = Give("Bot0", Make(kMarlin));
  const auto sold = Make(kKestrel);  // no longer in the inventory
  crash.PlaceABet({held, sold}, "Bot0");
  // Checking each item by itself would pass this stake, since the bettor does hold it; the repeat
  // has to be noticed as well.
  crash.PlaceABet({held, held}, "Bot0");  // the same item twice
  EXPECT_TRUE(data.crashBets.empty());
  EXPECT_TRUE(Owns("Bot0", held));
  EXPECT_TRUE(reports.empty());
}

TEST_F(Crash, BotsCashOutByChanceEveryTwoSecondsButNeverForThePlayer) {
  crash.Start();
  for (const char* bot : {"Bot0", "Bot1", "Bot2"}) crash.PlaceABet({Give(bot, Make(kMarlin))}, bot);
  crash.PlaceABet({Give("Me", Make(kMarlin))}, "Me");
  UntilClimb();
  const double start = ctx.scheduler.Now();
  crash.loseValue = 100;
  std::vector<double> cashouts;
  // Wins are counted before and after each 0.01 s step, which dates every cash-out to within a
  // step. The player's open bet keeps the round going even when all three bots are out.
  for (int i = 0; i < 6000 && !Crashed(); ++i) {
    size_t won = 0;
    for (const auto& b : data.crashBets) won += b.betStatus == games::BetStatus::Won;
    ctx.Advance(0.01);
    size_t now = 0;
    for (const auto& b : data.crashBets) now += b.betStatus == games::BetStatus::Won;
    for (size_t k = won; k < now; ++k) cashouts.push_back(ctx.scheduler.Now() - start);
  }
  ASSERT_FALSE(cashouts.empty());
  for (double t : cashouts) {
    const double steps = t / 2.0;
    // The tolerance is in checks, so 0.01 means 0.02 s: a cash-out seen at 3.99 s gives 1.995 and
    // passes.
    EXPECT_NEAR(steps, std::round(steps), 0.01) << t;
  }
  // The player bet last, after the three bots, hence index 3.
  EXPECT_EQ(data.crashBets[3].betStatus, games::BetStatus::InProcess);
}

TEST_F(Crash, ABotInPlayCashesOutAtEachCheckOneTimeInTen) {
  crash.Start();
  double checks = 0, cashouts = 0;
  for (int round = 0; round < 120; ++round) {
    // Short despite the crash point of 1000, because once all the bots are out the next tick ends
    // the round.
    for (int i = 0; i < 4000 && crash.isStarted; ++i) ctx.Advance(0.05);  // the last round ends
    ASSERT_FALSE(crash.isStarted);
    for (const char* bot : {"Bot0", "Bot1", "Bot2"}) crash.PlaceABet({Give(bot, Make(kMarlin))}, bot);
    UntilClimb();
    const double start = ctx.scheduler.Now();
    crash.loseValue = 1000;  // nobody is caught by the crash
    // A bet stays Won for the rest of the round, so each is marked once counted.
    std::vector<bool> counted(data.crashBets.size(), false);
    // The target is cumulative: 3 cash-outs after the first round, 360 after the last.
    for (int i = 0; i < 20000 && cashouts < 3.0 * (round + 1); ++i) {
      ctx.Advance(0.05);
      for (size_t b = 0; b < data.crashBets.size(); ++b) {
        if (counted[b] || data.crashBets[b].betStatus != games::BetStatus::Won) continue;
        counted[b] = true;
        cashouts += 1;
        // A cash-out is seen up to 0.05 s late, so rounding recovers the whole number of checks:
        // 4.05 s gives 2.025, counted as 2.
        checks += std::round((ctx.scheduler.Now() - start) / 2.0);  // checks survived, the last one included
      }
    }
    ASSERT_EQ(cashouts, 3.0 * (round + 1));
  }
  // 360 waits of one in ten: a mean of 10 checks, give or take 0.5.
  EXPECT_NEAR(checks / cashouts, 10.0, 2.0);
}

TEST_F(Crash, TheCrashPointBandsFollowTheirOdds) {
  std::array<int, 4> bands{};
  for (int i = 0; i < 20000; ++i) {
    const float p = games::CrashBehaviour::DrawCrashPoint(ctx.random);
    ASSERT_GE(p, 1.0f);
    ASSERT_LE(p, 100.0f);
    // Upper limits belong to the lower band: exactly 3 counts in the first, 10 in the second and
    // 30 in the third.
    bands[p <= 3 ? 0 : p <= 10 ? 1 : p <= 30 ? 2 : 3]++;
  }
  // About 18000, 1000, 800 and 200 draws are expected. Each tolerance is over four standard
  // deviations wide, so chance alone should hardly ever fail it.
  EXPECT_NEAR(bands[0] / 20000.0, 0.90, 0.01);
  EXPECT_NEAR(bands[1] / 20000.0, 0.05, 0.007);
  EXPECT_NEAR(bands[2] / 20000.0, 0.04, 0.007);
  EXPECT_NEAR(bands[3] / 20000.0, 0.01, 0.004);
}

TEST_F(Crash, TheTickIntervalShrinksByTwoMillisecondsDownTo35) {
  crash.loseValue = 1000;
  crash.value = 1;
  float interval = 0.3f;
  size_t ticks = 0;
  // Tick shortens the interval passed to it; the limit of 1000 ends the loop if it ever stops
  // doing so.
  while (interval > 0.035f && ticks < 1000) {
    crash.Tick(interval);
    ++ticks;
  }
  EXPECT_EQ(ticks, 133u);  // (0.3 - 0.035) / 0.002, rounded up
  // After 133 ticks the interval is about 0.034. One more tick must leave it there, as another
  // 0.002 off would give 0.032 and fail the lower bound.
  crash.Tick(interval);
  EXPECT_LE(interval, 0.035f);
  EXPECT_GT(interval, 0.033f);
}

}  // namespace
}  // namespace gamestest
