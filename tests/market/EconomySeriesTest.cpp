// The economy's hourly samples over a small registry and market on the manual clock.
#include <gtest/gtest.h>

#include <functional>

#include "MarketFixture.h"
#include "market/EconomySeries.h"

namespace market {
namespace {

// Catalog entries without wear, so their price today is the catalog's.
constexpr int32_t kMarlinTidewater = 200;  // Milspec, worth 1.00
constexpr int32_t kKestrelFade = 201;      // Milspec, 2.00
constexpr int32_t kBoreasCaseHardened = 202;  // Restricted, 5.00
constexpr int32_t kTempestDoppler = 205;   // Covert, 40.00
constexpr int32_t kPaperCrane = 500;       // Milspec sticker, 0.10
constexpr int32_t kHarborKey = 101;        // Milspec key, 2.49

struct EconomySeriesTest : MarketFixture {
  EconomySeries series{ctx, items, marketplace, players, local};

  int bots = 3;

  void SetUp() override {
    Populate(bots);
    local.dollars = 100;
    local.items = {core::MakeItem(kHarborKey)};
    for (int i = 0; i < bots; ++i) {
      Bot("Bot" + std::to_string(i)).botData.dollars = 50;
      Bot("Bot" + std::to_string(i)).botData.items.clear();
    }
  }
  core::ItemLot& List(int32_t id, float price, const std::string& seller) {
    marketplace.SellItem(core::MakeItem(id), price, seller);
    core::ItemLot* last = nullptr;
    marketplace.MarketItems.ForEachMutable([&](core::ItemLot& lot) { last = &lot; });
    return *last;
  }
};

TEST_F(EconomySeriesTest, EveryHourSamplesTheMarketTheMoneyAndTheInventory) {
  const auto start = ctx.Now();
  using M = std::array<double, 6>;
  const struct Hour {
    const char* name;
    std::function<void(EconomySeriesTest&)> during;  // what happens in the hour before the sample
    size_t lots;
    double money, index, inventory;
    M medians;
  } hours[] = {
      {"the start: nothing listed", [](auto&) {}, 0, 250, 0, 2.49, {}},
      // Asked against worth: 1.5, 1 and 0.8; the index is the middle one.
      {"two Milspec lots give their mean, one Restricted its own price",
       [](EconomySeriesTest& t) {
         t.List(kMarlinTidewater, 1.5f, "Bot0");
         t.List(kKestrelFade, 2.0f, "Bot1");
         t.List(kBoreasCaseHardened, 4.0f, "Bot2");
       },
       3, 250, 100, 2.49, M{0, 0, 1.75, 4.0, 0, 0}},
      {"three Milspec lots give the middle one, not the mean",
       // A sticker asked at three times its worth moves the index to the mean of the middle two.
       [](EconomySeriesTest& t) { t.List(kPaperCrane, 0.3f, "Bot0"); }, 4, 250, 125, 2.49,
       M{0, 0, 1.5, 4.0, 0, 0}},
      {"the player buys the Restricted lot: the money moves, the item counts at its worth",
       [](EconomySeriesTest& t) {
         core::ItemLot* boreas = nullptr;
         t.marketplace.MarketItems.ForEachMutable([&](core::ItemLot& lot) {
           if (lot.sellingItem->id == kBoreasCaseHardened) boreas = &lot;
         });
         ASSERT_NE(boreas, nullptr);
         ASSERT_TRUE(t.marketplace.BuyItem(core::ItemLot(*boreas), "Me"));
       },
       3, 250, 150, 7.49, M{0, 0, 1.5, 0, 0, 0}},
      {"a bot's dollars count in the money held", [](EconomySeriesTest& t) { t.Bot("Bot2").botData.dollars += 25; },
       3, 275, 150, 7.49, M{0, 0, 1.5, 0, 0, 0}},
  };
  series.Start();
  for (size_t h = 0; h < std::size(hours); ++h) {
    const auto& c = hours[h];
    SCOPED_TRACE(c.name);
    if (h > 0) {
      c.during(*this);
      // Half an hour on, the last sample is still the previous hour's.
      ctx.Advance(1800);
      ASSERT_EQ(series.Samples().size(), h);
      ctx.Advance(1800);
    }
    ASSERT_EQ(series.Samples().size(), h + 1);
    const auto& s = series.Samples().back();
    EXPECT_EQ(s.at, start.AddSeconds(3600.0 * static_cast<double>(h)));
    EXPECT_EQ(s.lotsListed, c.lots);
    EXPECT_NEAR(s.moneyHeld, c.money, 1e-4);
    EXPECT_NEAR(s.priceIndex, c.index, 1e-4);
    EXPECT_NEAR(s.inventoryValue, c.inventory, 1e-4);
    for (size_t r = 0; r < 6; ++r) EXPECT_NEAR(s.medianPrice[r], c.medians[r], 1e-6) << "rarity " << r;
  }
  // Asked twice at one moment, the sample is not repeated.
  series.SampleNow();
  EXPECT_EQ(series.Samples().size(), std::size(hours));
}

TEST_F(EconomySeriesTest, TheRichestCountMoneyItemsAndLotsAtTheirWorthAndTiesGoByName) {
  // Me: 10 + a covert rifle worth 40 = 50. Bot0: 50 in money. Bot1: 20 and a listed
  // rifle worth 40 asked at 99 = 60. Bot2: 45 and a key worth 2.49 = 47.49.
  local.dollars = 10;
  local.items = {core::MakeItem(kTempestDoppler)};
  Bot("Bot1").botData.dollars = 20;
  List(kTempestDoppler, 99, "Bot1");
  Bot("Bot2").botData.dollars = 45;
  Bot("Bot2").botData.items = {core::MakeItem(kHarborKey)};
  series.SampleNow();
  const struct {
    const char* nickname;
    bool isPlayer;
    double dollars, itemsValue, listedValue;
  } expected[] = {
      {"Bot1", false, 20, 0, 40},
      // A tie: the nickname decides, not the order of the registry (where the player comes first).
      {"Bot0", false, 50, 0, 0},
      {"Me", true, 10, 40, 0},
      {"Bot2", false, 45, 2.49, 0},
  };
  const auto& richest = series.Richest();
  ASSERT_EQ(richest.size(), std::size(expected));
  for (size_t k = 0; k < std::size(expected); ++k) {
    SCOPED_TRACE(expected[k].nickname);
    EXPECT_EQ(richest[k].nickname, expected[k].nickname);
    EXPECT_EQ(richest[k].isPlayer, expected[k].isPlayer);
    EXPECT_NEAR(richest[k].dollars, expected[k].dollars, 1e-4);
    EXPECT_NEAR(richest[k].itemsValue, expected[k].itemsValue, 1e-4);
    EXPECT_NEAR(richest[k].listedValue, expected[k].listedValue, 1e-4);
  }
  // The ranking is the latest sample's: money that moves later shows at the next sample.
  Bot("Bot2").botData.dollars = 500;
  EXPECT_EQ(series.Richest().front().nickname, "Bot1");
  EXPECT_EQ(series.Wealths().front().nickname, "Bot2");
}

struct BiggerRegistry : EconomySeriesTest {
  BiggerRegistry() { bots = 15; }
};

TEST_F(BiggerRegistry, TheRichestAreTheTenAtTheTop) {
  for (int i = 0; i < bots; ++i) Bot("Bot" + std::to_string(i)).botData.dollars = static_cast<float>(i * 100);
  series.SampleNow();
  const auto& richest = series.Richest();
  ASSERT_EQ(richest.size(), EconomySeries::kRichestKept);
  // Bot14 (1400) down to Bot5 (500).
  for (size_t k = 0; k < richest.size(); ++k) EXPECT_EQ(richest[k].nickname, "Bot" + std::to_string(14 - k));
}

TEST_F(EconomySeriesTest, TheLastThirtyDaysAreKept) {
  const auto start = ctx.Now();
  series.Start();
  ctx.Advance(EconomySeries::kInterval * (EconomySeries::kMaxSamples + 5));
  const auto& s = series.Samples();
  ASSERT_EQ(s.size(), EconomySeries::kMaxSamples);
  // The start's and 725 hourly ones: the oldest six went; the newest is this moment's.
  EXPECT_EQ(s.front().at, start.AddSeconds(EconomySeries::kInterval * 6));
  EXPECT_EQ(s.back().at, ctx.Now());
}

TEST_F(EconomySeriesTest, TheFileReadsBackAsWrittenAndRefusesWhatItNeverWrites) {
  List(kMarlinTidewater, 1.25f, "Bot0");
  List(kKestrelFade, 2.75f, "Bot1");
  series.Start();
  ctx.Advance(2 * 3600);
  std::vector<EconomySample> read;
  ASSERT_EQ(EconomySeries::Decode(series.Encode(), read), std::nullopt);
  EXPECT_EQ(read, series.Samples());

  const std::string good = series.Encode();
  auto replaced = [&](const std::string& what, const std::string& with) {
    std::string s = good;
    const auto at = s.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? s : s.replace(at, what.size(), with);
  };
  std::string tooMany = R"({"version":1,"samples":[)";
  for (size_t i = 0; i <= EconomySeries::kMaxSamples; ++i) tooMany += (i ? "," : "") + std::string("{}");
  tooMany += "]}";
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } bad[] = {
      {"not JSON", good.substr(0, good.size() / 2), "it is not a JSON object"},
      {"another version", replaced("\"version\":1", "\"version\":2"), "it has no version 1"},
      {"no list", R"({"version":1,"samples":{}})", "\"samples\" is not a list"},
      {"more samples than kept", tooMany, "more than the 720 kept"},
      {"a time before the game", replaced("\"at\":", "\"at\":-"), "samples[0] has no time of day"},
      {"negative money", replaced("\"moneyHeld\":", "\"moneyHeld\":-"), "samples[0] has no moneyHeld"},
      {"a count of lots that is text", replaced("\"lotsListed\":2", "\"lotsListed\":\"2\""),
       "samples[0] has no count of lots"},
      {"a median missing", replaced("\"milspec\"", "\"mil\""), "samples[0] has no median price for milspec"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    std::vector<EconomySample> untouched{EconomySample{}};
    const auto error = EconomySeries::Decode(c.bytes, untouched);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
    EXPECT_EQ(untouched.size(), 1u);
  }
}

TEST(EconomyChart, PointsFollowTheSamplesAndLeaveOutWhatWasNotThere) {
  const auto t0 = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
  auto at = [&](double hours, size_t lots, double index, double milspec) {
    EconomySample s;
    s.at = t0.AddSeconds(hours * 3600);
    s.lotsListed = lots;
    s.priceIndex = index;
    s.moneyHeld = 1000 + hours;
    s.medianPrice[2] = milspec;
    return s;
  };
  // An hour with nothing listed, and a clock set back half an hour before the last sample.
  const std::vector<EconomySample> samples{at(0, 4, 110, 1.5), at(1, 0, 0, 0), at(2, 3, 95, 2.5), at(1.5, 2, 120, 0)};
  using P = std::vector<platform::ChartPoint>;
  const struct {
    EconomyFigure figure;
    P points;
  } cases[] = {
      {EconomyFigure::PriceIndex, P{{0, 110}, {2, 95}, {2, 120}}},
      {EconomyFigure::MoneyHeld, P{{0, 1000}, {1, 1001}, {2, 1002}, {2, 1001.5f}}},
      {EconomyFigure::LotsListed, P{{0, 4}, {1, 0}, {2, 3}, {2, 2}}},
      {EconomyFigure::MedianMilspec, P{{0, 1.5f}, {2, 2.5f}}},
      {EconomyFigure::MedianCovert, P{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.figure));
    const auto chart = ChartOf(samples, c.figure);
    EXPECT_EQ(chart.Points(), c.points);
    // Every chart of the samples spans the same hours, so they line up one above the other.
    EXPECT_EQ(chart.fixedMinX, 0.0f);
    EXPECT_EQ(chart.fixedMaxX, 2.0f);
  }
}

}  // namespace
}  // namespace market
