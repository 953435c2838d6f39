// The simulated players' actions reaching the real games of a whole game, and the census that
// checks every item the rules made or used up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "game/Game.h"
#include "game/Simulator.h"
#include "games/LotteryBehaviour.h"
#include "inventory/ItemActionsBehaviour.h"
#include "market/BotsBehaviour.h"

namespace game {
namespace {

// Plays single actions in a whole seeded game and checks what they leave in the real match queue,
// lottery, container feed, drops and item census. The fixture starts a fresh game for a test and
// pauses the bots' own actions, so a test can call one action on the first bot and look at the
// result. The census tests work by order: take WorldItems, start recording in the item flow, act,
// then let TakeCensus compare a second WorldItems with what the rules reported. Table cases share
// one world, so state left by one case is reset or repaired before it can mislead the next.
constexpr int32_t kHarborCase = 100, kHarborKey = 101, kMarlinTidewater = 200;

// The directory carries the process id, so test processes running side by side do not share saves.
// Tests within one process reuse the name, which is why SetUp and TearDown both clear it. `bot` is
// a borrowed pointer into the game's players and is valid no longer than `g`.
struct BotWorld : ::testing::Test {
  std::string dir = std::string(GAME_TEST_BINARY_DIR) + "/bot-world-" + std::to_string(::getpid());
  std::unique_ptr<Game> g;
  market::BotsBehaviour* bot = nullptr;

  void SetUp() override {
    std::filesystem::remove_all(dir);
    core::GameOptions o;
    o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/items";
    o.dataDir = dir;
    o.manualClock = true;
    o.seeded = true;
    o.seed = 11;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 9, 0, 0);
    o.newProfileNickname = "Me";
    o.logLine = [](const std::string&) {};
    g = std::make_unique<Game>(o);
    ASSERT_EQ(g->Start(), std::nullopt);
    g->Frame();
    // The test acts for the bots itself.
    g->botActions.paused = true;
    bot = g->players.Bots().front().get();
  }
  // The game goes first, so its directory is deleted when nothing of it can still use the files.
  void TearDown() override {
    g.reset();
    std::filesystem::remove_all(dir);
  }
  bool Queued(const std::string& nickname) const {
    const auto& q = g->matchFlow.waitingList;
    return std::any_of(q.begin(), q.end(), [&](const match::WaitingPlayer& w) { return w.nickname == nickname; });
  }
};

TEST_F(BotWorld, ABotEntersTheMatchQueueOnlyTwoMinutesAfterItsLastMatch) {
  const struct {
    const char* name;
    double sinceLastMatch;
    bool queues;
  } cases[] = {{"just played", 0, false}, {"a second short", 119, false}, {"two minutes on", 120, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g->matchFlow.waitingList.clear();
    // Moving the bot's last match back sets the wait without advancing the clock, so the rest of
    // the world stays as it was. The cases pin the boundary: 119 seconds is refused, 120 is
    // enough.
    bot->lastMatch = g->ctx.Now().AddSeconds(-c.sinceLastMatch);
    // Each look draws its own mode; a single entry never fills a lobby.
    for (int i = 0; i < 20; ++i) g->botActions.FindMatch(*bot);
    EXPECT_EQ(Queued(bot->Nickname()), c.queues);
  }

  // A lobby of bots settled without a map is a match: its players wait two minutes again.
  g->matchFlow.waitingList.clear();
  // `bot` is the first of these players, so it is in the lobby. The last entry fills the lobby and
  // empties the queue, and the settled match must stamp `lastMatch` with the current time.
  const auto& bots = g->players.Bots();
  for (size_t i = 0; i < match::MatchmakingBehaviour::CompetitivePlayerCount; ++i)
    g->matchFlow.EnterTheMatch(bots[i]->Nickname(), match::MatchType::competitive);
  ASSERT_TRUE(g->matchFlow.waitingList.empty());
  EXPECT_EQ(bot->lastMatch, g->ctx.Now());
  g->Advance(119);
  // Cleared again after the clock has moved, so that an entry found below can come from these
  // FindMatch calls alone. At 119 seconds there must be none.
  g->matchFlow.waitingList.clear();
  for (int i = 0; i < 20; ++i) g->botActions.FindMatch(*bot);
  EXPECT_FALSE(Queued(bot->Nickname()));
}

TEST_F(BotWorld, ABotPaysForLotteryTicketsOnlyWhenTheLotterySellsThem) {
  ASSERT_FALSE(g->gameState.lotteryList.empty());
  // A copy, because the loop replaces and even clears the list it comes from, while the price and
  // ticket limit are still needed afterwards.
  const core::Lottery original = g->gameState.lotteryList.front();
  const struct {
    const char* name;
    bool noLottery;
    std::vector<std::array<int32_t, 2>> taken;  // ranges already sold to someone else
    float dollars;
    bool buys;
  } cases[] = {
      {"room and money", false, {}, 5000, true},
      {"no money", false, {}, 0, false},
      {"the numbers ran out although few were sold", false, {{original.maxTickets - 1, original.maxTickets - 1}},
       5000, false},
      {"no lottery running", true, {}, 5000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& set = g->gameState.lotteryList;
    set = {original};
    set[0].players.clear();
    // In the case of numbers running out, the one sold range begins and ends at maxTickets - 1.
    // Counting sold tickets would still find plenty of room, yet the bot must buy none. The range
    // belongs to "Me", so it does not count among the bot's own tickets.
    if (!c.taken.empty()) set[0].players.push_back({c.taken, "Me"});
    if (c.noLottery) set.clear();
    bot->botData.dollars = c.dollars;
    int32_t tickets = 0;
    // One look in twenty goes to the lottery.
    for (int i = 0; i < 400; ++i) g->botActions.BuyLotteryTickets(*bot);
    if (!set.empty()) tickets = games::LotteryBehaviour::TicketsOf(set[0], bot->Nickname());
    EXPECT_EQ(tickets > 0, c.buys) << tickets;
    const float price = g->lotteryGame->TicketPrice(original);
    // Ties money to tickets in both directions: a bot without tickets must keep its full balance.
    // The tolerance absorbs float rounding, since near 5000 neighbouring floats are about 0.0005
    // apart and several purchases add up their errors.
    EXPECT_NEAR(bot->botData.dollars, c.dollars - price * static_cast<float>(tickets), 0.05f);
  }
}

TEST_F(BotWorld, AContainerOpenedByAPlayerOfTheRunningMatchReachesItsFeed) {
  for (const bool playing : {false, true}) {
    SCOPED_TRACE(playing ? "in the match" : "not in it");
    g->matchmaking.playerList.clear();
    g->matchFlow.containerFeed.clear();
    if (playing) {
      match::PlayerMatch p;
      p.nickname = bot->Nickname();
      p.profile = &bot->botData;
      g->matchmaking.playerList.push_back(p);
    }
    bot->botData.items = {core::MakeItem(kHarborCase), core::MakeItem(kHarborKey)};
    // A look may open nothing, hence up to 50 tries. The loop stops as soon as the count is no
    // longer two: case and key go, one drop comes, which leaves the single item asserted next.
    for (int i = 0; i < 50 && bot->botData.items.size() == 2; ++i) g->botActions.OpenContainers(*bot);
    ASSERT_EQ(bot->botData.items.size(), 1u) << "opened";
    const auto& feed = g->matchFlow.containerFeed;
    ASSERT_EQ(feed.size(), playing ? 1u : 0u);
    if (playing) {
      // rfind with position 0 can match only at the start, so this tests that the text begins with
      // the nickname and the phrase.
      EXPECT_EQ(feed.front().text.rfind(bot->Nickname() + " has opened a container and found:", 0), 0u) << feed.front().text;
      EXPECT_NE(feed.front().text.find(g->items.GetItemName(*bot->botData.items[0], false, true, false)), std::string::npos);
    }
  }
}

TEST_F(BotWorld, TheCensusFindsEveryItemMadeOrLostOutsideTheRules) {
  using Fault = std::function<void(Game&, core::ItemList& a, core::ItemList& b)>;
  auto& flow = g->ctx.itemFlow;
  const struct {
    const char* name;
    Fault fault;
    // The expected census counts, in the order the cases list them. An item reported as used up
    // but still held counts as made, because no rule accounts for its presence at the end;
    // reporting the same item as left twice counts as leftUnheld.
    size_t made, lost, enteredTwice, leftUnheld, heldTwice;
  } cases[] = {
      {"only the rules", [](Game&, core::ItemList&, core::ItemList&) {}, 0, 0, 0, 0, 0},
      {"an item taken by no rule", [](Game&, core::ItemList& a, core::ItemList&) { a.erase(a.begin()); }, 0, 1, 0, 0, 0},
      {"an item given by no rule",
       [](Game&, core::ItemList& a, core::ItemList&) { a.push_back(core::MakeItem(kMarlinTidewater)); }, 1, 0, 0, 0, 0},
      {"an item given by a rule",
       [&](Game&, core::ItemList& a, core::ItemList&) {
         a.push_back(core::MakeItem(kMarlinTidewater));
         flow.Entered(a.back(), "test gift");
       },
       0, 0, 0, 0, 0},
      {"an item used up by a rule",
       [&](Game&, core::ItemList& a, core::ItemList&) {
         flow.Left(a.front(), "test use");
         a.erase(a.begin());
       },
       0, 0, 0, 0, 0},
      {"an item used up but still held",
       [&](Game&, core::ItemList& a, core::ItemList&) { flow.Left(a.front(), "test use"); }, 1, 0, 0, 0, 0},
      {"an item used up twice",
       [&](Game&, core::ItemList& a, core::ItemList&) {
         flow.Left(a.front(), "test use");
         flow.Left(a.front(), "test use");
         a.erase(a.begin());
       },
       0, 0, 0, 1, 0},
      {"an item made twice",
       [&](Game&, core::ItemList& a, core::ItemList&) {
         a.push_back(core::MakeItem(kMarlinTidewater));
         flow.Entered(a.back(), "test gift");
         flow.Entered(a.back(), "test gift");
       },
       0, 0, 1, 0, 0},
      {"an item held by two players",
       [](Game&, core::ItemList& a, core::ItemList& b) { b.push_back(a.front()); }, 0, 0, 0, 0, 1},
      {"an item listed and still held",
       [](Game& game, core::ItemList& a, core::ItemList&) {
         game.marketplace.MarketItems.Append({a.front(), 1.0f, "nobody"});
       },
       0, 0, 0, 0, 1},
  };
  g->botActions.paused = false;  // the bots act meanwhile, by the rules
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The snapshot and the start of recording stand together before any time passes. A bot's
    // action between them would change the world without being recorded and show up as a fault.
    const auto before = WorldItems(*g);
    flow.Record(true);
    g->Advance(90);
    auto& bots = g->players.Bots();
    auto& a = bots[0]->botData.items;
    auto& b = bots[1]->botData.items;
    // Guarantees that `a` is not empty, as several faults take or erase its front. The gift is
    // reported to the flow, so it adds no fault of its own.
    a.push_back(core::MakeItem(kMarlinTidewater));  // something to take, made by a rule
    flow.Entered(a.back(), "test gift");
    c.fault(*g, a, b);  // last, so that no rule of the bots meets the broken world
    const auto census = TakeCensus(before, WorldItems(*g), flow);
    EXPECT_EQ(census.madeOutsideRules, c.made);
    EXPECT_EQ(census.lost, c.lost);
    EXPECT_EQ(census.enteredTwice, c.enteredTwice);
    EXPECT_EQ(census.leftUnheld, c.leftUnheld);
    EXPECT_EQ(census.heldTwice, c.heldTwice);
    EXPECT_EQ(census.Balanced(), c.made + c.lost + c.enteredTwice + c.leftUnheld + c.heldTwice == 0);
    EXPECT_GT(census.entered, 1u) << "the bots' own actions were counted too";
    if (census.Balanced()) {
      EXPECT_EQ(census.atStart + census.entered - census.left, census.atEnd);
    }
    // Repair what the case broke, so the next case starts from a sound world.
    for (auto& list : {&a, &b}) {
      // Items are compared as pointers, so separate items of the same kind all stay. Sorting comes
      // first because std::unique drops only neighbouring duplicates. Items made outside the rules
      // may remain: the next case's opening snapshot counts them as already there.
      std::sort(list->begin(), list->end());
      list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    // An item held by both players stays with the first.
    b.erase(std::remove_if(b.begin(), b.end(),
                           [&](const core::ItemPtr& i) { return std::find(a.begin(), a.end(), i) != a.end(); }),
            b.end());
    // The lots are collected first and removed afterwards, so the market's list is not changed
    // while ForEach walks it. The item itself stays with its holder.
    core::ItemList listed;
    g->marketplace.MarketItems.ForEach([&](const core::ItemLot& lot) {
      if (lot.Seller == "nobody") listed.push_back(lot.sellingItem);
    });
    for (const auto& i : listed) g->marketplace.MarketItems.RemoveItem(i.get());
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(BotWorld, LeavingAMatchHandsOutTheDropsThePresentationHasNotShown) {
  const struct {
    const char* name;
    size_t drops, alreadyShown;
  } cases[] = {{"left before any tile", 2, 0}, {"a reward after the last tile", 3, 2}, {"all shown", 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    match::PlayerMatch p;
    p.nickname = bot->Nickname();
    p.profile = &bot->botData;
    g->matchmaking.playerList = {p};
    g->matchmaking.dropList.clear();
    core::ItemList drops;
    for (size_t i = 0; i < c.drops; ++i) {
      drops.push_back(core::MakeItem(kMarlinTidewater));
      // A participant's mission reward waits with the match's drops.
      g->operationsScreen->addMatchDrop(drops.back(), bot->Nickname());
    }
    ASSERT_EQ(g->matchmaking.dropList.size(), c.drops);
    auto& held = bot->botData.items;
    for (size_t i = 0; i < c.alreadyShown; ++i) held.push_back(drops[i]);  // as the presentation gave them
    // Tells the match how many drops, counted from the front of the list, the player already
    // holds. With 3 drops and 2 shown, leaving must add just the third; with 2 and 2, nothing.
    g->matchmaking.handedOutDrops = c.alreadyShown;
    g->matchFlow.ExitFromMatch();
    // A count of one rules out both a drop lost and a drop given twice. Items from earlier cases
    // are still held but are different pointers, so they do not disturb it.
    for (const auto& d : drops) EXPECT_EQ(std::count(held.begin(), held.end(), d), 1);
    EXPECT_TRUE(g->matchmaking.dropList.empty());
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

constexpr int32_t kPaperCrane = 500;

TEST_F(BotWorld, ThePlayersOwnActionsInTheWindowKeepTheCensusBalanced) {
  auto& me = g->playerData;
  auto& flow = g->ctx.itemFlow;
  // Gives the player an item and reports it at once. It runs while the flow is recording, so an
  // unreported item would be counted as made outside the rules.
  const auto own = [&](int32_t id) {
    auto item = core::MakeItem(id);
    if (g->items.GetItemType(*item) == core::ItemType::Weapon) g->items.GenerateCondition(*item);
    me.items.push_back(item);
    flow.Entered(item, "test gift");
    return item;
  };
  const struct {
    const char* name;
    std::function<void()> act;
    const char* entered;  // the rule it must have told; empty: none
    const char* left;
  } cases[] = {
      {"buying three keys",
       [&] {
         me.dollars = 100;
         g->itemActions->OpenActionsMenu(core::MakeItem(kHarborKey), inventory::ActionType::Buying);
         g->itemActions->NextQTY();
         g->itemActions->NextQTY();
         g->itemActions->BuyItem();
       },
       "bought in the shop", ""},
      {"applying a sticker",
       [&] {
         const auto gun = own(kMarlinTidewater);
         own(kPaperCrane);
         g->itemActions->OpenActionsMenu(gun, inventory::ActionType::Applying);
         // A failed ASSERT here returns from this closure only; the census checks after `c.act()`
         // still run.
         ASSERT_GT(g->itemActions->StickerDisplay.Count(), 0u);
         g->itemActions->StickerDisplay[0].OnClick();
         g->itemActions->stickerButton.Click();
       },
       "", "sticker applied"},
      {"opening a case with its key",
       [&] {
         const auto box = own(kHarborCase);
         own(kHarborKey);
         g->openingMenu->Open(box);
         g->openingMenu->OpenTheCase();
         g->Advance(15);  // the roll and the inspection after it
       },
       "container drop", "key used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = WorldItems(*g);
    flow.Record(true);
    c.act();
    const auto census = TakeCensus(before, WorldItems(*g), flow);
    EXPECT_TRUE(census.Balanced()) << (census.faults.empty() ? "" : census.faults.front());
    // The action happened, and told the rule it went by.
    if (*c.entered) {
      // The balance alone would also hold if the action did nothing. The rule's name proves it
      // ran, and the set-up items cannot stand in for it because they are recorded as "test gift".
      EXPECT_GT(census.enteredBy.count(c.entered), 0u) << c.entered;
    }
    if (*c.left) {
      EXPECT_GT(census.leftBy.count(c.left), 0u) << c.left;
    }
  }
}

}  // namespace
}  // namespace game
