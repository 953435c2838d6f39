/*
 * Exercises PlayersInstructor: how items and money move between the local player and the bots, how
 * ranks grow, how a population is created or repaired from saved data, and how bots catch up on
 * time spent away. Players are addressed by nickname, so much here depends on names being unique
 * and on the local nickname being set before CreatePopulation runs. Results are read from the
 * local profile, the bots' data and the shared marketplace. The last test compares two whole
 * worlds to show that starting bots in slices changes nothing but the pacing.
 */
#include <gtest/gtest.h>

#include <set>

#include "MarketFixture.h"

namespace market {
namespace {

using core::StatOptions;

struct PlayersInstructorTest : MarketFixture {};

TEST_F(PlayersInstructorTest, GivingAnItemResetsStatTrakUnequipsAndMarksNewOnlyForTheLocalPlayer) {
  Populate(1);
  int refreshes = 0;
  // Counts refreshes of the local inventory: one for the gift, one for the removal, and none when
  // the same item goes to a bot.
  ctx.events.onNewItemsUpdate.Subscribe([&] { ++refreshes; });
  auto item = Weapon();
  item->AddStat(StatOptions::StatTrak, "41");
  item->AddStat(StatOptions::Equipped, "CT");

  players.AddItem(item, "Me");
  EXPECT_EQ(item->StatText(StatOptions::StatTrak), "0");
  EXPECT_FALSE(item->HasStat(StatOptions::Equipped));
  EXPECT_TRUE(item->HasStat(StatOptions::isNew));
  EXPECT_EQ(refreshes, 1);
  ASSERT_EQ(local.items.size(), 1u);

  players.RemoveItem(item, "Me");
  EXPECT_TRUE(local.items.empty());
  EXPECT_EQ(refreshes, 2);

  players.AddItem(item, "Bot0");
  EXPECT_FALSE(item->HasStat(StatOptions::isNew));
  EXPECT_EQ(players.ReturnPlayerItems("Bot0").back(), item);
  EXPECT_EQ(refreshes, 2);

  // Taking removes that very object, not an alike one.
  auto twin = core::CloneItem(*item);
  // The twin has equal stats and stands behind the original in the list, so a removal that
  // compared contents would take the wrong one first.
  players.AddItem(twin, "Bot0");
  players.RemoveItem(twin, "Bot0");
  ASSERT_EQ(players.ReturnPlayerItems("Bot0").size(), 1u);
  EXPECT_EQ(players.ReturnPlayerItems("Bot0")[0], item);
}

TEST_F(PlayersInstructorTest, MarketTransfers) {
  struct Case {
    const char* name;
    const char* buyer;
    const char* seller;
    float localDollars;
    float price;
    bool transferred;
    float localAfter;
    float sellerBotAfter;  // dollars of Bot1 afterwards
    int notifications;
  };
  // Money moves on both sides or not at all: in the first case 100 - 40 leaves 60 and Bot1 rises
  // from 100 to 140. A cancel, where buyer and seller are both "Me", succeeds with $10 against a
  // price of 40 and charges nothing. An unknown seller does not block the sale: the buyer pays 40
  // and nobody receives it. Only a sale by the local player to someone else notifies.
  const Case cases[] = {
      {"player buys from a bot", "Me", "Bot1", 100, 40, true, 60, 140, 0},
      {"player cannot pay", "Me", "Bot1", 30, 40, false, 30, 100, 0},
      {"bot buys from the player", "Bot0", "Me", 100, 40, true, 140, 100, 1},
      {"bot buys from a bot", "Bot0", "Bot1", 100, 40, true, 100, 140, 0},
      {"bot never pays above 20000", "Bot0", "Bot1", 100, 20000.5f, false, 100, 100, 0},
      {"cancel with too little money", "Me", "Me", 10, 40, true, 10, 100, 0},
      {"unknown seller is paid nobody", "Me", "Gone", 100, 40, true, 60, 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Run by hand for each case, since gtest calls it just once per test. The separate instructor,
    // local profile and bots then start every case with known balances.
    MarketFixture::SetUp();
    PlayersInstructor fresh(ctx, items, local, marketplace);
    local = core::Data::Create(ctx.Now());
    local.nickname = "Me";
    local.dollars = c.localDollars;
    // Asks for no generated bots, so the population is just the two saved ones and the local
    // player.
    fresh.botsCount = 0;
    std::vector<core::Data> bots(2, core::Data::Create(ctx.Now()));
    bots[0].nickname = "Bot0";
    bots[1].nickname = "Bot1";
    bots[1].dollars = 100;
    fresh.CreatePopulation(std::move(bots));
    std::vector<std::string> notes;
    // The handler holds a reference to notes, which dies with this iteration. The token lets the
    // end of the loop unsubscribe it before that happens.
    const auto token = ctx.events.onNotificationCall.Subscribe([&](core::IconType, std::string d) { notes.push_back(d); });

    auto item = Weapon();
    item->AddStat(StatOptions::StatTrak, "12");
    // The item is in no inventory beforehand, so a successful operation has to hand it to the
    // buyer rather than move it from the seller's list.
    EXPECT_EQ(fresh.BuyItemOperation(item, c.price, c.buyer, c.seller), c.transferred);
    EXPECT_FLOAT_EQ(local.dollars, c.localAfter);
    // Read in every case, also when Bot1 takes no part, to show that its $100 stays untouched.
    EXPECT_FLOAT_EQ(fresh.ReturnProfile("Bot1").dollars, c.sellerBotAfter);
    EXPECT_EQ(static_cast<int>(notes.size()), c.notifications);
    if (c.notifications) {
      EXPECT_EQ(notes[0], platform::Format("Marketplace:You sold {0} for ${1:0.00}",
                                           items.GetItemName(*item, false, true, false), c.price));
    }
    const auto& owned = fresh.ReturnPlayerItems(c.transferred ? c.buyer : "Bot1");
    if (c.transferred) {
      ASSERT_FALSE(owned.empty());
      EXPECT_EQ(owned.back(), item);
      EXPECT_EQ(item->StatText(StatOptions::StatTrak), "0");
      EXPECT_EQ(item->HasStat(StatOptions::isNew), std::string(c.buyer) == "Me");
    }
    ctx.events.onNotificationCall.Unsubscribe(token);
  }
}

TEST_F(PlayersInstructorTest, PrivateExperienceAndSkillGroups) {
  Populate(1);
  auto& bot = players.ReturnProfile("Bot0");
  // Element 0 is experience and element 1 the level. 3990 + 100 passes the 4000 that is enough for
  // a level, giving {0, 40}: the 90 left over are dropped, not carried on. At level 40 experience
  // only piles up, so the next 5000 stay and the call returns false.
  bot.rank = {3990, 39};
  EXPECT_TRUE(players.GetPrivateEXP(100, "Bot0", false));
  EXPECT_EQ(bot.rank, (std::array<int32_t, 2>{0, 40}));
  EXPECT_FALSE(players.GetPrivateEXP(5000, "Bot0", true));
  EXPECT_EQ(bot.rank, (std::array<int32_t, 2>{5000, 40}));
  EXPECT_EQ(Bot("Bot0").lastMatch, ctx.Now());

  int refreshes = 0;
  players.refreshPlayerPanel = [&] { ++refreshes; };
  // 3900 + 100 is exactly 4000, which already counts as a level. At level 40 below, even 4400 does
  // not.
  local.rank = {3900, 12};
  EXPECT_TRUE(players.GetPrivateEXP(100, "Me", false));
  EXPECT_EQ(refreshes, 1);
  local.rank = {3900, 40};
  EXPECT_FALSE(players.GetPrivateEXP(500, "Me", false));

  // The pairs sit on the edges of groups 400 points wide: 399 / 400 is 0 in whole numbers, so
  // group 1, while 400 gives group 2 and 6999 / 400 is 17, so group 18.
  for (const auto& [xp, group] : std::vector<std::pair<int, int>>{{0, 1}, {399, 1}, {400, 2}, {6999, 18}})
    EXPECT_EQ(PlayersInstructor::GetSkillID(xp), group) << xp;
  players.GetSkillXP(450, "Bot0");
  EXPECT_EQ(players.GetPlayerSkillID("Bot0", local), 2);
  EXPECT_EQ(players.GetPlayerSkillID("", local), 1);
}

TEST_F(PlayersInstructorTest, StatTrakKillsCountOnlyOnTheOwnedObject) {
  Populate(1);
  auto item = Weapon();
  item->AddStat(StatOptions::StatTrak, "0");
  players.AddItem(item, "Bot0");
  players.AddKillToStatTrak("Bot0", *item);
  players.AddKillToStatTrak("Bot0", *item);
  EXPECT_EQ(item->StatText(StatOptions::StatTrak), "2");
  auto alike = core::CloneItem(*item);
  // The clone carries the same "2" but is not the object in Bot0's list, so its kill must leave
  // the owned item's counter alone.
  players.AddKillToStatTrak("Bot0", *alike);
  EXPECT_EQ(item->StatText(StatOptions::StatTrak), "2");
}

TEST_F(PlayersInstructorTest, GeneratedNicknamesAreUniqueAndAboutOneInTenStartsWithASign) {
  Populate(0);
  int signed_ = 0;
  std::set<std::string> seen;
  // Enough names for a stable share: the tolerance of 82 below is five standard deviations, so an
  // unlucky run is very unlikely to fail.
  const int n = 3000;
  for (int i = 0; i < n; ++i) {
    const std::string name = players.GenerateNickname();
    ASSERT_FALSE(name.empty());
    EXPECT_NE(name, "Me");
    signed_ += name[0] == '_' || name[0] == '$';
  }
  // p = 0.1: mean 300, standard deviation about 16.4.
  EXPECT_NEAR(signed_, 300, 82);
}

TEST_F(PlayersInstructorTest, FirstLaunchCreatesTwoHundredBotsEachActingOnce) {
  int warnings = 0;
  players.showFirstLaunchWarning = [&] { ++warnings; };
  // Empty saved data means a first launch: the warning appears once and the list holds 200 bots
  // without an entry for the local player.
  players.CreatePopulation({});
  EXPECT_EQ(warnings, 1);
  ASSERT_EQ(players.playerList().size(), 200u);
  std::set<std::string> names;
  for (const auto& p : players.playerList()) {
    EXPECT_FALSE(p.isPlayer);
    // A set drops duplicates, so its size of 200 at the end proves that no two bots share a name.
    names.insert(p.nickname);
    EXPECT_EQ(p._botData->marketActions, 1u);
    EXPECT_GE(p._botData->botData.dollars, 200.0f);
    EXPECT_LE(p._botData->botData.dollars, 3000.0f);
  }
  EXPECT_EQ(names.size(), 200u);
  EXPECT_GT(marketplace.MarketItems.Size(), 0u);
}

TEST_F(PlayersInstructorTest, SecondLaunchCreatesNoBotAndRepairsASharedNickname) {
  local.nickname = "Zed";
  std::vector<core::Data> saved;
  for (int i = 0; i < 200; ++i) {
    auto d = core::Data::Create(ctx.Now());
    // Saved bot 7 collides with the local player. The player takes index 0 in the list, so this
    // bot is found at index 8 below.
    d.nickname = i == 7 ? "Zed" : "Bot" + std::to_string(i);
    saved.push_back(std::move(d));
  }
  auto lotItem = Weapon();
  // Listed before CreatePopulation, so the lot is already there when the name clash is repaired.
  marketplace.SellItem(lotItem, 5, "Zed");
  std::vector<std::pair<std::string, std::string>> renames;
  players.onNicknameChanged.Subscribe([&](const std::string& a, const std::string& b) { renames.emplace_back(a, b); });

  players.CreatePopulation(std::move(saved));
  ASSERT_EQ(players.playerList().size(), 201u);
  EXPECT_TRUE(players.playerList()[0].isPlayer);
  EXPECT_EQ(players.playerList()[0].nickname, "Zed");
  const std::string fresh = players.playerList()[8].nickname;
  EXPECT_NE(fresh, "Zed");
  // A bot's name is stored both in its list entry and in its own data, and a repair has to change
  // the two together.
  EXPECT_EQ(players.playerList()[8]._botData->botData.nickname, fresh);
  // What is listed under the shared name was the local player's first: it stays with the player.
  EXPECT_TRUE(renames.empty());
  EXPECT_EQ(marketplace.MarketItems.At(0).Seller, "Zed");
  EXPECT_TRUE(players.ReturnPlayer("Zed"));
  EXPECT_FALSE(players.ReturnPlayer(fresh));
}

// Two saved bots of one name: the second gets a new one, never the local player's, and the
// lots of the shared name move with the first renamed entry.
TEST_F(PlayersInstructorTest, TwoBotsOfOneNameAreRepairedWithTheirLots) {
  local.nickname = "Zed";
  std::vector<core::Data> saved;
  // With the local player at index 0, the two Twins land at 1 and 3. Both end up with new names,
  // so nobody is left to be found as "Twin".
  for (const char* name : {"Twin", "Other", "Twin"}) {
    auto d = core::Data::Create(ctx.Now());
    d.nickname = name;
    saved.push_back(std::move(d));
  }
  auto lotItem = Weapon();
  marketplace.SellItem(lotItem, 5, "Twin");
  players.botsCount = 0;
  players.CreatePopulation(std::move(saved));
  ASSERT_EQ(players.playerList().size(), 4u);
  const std::string first = players.playerList()[1].nickname, second = players.playerList()[3].nickname;
  EXPECT_NE(first, "Twin");
  EXPECT_NE(second, "Twin");
  EXPECT_NE(first, second);
  for (const auto& name : {first, second}) EXPECT_NE(name, "Zed");
  EXPECT_EQ(marketplace.MarketItems.At(0).Seller, first);
  EXPECT_EQ(players.Find("Twin"), nullptr);
}

TEST_F(PlayersInstructorTest, CatchUpCountsFollowTheTimeAway) {
  Populate(2);
  auto& bot = Bot("Bot0");
  for (int i = 0; i < 200; ++i) {
    // The count is random, hence the 200 rounds. Ten hours must give 150 to 600 actions, which is
    // 15 to 60 an hour. Two weeks are 336 hours, at least 5040 actions at the slowest rate, so the
    // cap of 5000 applies whatever is drawn.
    bot.botData.lastOnline = ctx.Now().AddSeconds(-10 * 3600);
    const int n = bot.CatchUpCount();
    ASSERT_GE(n, 150);
    ASSERT_LE(n, 600);
  }
  bot.botData.lastOnline = ctx.Now().AddSeconds(-14 * 24 * 3600);
  EXPECT_EQ(bot.CatchUpCount(), 5000);
  bot.botData.lastOnline = ctx.Now();
  EXPECT_EQ(bot.CatchUpCount(), 0);
}

TEST_F(PlayersInstructorTest, ABotNeverBuysItsOwnLot) {
  Populate(2);
  for (int i = 0; i < 50; ++i) {
    auto item = Weapon();
    // Priced far below value, so any other buyer would take it at once.
    marketplace.SellItem(item, 0.01f, "Bot0");
  }
  for (int i = 0; i < 500; ++i) Bot("Bot0").BuyItems();
  EXPECT_EQ(marketplace.MarketItems.Size(), 50u);
  // The counter-check: the lots shrink once another bot tries, so the untouched 50 above are due
  // to ownership and not to lots that no bot wanted.
  for (int i = 0; i < 500 && !marketplace.MarketItems.Empty(); ++i) Bot("Bot1").BuyItems();
  EXPECT_LT(marketplace.MarketItems.Size(), 50u);
}

}  // namespace
}  // namespace market

namespace market {
namespace {

// Two identical worlds: one starts its bots at once, the other in small slices.
TEST(BotStartupTest, SlicedCatchUpMatchesTheOneShotStartAndReportsProgress) {
  // Lets the test hold two fixtures at once. TestBody is pure virtual in testing::Test and needs a
  // body, and since these objects are built by hand gtest does not call SetUp on them.
  struct World : MarketFixture {
    void TestBody() override {}
  };
  World once, sliced;
  for (World* w : {&once, &sliced}) {
    w->local.nickname = "Me";
    w->players.botsCount = 0;
    std::vector<core::Data> saved;
    for (int i = 0; i < 5; ++i) {
      // Bot i was last online i + 1 hours ago, so the backlogs differ in length and the slices do
      // not line up with the bots.
      auto d = core::Data::Create(w->ctx.Now().AddSeconds(-3600.0 * (i + 1)));
      d.nickname = "Bot" + std::to_string(i);
      for (int k = 0; k < 6; ++k) d.items.push_back(w->Weapon());
      saved.push_back(std::move(d));
    }
    w->players.CreatePopulation(std::move(saved));
  }
  once.players.StartBots();
  size_t slices = 0, lastDone = 0;
  // Returns true once all bots have started, so the body runs only after unfinished steps.
  // Progress is counted in bots and may stand still between steps, but never falls.
  while (!sliced.players.StartBotsStep(7)) {
    ++slices;
    const auto p = sliced.players.StartupProgress();
    EXPECT_EQ(p.total, 5u);
    EXPECT_GE(p.done, lastDone);
    lastDone = p.done;
  }
  // More unfinished steps than bots means that the work of at least one bot was split across
  // slices.
  EXPECT_GT(slices, 5u);
  EXPECT_EQ(sliced.players.StartupProgress().done, 5u);
  EXPECT_EQ(once.marketplace.MarketItems.Size(), sliced.marketplace.MarketItems.Size());
  EXPECT_EQ(once.marketplace.soldCount, sliced.marketplace.soldCount);
  for (int i = 0; i < 5; ++i) {
    const std::string n = "Bot" + std::to_string(i);
    EXPECT_EQ(once.players.ReturnProfile(n).items.size(), sliced.players.ReturnProfile(n).items.size());
    // Compared exactly, without a tolerance: both worlds must make the same random draws and the
    // same additions in the same order, or the sums would drift apart.
    EXPECT_EQ(once.players.ReturnProfile(n).dollars, sliced.players.ReturnProfile(n).dollars);
  }
  // Each way of starting leaves five running tasks in its scheduler for the five bots.
  EXPECT_EQ(once.ctx.scheduler.RunningCount(), 5u);
  EXPECT_EQ(sliced.ctx.scheduler.RunningCount(), 5u);
}

}  // namespace
}  // namespace market
