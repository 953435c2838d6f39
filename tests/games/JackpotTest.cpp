/*
 * Checks the jackpot game from stake to payout. A stake leaves its owner's inventory for the bank
 * in the shared JackpotData and takes the next range of ticket numbers; the fiftieth item closes
 * betting and starts the draw. Tests then move the fixture's clock by 7.01 seconds to have the
 * winner paid and by 3 more to have the next round open, so results must be read in that order.
 * List rows are built while the panel is visible and notifications come while it is hidden, which
 * is why some tests set that flag before staking.
 */
#include <set>

#include "GamesFixture.h"

namespace gamestest {
namespace {

// Members are initialised in declaration order: data has to precede the jackpot built on it, and
// notes has to precede the subscription that fills it. Tests read data directly to see what the
// jackpot stored.
struct Jackpot : GamesFixture {
  games::JackpotData data;
  games::JackpotBehaviour jackpot{services, data};
  std::vector<std::string> notes;
  bool wired = [this] {
    jackpot.requestMissionProgress = Record();
    ctx.events.onNotificationCall.Subscribe([this](core::IconType icon, std::string text) {
      notes.push_back(std::string(core::EnumNames<core::IconType>::names[static_cast<size_t>(icon)]) + "|" + text);
    });
    return true;
  }();
};

TEST_F(Jackpot, TicketsAreCentsPlusTheFirstTicketRoundedHalfToEven) {
  // The sum is rounded, not the cents alone: 0.125 from 1 is 12.5 + 1 = 13.5, giving 14, where
  // rounding the cents first would give 12 + 1 = 13. The 0.375 case rules out rounding halves up,
  // which would turn 38.5 into 39.
  struct Case {
    float stake;
    int32_t first, last;
  } cases[] = {
      {12.34f, 1, 1235}, {1.0f, 1, 101}, {3.0f, 102, 402},
      {0.0f, 1, 1},      {0.0f, 7, 7},   {0.125f, 1, 14},  // 13.5 goes to the even 14
      {0.375f, 1, 38},                                     // 38.5 goes to the even 38
  };
  for (const auto& c : cases)
    EXPECT_EQ(games::JackpotBehaviour::LastTicket(c.stake, c.first), c.last) << c.stake << " from " << c.first;
}

TEST_F(Jackpot, TwoStakesOfOneAndThreeDollarsShareThePotByValueAndByTickets) {
  jackpot.JackpotPanel.visible = true;
  jackpot.PlaceABet(GiveMany("Bot0", kMarlin, 1), "Bot0");  // $1.00
  jackpot.PlaceABet(GiveMany("Me", kMarlin, 3), "Me");      // $3.00
  ASSERT_EQ(data.jackpotPlayers.size(), 2u);
  // Both ends of a range belong to the stake, so $1.00 holds the 101 numbers 1 to 101. The next
  // stake starts at 102 and ends at 102 + 300 = 402.
  EXPECT_EQ(data.jackpotPlayers[0].tickets, (std::array<int32_t, 2>{1, 101}));
  EXPECT_EQ(data.jackpotPlayers[1].tickets, (std::array<int32_t, 2>{102, 402}));
  EXPECT_EQ(jackpot.startingTicket, 403);
  // Percentages come from money, 1.00 / 4.00, not from tickets, where 101 of 402 would show as
  // 25.12%.
  EXPECT_EQ(jackpot.BetsContent[0].Nickname.text, "Bot0 (25.00%)");
  EXPECT_EQ(jackpot.BetsContent[1].Nickname.text, "Me (75.00%)");
  EXPECT_EQ(jackpot.BetsContent[1].Tickets.text, "#102 - #402");
  EXPECT_EQ(jackpot.PlayersContent[0].text.text, "75.00%");  // largest share first
  EXPECT_EQ(jackpot.PlayersContent[1].text.text, "25.00%");
  EXPECT_EQ(jackpot.BankInfoText.text, "4/50\n4.00$");
  EXPECT_FALSE(jackpot.BetButton.visible);
  EXPECT_TRUE(jackpot.BetInfoText.visible);
  EXPECT_EQ(jackpot.BetInfoText.text, "You placed 3 items worth 3.00$\nWinning chance: 75.00%");
  EXPECT_EQ(Count("Me"), 0u);
  EXPECT_EQ(reports, (std::vector<Report>{{core::MissionType::Jackpot, "Bot0", "Play"},
                                          {core::MissionType::Jackpot, "Me", "Play"}}));
  ctx.Advance(1.0);
  EXPECT_FLOAT_EQ(jackpot.JackpotSlider.fillAmount, 4.0f / 50);
}

TEST_F(Jackpot, AHiddenScreenBuildsItsListsWhenShown) {
  const auto cheap = Give("Bot0", Make(kDocksideMarlin));  // $0.05
  const auto dear = GiveMany("Bot0", kMarlin, 2);          // $1.00 each
  jackpot.PlaceABet({cheap, dear[0], dear[1]}, "Bot0");
  jackpot.PlaceABet(GiveMany("Me", kMarlin, 6), "Me");
  // Rows are not built for a hidden panel, though the stored bets and the bank text below are
  // already up to date.
  EXPECT_EQ(jackpot.BetsContent.Count(), 0u);
  EXPECT_EQ(data.jackpotPlayers[0].bet, (core::ItemList{dear[0], dear[1], cheap}));  // dearest first
  EXPECT_EQ(jackpot.BankInfoText.text, "9/50\n8.05$");
  jackpot.JackpotPanel.visible = true;
  jackpot.RefreshLists();
  ASSERT_EQ(jackpot.BetsContent.Count(), 2u);
  EXPECT_EQ(jackpot.BetsContent[0].Nickname.text, "Bot0 (25.47%)");
  // The stake is 2 × $1.00 + $0.05 = $2.05, so the last ticket is 205 + 1 = 206, and the share is
  // 2.05 / 8.05 = 25.47%.
  EXPECT_EQ(jackpot.BetsContent[0].Tickets.text, "#1 - #206");
  EXPECT_EQ(jackpot.BetsContent[0].betItemsContent[2].price.text, "$0.05");
  EXPECT_EQ(jackpot.BetsContent[1].Nickname.text, "Me (74.53%)");
  ASSERT_EQ(jackpot.PlayersContent.Count(), 2u);
  EXPECT_EQ(jackpot.PlayersContent[0].text.text, "74.53%");
  EXPECT_EQ(jackpot.PlayersContent[1].text.text, "25.47%");
}

TEST_F(Jackpot, TheDrawWeighsByTickets) {
  // $1.00 against $3.00, pot filled by a third player's stake of 46 items worth little.
  int wins[2] = {0, 0};
  for (int round = 0; round < 400; ++round) {
    jackpot.PlaceABet(GiveMany("Bot0", kMarlin, 1), "Bot0");
    jackpot.PlaceABet(GiveMany("Bot1", kMarlin, 3), "Bot1");
    ASSERT_TRUE(jackpot.isStarted);
    jackpot.PlaceABet(GiveMany("Bot2", kDocksideMarlin, 46), "Bot2");  // 46 × $0.05
    ASSERT_FALSE(jackpot.isStarted);
    // The ticket is already fixed when the pot fills, so it can be read before the clock moves and
    // the announced winner checked against it.
    const int32_t ticket = jackpot.WinningTicket();
    ctx.Advance(7.01);
    const char* owner = ticket <= 101 ? "Bot0" : ticket <= 402 ? "Bot1" : "Bot2";
    ASSERT_EQ(jackpot.LastWinnerName.text, owner) << ticket;
    ASSERT_EQ(Count(owner), 50u);
    // The chance is the winner's own share of the $6.30 pot.
    const char* share = ticket <= 101 ? "15.87" : ticket <= 402 ? "47.62" : "36.51";
    EXPECT_EQ(jackpot.LastWinnerWinInfo.text, std::string("Won 6.30$ with ") + share + "% chance");
    wins[0] += ticket <= 101;
    wins[1] += ticket >= 102 && ticket <= 402;
    ctx.Advance(3.0);
    ASSERT_TRUE(jackpot.isStarted);
    // Winnings are removed so that the count of 50 in the next round covers that round's pot
    // alone.
    for (const char* bot : {"Bot0", "Bot1", "Bot2"}) players.ReturnPlayerItems(bot).clear();
  }
  // Tickets 1..101, 102..402 and 403..633 of 633.
  EXPECT_NEAR(wins[0] / 400.0, 101.0 / 633, 0.06);
  EXPECT_NEAR(wins[1] / 400.0, 301.0 / 633, 0.07);
}

TEST_F(Jackpot, TheWinningTicketIsAnyOfOneToTheLast) {
  // Fifty coins at the lowest price: tickets 1..148 and 149..152. A fresh jackpot each round
  // draws the moment its pot is full.
  std::set<int32_t> drawn;
  for (int round = 0; round < 1200; ++round) {
    games::JackpotData pot;
    games::JackpotBehaviour fresh{services, pot};
    fresh.PlaceABet(GiveMany("Bot0", kCoin, 49), "Bot0");
    fresh.PlaceABet(GiveMany("Bot1", kCoin, 1), "Bot1");
    ASSERT_EQ(pot.jackpotPlayers[1].tickets, (std::array<int32_t, 2>{149, 152}));
    ASSERT_FALSE(fresh.isStarted);
    // With 1200 even draws over 152 numbers, a given number is missed with a chance of about
    // 0.0004, so seeing both ends is close to certain.
    drawn.insert(fresh.WinningTicket());
  }
  EXPECT_EQ(*drawn.begin(), 1);
  EXPECT_EQ(*drawn.rbegin(), 152);
  EXPECT_GT(drawn.size(), 140u);
}

TEST_F(Jackpot, FiftyItemsDrawAtOnceAndTheOnlyParticipantWinsItsStakeBack) {
  const auto stake = GiveMany("Me", kMarlin, 50);
  jackpot.PlaceABet(stake, "Me");
  EXPECT_FALSE(jackpot.isStarted);
  EXPECT_TRUE(jackpot.DetermineRoll.visible);
  EXPECT_FALSE(jackpot.BetButton.visible);
  ASSERT_EQ(jackpot.stripTiles.size(), 50u);
  EXPECT_EQ(jackpot.stripTiles[45].text.text, "Me");
  EXPECT_EQ(jackpot.stripTiles[45].avatar.sprite.name, "4");
  // A stake during the draw is turned away.
  const auto late = Give("Bot0", Make(kMarlin));
  jackpot.PlaceABet({late}, "Bot0");
  EXPECT_TRUE(Owns("Bot0", late));
  EXPECT_EQ(Count("Me"), 0u);

  ctx.Advance(7.01);
  EXPECT_GE(jackpot.DetermineRollContent.position.x, -4420);
  EXPECT_LE(jackpot.DetermineRollContent.position.x, -4331);
  EXPECT_EQ(Count("Me"), 50u);
  for (const auto& item : stake) EXPECT_TRUE(Owns("Me", item));
  EXPECT_EQ(notes, (std::vector<std::string>{"Jackpot|Jackpot:You won the round!"}));
  EXPECT_EQ(jackpot.LastWinnerName.text, "Me");
  EXPECT_EQ(jackpot.LastWinnerWinInfo.text, "Won 50.00$ with 100.00% chance");
  EXPECT_TRUE(data.jackpotBank.empty());
  EXPECT_TRUE(data.jackpotPlayers.empty());

  ctx.Advance(3.0);
  EXPECT_TRUE(jackpot.isStarted);
  EXPECT_TRUE(jackpot.BetButton.visible);
  EXPECT_FALSE(jackpot.DetermineRoll.visible);
  EXPECT_EQ(jackpot.DetermineRollContent.position, (platform::ui::Vec2{0, 0}));
  EXPECT_EQ(jackpot.startingTicket, 1);
  EXPECT_EQ(jackpot.BankInfoText.text, "0/50\n0.00$");
}

TEST_F(Jackpot, APotOf48TakesAWholeFiveItemStake) {
  jackpot.JackpotPanel.visible = true;
  jackpot.PlaceABet(GiveMany("Bot0", kMarlin, 48), "Bot0");
  EXPECT_TRUE(jackpot.isStarted);
  jackpot.PlaceABet(GiveMany("Me", kMarlin, 5), "Me");
  // Fifty is the count that triggers the draw, not a cap on the bank: 48 + 5 keeps all 53 items.
  EXPECT_EQ(data.jackpotBank.size(), 53u);
  EXPECT_FALSE(jackpot.isStarted);
  ctx.Advance(7.01);
  // Either side can win, with tickets 1 to 4801 against 4802 to 5302, so the test follows whoever
  // was announced.
  const bool meWon = jackpot.LastWinnerName.text == "Me";
  EXPECT_EQ(Count(meWon ? "Me" : "Bot0"), 53u);
  EXPECT_EQ(Count(meWon ? "Bot0" : "Me"), 0u);
  EXPECT_TRUE(notes.empty());  // shown screen: no notification
}

TEST_F(Jackpot, ALoserWithTheScreenHiddenIsTold) {
  jackpot.PlaceABet(GiveMany("Me", kDocksideMarlin, 1), "Me");  // $0.05: 6 tickets
  jackpot.PlaceABet(GiveMany("Bot0", kHalberd, 49), "Bot0");    // $735: 73500 tickets
  ctx.Advance(7.01);
  ASSERT_EQ(jackpot.LastWinnerName.text, "Bot0");  // 6 of 73506 tickets are ours
  EXPECT_EQ(notes, (std::vector<std::string>{"Jackpot|Jackpot:You lost the round."}));
}

TEST_F(Jackpot, StakesLoseTheirEquippedMarkAndStatTrakCount) {
  const auto item =
      Give("Me", Make(kMarlin, {{core::StatOptions::StatTrak, "17"}, {core::StatOptions::Equipped, "CT"}}));
  jackpot.PlaceABet({item}, "Me");
  // The count is set back to zero and stays on the item, while the equipped mark is taken off.
  // Both show through the test's own pointer because the bank holds the same item.
  EXPECT_EQ(item->StatText(core::StatOptions::StatTrak), "0");
  EXPECT_FALSE(item->HasStat(core::StatOptions::Equipped));
  jackpot.PlaceABet({Give("Me", Make(kMarlin))}, "Me");  // a second stake in one pot: ignored
  EXPECT_EQ(data.jackpotBank.size(), 1u);
  EXPECT_EQ(Count("Me"), 1u);
}

}  // namespace
}  // namespace gamestest
