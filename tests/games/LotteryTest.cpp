/*
 * Checks the lottery game: selling numbered tickets, rolling a winner, replacing the set and
 * showing it on screen. Purchases append number ranges to a holder inside the shared
 * GameStateData; a draw rolls a number, hands the prize to the registered holder of that number
 * and adds a result tile. Many tests put a hand-made lottery into the state and call the lottery
 * object directly, while those on timing set lotteryTime, call Start and advance the clock. A set
 * lasts fifteen minutes from lotteryTime, so that field decides whether Start keeps it or draws
 * it.
 */
#include <cstdio>
#include <set>

#include "GamesFixture.h"
#include "games/LotteryBehaviour.h"

namespace gamestest {
namespace {

struct Lottery : GamesFixture {
  core::GameStateData state;
  games::LotteryBehaviour lottery{services, state};
  std::vector<std::string> notes;
  bool wired = [this] {
    ctx.events.onNotificationCall.Subscribe([this](core::IconType icon, std::string text) {
      notes.push_back(std::string(core::EnumNames<core::IconType>::names[static_cast<size_t>(icon)]) + "|" + text);
    });
    return true;
  }();

  // A running set of one lottery of `maxTickets` raffling a $1.00 item, made a moment ago.
  core::ItemPtr OneLottery(int32_t maxTickets) {
    auto prize = Make(kMarlin);
    state.lotteryList = {core::Lottery{0, prize, maxTickets, {}}};
    state.lotteryTime = ctx.Now();
    return prize;
  }
};

TEST_F(Lottery, AFirstPurchaseOfTenHoldsNumbersOneToElevenAndTheNextStartsAtTwelve) {
  OneLottery(50);
  lottery.BuyTickets(0, 10, "Bot0");
  const auto& l = lottery.Set()[0];
  ASSERT_EQ(l.players.size(), 1u);
  // The end of a range is its start plus the tickets bought, 1 + 10 = 11, and both ends can win.
  // Ten tickets therefore cover eleven numbers, and the next purchase starts at 12 and ends at 12
  // + 5 = 17.
  EXPECT_EQ(l.players[0].ids, (std::vector<std::array<int32_t, 2>>{{1, 11}}));
  EXPECT_EQ(games::LotteryBehaviour::Remaining(l), 40);
  lottery.BuyTickets(0, 5, "Bot1");
  lottery.BuyTickets(0, 3, "Bot0");  // the same holder, a second range
  ASSERT_EQ(l.players.size(), 2u);
  EXPECT_EQ(l.players[1].ids, (std::vector<std::array<int32_t, 2>>{{12, 17}}));
  EXPECT_EQ(l.players[0].ids, (std::vector<std::array<int32_t, 2>>{{1, 11}, {18, 21}}));
  // Remaining counts tickets bought, not numbers used: 50 - 10 - 5 - 3 = 32, although the
  // numbering has reached 21.
  EXPECT_EQ(games::LotteryBehaviour::Remaining(l), 32);
}

TEST_F(Lottery, FivePurchasesFillALotteryOfFiftyAndTheRollDecides) {
  OneLottery(50);
  const char* buyers[] = {"Bot0", "Bot1", "Bot2", "Bot0", "Me"};
  for (const char* b : buyers) lottery.BuyTickets(0, 10, b);
  const auto l = lottery.Set()[0];
  EXPECT_EQ(games::LotteryBehaviour::Remaining(l), 0);
  EXPECT_EQ(l.players[0].ids, (std::vector<std::array<int32_t, 2>>{{1, 11}, {34, 44}}));
  // The numbers run past the ticket count. Rolls end at 49, so of 45 to 55 only 45 to 49 can be
  // drawn.
  EXPECT_EQ(l.players[3].ids, (std::vector<std::array<int32_t, 2>>{{45, 55}}));
  lottery.BuyTickets(0, 10, "Bot2");  // the numbering has reached 50: nothing happens
  EXPECT_EQ(lottery.Set()[0].players.size(), 4u);

  // The numbering starts at 1, so roll 0 has no winner. Rolls 11 and 12 sit on either side of the
  // border between two ranges, and 44 is the end of Bot0's second range.
  struct Case {
    int32_t roll;
    std::string result, owner;
  } cases[] = {{0, "Nobody won", ""}, {49, "Me won the lottery", "Me"}, {11, "Bot0 won the lottery", "Bot0"},
               {12, "Bot1 won the lottery", "Bot1"}, {44, "Bot0 won the lottery", "Bot0"}};
  for (const auto& c : cases) {
    // Each case awards the same prize item, so the inventories are emptied or an earlier owner
    // would still hold it.
    for (const char* n : {"Me", "Bot0", "Bot1", "Bot2"}) players.ReturnPlayerItems(n).clear();
    notes.clear();
    EXPECT_EQ(lottery.Award(l, c.roll), c.result) << c.roll;
    for (const char* n : {"Me", "Bot0", "Bot1", "Bot2"})
      EXPECT_EQ(Owns(n, l.lotteryItem), n == c.owner) << c.roll << " " << n;
    EXPECT_EQ(notes, c.owner == "Me" ? std::vector<std::string>{"Jackpot|Lottery:You won the lottery!"}
                                     : std::vector<std::string>{})
        << c.roll;
  }
}

TEST_F(Lottery, APurchaseIsRefusedOnlyOnceTheNextNumberReachesTheTicketCount) {
  struct Case {
    int32_t maxTickets;
    bool second;  // whether a second purchase after numbers 1..11 is sold
  } cases[] = {{11, false}, {12, false}, {13, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxTickets);
    OneLottery(c.maxTickets);
    lottery.BuyTickets(0, 10, "Bot0");  // numbers 1..11: the next is 12
    // What counts is the next number, 12, against the ticket count: it has reached 11 and 12 and
    // the purchase is refused, but it is still below 13 and the purchase is sold.
    lottery.BuyTickets(0, 1, "Bot1");
    EXPECT_EQ(lottery.Set()[0].players.size(), c.second ? 2u : 1u);
  }
}

TEST_F(Lottery, TheRollRunsFromZeroToOneBelowTheTicketCount) {
  std::set<int32_t> rolled;
  int first = 0, past = 0;
  for (int draw = 0; draw < 400; ++draw) {
    auto prize = Make(kMarlin);
    // Bot0 holds number 0, Bot1 the number 10, one past the last of 10 tickets.
    state.lotteryList = {core::Lottery{0, prize, 10, {{{{0, 0}}, "Bot0"}, {{{10, 10}}, "Bot1"}}}};
    // The draw replaces the list, so the planted lottery is put back on every pass. The newest
    // result is tile 0.
    lottery.DrawLotteries();
    const auto& tile = lottery.lotteryHistoryContent[0];
    int32_t roll = -1;
    ASSERT_EQ(std::sscanf(tile.TicketInfo.text.c_str(), "Rolled #%d ticket", &roll), 1) << tile.TicketInfo.text;
    rolled.insert(roll);
    first += tile.WinnerInfo.text == "Bot0 won the lottery";
    past += tile.WinnerInfo.text == "Bot1 won the lottery";
  }
  EXPECT_EQ(rolled, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(past, 0);
  // Only roll 0 hits Bot0's range, one in ten; 0.06 is four standard deviations for 400 draws.
  EXPECT_NEAR(first / 400.0, 0.1, 0.06);
}

TEST_F(Lottery, UnsoldNumbersAndUnregisteredHoldersWinNothing) {
  OneLottery(100);
  EXPECT_EQ(lottery.Award(lottery.Set()[0], 37), "Nobody won");  // nothing sold
  // Gone holds 1 to 21 and Bot1 22 to 42, so roll 5 finds a range whose holder is not registered,
  // and 60 finds no range.
  lottery.BuyTickets(0, 20, "Gone");  // a holder who has since left the registry
  lottery.BuyTickets(0, 20, "Bot1");
  const auto l = lottery.Set()[0];
  EXPECT_EQ(lottery.Award(l, 5), "Nobody won");
  EXPECT_EQ(lottery.Award(l, 60), "Nobody won");  // past the last sold number
  EXPECT_EQ(lottery.Award(l, 30), "Bot1 won the lottery");
}

TEST_F(Lottery, OnlyTheLocalPlayerIsChargedAndNothingIsChargedForNothing) {
  OneLottery(50);  // a $1.00 prize: two cents a ticket
  local.dollars = 10;
  const float botDollars = players.ReturnProfile("Bot0").dollars;
  lottery.BuyTickets(0, 10, "Me");
  EXPECT_FLOAT_EQ(local.dollars, 10 - 0.2f);
  lottery.BuyTickets(0, 10, "Bot0");
  EXPECT_FLOAT_EQ(players.ReturnProfile("Bot0").dollars, botDollars);
  lottery.BuyTickets(0, 0, "Me");
  lottery.BuyTickets(3, 5, "Me");  // no such lottery
  EXPECT_FLOAT_EQ(local.dollars, 10 - 0.2f);
  EXPECT_EQ(games::LotteryBehaviour::TicketsOf(lottery.Set()[0], "Me"), 10);
}

TEST_F(Lottery, ANewSetHasTwoToSixLotteriesOfDearPrizesAndRoundTicketCounts) {
  std::set<size_t> sizes;
  for (int run = 0; run < 60; ++run) {
    state.lotteryList.clear();
    state.lotteryTime = ctx.Now().AddSeconds(-3600);
    lottery.DrawLotteries();
    const auto& set = lottery.Set();
    sizes.insert(set.size());
    ASSERT_GE(set.size(), 2u);
    ASSERT_LE(set.size(), 6u);
    EXPECT_EQ(state.lotteryTime, ctx.Now());
    for (size_t i = 0; i < set.size(); ++i) {
      EXPECT_EQ(set[i].id, static_cast<int32_t>(i));
      EXPECT_EQ(set[i].maxTickets % 10, 0);
      EXPECT_GE(set[i].maxTickets, 50);
      EXPECT_LE(set[i].maxTickets, 490);
      ASSERT_TRUE(set[i].lotteryItem);
      EXPECT_GE(items.GetItemPrice(*set[i].lotteryItem), 30.0f);
    }
  }
  // If the five sizes are equally likely, sixty runs miss a given one with a chance of 0.8^60,
  // about one in 650,000.
  EXPECT_TRUE(sizes.contains(2));
  EXPECT_TRUE(sizes.contains(6));
}

TEST_F(Lottery, ASetOneHourOldIsDrawnAtStartAndANewOneBegins) {
  auto prize = OneLottery(50);
  lottery.BuyTickets(0, 49, "Bot2");  // numbers 1..50: every roll but 0 is Bot2's
  state.lotteryTime = ctx.Now().AddSeconds(-3600);
  // An hour covers four periods of fifteen minutes, yet only one draw follows, and the new period
  // begins now, not at a multiple of the old one.
  lottery.Start();
  EXPECT_EQ(state.lotteryTime, ctx.Now());
  EXPECT_GE(lottery.Set().size(), 2u);
  EXPECT_NE(lottery.Set()[0].lotteryItem, prize);
  ASSERT_EQ(lottery.lotteryHistoryContent.Count(), 1u);
  const auto& result = lottery.lotteryHistoryContent[0];
  EXPECT_EQ(result.betItem, prize);
  // One roll in fifty, 0, is unsold, so the test accepts either outcome as long as text and
  // inventory agree.
  const bool won = result.WinnerInfo.text == "Bot2 won the lottery";
  EXPECT_EQ(Owns("Bot2", prize), won);
  EXPECT_TRUE(won || result.TicketInfo.text == "Rolled #0 ticket");
  EXPECT_EQ(lottery.TimerText.text, "Lottery Ends: 00:15:00");
  EXPECT_EQ(lottery.lotteryContent.Count(), lottery.Set().size());
}

TEST_F(Lottery, ARunningSetIsKeptAtStartAndTheTimerDrawsItUnseen) {
  auto prize = OneLottery(50);
  state.lotteryTime = ctx.Now().AddSeconds(-600);  // five minutes left
  lottery.Start();
  EXPECT_EQ(lottery.Set()[0].lotteryItem, prize);
  EXPECT_TRUE(lottery.lotteryHistoryContent.Empty());
  EXPECT_FALSE(lottery.LotteryPanel.visible);
  ctx.Advance(1);
  EXPECT_EQ(lottery.TimerText.text, "Lottery Ends: 00:04:59");
  // This brings the elapsed time to 299 of the 300 seconds left, one second before the draw is
  // due.
  ctx.Advance(298);
  EXPECT_EQ(lottery.drawsDone, 0u);
  ctx.Advance(1);
  EXPECT_EQ(lottery.drawsDone, 1u);
  ASSERT_EQ(lottery.lotteryHistoryContent.Count(), 1u);
  EXPECT_EQ(lottery.lotteryHistoryContent[0].WinnerInfo.text, "Nobody won");
  ctx.Advance(15 * 60);
  EXPECT_EQ(lottery.drawsDone, 2u);
}

TEST_F(Lottery, TheTilesAndTheDetailViewShowTheSet) {
  OneLottery(50);
  local.dollars = 0.2f;
  lottery.BuyTickets(0, 4, "Me");  // $0.08
  ASSERT_EQ(lottery.lotteryContent.Count(), 1u);
  const auto& tile = lottery.lotteryContent[0];
  EXPECT_EQ(tile.LotteryInfo.text, "You bought 4 tickets");
  EXPECT_EQ(tile.TicketCost.text, "Ticket Cost: $0.02");
  EXPECT_EQ(tile.TicketRemaining.text, "46 Tickets Remaining");
  EXPECT_FLOAT_EQ(tile.TicketRemainingSlider.Value(), 46);

  // The bots take turns, so the list has to add up a holder's separate purchases. Together they
  // buy 25, leaving 50 - 4 - 25 = 21.
  for (int i = 0; i < 13; ++i) lottery.BuyTickets(0, 1 + i % 3, "Bot" + std::to_string(i % 3));
  lottery.SelectLottery(0);
  EXPECT_TRUE(lottery.lotteryPanel.visible);
  EXPECT_TRUE(lottery.BackButton.visible);
  ASSERT_EQ(lottery.historyContent.Count(), 4u);
  // Bot0 holds 1+1+1+1+1 = 5, Bot1 2x4 = 8, Bot2 3x4 = 12, Me 4.
  EXPECT_EQ(lottery.historyContent[0].text, "Bot2 bought 12 tickets");
  EXPECT_EQ(lottery.historyContent[1].text, "Bot1 bought 8 tickets");
  EXPECT_EQ(lottery.historyContent[2].text, "Bot0 bought 5 tickets");
  EXPECT_EQ(lottery.historyContent[3].text, "Me bought 4 tickets");
  EXPECT_EQ(lottery.remainCountText.text, "21/50 Tickets Remaining");

  lottery.buyField.SetText("40");  // more than remain: capped
  // The typed text is capped when editing ends, and the slider and the price follow: 21 × $0.02 =
  // $0.42.
  lottery.buyField.EndEdit();
  EXPECT_EQ(lottery.buyField.Value(), "21");
  EXPECT_FLOAT_EQ(lottery.buySlider.Value(), 21);
  EXPECT_EQ(lottery.buyButton.label, "Buy ($0.42)");
  EXPECT_FALSE(lottery.buyButton.interactable);  // $0.12 does not cover it
  lottery.buySlider.SetValue(5);
  EXPECT_EQ(lottery.buyField.Value(), "5");
  // Five tickets cost $0.10, which the remaining $0.12 covers.
  EXPECT_TRUE(lottery.buyButton.interactable);
  lottery.buyButton.onClick();
  EXPECT_EQ(games::LotteryBehaviour::TicketsOf(lottery.Set()[0], "Me"), 9);
  EXPECT_NEAR(local.dollars, 0.02f, 1e-6);
  lottery.ExitFromPanel();
  EXPECT_FALSE(lottery.lotteryPanel.visible);
}

TEST_F(Lottery, ADetailViewPastTheEndOfANewSetFallsBackToItsFirstLottery) {
  for (int tries = 0; tries < 50; ++tries) {
    state.lotteryList.clear();
    for (int32_t i = 0; i < 6; ++i) state.lotteryList.push_back({i, Make(kMarlin), 50, {}});
    lottery.SelectLottery(5);
    ASSERT_EQ(lottery.selectedLottery, 5);
    lottery.DrawLotteries();
    // A new set of six still has index 5, so nothing falls back; the test rebuilds the old set and
    // draws again.
    if (lottery.Set().size() == 6) continue;
    EXPECT_EQ(lottery.selectedLottery, 0);
    EXPECT_TRUE(lottery.lotteryPanel.visible);
    EXPECT_EQ(lottery.lotteryItem, lottery.Set()[0].lotteryItem);
    return;
  }
  FAIL() << "no shorter set in 50 draws";
}

}  // namespace
}  // namespace gamestest
