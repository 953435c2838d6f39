/*
 * Runs the bots' actions on a single bot, Bot0, whose items and dollars the tests set by hand.
 * Many actions happen only by chance, so a test repeats the call until the outcome is as good as
 * certain, or checks a limit after each call. Matches, bets and purchases reach the tests through
 * callbacks set on the BotActions object, which record what the bot asked for. The last test turns
 * this into measurement: a table of rows, each with its own set-up and counter, compares how often
 * an action happens with the chance expected of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "MarketFixture.h"
#include "games/TradeupContractBehaviour.h"
#include "market/BotActionsBehaviour.h"

namespace market {
namespace {

using core::ItemType;
using core::StatOptions;

constexpr int32_t kHarborCase = 100, kHarborKey = 101, kStickerCapsule = 104;
constexpr int32_t kMarlinTidewater = 200;                       // Milspec, Harbor, CT only
constexpr int32_t kBoreasCaseHardened = 202, kBoreasSeaglass = 402;  // T-side rifle
constexpr int32_t kTalonKnife = 300, kPaperCrane = 500;

// The bot pointer refers to the profile in the fixture's registry, so it is usable only once SetUp
// has run, and changes made through it are what the actions see.
struct BotActionsTest : MarketFixture {
  BotActions actions{players};
  BotsBehaviour* bot = nullptr;

  void SetUp() override {
    // The population has to exist before Bot0 can be looked up by name. Its starting items and
    // dollars are then dropped, since the tests below compare exact counts and balances.
    Populate(1);
    bot = &Bot("Bot0");
    bot->botData.items.clear();
    bot->botData.dollars = 0;
    // The collection lookup is the trade-up game's own, run on the fixture's database, so the
    // trade-up test checks a real result instead of a canned one.
    actions.checkCollection = [this](int32_t id) {
      return games::TradeupContractBehaviour::CheckCollection(ctx.database, id);
    };
  }
  // Returns the same object that lies in the inventory, so a stat added through the result changes
  // the held item, and a test can watch that item after an action. Order matters too: items are
  // appended, and some actions look for the first weapon.
  core::ItemPtr Give(int32_t id) {
    auto item = core::MakeItem(id);
    // Only weapons and knives get a condition here; a case, key or sticker stays without wear.
    if (items.GetItemType(*item) == ItemType::Weapon || items.GetItemType(*item) == ItemType::Knife)
      items.GenerateCondition(*item);
    bot->botData.items.push_back(item);
    return item;
  }
  size_t Held(int32_t id) const {
    return static_cast<size_t>(std::count_if(bot->botData.items.begin(), bot->botData.items.end(),
                                             [&](const auto& i) { return i->id == id; }));
  }
  // Counts the stats of the sticker kind, one for each sticker on the item, so two stickers of the
  // same design count as two.
  static size_t Stickers(const core::Item& item) {
    return static_cast<size_t>(std::count_if(item.itemStats.begin(), item.itemStats.end(),
                                             [](const auto& s) { return s.statOption == StatOptions::Sticker; }));
  }
};

TEST_F(BotActionsTest, TradeUpTakesExactlyTenEligibleWeapons) {
  struct Case {
    const char* name;
    int plain, statTrak, souvenir;
    bool trades;
  };
  // A trade needs more than ten weapons of the rarity, yet exactly ten that are neither StatTrak
  // nor souvenir. So 10 + 1 trades, while 11 or 12 plain ones have too many eligible and 10 alone
  // are too few.
  const Case cases[] = {
      {"ten plain and one StatTrak", 10, 1, 0, true},
      {"ten plain and one souvenir", 10, 0, 1, true},
      {"twelve plain", 12, 0, 0, false},
      {"eleven plain", 11, 0, 0, false},
      {"ten plain only: the rarity needs more than ten", 10, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bot->botData.items.clear();
    std::vector<double> wears;
    for (int i = 0; i < c.plain; ++i) Give(kMarlinTidewater);
    for (int i = 0; i < c.statTrak; ++i) Give(kMarlinTidewater)->AddStat(StatOptions::StatTrak, "0");
    for (int i = 0; i < c.souvenir; ++i) Give(kMarlinTidewater)->AddStat(StatOptions::Souvenir);
    // The wears have to be read before the trade takes the weapons away. The plain ones were given
    // first, so they sit at indexes 0 to plain - 1.
    double sum = 0;
    for (int i = 0; i < c.plain; ++i) {
      // The wear stat is a number followed by a colon and more text, and only the part before the
      // colon enters the mean.
      const std::string w = bot->botData.items[i]->StatText(StatOptions::Wear);
      sum += std::stod(w.substr(0, w.find(':')));
    }
    int reported = 0;
    // Set anew for each case, because it captures that pass's counter by reference.
    actions.requestMissionProgress = [&](core::MissionType t, const std::string& who, const std::string& what) {
      EXPECT_EQ(t, core::MissionType::TradeUp);
      EXPECT_EQ(who, "Bot0");
      EXPECT_EQ(what, "TradeUp");
      ++reported;
    };
    const size_t before = bot->botData.items.size();
    // One call is enough: MakeTradeUp leaves nothing to chance about whether it trades. The one in
    // twenty measured further down belongs to ManageInventory.
    actions.MakeTradeUp(*bot);
    if (!c.trades) {
      EXPECT_EQ(bot->botData.items.size(), before);
      EXPECT_EQ(reported, 0);
      continue;
    }
    // Ten go and one comes, so 11 items become 2. This is an ASSERT because the last item is read
    // next.
    ASSERT_EQ(bot->botData.items.size(), before - 9);
    EXPECT_EQ(Held(kMarlinTidewater), before - 10);  // the one kept back is still there
    const auto& made = *bot->botData.items.back();
    EXPECT_EQ(items.GetItemRarity(made), core::ItemRarity::Restricted);
    EXPECT_EQ(items.EntryOf(made).StatText(core::DBStatOptions::Collection), "Harbor Collection");
    const auto range = items.GetFloatRange(made.id);
    const std::string w = made.StatText(StatOptions::Wear);
    // The mean wear, a fraction from 0 to 1, is stretched over the new item's own range. With a
    // mean of 0.2 and a range from 0.1 to 0.6 the result is 0.2 * 0.5 + 0.1 = 0.2.
    EXPECT_NEAR(std::stod(w.substr(0, w.find(':'))), sum / 10 * (range.upper - range.lower) + range.lower, 1e-5);
    EXPECT_EQ(reported, 1);
  }
}

TEST_F(BotActionsTest, TSideRifleIsEquippedOnlyForT) {
  Give(kPaperCrane);  // not a weapon: the first weapon comes after it
  const auto rifle = Give(kBoreasCaseHardened);
  const auto older = Give(kBoreasSeaglass);
  // The older rifle starts with the T side, so the test sees the side move and not merely appear.
  older->AddStat(StatOptions::Equipped, "T");
  const auto knife = Give(kTalonKnife);
  // Equipping depends on chance, and sixty calls make it as good as certain. The checks stand
  // inside the loop so that a forbidden side is caught even if a later call replaces it.
  for (int i = 0; i < 60; ++i) {
    actions.EquipItems(*bot);
    EXPECT_NE(rifle->StatText(StatOptions::Equipped), "CT");
    EXPECT_NE(rifle->StatText(StatOptions::Equipped), "CT:T");
  }
  EXPECT_EQ(rifle->StatText(StatOptions::Equipped), "T");
  EXPECT_FALSE(older->HasStat(StatOptions::Equipped));  // its T side went to the newer one
  EXPECT_FALSE(knife->HasStat(StatOptions::Equipped));  // only the first weapon is equipped
}

TEST_F(BotActionsTest, TheFirstWeaponTakesOnlyTheSidesTheWeaponListAllows) {
  constexpr int32_t kKestrelFade = 201, kHalberdCrimsonWeb = 204;
  const struct {
    const char* name;
    int32_t id;
    const char* equipped;  // after many calls; empty: never
  } cases[] = {
      {"CT-only pistol", kMarlinTidewater, "CT"},
      {"rifle whose first list entry is T", kBoreasCaseHardened, "T"},
      {"SMG for both sides", kKestrelFade, "CT:T"},
      {"knife", kTalonKnife, "CT:T"},
      {"weapon missing from the list", kHalberdCrimsonWeb, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bot->botData.items.clear();
    Give(kPaperCrane);  // not a weapon: the first weapon comes after it
    const auto first = Give(c.id);
    // This SMG may take both sides, as its own case shows, so if it stays unequipped that is due
    // to its place after the first weapon and not to the weapon list.
    const auto second = Give(kKestrelFade);
    const std::string expected = c.equipped;
    for (int i = 0; i < 60; ++i) {
      actions.EquipItems(*bot);
      const std::string now = first->StatText(StatOptions::Equipped);
      // Never a side outside the allowed ones, on the way either.
      if (expected != "CT:T") {
        // For an item allowed on both sides no value on the way is ruled out; only its final state
        // is checked.
        EXPECT_TRUE(now.empty() || now == expected) << now;
      }
    }
    EXPECT_EQ(first->StatText(StatOptions::Equipped), expected);
    EXPECT_FALSE(second->HasStat(StatOptions::Equipped)) << "only the first weapon is equipped";
  }
}

TEST_F(BotActionsTest, KnifeTakesBothSidesFromTheOtherKnives) {
  const auto knife = Give(kTalonKnife);
  const auto other = Give(kTalonKnife);
  // Both knives have the same id, and the later one starts with both sides, so the first has to
  // take them from it one way or another.
  other->AddStat(StatOptions::Equipped, "CT:T");
  for (int i = 0; i < 60; ++i) actions.EquipItems(*bot);
  EXPECT_EQ(knife->StatText(StatOptions::Equipped), "CT:T");
  EXPECT_FALSE(other->HasStat(StatOptions::Equipped));
}

TEST_F(BotActionsTest, ContainersAreBoughtOnlyWhileMoneyLasts) {
  const std::array<int32_t, 2> offered{kHarborCase, kStickerCapsule};
  actions.offeredCases = [&] { return offered; };
  const float dearest = std::max(items.GetItemPrice(*core::MakeItem(kHarborCase)),
                                 items.GetItemPrice(*core::MakeItem(kStickerCapsule)));
  // With both prices at zero each budget below would be zero as well, and the checks on money
  // would prove nothing.
  ASSERT_GT(dearest, 0);
  // Dollars in prices of the dearer case: three, one and a half, none.
  for (const float money : {100.0f, 1.5f, 0.0f}) {
    SCOPED_TRACE(money);
    const float start = money * dearest;
    std::map<int32_t, size_t> most;  // by case: the most bought in one call
    // A round may buy nothing and picks one of the two cases, so the largest purchase of each is
    // looked for over many rounds, all starting from the same money.
    for (int round = 0; round < 400; ++round) {
      bot->botData.items.clear();
      bot->botData.dollars = start;
      actions.OpenContainers(*bot);
      const auto& held = bot->botData.items;
      if (held.empty()) continue;
      const int32_t id = held[0]->id;
      EXPECT_TRUE(id == kHarborCase || id == kStickerCapsule);
      // Compares pointers: containers bought together must be separate objects, or a change to one
      // would show in the others.
      std::set<const core::Item*> distinct;
      for (const auto& i : held) {
        EXPECT_EQ(i->id, id);
        distinct.insert(i.get());
      }
      EXPECT_EQ(distinct.size(), held.size());
      EXPECT_NEAR(bot->botData.dollars, start - held.size() * items.GetItemPrice(*held[0]), 1e-3);
      EXPECT_GE(bot->botData.dollars, 0);
      most[id] = std::max(most[id], held.size());
    }
    for (const int32_t id : offered) {
      const float price = items.GetItemPrice(*core::MakeItem(id));
      // A call buys at most three, fewer if the money ends first. With 1.5 times the dearer price,
      // the dearer case gives min(3, 1) = 1, while one at a third of that price would give min(3,
      // 4) = 3.
      const size_t affordable = std::min<size_t>(3, static_cast<size_t>(start / price));
      if (affordable == 0) EXPECT_EQ(most.count(id), 0u);
      else EXPECT_EQ(most[id], affordable) << id;
    }
  }
}

TEST_F(BotActionsTest, OpeningUsesAnOwnedKeyElseBuysOne) {
  const float keyPrice = items.EntryOf(*core::MakeItem(kHarborKey)).price;
  struct Case {
    const char* name;
    bool ownsKey;
    float dollars;
    bool opens;
    float dollarsAfter;
  };
  const Case cases[] = {
      {"owned key", true, 0, true, 0},
      {"key bought", false, 10, true, 10 - keyPrice},
      {"no key, no money", false, keyPrice - 0.01f, false, keyPrice - 0.01f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bot->botData.items.clear();
    bot->botData.dollars = c.dollars;
    const auto box = Give(kHarborCase);
    if (c.ownsKey) Give(kHarborKey);
    // Stops as soon as the case is gone, so the checks see the result of a single opening. A call
    // opens with a chance of three in four, which makes forty misses in a row practically
    // impossible.
    for (int i = 0; i < 40 && Held(kHarborCase) == 1; ++i) actions.OpenContainers(*bot);
    if (!c.opens) {
      // A refused opening uses up nothing: the case stays and, as checked at the end, so does the
      // money, here one cent short of the key.
      EXPECT_EQ(Held(kHarborCase), 1u);
      EXPECT_EQ(bot->botData.items.size(), 1u);
    } else {
      EXPECT_EQ(Held(kHarborCase), 0u);
      EXPECT_EQ(Held(kHarborKey), 0u);
      ASSERT_EQ(bot->botData.items.size(), 1u);
      EXPECT_EQ(items.EntryOf(*bot->botData.items[0]).StatText(core::DBStatOptions::Collection),
                "Harbor Collection");
    }
    EXPECT_NEAR(bot->botData.dollars, c.dollarsAfter, 1e-4);
  }
}

TEST_F(BotActionsTest, AWeaponCarriesAtMostFourStickers) {
  for (const size_t already : {size_t{3}, size_t{4}}) {
    SCOPED_TRACE(already);
    bot->botData.items.clear();
    const auto gun = Give(kMarlinTidewater);
    // Applied directly to the gun, so these stickers do not come out of the three given below.
    for (size_t i = 0; i < already; ++i) items.ApplySticker(*gun, kPaperCrane);
    for (int i = 0; i < 3; ++i) Give(kPaperCrane);
    for (int i = 0; i < 200; ++i) {
      const size_t before = Stickers(*gun);
      actions.ApplyStickers(*bot);
      // One call adds one sticker at most, and a gun with four takes no more.
      EXPECT_LE(Stickers(*gun), std::min<size_t>(before + 1, 4));
    }
    EXPECT_EQ(Stickers(*gun), 4u);
    // Only stickers that went onto the gun leave the inventory: starting at 3 one is used and 2
    // remain, starting at 4 all 3 remain.
    EXPECT_EQ(Held(kPaperCrane), 3 - (4 - already));
  }
}

TEST_F(BotActionsTest, FindMatchWaitsTwoMinutesAfterTheLastMatch) {
  std::vector<int> queued;
  actions.queueForMatch = [&](const std::string& who, int type) {
    EXPECT_EQ(who, "Bot0");
    queued.push_back(type);
  };
  bot->lastMatch = ctx.Now().AddSeconds(-119);
  for (int i = 0; i < 50; ++i) actions.FindMatch(*bot);
  EXPECT_TRUE(queued.empty());
  // The limit is inclusive: 119 seconds are too few, 120 are enough.
  bot->lastMatch = ctx.Now().AddSeconds(-120);
  for (int i = 0; i < 50; ++i) actions.FindMatch(*bot);
  // Once the wait is over each call queues, so FindMatch has no chance of its own and does not
  // restart the wait. The one in three measured below lies in Act.
  ASSERT_EQ(queued.size(), 50u);
  EXPECT_EQ(std::set<int>(queued.begin(), queued.end()), (std::set<int>{0, 1}));
}

TEST_F(BotActionsTest, StakesOnlyGameItemsAndOnlyThroughTheGame) {
  Give(700);  // a coin: not for the games
  for (int i = 0; i < 5; ++i) Give(kMarlinTidewater);
  size_t calls = 0;
  actions.betOnJackpot = [&](const core::ItemList& stake, const std::string& who) {
    ++calls;
    EXPECT_EQ(who, "Bot0");
    for (const auto& i : stake) EXPECT_EQ(i->id, kMarlinTidewater);
  };
  for (int i = 0; i < 200; ++i) actions.BetOnJackpot(*bot);
  EXPECT_GT(calls, 0u);
  // With five weapons a call bets with a chance of 0.25 * (1 - 0.7^5), about 0.21, so some 42 of
  // the 200 are expected.
  EXPECT_LT(calls, 100u);
  EXPECT_EQ(bot->botData.items.size(), 6u);  // this stand-in game took nothing
  bot->botData.items.clear();
  calls = 0;
  for (int i = 0; i < 50; ++i) actions.BetOnJackpot(*bot);
  // A bot with nothing to stake does not call the game with an empty list.
  EXPECT_EQ(calls, 0u);
}

// Every chance of the bots' actions, each counted over enough calls to tell it from its near
// neighbours: one row per action, with its hook, its set-up before every call and the rate
// expected per call.
TEST_F(BotActionsTest, EveryActionHappensAtItsOwnRate) {
  double hits = 0;  // what the hooks count, summed over a row's calls
  double queued = 0;
  bool inRange = true;
  actions.queueForMatch = [&](const std::string&, int) { queued += 1; };
  actions.buyPass = [&](const std::string&) { hits += 1; };
  // Bets are measured twice, by items staked and by calls made, because the first alone cannot
  // tell the two chances apart. For crash, 0.25 then 0.1 an item stakes as much on average as 0.1
  // then 0.25, but places a bet in 0.163 of the calls instead of 0.094.
  const auto stakeSize = [&](const core::ItemList& stake, const std::string&) {
    hits += static_cast<double>(stake.size());
  };
  const auto stakeCall = [&](const core::ItemList&, const std::string&) { hits += 1; };
  actions.botUpgrade = [&](const core::ItemPtr&, float m, core::Data&) {
    inRange = inRange && m >= 1.25f && m <= 10.0f;
    if (m <= 2.0f) hits += 1;  // the lower band
  };
  // The lotteries hook hands out a pointer to this vector, so it has to live as long as the rows
  // run.
  std::vector<core::Lottery> lotteries(1);
  lotteries[0].lotteryItem = core::MakeItem(kMarlinTidewater);
  lotteries[0].maxTickets = 100;
  actions.lotteries = [&] { return &lotteries; };
  actions.buyLotteryTicket = [&](int, int amount, const std::string&) {
    inRange = inRange && amount >= 0 && amount <= 50;  // up to half of the 100 unsold
    hits += 1;
    return true;
  };
  auto fresh = [&](float dollars) {
    bot->botData.items.clear();
    bot->botData.dollars = dollars;
    // An hour is well past the two-minute wait, which would otherwise keep the match row at zero.
    bot->lastMatch = ctx.Now().AddSeconds(-3600);
  };
  auto tenWeapons = [&] {
    fresh(0);
    for (int i = 0; i < 10; ++i) Give(kMarlinTidewater);
  };
  // Eleven weapons of one rarity, ten of them fit for a trade-up, and some stickers.
  auto tradeUpSet = [&](int stickers) {
    // Without stickers this makes 11 items, too few for ManageInventory to trade up; with five it
    // makes 16, which is enough. The weapons are the same in both rows.
    fresh(0);
    for (int i = 0; i < 10; ++i) Give(kMarlinTidewater);
    Give(kMarlinTidewater)->AddStat(StatOptions::StatTrak, "0");
    for (int i = 0; i < stickers; ++i) Give(kPaperCrane);
  };
  const auto& counts = actions.counts;
  // The spread of one call's count: a yes or no at `p`, or `n` items each at `q` once a bet is made at `b`.
  auto yesNo = [](double p) { return std::sqrt(p * (1 - p)); };
  auto staked = [](double b, int n, double q) {
    // The variance is the mean square less the squared mean. For b = 0.1, n = 10, q = 0.1 that is
    // 0.1 * (0.9 + 1) - 0.1 * 0.1 = 0.18, a spread of about 0.42.
    const double mean = b * n * q;
    return std::sqrt(b * (n * q * (1 - q) + n * q * n * q) - mean * mean);
  };
  // setUp runs before each call, so calls do not influence one another through the inventory or
  // the balance. counted returns a running total, and rate and spread are per call.
  struct Row {
    const char* what;
    int calls;
    std::function<void()> setUp, act;
    std::function<double()> counted;
    double rate, spread;
  };
  const auto hooks = [&] { return hits; };
  const std::vector<Row> rows{
      {"an activity looks for a match one time in three", 6000, [&] { fresh(0); }, [&] { actions.Act(*bot); },
       [&] { return queued; }, 1.0 / 3, yesNo(1.0 / 3)},
      {"the inventory opens a container half of the time, then three times in four", 6000,
       [&] {
         // The dollars pay for the key; without them the case could not be opened.
         fresh(100);
         Give(kHarborCase);
       },
       [&] { actions.ManageInventory(*bot); }, [&] { return double(counts.containersOpened); }, 0.5 * 0.75,
       yesNo(0.375)},
      {"one container is opened three times in four", 4000,
       [&] {
         fresh(100);
         Give(kHarborCase);
       },
       [&] { actions.OpenContainers(*bot); }, [&] { return double(counts.containersOpened); }, 0.75, yesNo(0.75)},
      {"a knife is equipped: 0.8 for the step, 0.8 for the first repetition", 6000,
       [&] {
         fresh(0);
         Give(kTalonKnife);
       },
       [&] { actions.ManageInventory(*bot); }, [&] { return double(counts.equips); }, 0.64, yesNo(0.64)},
      {"the pass is bought one time in a hundred", 20000, [&] { fresh(0); }, [&] { actions.ManageInventory(*bot); },
       hooks, 0.01, yesNo(0.01)},
      {"no trade-up with fewer than 16 items", 2000, [&] { tradeUpSet(0); }, [&] { actions.ManageInventory(*bot); },
       [&] { return double(counts.tradeUps); }, 0, 0},
      {"a trade-up with 16 items one time in twenty", 4000, [&] { tradeUpSet(5); },
       [&] { actions.ManageInventory(*bot); }, [&] { return double(counts.tradeUps); }, 0.05, yesNo(0.05)},
      {"a name tag costs 1.99, half of the time", 4000,
       [&] {
         fresh(0);
         Give(kMarlinTidewater);
       },
       [&] {
         actions.ApplyNametag(*bot);
         // The bot starts at zero and the tag is charged all the same, so the balance is 0 or
         // -1.99, and subtracting it adds the price paid.
         hits -= bot->botData.dollars;
       },
       hooks, 0.5 * 1.99, 1.99 * yesNo(0.5)},
      {"match bets: 0.1, then 0.1 an item", 6000, tenWeapons,
       [&] {
         // Set within the row because the next row puts another counter on the same hook.
         actions.betOnMatch = stakeSize;
         actions.BetOnMatch(*bot);
       },
       hooks, 0.1 * 0.1 * 10, staked(0.1, 10, 0.1)},
      {"a match bet is placed when some item is taken", 6000, tenWeapons,
       [&] {
         actions.betOnMatch = stakeCall;
         actions.BetOnMatch(*bot);
       },
       hooks, 0.1 * (1 - std::pow(0.9, 10)), yesNo(0.065)},
      {"crash bets: 0.25, then 0.1 an item", 6000, tenWeapons,
       [&] {
         actions.betOnCrash = stakeSize;
         actions.BetOnCrash(*bot);
       },
       hooks, 0.25 * 0.1 * 10, staked(0.25, 10, 0.1)},
      {"a crash bet is placed when some item is taken", 6000, tenWeapons,
       [&] {
         actions.betOnCrash = stakeCall;
         actions.BetOnCrash(*bot);
       },
       hooks, 0.25 * (1 - std::pow(0.9, 10)), yesNo(0.163)},
      {"jackpot bets: 0.25, then 0.3 an item", 6000, tenWeapons,
       [&] {
         actions.betOnJackpot = stakeSize;
         actions.BetOnJackpot(*bot);
       },
       hooks, 0.25 * 0.3 * 10, staked(0.25, 10, 0.3)},
      {"a jackpot bet is placed when some item is taken", 6000, tenWeapons,
       [&] {
         actions.betOnJackpot = stakeCall;
         actions.BetOnJackpot(*bot);
       },
       hooks, 0.25 * (1 - std::pow(0.7, 10)), yesNo(0.243)},
      {"an upgrade one time in four, seven in ten of them up to x2", 6000,
       [&] {
         fresh(0);
         Give(kMarlinTidewater);
       },
       [&] { actions.UpgradeItem(*bot); }, hooks, 0.25 * 0.7, yesNo(0.175)},
      {"lottery tickets one time in twenty", 8000, [&] { fresh(1e6f); }, [&] { actions.BuyLotteryTickets(*bot); },
       hooks, 0.05, yesNo(0.05)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    hits = 0;
    // The totals in counts and queued are not reset between rows, so only their growth is used.
    const double before = row.counted();
    for (int i = 0; i < row.calls; ++i) {
      row.setUp();
      row.act();
    }
    // For the match row the tolerance is 4 * 0.471 / sqrt(6000), about 0.024, which tells 1/3 from
    // 1/4. A row with spread 0 must measure exactly its rate.
    const double measured = (row.counted() - before) / row.calls;
    // Four standard deviations of the mean over the row's calls.
    EXPECT_NEAR(measured, row.rate, 4 * row.spread / std::sqrt(row.calls)) << measured;
  }
  EXPECT_TRUE(inRange);
}

}  // namespace
}  // namespace market
