/*
 * Drives the operations screen through its public entry points and checks the profiles, coins,
 * notices and texts that result. A progress report names a mission type, a player and a key; it
 * advances matching missions, pays the rewards of those it completes, raises the completed count
 * and from there the coin. Most tests replace the generated missions with hand-made ones, so that
 * they know which report completes what. The ongoing record decides which operation, and so which
 * pass and coin, the screen works with.
 */
#include <gtest/gtest.h>

#include "OperationsFixture.h"

namespace ops {
namespace {

using core::MissionType;
using core::StatOptions;

// Adds two listeners to the fixture. The base is fully built before these members, so events and
// operations are there to subscribe to.
struct OperationsTest : OperationsFixture {
  std::vector<std::string> notices;
  int updates = 0;
  bool listening = [this] {
    ctx.events.onNotificationCall.Subscribe([this](core::IconType icon, const std::string& text) {
      // Keeps only mission notices, so that notifications with other icons cannot disturb the
      // expected lists.
      if (icon == core::IconType::Mission) notices.push_back(text);
    });
    operations.onMissionUpdate.Subscribe([this] { ++updates; });
    return true;
  }();
};

// Completing the last open mission swaps in a new set in the middle of the scan. The scan then
// goes on at the next position in the new missions, so the same report can advance them too.
TEST_F(OperationsTest, TheLastOpenMissionReplacesTheSetAndTheNewSetAdvancesFromTheNextPosition) {
  RunActivated("Tidewatch");
  bool sawLaterMatch = false;
  // The new set is random and may hold no later Crash mission, so the case is repeated until a
  // match is practically certain.
  for (int trial = 0; trial < 60; ++trial) {
    // A reference, so after the report missionsList is already the replacement set.
    auto& op = local.operation;
    op.missionsList = {MissionOf(MissionType::Crash, "Play", 1), MissionOf(MissionType::Upgrader, "Upgrade", 3),
                       MissionOf(MissionType::TradeUp, "TradeUp", 1)};
    // Marks two missions complete by hand, without raising the completed count, which leaves the
    // report below to add exactly one.
    op.missionsList[1].isCompleted = true;
    op.missionsList[2].isCompleted = true;
    const int32_t before = op.completedMissions;
    operations.RequestMissionProgress(MissionType::Crash, "Me", "Play");
    ASSERT_EQ(op.completedMissions, before + 1);
    ASSERT_EQ(op.missionsList.size(), 3u);
    // Position 0 was scanned in the old set; positions 1 and 2 of the new set hear the same report.
    EXPECT_EQ(op.missionsList[0].objective[0], 0);
    for (size_t i = 1; i < 3; ++i) {
      const auto& m = op.missionsList[i];
      const bool matches = m.missionType == MissionType::Crash && m.description == "Play";
      EXPECT_EQ(m.objective[0], matches ? 1 : 0) << "trial " << trial << " position " << i;
      sawLaterMatch = sawLaterMatch || matches;
    }
  }
  // Without at least one later match, the loop above would have checked only zeros.
  EXPECT_TRUE(sawLaterMatch);
}

// The key comparison is exact, including letter case, and the mission type has to match as well.
// Missions keep their progress from row to row, so the expected numbers are running totals.
TEST_F(OperationsTest, ReportsNeedAnActivatedPassAndTheExactKey) {
  RunActivated("Tidewatch");
  local.operation.missionsList = {MissionOf(MissionType::Kills, "Kestrel SMG:Deathmatch", 5),
                                  MissionOf(MissionType::Jackpot, "Play", 4), MissionOf(MissionType::Crash, "Play", 4)};
  struct Case {
    MissionType type;
    std::string key;
    std::array<int32_t, 3> progress;
    int updatesAfter;  // the screen is told only of a report that advanced something
  };
  // The Crash row adds one to the third mission only, giving 1, 0, 1, although the Jackpot mission
  // has the same key Play. The Jackpot row then gives 1, 1, 1.
  const std::vector<Case> cases{
      {MissionType::Kills, "Kestrel SMG:Competitive", {0, 0, 0}, 0},  // kills in Competitive never count
      {MissionType::Kills, "kestrel smg:Deathmatch", {0, 0, 0}, 0},
      {MissionType::Upgrader, "Play", {0, 0, 0}, 0},
      {MissionType::Kills, "Kestrel SMG:Deathmatch", {1, 0, 0}, 1},
      {MissionType::Crash, "Play", {1, 0, 1}, 2},
      {MissionType::Jackpot, "Play", {1, 1, 1}, 3},
  };
  for (const auto& c : cases) {
    operations.RequestMissionProgress(c.type, "Me", c.key);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(local.operation.missionsList[i].objective[0], c.progress[i]) << c.key;
    EXPECT_EQ(updates, c.updatesAfter) << c.key;
  }
  // With the pass inactive, the same Crash report that counted before leaves the progress at 1.
  local.operation.activated = false;
  operations.RequestMissionProgress(MissionType::Crash, "Me", "Play");
  EXPECT_EQ(local.operation.missionsList[2].objective[0], 1);
}

// One report reaches both Upgrader missions, each with a target of 1, so the count rises by two
// and each reward is paid. The Crash mission stays open, which keeps the set from being replaced.
TEST_F(OperationsTest, TwoMissionsWithOneKeyBothAdvanceAndBothPay) {
  RunActivated("Tidewatch");
  local.operation.missionsList = {MissionOf(MissionType::Upgrader, "Upgrade", 1, kMarlin),
                                  MissionOf(MissionType::Crash, "Play", 4),
                                  MissionOf(MissionType::Upgrader, "Upgrade", 1, kKestrel)};
  operations.RequestMissionProgress(MissionType::Upgrader, "Me", "Upgrade");
  EXPECT_EQ(local.operation.completedMissions, 2);
  EXPECT_EQ(CountOwned(local, kMarlin), 1u);
  EXPECT_EQ(CountOwned(local, kKestrel), 1u);
  EXPECT_EQ(notices, (std::vector<std::string>{"Tidewatch:Mission Complete", "Tidewatch:Mission Complete"}));
  EXPECT_EQ(operations.missionsCompleted, 2u);
  const auto reward = local.items.back();
  EXPECT_EQ(reward->StatText(StatOptions::isNew), "Operation Drop");
}

// The player name in the report picks the profile. A bot gets its reward and coin count like the
// local player, but the notices and the screen update are for the local player alone.
TEST_F(OperationsTest, ABotProgressesThroughTheSameEntryPointWithoutNotices) {
  RunActivated("Tidewatch");
  auto& bot = Bot(1);
  bot.operation.activated = true;
  // The two Crash missions stay open, so this set remains after the first one is complete.
  bot.operation.missionsList = {MissionOf(MissionType::TradeUp, "TradeUp", 1, kKestrel),
                                MissionOf(MissionType::Crash, "Play", 3), MissionOf(MissionType::Crash, "Play", 3)};
  bot.items.push_back(core::MakeItem(kTideCoin));
  bot.items.back()->AddStat(StatOptions::OperationCoin, "Bronze:0:01 March 2026");
  operations.RequestMissionProgress(MissionType::TradeUp, "Bot1", "TradeUp");
  EXPECT_EQ(bot.operation.completedMissions, 1);
  EXPECT_EQ(CountOwned(bot, kKestrel), 1u);
  EXPECT_EQ(CountOwned(local, kKestrel), 0u);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(updates, 0);
  // One completed mission is below the Silver key of 2, so just the count in the middle changes,
  // and the coin is not marked as new.
  EXPECT_EQ(bot.items[0]->StatText(StatOptions::OperationCoin), "Bronze:1:01 March 2026");
  EXPECT_FALSE(bot.items[0]->HasStat(StatOptions::isNew));
}

// The coin's stat holds level, count and date, separated by colons. A completed count that equals
// a level key sets that level; any other count leaves the level alone.
TEST_F(OperationsTest, CoinLevelsFollowTheCompletedCountKeys) {
  struct Case {
    std::string operation;
    int32_t coinId;
    std::string stored;
    int32_t completed;
    std::string expected;
    bool marksNew;
  };
  // In the first row, 2 equals the Silver key, so the level changes and the coin is marked new. In
  // the third, 3 is no key: only the count moves and no mark is set. The row with a bare Bronze
  // lacks count and date, so it receives the completed count and today's date.
  const std::vector<Case> cases{
      {"Tidewatch", kTideCoin, "Bronze:0:01 March 2026", 2, "Silver:2:01 March 2026", true},
      // A key sets its level even over a higher one from an earlier run; the higher count stays.
      {"Tidewatch", kTideCoin, "Gold:5:01 March 2026", 2, "Silver:5:01 March 2026", true},
      {"Tidewatch", kTideCoin, "Silver:2:01 March 2026", 3, "Silver:3:01 March 2026", false},
      {"Tidewatch", kTideCoin, "Gold:4:01 March 2026", 6, "Platinum:6:01 March 2026", true},
      {"Tidewatch", kTideCoin, "Bronze", 3, "Bronze:3:05 March 2026", false},
      {"Ashfall", kAshCoin, "Silver:29:02 March 2026", 30, "Gold:30:02 March 2026", true},
      {"Ashfall", kAshCoin, "Silver:29:02 March 2026", 29, "Silver:29:02 March 2026", false},
  };
  for (const auto& c : cases) {
    ongoing = {c.operation, ctx.Now()};
    // A fresh coin per row puts it at index 0 and keeps a mark from an earlier row out of the
    // check.
    local.items.clear();
    local.items.push_back(core::MakeItem(c.coinId));
    local.items[0]->AddStat(StatOptions::OperationCoin, c.stored);
    // Sets the count directly and asks for the coin upgrade, so no mission has to be completed to
    // reach numbers such as 30.
    local.operation.completedMissions = c.completed;
    operations.RequestCoinUpgrade("Me");
    EXPECT_EQ(local.items[0]->StatText(StatOptions::OperationCoin), c.expected) << c.stored << " at " << c.completed;
    EXPECT_EQ(local.items[0]->HasStat(StatOptions::isNew), c.marksNew) << c.stored << " at " << c.completed;
  }
}

// While its owner is in a running match, a reward goes to the match's drops and not into the
// inventory. Both hooks are replaced here to stand for a match with Me and Bot0.
TEST_F(OperationsTest, ARewardEarnedInAMatchWaitsWithItsDrops) {
  RunActivated("Tidewatch");
  std::vector<std::pair<std::string, core::ItemPtr>> drops;
  operations.inRunningMatch = [](const std::string& who) { return who == "Me" || who == "Bot0"; };
  operations.addMatchDrop = [&](const core::ItemPtr& item, const std::string& who) { drops.push_back({who, item}); };
  local.operation.missionsList = {MissionOf(MissionType::Kills, "Marlin-9:Deathmatch", 1, kMarlin),
                                  MissionOf(MissionType::Crash, "Play", 3), MissionOf(MissionType::Crash, "Play", 3)};
  // Keeps the pointer from before the report, so the drop can be compared with the very item the
  // mission offered.
  const auto reward = local.operation.missionsList[0].reward;
  const size_t owned = local.items.size();
  operations.RequestMissionProgress(MissionType::Kills, "Me", "Marlin-9:Deathmatch");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].first, "Me");
  EXPECT_EQ(drops[0].second, reward);
  EXPECT_EQ(reward->StatText(StatOptions::isNew), "Operation Drop");
  // The inventory size is unchanged: the item is in the drops only, already marked as an Operation
  // Drop.
  EXPECT_EQ(local.items.size(), owned);

  // Bot1 sits out the match: its reward arrives at once.
  auto& bot = Bot(1);
  bot.operation.activated = true;
  bot.operation.missionsList = {MissionOf(MissionType::Crash, "Play", 1, kKestrel),
                                MissionOf(MissionType::Crash, "Play", 3), MissionOf(MissionType::Crash, "Play", 3)};
  operations.RequestMissionProgress(MissionType::Crash, "Bot1", "Play");
  // Still the one drop from before, so the bot's reward did not pass through the match.
  EXPECT_EQ(drops.size(), 1u);
  EXPECT_EQ(CountOwned(bot, kKestrel), 1u);
}

// Activating a pass consumes it and gives that operation's coin unless one is owned. Only a pass
// of the running operation also activates the operation.
TEST_F(OperationsTest, ActivatingPassesOfTheRunningAndOfAPastOperation) {
  ongoing = {"Tidewatch", ctx.Now()};
  // Starts from an operation state that is not activated, so the flag checked below can come only
  // from the pass.
  local.operation = {};
  const auto pass = core::MakeItem(kTidePass);
  local.items.push_back(pass);
  operations.ActivatePass(pass);
  EXPECT_TRUE(local.operation.activated);
  EXPECT_EQ(CountOwned(local, kTidePass), 0u);
  ASSERT_EQ(CountOwned(local, kTideCoin), 1u);
  const auto coin = Coin(local, kTideCoin);
  // A new coin begins at the level keyed 0, with a count of zero and the current date of the
  // manual clock.
  EXPECT_EQ(coin->StatText(StatOptions::OperationCoin), "Bronze:0:05 March 2026");
  EXPECT_TRUE(coin->HasStat(StatOptions::isNew));
  EXPECT_TRUE(operations.mainPanel.visible);
  EXPECT_FALSE(operations.buyingPanel.visible);

  // A second pass of the same operation gives no second coin.
  local.items.push_back(core::MakeItem(kTidePass));
  operations.ActivatePass(local.items.back());
  EXPECT_EQ(CountOwned(local, kTideCoin), 1u);
  EXPECT_EQ(CountOwned(local, kTidePass), 0u);

  // A past operation's pass: its coin, nothing activated, the pass consumed.
  local.operation.activated = false;
  local.items.push_back(core::MakeItem(kAshPass));
  operations.ActivatePass(local.items.back());
  EXPECT_FALSE(local.operation.activated);
  EXPECT_EQ(CountOwned(local, kAshPass), 0u);
  ASSERT_EQ(CountOwned(local, kAshCoin), 1u);
  EXPECT_EQ(Coin(local, kAshCoin)->StatText(StatOptions::OperationCoin), "Bronze:0:05 March 2026");
  // A second pass of the past operation is used while its coin is already owned, and the coin is
  // not doubled.
  local.items.push_back(core::MakeItem(kAshPass));
  operations.ActivatePass(local.items.back());
  EXPECT_EQ(CountOwned(local, kAshCoin), 1u);
}

TEST_F(OperationsTest, ABotBuysThePassWithItsMoneyOnceAndThenProgresses) {
  ongoing = {"Tidewatch", ctx.Now()};
  auto& bot = Bot(0);
  // One cent below the price of 14.99, so the purchase is refused and neither the money nor the
  // flag changes.
  bot.dollars = 14.98f;
  operations.BotBuyPass("Bot0");
  EXPECT_FALSE(bot.operation.activated);
  EXPECT_EQ(bot.dollars, 14.98f);
  bot.dollars = 20;
  operations.BotBuyPass("Bot0");
  EXPECT_TRUE(bot.operation.activated);
  // Exact equality holds because the test makes the same float subtraction as the purchase, 20
  // minus the catalog price.
  EXPECT_EQ(bot.dollars, 20 - 14.99f);
  // Buying also gives the bot three missions and the coin, so its reports count from now on.
  EXPECT_EQ(bot.operation.missionsList.size(), 3u);
  ASSERT_EQ(CountOwned(bot, kTideCoin), 1u);
  EXPECT_EQ(Coin(bot, kTideCoin)->StatText(StatOptions::OperationCoin), "Bronze:0:05 March 2026");
  EXPECT_EQ(operations.passesBought, 1u);
  operations.BotBuyPass("Bot0");  // already in the operation
  EXPECT_EQ(bot.dollars, 20 - 14.99f);
  EXPECT_EQ(operations.passesBought, 1u);
  // A copy, so the key and the target of the loop stay fixed while the bot's list changes.
  const auto m = bot.operation.missionsList[0];
  for (int i = 0; i < m.objective[1]; ++i) operations.RequestMissionProgress(m.missionType, "Bot0", m.description);
  EXPECT_EQ(bot.operation.completedMissions, 1);
}

// An operation lives for 86400 seconds. It is kept while its age is below that and its name is in
// the operations list; otherwise Start picks one from the list and begins it now.
TEST_F(OperationsTest, StartKeepsALiveOperationAndReplacesAnExpiredOrMissingOne) {
  struct Case {
    std::string name;
    double startedSecondsAgo;
    bool replaced;
  };
  // An age of 86399 leaves one second and is kept, while 86400 is already expired. An empty name
  // and Retired are not in the list, so they are replaced despite their recent start.
  const std::vector<Case> cases{{"Ashfall", 3600, false},
                                {"Ashfall", 86399, false},
                                {"Ashfall", 86400, true},
                                {"", 0, true},
                                {"Retired", 10, true}};
  for (const auto& c : cases) {
    // A copy of the record, since Start may overwrite ongoing and the original date is needed for
    // the comparison.
    core::OperationTempData record{c.name, ctx.Now().AddSeconds(-c.startedSecondsAgo)};
    ongoing = record;
    local.operation = {};
    // Set beforehand, so the flag tells the cases apart: a replacement clears it and a kept
    // operation leaves it.
    local.operation.activated = true;
    // Emptied, so that missions found afterwards can only come from this Start.
    for (int i = 0; i < 2; ++i) Bot(i).operation = {};
    // A new screen per row begins with its own countdown, while it works on the same profiles and
    // ongoing record.
    operations::OperationsBehaviour screen{ctx, items, players, local, operationsList, ongoing, generator};
    screen.Start();
    if (c.replaced) {
      EXPECT_TRUE(ongoing.Name == "Tidewatch" || ongoing.Name == "Ashfall") << c.name;
      EXPECT_EQ(ongoing.startingDate, ctx.Now());
      EXPECT_EQ(screen.operationTime, 86400);
      EXPECT_FALSE(local.operation.activated);
      EXPECT_EQ(local.operation.missionsList.size(), 3u);
      for (int i = 0; i < 2; ++i) EXPECT_EQ(Bot(i).operation.missionsList.size(), 3u);
    } else {
      EXPECT_EQ(ongoing.Name, c.name);
      EXPECT_EQ(ongoing.startingDate, record.startingDate);
      EXPECT_DOUBLE_EQ(screen.operationTime, 86400 - c.startedSecondsAgo);
      EXPECT_TRUE(local.operation.activated);
      EXPECT_TRUE(Bot(0).operation.missionsList.empty());
    }
  }
}

// Starts with 3662 seconds left, which is 1 hour, 1 minute and 2 seconds. Three seconds later 3659
// remain, shown as 01:00:59.
TEST_F(OperationsTest, TheCountdownTicksEverySecondAndStopsAtZero) {
  ongoing = {"Ashfall", ctx.Now().AddSeconds(-(86400 - 3662))};
  operations.Start();
  EXPECT_EQ(operations.timeText.text, "Ends: 01:01:02");
  ctx.Advance(3);
  EXPECT_EQ(operations.timeText.text, "Ends: 01:00:59");
  EXPECT_FLOAT_EQ(operations.timeBar.Value(), 3659);
  // Longer than the time left, so the text must stop at zero and not run negative.
  ctx.Advance(4000);
  EXPECT_EQ(operations.timeText.text, "Ends: 00:00:00");
  EXPECT_EQ(ongoing.Name, "Ashfall");  // the countdown replaces nothing
}

// Walks the screen through its states in order: no pass, a pass that is not activated, the
// activated operation and then another operation with fewer levels. The state is changed directly,
// so UpdateInfo has to be called before each round of checks.
TEST_F(OperationsTest, TheScreenShowsThePassOrTheCoinsLevelsAndMissionTiles) {
  ongoing = {"Tidewatch", ctx.Now()};
  local.operation = {};
  operations.UpdateInfo();
  EXPECT_EQ(operations.titleText.text, "Operation Tidewatch");
  EXPECT_EQ(operations.emblem.sprite.name, "The Tidewatch");
  EXPECT_TRUE(operations.buyingPanel.visible);
  EXPECT_FALSE(operations.mainPanel.visible);
  EXPECT_EQ(operations.buyButton.label, "Buy (14.99$)");
  EXPECT_EQ(operations.passImage.sprite.name, std::to_string(kTidePass));
  EXPECT_TRUE(operations.buyButton.interactable);
  EXPECT_EQ(operations.reminderText.text, "One-time purchasable. Buy to access the operation");
  std::vector<int32_t> opened;
  // Stands in for the buying menu and records the item it is asked to open, which shows that the
  // button offers the pass.
  operations.openBuyingMenu = [&](const core::ItemPtr& item) { opened.push_back(item->id); };
  operations.buyButton.Click();
  EXPECT_EQ(opened, std::vector<int32_t>{kTidePass});

  local.items.push_back(core::MakeItem(kTidePass));
  operations.UpdateInfo();
  // Owning a pass turns the button off even though the operation is not activated yet, and the
  // reminder changes to say so.
  EXPECT_FALSE(operations.buyButton.interactable);
  EXPECT_EQ(operations.reminderText.text, "You already have an Access Pass. Activate it to start the operation");

  local.operation.activated = true;
  local.operation.completedMissions = 7;
  // One mission for each tile state: untouched, partly done and completed. The first pays a case
  // and the others an ordinary item, which the tile pictures differently.
  local.operation.missionsList = {MissionOf(MissionType::Kills, "Kestrel SMG:Deathmatch", 9, kHarborCase),
                                  MissionOf(MissionType::Upgrader, "Upgrade", 4, kMarlin),
                                  MissionOf(MissionType::TradeUp, "TradeUp", 2, kMarlin)};
  local.operation.missionsList[1].objective[0] = 2;
  local.operation.missionsList[2].objective[0] = 2;
  local.operation.missionsList[2].isCompleted = true;
  operations.UpdateInfo();
  EXPECT_TRUE(operations.mainPanel.visible);
  // The total of 60 goes with the four level pictures; the highest level key of this operation is
  // only 6.
  EXPECT_EQ(operations.missionsBar.maxValue, 60);
  EXPECT_EQ(operations.missionsText.text, "Completed Missions: 7/60");
  EXPECT_TRUE(operations.medalIcons[2].visible);
  EXPECT_EQ(operations.medalIcons[3].sprite.name, std::to_string(kTideCoin) + "Platinum");
  ASSERT_EQ(operations.missionsContent.Count(), 3u);
  const auto& kills = operations.missionsContent[0];
  EXPECT_EQ(kills.missionText.text, "Perform 9 Kills on Kestrel SMG in Deathmatch");
  // The weapon is the part of the key before the colon; it names both the picture and the text,
  // and the part after it names the mode.
  EXPECT_EQ(kills.missionIcon.sprite.name, "Kestrel SMG");
  EXPECT_EQ(kills.missionIcon.size.x, 150);
  EXPECT_EQ(kills.progressText.text, "Progress: 0/9");
  EXPECT_EQ(kills.rewardIcon.sprite.name, items.GetItemImage(*core::MakeItem(kHarborCase)).name);
  const auto& upgrader = operations.missionsContent[1];
  EXPECT_EQ(upgrader.missionText.text, "Use Upgrader 4 times with any result");
  EXPECT_EQ(upgrader.progressText.text, "Progress: 2/4");
  // An ordinary item is shown by the picture of its collection, while the case above is shown by
  // its own image.
  EXPECT_EQ(upgrader.rewardIcon.sprite.name, "Harbor Collection");
  const auto& tradeUp = operations.missionsContent[2];
  EXPECT_EQ(tradeUp.missionText.text, "Make Trade Up Contract 2 times");
  // A completed mission shows this word in place of the counter, which would read 2/2.
  EXPECT_EQ(tradeUp.progressText.text, "Completed");
  EXPECT_NEAR(tradeUp.background.background.g, 100 / 255.0f, 1e-6);

  // Three level pictures: out of 30, no Platinum icon, Gold in the last place.
  ongoing = {"Ashfall", ctx.Now()};
  operations.UpdateInfo();
  // The completed count belongs to the profile and stays at 7 here, since only the ongoing record
  // was changed.
  EXPECT_EQ(operations.missionsText.text, "Completed Missions: 7/30");
  EXPECT_FALSE(operations.medalIcons[2].visible);
  EXPECT_EQ(operations.medalIcons[3].sprite.name, std::to_string(kAshCoin) + "Gold");
  // The price of 9.5 is written with two decimals.
  EXPECT_EQ(operations.buyButton.label, "Buy (9.50$)");
}

}  // namespace
}  // namespace ops
