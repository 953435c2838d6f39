/*
 * Drives the contract through its public panel members on a fake inventory and clock: items go to
 * "Me", OpenTradeUp builds the tile list from that inventory, and ticking tiles fills
 * selectedItems. SumbitContract then swaps ten inputs for one output at once, while the typed
 * letter and the inspection follow as ctx.Advance moves time. Hooks in the fixture collect sounds,
 * mission reports and inspected items for the tests to compare. Items must be given before the
 * panel opens. The random choice of output is checked by frequency over many rounds.
 */
#include <regex>

#include "GamesFixture.h"
#include "items/WearTiers.h"

namespace gamestest {
namespace {

struct Tradeup : GamesFixture {
  games::TradeupContractBehaviour tradeup{services, views};
  std::vector<core::ItemPtr> inspected;
  // The initializer runs the lambda while the fixture is being constructed, so the hooks are set
  // before a test body starts. Members initialize in declaration order: tradeup and inspected have
  // to stay above this one.
  bool wired = [this] {
    tradeup.requestMissionProgress = Record();
    tradeup.playSound = [this](const std::string& clip) { played.push_back(clip); };
    tradeup.inspectItem = [this](const core::ItemPtr& item) { inspected.push_back(item); };
    return true;
  }();
  // Changes the item passed in and hands the same pointer back, so it can wrap Worn() inside an
  // argument. The count of 5 is nonzero so that a reset to 0 on the output can be seen.
  static core::ItemPtr StatTrak(core::ItemPtr item) {
    item->AddStat(core::StatOptions::StatTrak, "5");
    return item;
  }
  void TickAll() {
    for (auto& tile : tradeup.ExchangeListContent) tile->UseToggle.SetIsOn(true);
  }
  // Signs a contract of the given inputs and returns the output.
  core::ItemPtr Sign(const core::ItemList& inputs) {
    // The inventory has to hold the inputs before the panel opens, because the tiles come from it.
    // The first input fixes which items are eligible, so all inputs must match it in rarity and
    // StatTrak. Neither Proceed nor a clock step is needed: the exchange does not wait for the
    // letter.
    for (const auto& i : inputs) Give("Me", i);
    tradeup.OpenTradeUp(inputs[0]);
    TickAll();
    tradeup.SumbitContract();
    auto out = tradeup.lastOutput;
    tradeup.ClosePanel();
    return out;
  }
  float OutputWear(const core::Item& item) {
    // A missing or unreadable wear becomes -1, which lies outside the 0 to 1 scale and so fails
    // the range comparisons instead of passing as a wear of 0.
    return items::ReadWear(item.StatText(core::StatOptions::Wear)).value_or(-1);
  }
};

TEST_F(Tradeup, CheckCollectionNeedsAWeaponOfTheNextRarityInTheCollection) {
  struct Case {
    int32_t id;
    bool eligible;
  } cases[] = {{kMarlin, true},
               {kBoreas, true},
               {kHalberd, true},         // Harbor up to Classified
               {kTempest, false},        // Covert
               {kQuarryKestrel, false},  // Quarry has no Restricted weapon
               {kPaperCrane, false},     // stickers have no weapons above
               {206, false},             // Covert, alone in its collection
               {kHarborKey, false}};     // no collection
  for (const auto& c : cases)
    EXPECT_EQ(games::TradeupContractBehaviour::CheckCollection(ctx.database, c.id), c.eligible) << c.id;
}

// Five items are given and two qualify: twin lacks StatTrak, souvenir is excluded despite its
// StatTrak, and milspec has the wrong rarity. exchangeItems keeps inventory order, while the tiles
// run in reverse, so the opener sits at tile 1. It starts unticked like the rest.
TEST_F(Tradeup, AStatTrakRestrictedOpensStatTrakRestrictedOnlyAndNoSouvenirs) {
  const auto opener = Give("Me", StatTrak(Worn(kBoreas, "0.2")));
  const auto twin = Give("Me", Worn(kBoreas, "0.2"));
  const auto souvenir = Give("Me", StatTrak(Worn(kVandal, "0.2")));
  souvenir->AddStat(core::StatOptions::Souvenir);
  const auto other = Give("Me", StatTrak(Worn(kVandal, "0.3")));
  const auto milspec = Give("Me", StatTrak(Worn(kMarlin, "0.3")));
  tradeup.OpenTradeUp(opener);
  EXPECT_EQ(tradeup.exchangeItems, (core::ItemList{opener, other}));
  ASSERT_EQ(tradeup.ExchangeListContent.Count(), 2u);
  EXPECT_EQ(tradeup.ExchangeListContent[0].item, other);  // the newest first
  EXPECT_FALSE(tradeup.ExchangeListContent[1].UseToggle.IsOn());
  EXPECT_EQ(tradeup.SelectingText.text, "2 Eligible for Exchange | 0/10 Selected for Exchange");
  (void)twin;
  (void)milspec;
}

TEST_F(Tradeup, OnlyExactlyTenTicksLetTheContractProceed) {
  for (int i = 0; i < 11; ++i) Give("Me", Worn(kMarlin, "0.3"));
  tradeup.OpenTradeUp(players.ReturnPlayerItems("Me")[0]);
  for (size_t i = 0; i < 10; ++i) tradeup.ExchangeListContent[i].UseToggle.SetIsOn(true);
  EXPECT_TRUE(tradeup.ProceedButton.interactable);
  // An eleventh tick is accepted and counted, giving "11/10", but it blocks the contract. The
  // direct SumbitContract call shows that the count is checked there too and not just by the
  // disabled button; all 11 items stay.
  tradeup.ExchangeListContent[10].UseToggle.SetIsOn(true);
  EXPECT_FALSE(tradeup.ProceedButton.interactable);
  EXPECT_EQ(tradeup.SelectingText.text, "11 Eligible for Exchange | 11/10 Selected for Exchange");
  tradeup.SumbitContract();
  EXPECT_EQ(Count("Me"), 11u);
  tradeup.ExchangeListContent[0].UseToggle.SetIsOn(false);
  EXPECT_TRUE(tradeup.ProceedButton.interactable);
}

TEST_F(Tradeup, AnInputThatLeftTheInventoryMeanwhileStopsTheContract) {
  for (int i = 0; i < 10; ++i) Give("Me", Worn(kMarlin, "0.3"));
  tradeup.OpenTradeUp(players.ReturnPlayerItems("Me")[0]);
  TickAll();
  // Removes an item that is still in selectedItems, so ten remain ticked but nine are owned.
  // Signing must check ownership of the whole set before removing anything: the nine survive and
  // no mission progress is reported.
  players.RemoveItem(tradeup.selectedItems[3], "Me");  // sold on another screen
  tradeup.SumbitContract();
  EXPECT_FALSE(tradeup.lastOutput);
  EXPECT_EQ(Count("Me"), 9u);
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(tradeup.SumbitButton.interactable);
}

TEST_F(Tradeup, TheOutputWearMapsTheAverageIntoTheOutputsRange) {
  // The formula is average * (upper - lower) + lower. For 0.5 in 0.06 to 0.8 that is 0.5 * 0.74 +
  // 0.06 = 0.43.
  EXPECT_NEAR(games::TradeupContractBehaviour::OutputWear(0.15, 0.0, 0.8), 0.12, 1e-15);
  EXPECT_NEAR(games::TradeupContractBehaviour::OutputWear(0.5, 0.06, 0.8), 0.43, 1e-15);
  struct Case {
    const char* wear;
    bool top;
  } cases[] = {{"0.00000000000000", false}, {"1.00000000000000", true}};
  // The extremes 0 and 1 must land exactly on the bounds of whichever output is drawn. Six rounds
  // per wear give the random draw a chance to hit outputs with different ranges. Earlier outputs
  // stay in the inventory, but their higher rarity keeps them out of the next list, so TickAll
  // still ticks ten.
  for (const auto& c : cases) {
    for (int round = 0; round < 6; ++round) {
      core::ItemList inputs;
      for (int i = 0; i < 10; ++i) inputs.push_back(Worn(kMarlin, c.wear));
      const auto out = Sign(inputs);
      ASSERT_TRUE(out);
      const auto range = items.GetFloatRange(out->id);
      EXPECT_FLOAT_EQ(OutputWear(*out), c.top ? range.upper : range.lower) << out->id << " at " << c.wear;
    }
  }
  // Ten wears summing to 1.5: an average of 0.15, in the output's own range.
  core::ItemList inputs;
  for (int i = 0; i < 5; ++i) inputs.push_back(Worn(kMarlin, "0.10000000000000"));
  for (int i = 0; i < 5; ++i) inputs.push_back(Worn(kMarlin, "0.20000000000000"));
  const auto out = Sign(inputs);
  const auto range = items.GetFloatRange(out->id);
  EXPECT_FLOAT_EQ(OutputWear(*out), static_cast<float>(0.15 * (range.upper - range.lower) + range.lower));
  // The sum and the mapping are in double: all 14 decimals of the text follow from 0.15.
  const std::string wear = out->StatText(core::StatOptions::Wear);
  // The comparison stops at the first colon in the stat text, or takes the whole text if there is
  // none. Computing in float would already differ within these 14 decimals, which the looser float
  // comparison above would not notice.
  EXPECT_EQ(wear.substr(0, wear.find(':')),
            platform::FormatFixed(
                0.15 * (static_cast<double>(range.upper) - static_cast<double>(range.lower)) + range.lower, 14));
  EXPECT_EQ(out->StatText(core::StatOptions::Condition), std::string(items::ConditionName(OutputWear(*out))));
}

TEST_F(Tradeup, SevenInputsOfOneCollectionDecideSevenTimesInTen) {
  int fromDockside = 0;
  const int rounds = 400;
  for (int round = 0; round < rounds; ++round) {
    core::ItemList inputs;
    for (int i = 0; i < 7; ++i) inputs.push_back(Worn(kDocksideKestrel, "0.3"));
    for (int i = 0; i < 3; ++i) inputs.push_back(Worn(kQuarryMarlin, "0.3"));
    const auto out = Sign(inputs);
    ASSERT_TRUE(out);
    // The next rarity of each collection, of any type.
    const bool dockside = out->id == kDocksideBoreas || out->id == kDocksidePackage;
    const bool quarry = out->id == kQuarryKestrel || out->id == kQuarryPackage;
    ASSERT_TRUE(dockside || quarry) << out->id;
    fromDockside += dockside;
    players.ReturnPlayerItems("Me").clear();
  }
  // With 400 rounds at 0.7 the standard deviation is sqrt(0.7 * 0.3 / 400), about 0.023, so the
  // tolerance is roughly three deviations.
  EXPECT_NEAR(fromDockside / static_cast<double>(rounds), 0.7, 0.07);
}

TEST_F(Tradeup, TheTenthInputDecidesOneTimeInTen) {
  int fromQuarry = 0;
  const int rounds = 600;
  for (int round = 0; round < rounds; ++round) {
    // The contract lists the inventory newest first: the Quarry input, given first, is the tenth.
    core::ItemList inputs{Worn(kQuarryMarlin, "0.3")};
    for (int i = 0; i < 9; ++i) inputs.push_back(Worn(kDocksideKestrel, "0.3"));
    const auto out = Sign(inputs);
    ASSERT_TRUE(out);
    fromQuarry += out->id == kQuarryKestrel || out->id == kQuarryPackage;
    players.ReturnPlayerItems("Me").clear();
  }
  // A draw that could not reach the last input would give 0 here and fail, since 0.05 is the
  // lowest accepted share. The deviation is about 0.012 for 600 rounds, so the tolerance is about
  // four of them.
  EXPECT_NEAR(fromQuarry / static_cast<double>(rounds), 0.1, 0.05);
}

TEST_F(Tradeup, SigningExchangesAtOnceAndReports) {
  core::ItemList inputs;
  for (int i = 0; i < 10; ++i) inputs.push_back(StatTrak(Worn(kMarlin, "0.3")));
  const auto keep = Give("Me", Worn(kKestrel, "0.3"));
  for (const auto& i : inputs) Give("Me", i);
  tradeup.OpenTradeUp(inputs[0]);
  for (auto& tile : tradeup.ExchangeListContent)
    if (tile->item != keep) tile->UseToggle.SetIsOn(true);
  ASSERT_EQ(tradeup.selectedItems.size(), 10u);
  tradeup.Proceed();
  tradeup.SumbitContract();
  const auto out = tradeup.lastOutput;
  ASSERT_TRUE(out);
  EXPECT_EQ(players.ReturnPlayerItems("Me"), (core::ItemList{keep, out}));
  EXPECT_EQ(out->StatText(core::StatOptions::StatTrak), "0");
  EXPECT_TRUE(out->HasStat(core::StatOptions::isNew));
  EXPECT_EQ(items.GetItemRarity(*out), core::ItemRarity::Restricted);
  EXPECT_EQ(reports, (std::vector<Report>{{core::MissionType::TradeUp, "Me", "TradeUp"}}));
  EXPECT_FALSE(tradeup.SumbitButton.interactable);
  EXPECT_FALSE(tradeup.CloseContractButton.interactable);

  // The first character appears at once and three more follow at 0.06, 0.12 and 0.18 s, hence
  // four. The inventory has already changed by now; the inspection has not happened yet.
  ctx.Advance(0.2);  // the first name is being typed, one character every 0.06 s
  const std::string name = items.GetItemName(*inputs[0], false, true, true);
  EXPECT_EQ(tradeup.itemsTexts[0].text, name.substr(0, 4));
  EXPECT_TRUE(inspected.empty());
  ctx.Advance(30);  // the names typed, the stamp, then the inspection
  EXPECT_EQ(inspected, (std::vector<core::ItemPtr>{out}));
  EXPECT_FALSE(tradeup.Shown());
  EXPECT_FALSE(tradeup.LetterPanel.visible);
  EXPECT_EQ(std::count(played.begin(), played.end(), "contractApprove"), 1);
}

TEST_F(Tradeup, TheLetterTypesItsLinesTogetherAndANewFormNumberEachTime) {
  for (int i = 0; i < 10; ++i) Give("Me", Worn(kMarlin, "0.3"));
  local.competitiveWins = 9;
  tradeup.OpenTradeUp(players.ReturnPlayerItems("Me")[0]);
  TickAll();
  tradeup.Proceed();
  ASSERT_EQ(played.at(0), "letterPickup");
  EXPECT_TRUE(tradeup.LetterPanel.visible);
  EXPECT_EQ(tradeup.mainInfo[0].text, "M");
  EXPECT_EQ(tradeup.mainInfo[4].text, "1");
  // One further step has passed since Proceed, so lines of different length all stand at two
  // characters. Typing them one after another would leave the later lines empty.
  ctx.Advance(0.13);
  EXPECT_EQ(tradeup.mainInfo[0].text, "Me");
  EXPECT_EQ(tradeup.mainInfo[4].text, "10");
  EXPECT_EQ(tradeup.mainInfo[2].text, "Un");
  ctx.Advance(5);
  EXPECT_EQ(tradeup.mainInfo[2].text, "Unranked");
  EXPECT_EQ(tradeup.mainInfo[3].text, "Wednesday, December 23, 2026");
  const std::string form = tradeup.mainInfo[1].text;
  EXPECT_TRUE(std::regex_match(form, std::regex("[0-9]{12}"))) << form;
  const auto clicks =
      std::count_if(played.begin(), played.end(), [](const std::string& s) { return s.find("contractChar") == 0; });
  EXPECT_EQ(clicks, 28);  // one per step: the longest line has 28 characters

  // Cancelling clears the letter but not the selection, so Proceed works again without new ticks.
  // Nothing was signed, which is why ten items remain at the end.
  tradeup.CancelContract();
  EXPECT_FALSE(tradeup.LetterPanel.visible);
  EXPECT_TRUE(tradeup.mainInfo[1].text.empty());
  EXPECT_EQ(tradeup.selectedItems.size(), 10u);  // still ticked
  tradeup.Proceed();
  ctx.Advance(5);
  EXPECT_NE(tradeup.mainInfo[1].text, form);
  EXPECT_EQ(Count("Me"), 10u);
}

}  // namespace
}  // namespace gamestest
