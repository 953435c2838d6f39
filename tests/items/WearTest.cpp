/*
 * Checks how wear is turned into text and a condition name, and how it is read back, first through
 * the free functions and then through the items manager. Two kinds of number meet here: a drawn
 * wear is a 32-bit float, while a given wear keeps its decimal value, and near a tier bound the
 * two can land in different tiers. The manager's tests look at the stats that GenerateCondition
 * leaves on an item, with the wear and an angle joined by a colon.
 */
#include <cmath>
#include <cstring>
#include <regex>
#include <set>

#include "ItemsFixture.h"
#include "items/WearTiers.h"

namespace items_test {
namespace {

using core::StatOptions;
using items::WearRange;

TEST(WearTiers, ConditionOnTheTierBoundsUsesTheExactFloat) {
  struct Row {
    float wear;
    const char* condition;
  };
  // A bound belongs to the tier above it, and the float is compared with the decimal bound without
  // rounding. So 0.38f, which is really 0.379999995, stays below 0.38, and std::nextafter supplies
  // the neighbouring float that falls on the other side.
  const Row rows[] = {
      {0.0f, "Factory New"},
      {std::nextafter(0.07f, 0.0f), "Factory New"},
      {0.07f, "Minimal Wear"},  // the float nearest 0.07 lies just above it
      {0.1f, "Minimal Wear"},
      {0.15f, "Field Tested"},  // just above 0.15
      {std::nextafter(0.15f, 0.0f), "Minimal Wear"},
      {0.38f, "Field Tested"},  // just below 0.38
      {std::nextafter(0.38f, 1.0f), "Well Worn"},
      {0.45f, "Well Worn"},  // just below 0.45
      {std::nextafter(0.45f, 1.0f), "Battle Scarred"},
      {1.0f, "Battle Scarred"},
  };
  for (const Row& row : rows) EXPECT_EQ(items::ConditionName(row.wear), row.condition) << row.wear;
}

TEST(WearTiers, RangeOfAPriceList) {
  struct Row {
    const char* priceList;
    WearRange range;
  };
  // The first name in the list sets the lower bound and the last one the upper; the names between
  // them change nothing. An unknown last name can therefore leave the upper bound below the lower,
  // as in {0.07, 0}.
  const Row rows[] = {
      {"Factory New", {0.0f, 0.07f}},
      {"Factory New;Minimal Wear;Field Tested;Well Worn;Battle Scarred", {0.0f, 1.0f}},
      {"Minimal Wear;Field Tested;Well Worn;Battle Scarred", {0.07f, 1.0f}},
      {"Battle Scarred", {0.45f, 1.0f}},
      {"Field Tested;Well Worn", {0.15f, 0.45f}},
      {"Shiny;Well Worn", {0.0f, 0.45f}},  // a part that names no tier leaves its bound at 0
      {"Minimal Wear;Pristine", {0.07f, 0.0f}},
      {"Regular", {0.0f, 0.0f}},
  };
  for (const Row& row : rows) EXPECT_EQ(items::WearRangeOf(row.priceList), row.range) << row.priceList;
  EXPECT_FALSE(items::PriceListHasWear("Regular"));
  // One Regular part is enough to make the whole list count as having no wear, even next to a tier
  // name.
  EXPECT_FALSE(items::PriceListHasWear("Factory New;Regular"));
  EXPECT_TRUE(items::PriceListHasWear("Factory New"));
}

TEST(WearTiers, RoundTripShortcutMatchesTheText) {
  // Every tiny float the shortcut hands to the text, and a spread of ordinary ones it skips.
  platform::Random random(7);
  // The value 1 / (1 << 23) is where 14 decimals stop being enough. From there up, neighbouring
  // floats lie at least 1.4e-14 apart, so the text leads back to the same float; just below, they
  // are 7.1e-15 apart and two can share one text. 1e-30 is written as zero.
  std::vector<float> values{0.0f,   1.0f, 1.0f / (1 << 23), std::nextafter(1.0f / (1 << 23), 0.0f),
                            1e-30f, 1e-9f};
  for (int i = 0; i < 30000; ++i) {
    values.push_back(random.Value());
    // Positive floats sort like their bit patterns and 0x3F800000 is 1.0f, so a whole number in
    // this range picks a float. About 104 of 127 such draws fall below 2^-23, a region that
    // Value() hardly reaches.
    const uint32_t bits = static_cast<uint32_t>(random.Int(0, 0x3F800000));  // every float in [0, 1]
    float f;
    std::memcpy(&f, &bits, sizeof f);
    values.push_back(f);
  }
  for (const float w : values) {
    const auto read = items::ReadWear(items::WriteWear(w, 0));
    ASSERT_TRUE(read);
    ASSERT_EQ(items::WearAfterRoundTrip(w), static_cast<float>(*read)) << w;
  }
}

TEST(WearTiers, ADrawnFloatIsWrittenWithTheDecimalsOfItsExactValue) {
  EXPECT_EQ(items::WriteWear(0.1f, 5), "0.10000000149012:5");
  EXPECT_EQ(items::WriteWear(0.38f, 0), "0.37999999523163:0");
  EXPECT_EQ(items::ConditionName(0.38f), "Field Tested");
  // The same digits give another tier here because the literal is a double, which isn't rounded
  // down to 0.379999995 as 0.38f is.
  EXPECT_EQ(items::ConditionName(0.38), "Well Worn");
}

TEST(WearTiers, ReadersTakeTheTextBeforeTheFirstColon) {
  // 0.25 and 0.5 are exact in binary, so plain equality works. A text without a colon is read
  // whole, and unreadable or empty text gives no value instead of zero.
  EXPECT_EQ(items::ReadWear("0.25000000000000:117"), 0.25f);
  EXPECT_EQ(items::ReadWear("0.5"), 0.5f);
  EXPECT_FALSE(items::ReadWear("worn:12"));
  EXPECT_FALSE(items::ReadWear(""));
}

using ConditionTest = ItemsTest;

// A given wear is the decimal as written, not the nearest 32-bit float: "0.38" stays 0.38 and is
// Well Worn, where the float just below it would be Field Tested.
TEST_F(ConditionTest, GivenWearIsTheDecimalAsWritten) {
  struct Row {
    const char* given;
    const char* wearText;  // before the angle
    const char* condition;
  };
  // The row 0.06999999999999 shows that no float comes in between: its nearest float is 0.07f,
  // which would already be Minimal Wear.
  const Row rows[] = {
      {"0.07", "0.07000000000000", "Minimal Wear"},
      {"0.06999999999999", "0.06999999999999", "Factory New"},
      {"0.38", "0.38000000000000", "Well Worn"},
      {"0.37999999999999", "0.37999999999999", "Field Tested"},
      {"0.45", "0.45000000000000", "Battle Scarred"},
      {"0.15", "0.15000000000000", "Field Tested"},
      {"0.1", "0.10000000000000", "Minimal Wear"},
      {"0.00000000000000", "0.00000000000000", "Factory New"},
      {"1", "1.00000000000000", "Battle Scarred"},
      {"0.26543210987654", "0.26543210987654", "Field Tested"},
  };
  for (const Row& row : rows) {
    auto item = Make(800);
    ASSERT_TRUE(manager.GenerateCondition(*item, row.given));
    // Exactly these two stats, in this order; code that goes through the list by position would
    // notice a swap.
    ASSERT_EQ(Options(*item), (std::vector{StatOptions::Wear, StatOptions::Condition}));
    const std::string wear = item->StatText(StatOptions::Wear);
    const size_t colon = wear.find(':');
    EXPECT_EQ(wear.substr(0, colon), row.wearText) << row.given;
    const int angle = std::stoi(wear.substr(colon + 1));
    EXPECT_TRUE(angle >= 0 && angle <= 360) << wear;
    EXPECT_EQ(item->StatText(StatOptions::Condition), row.condition) << row.given;
  }
}

TEST_F(ConditionTest, NothingForRegularEntriesUnknownIdsOrUnreadableWear) {
  // A refused call must leave the item untouched, whether the wear is drawn or given, so a caller
  // can go on using it after false.
  for (const int32_t id : {100, 600, 99999}) {
    auto item = Make(id);
    EXPECT_FALSE(manager.GenerateCondition(*item)) << id;
    EXPECT_FALSE(manager.GenerateCondition(*item, "0.2")) << id;
    EXPECT_TRUE(item->itemStats.empty()) << id;
  }
  auto item = Make(800);
  EXPECT_FALSE(manager.GenerateCondition(*item, "0,2x"));
  EXPECT_TRUE(item->itemStats.empty());
}

TEST_F(ConditionTest, DrawnWearStaysInTheEntrysRangeAndAnglesCoverZeroTo360) {
  struct Row {
    int32_t id;
    float lower, upper;
    std::vector<std::string> conditions;
  };
  const std::vector<Row> rows = {
      {203, 0.15f, 0.45f, {"Field Tested", "Well Worn"}},
      {201, 0.0f, 0.15f, {"Factory New", "Minimal Wear"}},
      {303, 0.45f, 1.0f, {"Battle Scarred"}},
      {800, 0.0f, 1.0f, {"Factory New", "Minimal Wear", "Field Tested", "Well Worn", "Battle Scarred"}},
  };
  const std::regex wearText(R"(^[01]\.\d{14}:\d{1,3}$)");
  for (const Row& row : rows) {
    EXPECT_EQ(manager.GetFloatRange(row.id), (WearRange{row.lower, row.upper}));
    std::set<std::string> seen;
    int minAngle = 360, maxAngle = 0;
    // If the 361 angles are equally likely, 5000 draws miss a particular one about once in a
    // million runs, so the checks for both 0 and 360 hold in practice. A much smaller count would
    // make them fail by chance.
    for (int i = 0; i < 5000; ++i) {
      auto item = Make(row.id);
      ASSERT_TRUE(manager.GenerateCondition(*item));
      const std::string wear = item->StatText(StatOptions::Wear);
      ASSERT_TRUE(std::regex_match(wear, wearText)) << wear;
      const float w = *items::ReadWear(wear);
      ASSERT_GE(w, row.lower);
      ASSERT_LE(w, row.upper);
      const int angle = std::stoi(wear.substr(wear.find(':') + 1));
      minAngle = std::min(minAngle, angle);
      maxAngle = std::max(maxAngle, angle);
      seen.insert(item->StatText(StatOptions::Condition));
    }
    // Comparing the sets checks both directions: no condition outside the entry's range turned up,
    // and none of the expected ones was missed.
    EXPECT_EQ(seen, std::set<std::string>(row.conditions.begin(), row.conditions.end())) << row.id;
    EXPECT_EQ(minAngle, 0);
    EXPECT_EQ(maxAngle, 360);
  }
  EXPECT_EQ(manager.GetFloatRange(100), (WearRange{}));
  EXPECT_EQ(manager.GetFloatRange(99999), (WearRange{}));
}

}  // namespace
}  // namespace items_test
