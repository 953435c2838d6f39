/*
 * Plays the lottery and match betting inside a complete game, with crash and jackpot beside them
 * in the last test. The fixture builds a game on a manual clock, the tests place stakes and
 * tickets through it, and Advance moves time on until draws and matches settle. Several tests then
 * replace the game with a new one over the same folder, to see that stakes, tickets and prizes
 * come back from the saved files. The last one follows items by pointer through a simulated day,
 * so that none is duplicated, lost or created without a cause.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "game/Game.h"
#include "game/Simulator.h"
#include "market/BotsBehaviour.h"

namespace gamestest {
namespace {

namespace fs = std::filesystem;

// A whole game over the small items catalog with its 200 simulated players and four team
// pictures, on a manual clock, saving into its own folder. Restart() starts a second game from
// what the first left on disk, an hour later or at once.
struct Casino : ::testing::Test {
  // The process id and test name keep tests that run at the same time out of each other's saves.
  fs::path dir = fs::path(GAME_TEST_BINARY_DIR) / ("games-casino-" + std::to_string(::getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  platform::DateTime start = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
  // Held by pointer so that Restart can destroy the game and build another in its place within one
  // test.
  std::unique_ptr<game::Game> g;

  // Runs the startup steps one by one instead of calling Start, because the fixture has to add
  // data between them. A failing step is reported under its label, but the remaining steps still
  // run.
  std::unique_ptr<game::Game> Make(platform::DateTime now, uint64_t seed) {
    core::GameOptions o;
    o.assetsDir = fs::path(GAME_FIXTURES_DIR) / "items";
    o.dataDir = dir;
    o.manualClock = true;
    o.seeded = true;
    o.seed = seed;
    o.startNow = now;
    o.newProfileNickname = "Me";
    o.logLine = [](const std::string&) {};
    auto game = std::make_unique<game::Game>(o);
    // These tests place the bots' tickets and bets themselves; the bots' own activity stays off.
    game->players.botActivityRoutine = nullptr;
    // The pictures come with the catalog; the fixture has none, so they are named after it loads.
    auto steps = game->StartupSteps();
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].run(), std::nullopt) << steps[i].label;
      // The names go in right after the first step, so the later ones, which set up the games,
      // already find teams to pair. This relies on the catalog being loaded by step 0.
      if (i > 0) continue;
      for (int a = 0; a < 10; ++a) game->ctx.database.allAvatars.Add(std::to_string(a));
      for (const char* t : {"Harbor Gulls", "Lantern Rats", "Cinder Foxes", "Glass Herons"})
        game->ctx.database.teamsImages.Add(t);
    }
    game->Frame();
    return game;
  }
  void SetUp() override {
    // Clears what an interrupted run with the same process id may have left, so the first game
    // starts without saves.
    fs::remove_all(dir);
    g = Make(start, 14);
  }
  void TearDown() override {
    // The game goes before its folder, so nothing is still using the files when they are removed.
    g.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Starts again from the files, `later` seconds after the first game's clock.
  void Restart(double later) {
    // The clock belongs to the old game, so it is read before the reset. The old game is then gone
    // before the new one opens the same folder. The new seed differs from the first, so whatever
    // matches after a restart came from the files and not from repeating the same random picks.
    const auto now = g->ctx.Now().AddSeconds(later);
    g.reset();
    g = Make(now, 15);
  }
  // Returns a reference to the player's own list, so what a test pushes or checks is the live
  // inventory.
  core::ItemList& Items(const std::string& nickname) { return g->players.ReturnPlayerItems(nickname); }
  // Returns the same pointer that went into the inventory, which lets a test follow that very item
  // into a bet.
  core::ItemPtr Give(const std::string& nickname, int32_t id) {
    auto item = core::MakeItem(id);
    Items(nickname).push_back(item);
    return item;
  }
  const std::string& Bot(size_t i) { return g->players.Bots()[i]->botData.nickname; }
  // Counts by id, not by pointer, because a restarted game builds its items anew from the files.
  static size_t CountId(const core::ItemList& list, int32_t id) {
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [id](const core::ItemPtr& i) { return i->id == id; }));
  }
};

TEST_F(Casino, TheStakePanelBetsTheLocalPlayersItemsOnTheTeamOfTheToggles) {
  const auto stake = Give("Me", 202);
  g->shell->mainMenu.EnterToMenu("CasinoPanel");
  g->shell->casinoMenu.EnterTheMenu("MatchBettingPanel");
  g->Frame();
  auto& t = *g->tournaments;
  EXPECT_TRUE(t.MatchBettingPanel.visible);
  EXPECT_FALSE(g->lotteryGame->LotteryPanel.visible);
  t.BetButton.onClick();
  EXPECT_FALSE(g->itemsInteraction->Shown());  // no team chosen yet
  t.checks[1].SetIsOn(true);
  t.BetButton.onClick();
  ASSERT_TRUE(g->itemsInteraction->Shown());
  EXPECT_EQ(g->itemsInteraction->purpose, "MatchBetting");
  // The stake is the one item this player was given, so it is entry 0.
  g->itemsInteraction->ItemsContent[0].UseToggle.SetIsOn(true);
  g->itemsInteraction->ConfirmItems();
  const auto& bets = g->gameState.currentMatch.betsList;
  ASSERT_EQ(bets.size(), 1u);
  EXPECT_EQ(bets[0].nickName, "Me");
  // Toggle 1 stands for teams[1]; the two indexes must stay in step.
  EXPECT_EQ(bets[0].team, g->gameState.currentMatch.teams[1].teamName);
  // Compares pointers: the bet has to hold the very item that left the inventory, not a copy of
  // it.
  EXPECT_EQ(bets[0].bet, core::ItemList{stake});
  EXPECT_TRUE(Items("Me").empty());
  g->shell->casinoMenu.EnterTheMenu("LotteryPanel");
  g->Frame();
  EXPECT_FALSE(t.MatchBettingPanel.visible);
  EXPECT_TRUE(g->lotteryGame->LotteryPanel.visible);
}

TEST_F(Casino, BothGamesRunUnseenFromTheStart) {
  EXPECT_FALSE(g->shell->mainMenu.menus.IsShown("CasinoPanel"));
  EXPECT_GE(g->lotteryGame->Set().size(), 2u);
  EXPECT_TRUE(g->tournaments->HasMatch());
  // Three hours in steps of one second. With a draw each 15 minutes, 10800 / 900 gives the 12
  // draws expected below.
  for (int i = 0; i < 3 * 3600; ++i) g->Advance(1);
  EXPECT_EQ(g->lotteryGame->drawsDone, 12u);
  EXPECT_GE(g->tournaments->matchesSettled, 2u);  // at most 30 + 12.5 minutes each
}

TEST_F(Casino, AQuitKeepsTheBetAndTheTicketsInTheSavedGameAndTheBetSettlesAfterTheRestart) {
  g->tournaments->checks[0].SetIsOn(true);
  const auto stake = Give("Me", 203);
  g->tournaments->PlaceABet({stake}, "Me", "");
  const auto botStake = Give(Bot(3), 202);
  g->tournaments->PlaceABet({botStake}, Bot(3), "");
  g->playerData.dollars = 100;
  g->lotteryGame->BuyTickets(0, 7, "Me");
  // Teams and prize are copied out because the game that owns them is destroyed by the restart.
  const auto teams = g->gameState.currentMatch.teams;
  const auto prize = g->lotteryGame->Set()[0].lotteryItem;
  ASSERT_EQ(g->QuitSave(), std::nullopt);
  EXPECT_EQ(g->gameState.currentMatch.betsList.size(), 2u);  // nothing to settle: it is all in the records

  Restart(60);  // within the countdown: the same match, its bets, the same lottery
  const auto& m = g->gameState.currentMatch;
  ASSERT_EQ(m.betsList.size(), 2u);
  EXPECT_EQ(m.teams[0].teamName, teams[0].teamName);
  EXPECT_EQ(m.betsList[0].team, teams[0].teamName);
  EXPECT_EQ(m.betsList[0].bet[0]->id, 203);
  EXPECT_EQ(CountId(Items("Me"), 203), 0u);  // the stake is held once, by the match
  EXPECT_EQ(g->lotteryGame->Set()[0].lotteryItem->id, prize->id);
  EXPECT_EQ(games::LotteryBehaviour::TicketsOf(g->lotteryGame->Set()[0], "Me"), 7);
  EXPECT_FALSE(g->tournaments->BetButton.visible);  // the player's bet is still there

  // The limit of 3600 steps makes a match that never settles fail the test instead of hanging it;
  // the longest match takes 42.5 minutes, or 2550 steps.
  for (int i = 0; i < 3600 && g->tournaments->matchesSettled == 0; ++i) g->Advance(1);
  ASSERT_EQ(g->tournaments->matchesSettled, 1u);
  const auto& settled = g->tournaments->lastSettlement;
  ASSERT_EQ(settled.size(), 2u);
  const auto score = g->tournaments->lastScore;
  // 16 wins and 15:15 is a draw. A draw gives the stake back; otherwise it is gone even for the
  // winner, who is paid in other items.
  const bool draw = score[0] == 15 && score[1] == 15;
  EXPECT_EQ(CountId(Items("Me"), 203), draw ? 1u : 0u);
  // Bet 0 is the player's, on team 0. A score of 16:9 must give winnings, while 9:16 and 15:15
  // must leave them empty.
  EXPECT_EQ(settled[0].winnings.empty(), draw || score[0] < 16);
  ASSERT_EQ(g->tournaments->lastMatchHistory.size(), 1u);
  // The history of a bet from before the restart has only the result.
  EXPECT_EQ(g->tournaments->lastMatchHistory[0].Match[0], ' ');
}

TEST_F(Casino, AKillAfterAnAutomaticSaveLosesNoStakeAndDoublesNone) {
  g->tournaments->checks[1].SetIsOn(true);
  const auto stake = Give("Me", 204);
  g->tournaments->PlaceABet({stake}, "Me", "");
  g->Advance(2);
  // Taken just before the frame, so that the check below pins the automatic save to that one
  // frame.
  const size_t saves = g->savesWhilePlaying;
  g->Frame();  // items moved: the automatic save follows
  ASSERT_EQ(g->savesWhilePlaying, saves + 1);
  Restart(3600);  // killed, back an hour later: the match began and the missed rounds are played
  const auto& t = *g->tournaments;
  const size_t inProfile = CountId(Items("Me"), 204);
  // Either state is acceptable after the hour away, but each allows one place for the stake: with
  // the match while it is open, and back in the profile only after a draw.
  const bool stillInPlay = !t.lastSettlement.size();
  if (stillInPlay) {
    ASSERT_EQ(g->gameState.currentMatch.betsList.size(), 1u);
    EXPECT_EQ(inProfile, 0u);
  } else {
    ASSERT_EQ(t.lastSettlement.size(), 1u);
    const bool draw = t.lastScore[0] == 15 && t.lastScore[1] == 15;
    EXPECT_EQ(inProfile, draw ? 1u : 0u);
  }
}

TEST_F(Casino, AnOldLotterySetIsDrawnWhenTheGameStartsAgain) {
  // A copy, since the set is replaced by the draw and its game is destroyed by the restart.
  const auto prizes = g->lotteryGame->Set();
  ASSERT_EQ(g->QuitSave(), std::nullopt);
  // An hour exceeds the 15 minutes between draws, so the saved lottery is overdue when the game
  // comes back.
  Restart(3600);
  ASSERT_EQ(g->lotteryGame->lotteryHistoryContent.Count(), prizes.size());
  for (size_t i = 0; i < prizes.size(); ++i) {
    EXPECT_EQ(g->lotteryGame->lotteryHistoryContent[i].betItem->id, prizes[i].lotteryItem->id);
    // No tickets were bought and the bots' own activity is off, so no prize can have a winner.
    EXPECT_EQ(g->lotteryGame->lotteryHistoryContent[i].WinnerInfo.text, "Nobody won");
  }
  // The next lottery counts from the restart, not from the moment the missed draw was due.
  EXPECT_EQ(g->gameState.lotteryTime, g->ctx.Now());
}

TEST_F(Casino, TheHeadlessSimulatorRunsBothGames) {
  const auto report = game::SimulateAndQuit(*g, 6 * 3600.0);
  EXPECT_EQ(report.saveError, std::nullopt);
  // Six hours at one draw each 15 minutes: 6 * 4 = 24.
  EXPECT_EQ(report.lotteryDraws, 24u);
  EXPECT_GE(report.bettingMatches, 4u);  // at most 42.5 minutes a match
  EXPECT_LE(report.bettingMatches, 12u);
  EXPECT_NE(report.Text().find("  lottery draws      24\n"), std::string::npos);
}

// Every item of the world, with the number of places that hold it: the players, the market, the
// crash bets in play, the jackpot, the lottery's prizes and the match's stakes.
std::map<core::ItemPtr, int> World(game::Game& g) {
  // Keyed by pointer, so two items with the same id stay apart. A count of 2 means the same item
  // is held in two places, and a missing key means that nothing holds it.
  std::map<core::ItemPtr, int> where;
  for (const auto& p : g.players.playerList())
    for (const auto& i : g.players.ReturnPlayerItems(p.nickname)) ++where[i];
  g.marketplace.MarketItems.ForEach([&](const core::ItemLot& lot) { ++where[lot.sellingItem]; });
  // Settled bets can stay in the list with their stakes still attached. Counting those would make
  // items already used up look as if they were still in the world.
  for (const auto& bet : g.crash.crashBets)
    if (bet.betStatus == games::BetStatus::InProcess)
      for (const auto& i : bet.bet) ++where[i];
  for (const auto& i : g.jackpot.jackpotBank) ++where[i];
  for (const auto& l : g.gameState.lotteryList) ++where[l.lotteryItem];
  for (const auto& bet : g.gameState.currentMatch.betsList)
    for (const auto& i : bet.bet) ++where[i];
  return where;
}

TEST_F(Casino, ItemCensusOverADayOfBotsInAllFourBettingGames) {
  // Items that the rules brought into the world or took out of it, collected as the day goes on
  // and compared with the start and end counts. Being sets, they can be given the same item again
  // without harm.
  std::set<core::ItemPtr> generated, consumed;
  // The game's own seeded generator, by reference, so the test's choices repeat from run to run
  // together with the game's.
  auto& random = g->ctx.random;
  auto note = [](const core::ItemList& list, std::set<core::ItemPtr>& into) { into.insert(list.begin(), list.end()); };
  const auto start = World(*g);
  auto& lottery = *g->lotteryGame;
  auto& betting = *g->tournaments;

  size_t crashBets = 0, jackpotBets = 0, matchBets = 0, ticketsBought = 0, nobodyWon = 0, prizesWon = 0;
  // Picks up to 1 to 6 of the player's accessible items, taking each with an even chance. The
  // result can be empty, and the caller then places no bet.
  auto stakeOf = [&](const std::string& nickname) {
    core::ItemList stake;
    const int n = random.Int(1, 6);
    for (const auto& item : Items(nickname)) {
      if (static_cast<int>(stake.size()) == n) break;
      if (g->items.CheckItemInternalAccess(*item) && random.Value() < 0.5f) stake.push_back(item);
    }
    return stake;
  };
  const size_t bots = g->players.Bots().size();
  // Last seen counters; a change after a step tells that a draw or a settlement has just happened.
  size_t draws = lottery.drawsDone, settled = betting.matchesSettled;
  for (int step = 0; step < 24 * 3600; ++step) {  // a day, a second at a time
    const std::string& bot = Bot(static_cast<size_t>(random.Int(0, static_cast<int>(bots) - 1)));
    // 1 is crash, 2 the jackpot, 3 match betting and 4 the lottery. A 4 that misses the chance
    // below gets an empty stake, so nothing is placed in that second.
    const int game = random.Int(1, 4);
    // Tickets as a bot buys them: one time in twenty, up to half of what remains, paid by the bot.
    if (game == 4 && random.Value() < 0.05f) {
      const auto& set = lottery.Set();
      const int index = random.Int(0, static_cast<int>(set.size()) - 1);
      const auto& l = set[static_cast<size_t>(index)];
      // Integer division: with 9 tickets left the amount is 0 to 4, and with 1 left it is 0, which
      // the check below skips.
      const int amount = random.Int(0, games::LotteryBehaviour::Remaining(l) / 2);
      const float cost = lottery.TicketPrice(l) * static_cast<float>(amount);
      auto& dollars = g->players.ReturnProfile(bot).dollars;
      if (amount > 0 && dollars >= cost) {
        lottery.BuyTickets(index, amount, bot);
        // The test pays for the tickets itself, having checked the balance first, so the bot
        // cannot go below zero here.
        dollars -= cost;
        ticketsBought += static_cast<size_t>(amount);
      }
    } else if (const auto stake = game == 4 ? core::ItemList{} : stakeOf(bot); !stake.empty()) {
      if (game == 1) {
        // The size is compared before and after, because the game may refuse a bet and only
        // accepted ones should count.
        const size_t before = g->crash.crashBets.size();
        g->crashGame->PlaceABet(stake, bot);
        crashBets += g->crash.crashBets.size() - before;
      } else if (game == 2) {
        const size_t before = g->jackpot.jackpotPlayers.size();
        g->jackpotGame->PlaceABet(stake, bot);
        jackpotBets += g->jackpot.jackpotPlayers.size() != before;
      } else {
        const size_t before = g->gameState.currentMatch.betsList.size();
        betting.PlaceABet(stake, bot, "");
        matchBets += g->gameState.currentMatch.betsList.size() != before;
      }
    }
    if (step % 601 == 0 && !Items("Me").empty()) {
      // 601 is odd, so the team alternates: step 0 picks toggle 0, step 601 toggle 1 and step 1202
      // toggle 0 again.
      betting.checks[static_cast<size_t>(step % 2)].SetIsOn(true);
      betting.PlaceABet({Items("Me").front()}, "Me", "");
    }
    if (step % 7 == 0) g->crashGame->CashoutBet("");
    g->Advance(1);
    for (const auto& bet : g->crash.crashBets) {
      if (bet.betStatus == games::BetStatus::InProcess) continue;
      // The stake counts as used up on a win as well as a loss, because a win is paid in other
      // items.
      note(bet.bet, consumed);
      if (bet.betStatus == games::BetStatus::Won && !bet.winnings.empty()) note(bet.winnings, generated);
    }
    for (const auto& l : lottery.Set())
      if (!start.contains(l.lotteryItem)) generated.insert(l.lotteryItem);
    // The history is read once per draw. Without this check the same results would be added to the
    // two tallies again in each following second.
    if (lottery.drawsDone != draws) {
      draws = lottery.drawsDone;
      for (const auto& result : lottery.lotteryHistoryContent) {
        const bool nobody = result->WinnerInfo.text == "Nobody won";
        // A prize nobody won leaves the world. One that was won just moves to the winner, so it
        // goes into neither set.
        if (nobody) consumed.insert(result->betItem);
        nobodyWon += nobody;
        prizesWon += !nobody;
      }
    }
    if (betting.matchesSettled != settled) {
      settled = betting.matchesSettled;
      for (const auto& bet : betting.lastSettlement) {
        // Returned stakes go back to their owners and are still in the world, so they must not be
        // noted as used up.
        if (!bet.returned) note(bet.stake, consumed);
        note(bet.winnings, generated);
      }
    }
  }
  g->QuitSave();
  // Counted after the save, so whatever quitting does to bets still in play is part of the
  // balance.
  const auto end = World(*g);

  EXPECT_GT(crashBets, 1000u);
  EXPECT_GT(jackpotBets, 1000u);
  EXPECT_GT(matchBets, 1000u);
  EXPECT_GT(ticketsBought, 1000u);
  // 24 hours at four draws an hour.
  EXPECT_EQ(lottery.drawsDone, 96u);
  // Even if each match took the full 42.5 minutes, 1440 / 42.5 leaves room for 33.
  EXPECT_GT(betting.matchesSettled, 30u);
  EXPECT_GT(nobodyWon, 10u);
  EXPECT_GT(prizesWon, 10u);
  for (const auto& [item, places] : end) ASSERT_EQ(places, 1) << "an item held twice";
  size_t gone = 0;
  // An item missing at the end must have been noted as used up; otherwise some step dropped it.
  for (const auto& [item, places] : start) {
    if (end.contains(item)) continue;
    ASSERT_TRUE(consumed.contains(item)) << "an item vanished";
    ++gone;
  }
  size_t appeared = 0;
  for (const auto& [item, places] : end) {
    if (start.contains(item)) continue;
    ASSERT_TRUE(generated.contains(item)) << "an item came from nowhere";
    ++appeared;
  }
  size_t generatedThenConsumed = 0;
  // Items that came and went within the day are in neither count. They are tallied here so that
  // the generated set adds up: if 400 were generated and 150 of them used up again, 250 must have
  // appeared.
  for (const auto& item : generated) generatedThenConsumed += consumed.contains(item) && !end.contains(item);
  EXPECT_EQ(start.size() - gone + appeared, end.size());
  EXPECT_EQ(appeared + generatedThenConsumed, generated.size());
  // These are net figures: items that both appeared and went during the day are in neither the
  // consumed nor the generated number.
  RecordProperty("census", platform::Format("{0} at start, {1} consumed, {2} generated, {3} at the end", start.size(), gone,
                                            appeared, end.size()));
}

}  // namespace
}  // namespace gamestest
