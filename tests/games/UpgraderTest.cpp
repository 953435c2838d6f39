/*
 * Exercises the upgrade of a stake into a dearer item, by the player and by bots. SelectToUpgrade
 * sets the stake and proposes a target, and moving the multiplier proposes another; the chance is
 * the stake's price over the target's. UpgradeItem settles ownership immediately, then ctx.Advance
 * brings the result image, the history entry and the cleared tiles. BotUpgrade writes its history
 * entry without any clock step. Draws are random, so tests loop until both results occur or
 * compare totals with the expected number.
 */
#include <cmath>

#include "GamesFixture.h"

namespace gamestest {
namespace {

struct Upgrader : GamesFixture {
  games::UpgraderBehaviour upgrader{services, views};
  bool wired = [this] {
    upgrader.requestMissionProgress = Record();
    return true;
  }();
  // Setting the text alone imitates typing; EndEdit is what commits it, so a test needs both calls
  // to change the multiplier.
  void Type(const std::string& text) {
    upgrader.multiplierField.SetText(text);
    upgrader.multiplierField.EndEdit();
  }
  // Dereferences the target, so callers must first make sure that one was proposed.
  float TargetPrice() { return items.GetItemPrice(*upgrader.upgradedItem.item); }
};

// The limits are 1.25 and 10. Input beyond them is rewritten in the field, as "1.25x" or "10.00",
// while a value in range, limits included, keeps the text as typed: "3,5" stays "3,5" although it
// is read as 3.5. Slider and field must agree after each entry.
TEST_F(Upgrader, TheTypedMultiplierIsClampedAndReadWithEitherSeparator) {
  upgrader.SelectToUpgrade(Give("Me", Make(kVandal)));
  struct Case {
    const char* typed;
    float m;
    const char* shown;
  } cases[] = {{"0.5", 1.25f, "1.25x"}, {"25", 10, "10.00"},     {"3,5", 3.5f, "3,5"},
               {"2.5x", 2.5f, "2.5x"},  {"1.25", 1.25f, "1.25"}, {"10", 10, "10"},
               {"1.1", 1.25f, "1.25x"}, {"1,2", 1.25f, "1.25x"}, {"10.01", 10, "10.00"}};
  for (const auto& c : cases) {
    Type(c.typed);
    EXPECT_FLOAT_EQ(upgrader.Multiplier(), c.m) << c.typed;
    EXPECT_EQ(upgrader.multiplierField.Value(), c.shown) << c.typed;
    EXPECT_FLOAT_EQ(upgrader.multiplierSlider.Value(), c.m) << c.typed;
  }
}

// The target is compared by pointer, so a proposal of another item would fail here even at the
// same price. Unreadable text must be ignored rather than clamped, leaving the earlier multiplier
// of 2 in force.
TEST_F(Upgrader, TextThatIsNoNumberChangesNothing) {
  upgrader.SelectToUpgrade(Give("Me", Make(kVandal)));
  Type("2");
  const auto target = upgrader.upgradedItem.item;
  const std::string chance = upgrader.upgradeChance.text;
  Type("lots");
  EXPECT_EQ(upgrader.upgradedItem.item, target);
  EXPECT_EQ(upgrader.upgradeChance.text, chance);
  EXPECT_FLOAT_EQ(upgrader.Multiplier(), 2);
  EXPECT_TRUE(upgrader.UpgradeButton.interactable);
}

TEST_F(Upgrader, TheChanceFollowsTheGeneratedTargetsPriceAndEachMoveProposesAnew) {
  const auto stake = Give("Me", Make(kVandal));  // $4.00
  upgrader.SelectToUpgrade(stake);
  EXPECT_EQ(upgrader.selectedPrice.text, "$4.00");
  upgrader.multiplierSlider.SetValue(3);
  const auto first = upgrader.upgradedItem.item;
  ASSERT_TRUE(first);
  EXPECT_EQ(upgrader.multiplierField.Value(), "3.00");
  EXPECT_EQ(upgrader.upgradedPrice.text, platform::Format("${0:0.00}", TargetPrice()));
  // The chance uses the price of the item found, not the multiplier: a $10.00 target for the $4.00
  // stake gives 40.00%, whereas x3 by itself would suggest 33.33%.
  EXPECT_EQ(upgrader.upgradeChance.text, platform::Format("{0:0.00}%", 4.0f / TargetPrice() * 100));
  upgrader.multiplierSlider.SetValue(3.5f);
  ASSERT_TRUE(upgrader.upgradedItem.item);
  EXPECT_NE(upgrader.upgradedItem.item, first);
  EXPECT_EQ(upgrader.upgradeChance.text, platform::Format("{0:0.00}%", 4.0f / TargetPrice() * 100));
  EXPECT_TRUE(Owns("Me", stake));  // the stake stays until the upgrade starts
}

TEST_F(Upgrader, NoTargetIsOfferedAtOrBelowTheStakeAndThenUpgradeSaysWhy) {
  int refused = 0, offered = 0;
  for (const int32_t id : {kMarlin, kKestrel, kBoreas, kVandal, kHalberd, kTempest}) {
    for (const char* m : {"1.25", "1.5", "2", "4"}) {
      SCOPED_TRACE(std::to_string(id) + " x" + m);
      const auto stake = Give("Me", Make(id));
      upgrader.SelectToUpgrade(stake);
      Type(m);
      const float price = items.GetItemPrice(*stake);
      // Whether a target exists depends on the item prices, so both outcomes are accepted and
      // counted; the two counts checked after the loops make sure that neither branch went
      // untested.
      if (upgrader.upgradedItem.item) {
        ++offered;
        EXPECT_GT(TargetPrice(), price);
        EXPECT_TRUE(upgrader.UpgradeButton.interactable);
        EXPECT_TRUE(upgrader.noTargetText.text.empty());
      } else {
        ++refused;
        EXPECT_FALSE(upgrader.UpgradeButton.interactable);
        EXPECT_EQ(upgrader.upgradedPrice.text, "$0.00");
        EXPECT_EQ(upgrader.upgradeChance.text, "0.00%");
        EXPECT_NE(upgrader.noTargetText.text.find(platform::Format("${0:0.00}", price)), std::string::npos)
            << upgrader.noTargetText.text;
        // Called despite the disabled button: without a target the call itself must refuse and
        // leave the stake in place. The empty reports checked further down cover these refusals as
        // well.
        upgrader.UpgradeItem();
        EXPECT_TRUE(Owns("Me", stake));
      }
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(offered, 0);
  // A stake of $15.00 at x1.25: the best item up to $18.75 is the stake's own kind, at $15.00.
  upgrader.SelectToUpgrade(Give("Me", Make(kHalberd)));
  Type("1.25");
  EXPECT_FALSE(upgrader.upgradedItem.item);
  EXPECT_EQ(upgrader.noTargetText.text, "No item is worth more than $15.00 up to x1.25: raise the multiplier");
  EXPECT_TRUE(reports.empty());
  // The bots keep such a stake too.
  auto& bot = players.ReturnProfile("Bot0");
  const auto botStake = Give("Bot0", Make(kHalberd));
  upgrader.BotUpgrade(botStake, 1.25f, bot);
  EXPECT_TRUE(Owns("Bot0", botStake));
  EXPECT_TRUE(upgrader.upgradesHistory.empty());
}

TEST_F(Upgrader, AfterAnUpgradeBothTilesReadNoItemWithoutTheOldPrices) {
  const auto stake = Give("Me", Make(kVandal));
  upgrader.SelectToUpgrade(stake);
  Type("3");
  ASSERT_TRUE(upgrader.upgradedItem.item);
  // Establishes that a real price was displayed beforehand; otherwise the zero checks at the end
  // could pass without anything having been reset.
  ASSERT_NE(upgrader.upgradedPrice.text, "$0.00");
  upgrader.UpgradeItem();
  ctx.Advance(8);
  ASSERT_FALSE(upgrader.Upgrading());
  EXPECT_FALSE(upgrader.selectedItem.item);
  EXPECT_FALSE(upgrader.upgradedItem.item);
  EXPECT_EQ(upgrader.selectedPrice.text, "$0.00");
  EXPECT_EQ(upgrader.upgradedPrice.text, "$0.00");
  EXPECT_EQ(upgrader.upgradeChance.text, "0.00%");
}

// The first argument is the chance and the second the draw, both in percent, and equality wins.
// The next float above 80 is the smallest draw that loses. With a strict comparison, a chance of
// 100 would lose to a draw of 100.
TEST_F(Upgrader, ADrawOfExactlyTheChanceWins) {
  EXPECT_TRUE(games::UpgraderBehaviour::IsWin(80.0f, 80.0f));
  EXPECT_FALSE(games::UpgraderBehaviour::IsWin(80.0f, std::nextafter(80.0f, 100.0f)));
  EXPECT_TRUE(games::UpgraderBehaviour::IsWin(100.0f, 100.0f));  // the top of the draw
  EXPECT_TRUE(games::UpgraderBehaviour::IsWin(125.0f, 100.0f));
}

TEST_F(Upgrader, WithoutAStakeTheControlsAreOff) {
  upgrader.OnShown();
  EXPECT_FALSE(upgrader.UpgradeButton.interactable);
  EXPECT_FALSE(upgrader.multiplierSlider.interactable);
  EXPECT_FALSE(upgrader.multiplierField.interactable);
  upgrader.UpgradeItem();
  EXPECT_TRUE(reports.empty());
}

TEST_F(Upgrader, AStakeThatLeftTheInventoryMeanwhileIsNotUpgraded) {
  const auto stake = Give("Me", Make(kVandal));
  upgrader.SelectToUpgrade(stake);
  const auto target = upgrader.upgradedItem.item;
  ASSERT_TRUE(target);
  players.RemoveItem(stake, "Me");  // sold on another screen
  // Ownership is checked again at the start of the upgrade, not just on selection. The refusal
  // also empties the stake tile, so the stale item cannot be tried again.
  upgrader.UpgradeItem();
  EXPECT_FALSE(Owns("Me", target));
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(upgrader.selectedItem.item);
  EXPECT_FALSE(upgrader.UpgradeButton.interactable);
  auto& bot = players.ReturnProfile("Bot0");
  upgrader.BotUpgrade(Make(kVandal), 2, bot);  // not the bot's
  EXPECT_TRUE(upgrader.upgradesHistory.empty());
}

TEST_F(Upgrader, ATargetWorthNoMoreThanTheStakeAlwaysWins) {
  for (int i = 0; i < 20; ++i) {
    const auto stake = Give("Me", Make(kVandal));  // $4.00
    upgrader.SelectToUpgrade(stake);
    const auto target = Make(kKestrel);  // $2.00: a chance of 200 %
    // Replaces the target directly, without refreshing the displayed chance. The upgrade therefore
    // has to work from the two items' present prices: 4 / 2 * 100 = 200, above the highest draw of
    // 100. Twenty rounds make a chance below certainty likely to show up as a loss.
    upgrader.upgradedItem.item = target;
    upgrader.UpgradeItem();
    EXPECT_FALSE(Owns("Me", stake));
    EXPECT_TRUE(Owns("Me", target));
    ctx.Advance(8);
  }
}

TEST_F(Upgrader, TheStakeGoesEitherWayAndAWinArrivesMarkedNew) {
  int wins = 0, losses = 0;
  // Stops as soon as a win and a loss have both been seen. At x2 the target costs more than $4.00
  // and up to $8.00, so the chance is at least 50% but below 100%; forty rounds is the limit for
  // meeting both.
  for (int i = 0; i < 40 && (wins == 0 || losses == 0); ++i) {
    const auto stake = Give("Me", Make(kVandal));
    upgrader.SelectToUpgrade(stake);
    Type("2");
    const auto target = upgrader.upgradedItem.item;
    ASSERT_TRUE(target);
    upgrader.UpgradeItem();
    EXPECT_FALSE(upgrader.UpgradeButton.interactable);
    EXPECT_FALSE(Owns("Me", stake));
    // Read before the clock moves, because ownership is already final; the image and history
    // checked below must agree with it.
    const bool won = Owns("Me", target);
    if (won) {
      EXPECT_TRUE(target->HasStat(core::StatOptions::isNew));
    }
    wins += won;
    losses += !won;
    // The upgrade unfolds in stages: the result image is up by 3.6 s, and by 5.6 s the history
    // entry is in and the stake tile is empty. The last 3 s let it finish before the next round
    // selects a stake.
    ctx.Advance(3.6);
    EXPECT_TRUE(upgrader.resultImage.visible);
    EXPECT_EQ(upgrader.resultImage.sprite.name, won ? "Success" : "Cancel");
    const size_t before = upgrader.upgradesHistory.size();
    ctx.Advance(2.0);
    // The history holds at most ten entries, so its size stops growing in long runs. The newest
    // entry stays at the back, and the last tile displays it.
    ASSERT_EQ(upgrader.upgradesHistory.size(), std::min<size_t>(before + 1, 10));
    EXPECT_EQ(upgrader.upgradesHistory.back().isLose, !won);
    EXPECT_EQ(upgrader.UpgradeHistoryContent[upgrader.UpgradeHistoryContent.Count() - 1].background.sprite.name,
              won ? "lastbetWon" : "lastbetLose");
    EXPECT_FALSE(upgrader.selectedItem.item);
    EXPECT_FALSE(upgrader.UpgradeButton.interactable);
    ctx.Advance(3.0);
  }
  EXPECT_GT(wins, 0);
  EXPECT_GT(losses, 0);
  EXPECT_EQ(reports.size(), static_cast<size_t>(wins + losses));
  EXPECT_EQ(reports[0], (Report{core::MissionType::Upgrader, "Me", "Upgrade"}));
}

TEST_F(Upgrader, UpgradesAreWonAsOftenAsTheirChancesSay) {
  auto& bot = players.ReturnProfile("Bot2");
  double expected = 0, variance = 0;
  int wins = 0;
  for (int i = 0; i < 600; ++i) {
    const auto stake = Give("Bot2", Make(kVandal));  // $4.00
    upgrader.BotUpgrade(stake, 4, bot);
    const auto& u = upgrader.upgradesHistory.back();
    ASSERT_EQ(u.selectedItem, stake);
    // The target differs from round to round, so each adds its own probability p to the expected
    // wins and p * (1 - p) to the variance. A $16.00 target gives p = 0.25 and 0.1875. The cap at
    // 1 matches a chance above 100%, which simply wins.
    const double p = std::min(1.0, 4.0 / items.GetItemPrice(*u.upgradedItem));
    expected += p;
    variance += p * (1 - p);
    wins += !u.isLose;
    EXPECT_EQ(Owns("Bot2", u.upgradedItem), !u.isLose);
  }
  EXPECT_LT(expected / 600, 0.6);  // long odds, so a reversed draw would show
  // Four standard deviations of the summed draws. The deviation for 600 rounds is at most sqrt(600
  // * 0.25), about 12.2, so the tolerance stays below 49 wins. With an average chance under 0.6, a
  // reversed draw would be off by more than 120.
  EXPECT_NEAR(wins, expected, 4 * std::sqrt(variance));
}

TEST_F(Upgrader, AfterElevenBotUpgradesTheHistoryShowsTheLastTenOldestFirst) {
  auto& bot = players.ReturnProfile("Bot1");
  core::ItemList stakes;
  for (int i = 0; i < 11; ++i) {
    const auto stake = Give("Bot1", Make(kVandal));
    stakes.push_back(stake);
    upgrader.BotUpgrade(stake, 1.5f, bot);
    EXPECT_FALSE(Owns("Bot1", stake));
  }
  ASSERT_EQ(upgrader.upgradesHistory.size(), 10u);
  ASSERT_EQ(upgrader.UpgradeHistoryContent.Count(), 10u);
  // The eleventh entry pushes out stakes[0], so history entry 0 holds stakes[1] and entry 9 holds
  // stakes[10]. Mission reports are not capped this way: all 11 upgrades count.
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(upgrader.upgradesHistory[i].selectedItem, stakes[i + 1]);
  EXPECT_EQ(upgrader.UpgradeHistoryContent[0].Nickname.text, "Bot1");
  EXPECT_EQ(upgrader.UpgradeHistoryContent[0].Avatar.sprite.name, "2");
  EXPECT_EQ(reports.size(), 11u);
  EXPECT_EQ(reports.back(), (Report{core::MissionType::Upgrader, "Bot1", "Upgrade"}));
}

}  // namespace
}  // namespace gamestest
