/*
 * Runs the complete game with its simulated players and checks what only shows when the parts work
 * together: menus opening game screens, quitting in the middle of a round, and no item being lost
 * or doubled. SetUp starts a seeded game on a manual clock, with Advance moving time and Frame
 * letting screens follow the menus. Tests act through buttons and panels or place bets directly,
 * then compare inventories with the stakes still held in the crash and jackpot data. The last test
 * keeps a census of every item over two simulated hours.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "game/Game.h"
#include "market/BotsBehaviour.h"

namespace gamestest {
namespace {

namespace fs = std::filesystem;

// A whole game over the small items catalog with its 200 simulated players, started as the
// window starts it, on a manual clock. Each test saves into its own folder.
struct WholeGame : ::testing::Test {
  fs::path dir = fs::path(GAME_TEST_BINARY_DIR) / ("games-whole-" + std::to_string(::getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  static core::GameOptions Options(const fs::path& dir, uint64_t seed) {
    core::GameOptions o;
    o.assetsDir = fs::path(GAME_FIXTURES_DIR) / "items";
    o.dataDir = dir;
    o.manualClock = true;
    o.seeded = true;
    o.seed = seed;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
    o.newProfileNickname = "Me";
    // Swallows the game's log lines so they do not mix with the test output.
    o.logLine = [](const std::string&) {};
    return o;
  }
  std::unique_ptr<game::Game> g;
  struct Report {
    core::MissionType type;
    std::string nickname, description;
    bool operator==(const Report&) const = default;
  };
  std::vector<Report> reports;

  void SetUp() override {
    // Process ids come round again, so a folder left by an earlier run could otherwise be found
    // with its old save.
    fs::remove_all(dir);
    g = std::make_unique<game::Game>(Options(dir, 14));
    for (int i = 0; i < 10; ++i) g->ctx.database.allAvatars.Add(std::to_string(i));
    // These tests place the bots' stakes themselves; the bots' own activity stays off.
    g->players.botActivityRoutine = nullptr;
    ASSERT_EQ(g->Start(), std::nullopt);
    g->Frame();  // the quit handler is registered on the first frame
    g->requestMissionProgress = [this](core::MissionType t, const std::string& n, const std::string& d) {
      reports.push_back({t, n, d});
    };
  }
  void TearDown() override {
    // The game goes first, so nothing of it still uses the folder when it is deleted. The
    // error_code form keeps a failed removal from throwing.
    g.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Returns the live inventory, so a test that needs the old contents has to copy them before a
  // bet or a quit.
  core::ItemList& Items(const std::string& nickname) { return g->players.ReturnPlayerItems(nickname); }
  core::ItemPtr Give(const std::string& nickname, int32_t id) {
    auto item = core::MakeItem(id);
    Items(nickname).push_back(item);
    return item;
  }
  const std::string& Bot(size_t i) { return g->players.Bots()[i]->botData.nickname; }
  bool Owns(const std::string& nickname, const core::ItemPtr& item) {
    const auto& list = Items(nickname);
    return std::find(list.begin(), list.end(), item) != list.end();
  }
  void UntilClimb() {
    // 2000 steps of 0.01 s make 20 s, twice the length of the countdown.
    for (int i = 0; i < 2000 && !g->crashGame->isStarted; ++i) g->Advance(0.01);
    ASSERT_TRUE(g->crashGame->isStarted);
  }
  // isStarted falls only when the next preparation begins, so this waits through the climb, the
  // crash and the pause.
  void UntilPreparation() {
    for (int i = 0; i < 200000 && g->crashGame->isStarted; ++i) g->Advance(0.01);
    ASSERT_FALSE(g->crashGame->isStarted);
  }
};

TEST_F(WholeGame, TheStakePanelHandsTheLocalPlayersItemsToTheCrashRoundThatRunsUnseen) {
  const auto stake = Give("Me", 200);
  EXPECT_FALSE(g->shell->mainMenu.menus.IsShown("CasinoPanel"));
  UntilClimb();
  UntilPreparation();  // a whole round ran with no screen shown
  EXPECT_EQ(g->crashGame->roundHistory.size(), 1u);
  // Bets are taken only outside the climb, hence the wait for preparation above. The click opens
  // the shared stake panel, whose purpose text says which game receives the confirmed items.
  g->crashGame->BetButton.Click();
  ASSERT_TRUE(g->itemsInteraction->Shown());
  EXPECT_EQ(g->itemsInteraction->purpose, "CrashBetting");
  // "Me" starts with no items, so the first entry is the one given above.
  g->itemsInteraction->ItemsContent[0].UseToggle.SetIsOn(true);
  g->itemsInteraction->ConfirmItems();
  ASSERT_EQ(g->crash.crashBets.size(), 1u);
  EXPECT_EQ(g->crash.crashBets[0].nickname, "Me");
  EXPECT_FALSE(Owns("Me", stake));
  EXPECT_EQ(reports, (std::vector<Report>{{core::MissionType::Crash, "Me", "Play"}}));
}

TEST_F(WholeGame, TheOptionsMenuOpensTheContractForMilspecButNotForCovert) {
  const auto covert = Give("Me", 205);
  // Ten items of one grade fill a contract, which is the count checked after the click.
  for (int i = 0; i < 10; ++i) Give("Me", 200)->AddStat(core::StatOptions::Wear, "0.2:10");
  const auto milspec = Items("Me").back();
  auto& options = *g->itemOptions;
  options.Open(covert, {});
  EXPECT_FALSE(options.Buttons[inventory::ItemsOptionsBehaviour::kTradeUp].visible);
  options.Open(milspec, {});
  ASSERT_TRUE(options.Buttons[inventory::ItemsOptionsBehaviour::kTradeUp].visible);
  options.Buttons[inventory::ItemsOptionsBehaviour::kTradeUp].Click();
  // The contract screen follows the casino menu, so a frame has to pass before it is checked.
  g->Frame();
  EXPECT_TRUE(g->shell->casinoMenu.menus.IsShown("TradeupPanel"));
  ASSERT_TRUE(g->tradeupContract->Shown());
  EXPECT_EQ(g->tradeupContract->exchangeItems.size(), 10u);
  g->shell->casinoMenu.EnterTheMenu("CrashPanel");  // leaving the pane closes the contract
  g->Frame();
  EXPECT_FALSE(g->tradeupContract->Shown());
}

TEST_F(WholeGame, TheJackpotScreenFollowsTheCasinoMenu) {
  g->shell->mainMenu.EnterToMenu("CasinoPanel");
  g->shell->casinoMenu.EnterTheMenu("JackpotPanel");
  // The panel changes on the frame after a menu change, not within the menu call, which is why
  // each switch is followed by a frame.
  g->Frame();
  EXPECT_TRUE(g->jackpotGame->JackpotPanel.visible);
  g->shell->casinoMenu.EnterTheMenu("CrashPanel");
  g->Frame();
  EXPECT_FALSE(g->jackpotGame->JackpotPanel.visible);
}

TEST_F(WholeGame, AQuitDuringTheJackpotRollReturnsEveryStake) {
  // Bots begin with items of their own, so the final count is measured against this one; "Me"
  // begins with none.
  const size_t botOwned = Items(Bot(0)).size();
  core::ItemList mine, theirs;
  for (int i = 0; i < 20; ++i) mine.push_back(Give("Me", 200));
  for (int i = 0; i < 30; ++i) theirs.push_back(Give(Bot(0), 201));
  g->jackpotGame->PlaceABet(mine, "Me");
  g->jackpotGame->PlaceABet(theirs, Bot(0));
  // 20 and 30 items make the 50 that start the draw. In the jackpot isStarted means that stakes
  // are accepted, so it is false during the roll.
  ASSERT_FALSE(g->jackpotGame->isStarted);
  // Halfway through the 7 s roll, before the pot has been handed over.
  g->Advance(3.5);  // mid-roll
  g->QuitSave();
  for (const auto& i : mine) EXPECT_TRUE(Owns("Me", i));
  for (const auto& i : theirs) EXPECT_TRUE(Owns(Bot(0), i));
  EXPECT_TRUE(g->jackpot.jackpotBank.empty());
  g->Advance(10);  // the roll ends on an empty pot: nothing is handed over twice
  EXPECT_EQ(Items("Me").size(), 20u);
  EXPECT_EQ(Items(Bot(0)).size(), botOwned + 30);
  // The clock is now at 13.5 s, past the 7 s roll and the 3 s pause, so a new pot is open.
  EXPECT_TRUE(g->jackpotGame->isStarted);
}

TEST_F(WholeGame, AQuitAfterTheHandOverReturnsNothing) {
  core::ItemList mine, theirs;
  for (int i = 0; i < 20; ++i) mine.push_back(Give("Me", 200));
  for (int i = 0; i < 30; ++i) theirs.push_back(Give(Bot(0), 201));
  g->jackpotGame->PlaceABet(mine, "Me");
  g->jackpotGame->PlaceABet(theirs, Bot(0));
  g->Advance(8.5);  // handed over, in the 3-second pause
  ASSERT_FALSE(g->jackpotGame->isStarted);
  const std::string winner = g->jackpotGame->LastWinnerName.text;
  const std::string loser = winner == "Me" ? Bot(0) : "Me";
  // Taken after the hand-over, so it already includes the pot; saving on quit must add nothing to
  // it.
  const size_t winnerOwns = Items(winner).size();
  g->QuitSave();
  EXPECT_EQ(Items(winner).size(), winnerOwns);
  for (const auto& i : mine) EXPECT_FALSE(Owns(loser, i));
  for (const auto& i : theirs) EXPECT_FALSE(Owns(loser, i));
}

TEST_F(WholeGame, AQuitDuringTheClimbReturnsTheBetsInPlayOnly) {
  const auto mine = Give("Me", 202);
  const auto theirs = Give(Bot(1), 202);
  g->crashGame->PlaceABet({mine}, "Me");
  g->crashGame->PlaceABet({theirs}, Bot(1));
  UntilClimb();
  // Keeps the climb from ending by itself before the quit.
  g->crashGame->loseValue = 90;
  // Bots may cash out only at two-second marks of the climb, so after one second the bot's bet is
  // certain to be in play still.
  g->Advance(1);
  g->crashGame->CashoutBet("");
  // A copy, because the quit empties the list of bets.
  const core::ItemList winnings = g->crash.crashBets[0].winnings;
  ASSERT_FALSE(winnings.empty());
  g->QuitSave();
  EXPECT_FALSE(Owns("Me", mine));  // cashed out: the winnings replaced it
  for (const auto& w : winnings) EXPECT_TRUE(Owns("Me", w));
  EXPECT_TRUE(Owns(Bot(1), theirs));
  EXPECT_TRUE(g->crash.crashBets.empty());
}

// Every item of the world, with the number of places that hold it. The map holds the items, so
// that no freed address comes back as a "new" item.
std::map<core::ItemPtr, int> World(game::Game& g) {
  std::map<core::ItemPtr, int> where;
  // Covers "Me" as well as the bots.
  for (const auto& p : g.players.playerList())
    for (const auto& i : g.players.ReturnPlayerItems(p.nickname)) ++where[i];
  g.marketplace.MarketItems.ForEach([&](const core::ItemLot& lot) { ++where[lot.sellingItem]; });
  // Only open bets hold items. A settled stake is used up, and its winnings are already in an
  // inventory, so counting those here would make them look doubled.
  for (const auto& bet : g.crash.crashBets)
    if (bet.betStatus == games::BetStatus::InProcess)
      for (const auto& i : bet.bet) ++where[i];
  for (const auto& i : g.jackpot.jackpotBank) ++where[i];
  return where;
}

TEST_F(WholeGame, ItemCensusOverALongRunOfBotsBettingInCrashAndJackpot) {
  std::set<core::ItemPtr> generated, consumed;
  auto& random = g->ctx.random;
  // Sets ignore repeats, so noting the same bet again in a later second does no harm.
  auto note = [](const core::ItemList& list, std::set<core::ItemPtr>& into) { into.insert(list.begin(), list.end()); };
  // Taken before the first bet; the balance at the end compares against it.
  const auto start = World(*g);

  size_t crashBets = 0, jackpotBets = 0, cashouts = 0, draws = 0;
  // Walks the inventory and takes each accessible item on a coin flip until n are chosen. It only
  // copies pointers, leaving the removal to PlaceABet, and may come back empty.
  auto stakeOf = [&](const std::string& nickname) {
    core::ItemList stake;
    auto& owned = Items(nickname);
    const int n = random.Int(1, 6);
    for (const auto& item : owned) {
      if (static_cast<int>(stake.size()) == n) break;
      if (g->items.CheckItemInternalAccess(*item) && random.Value() < 0.5f) stake.push_back(item);
    }
    return stake;
  };
  const size_t bots = g->players.Bots().size();
  // 199 bots and the local player make the 200 players.
  ASSERT_EQ(bots, 199u);
  for (int step = 0; step < 2 * 3600; ++step) {  // two hours, a second at a time
    for (int k = 0; k < 2; ++k) {
      const std::string& bot = Bot(static_cast<size_t>(random.Int(0, static_cast<int>(bots) - 1)));
      const auto stake = stakeOf(bot);
      if (stake.empty()) continue;
      if (random.Value() < 0.5f) {
        // PlaceABet ignores a refused stake without a result, so the change in list size tells
        // whether it was taken.
        const size_t before = g->crash.crashBets.size();
        g->crashGame->PlaceABet(stake, bot);
        crashBets += g->crash.crashBets.size() - before;
      } else {
        const size_t before = g->jackpot.jackpotPlayers.size();
        g->jackpotGame->PlaceABet(stake, bot);
        jackpotBets += g->jackpot.jackpotPlayers.size() != before;
      }
    }
    if (step % 97 == 0 && !Items("Me").empty()) g->crashGame->PlaceABet({Items("Me").front()}, "Me");
    // Does nothing unless "Me" has a bet in a running climb.
    if (step % 7 == 0) g->crashGame->CashoutBet("");
    // A draw is counted when the pot was closed before this second and is open again after it, so
    // each finished draw counts once.
    const bool drawing = !g->jackpotGame->isStarted;
    g->Advance(1);
    draws += drawing && g->jackpotGame->isStarted;
    // What the crash round settled: lost and won stakes are consumed, winnings generated.
    for (const auto& bet : g->crash.crashBets) {
      // Settled bets are cleared about 2 s after the crash. Looking once a second therefore sees
      // each of them before it disappears.
      if (bet.betStatus == games::BetStatus::InProcess) continue;
      note(bet.bet, consumed);
      // A won bet is seen in several seconds. Looking up its first winning item counts it once,
      // and the check for empty winnings has to come before that access.
      if (bet.betStatus == games::BetStatus::Won && !bet.winnings.empty() && !generated.contains(bet.winnings[0])) {
        note(bet.winnings, generated);
        ++cashouts;
      }
    }
  }
  // Returns the open stakes, so the closing census finds them back in the inventories.
  g->QuitSave();
  const auto end = World(*g);

  EXPECT_GT(crashBets, 300u);
  EXPECT_GT(jackpotBets, 300u);
  EXPECT_GT(cashouts, 20u);
  EXPECT_GT(draws, 20u);
  // Nothing is in two places at once.
  for (const auto& [item, places] : end) ASSERT_EQ(places, 1) << "an item held twice";
  // Every item that was there is still somewhere or was consumed by a rule...
  size_t kept = 0, gone = 0;
  // Splits the starting items into those still held and those used up; anything else is a loss.
  for (const auto& [item, places] : start) {
    if (end.contains(item)) {
      ++kept;
    } else {
      ASSERT_TRUE(consumed.contains(item)) << "an item vanished";
      ++gone;
    }
  }
  // A stake the rules consumed never comes back (a lost bet returned, a cashed-out stake paid too).
  for (const auto& item : consumed) ASSERT_FALSE(end.contains(item)) << "a consumed stake came back";
  // ...and every item that appeared was generated by a rule.
  size_t appeared = 0;
  for (const auto& [item, places] : end) {
    if (start.contains(item)) continue;
    ASSERT_TRUE(generated.contains(item)) << "an item came from nowhere";
    ++appeared;
  }
  size_t generatedThenConsumed = 0;
  // Winnings can be staked again and lost. Such items are in neither census, so they are counted
  // apart to make the sums below come out.
  for (const auto& item : generated) generatedThenConsumed += consumed.contains(item) && !end.contains(item);
  // For example, 1000 items at the start with 40 used up and 25 new ones must leave 985.
  EXPECT_EQ(start.size() - gone + appeared, end.size());
  RecordProperty("census", platform::Format("{0} at start, {1} consumed, {2} generated, {3} at the end", start.size(),
                                            gone, appeared, end.size()));
  // Every used-up item was either there at the start or generated during the run, so the two
  // counts together must equal all consumed items that are absent at the end.
  EXPECT_EQ(gone + generatedThenConsumed, [&] {
    size_t n = 0;
    for (const auto& item : consumed) n += !end.contains(item);
    return n;
  }());
  // The same balance for generated items: each one is still held or was staked again and used up.
  EXPECT_EQ(appeared + generatedThenConsumed, generated.size());
  EXPECT_TRUE(g->crash.crashBets.empty());
  EXPECT_TRUE(g->jackpot.jackpotBank.empty());
}

}  // namespace
}  // namespace gamestest
