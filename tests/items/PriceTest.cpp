/*
 * Checks the item price formula against worked examples: the catalog price is lowered by wear,
 * then raised by stickers, a name tag and a pattern, and kept from falling below 0.03. Most cases
 * are table rows that build an item from an id and stats and ask the manager for its price. Other
 * tests pin down the order of the 32-bit operations, the rereading of changed wear text and the
 * sum over a list.
 */
#include "ItemsFixture.h"
#include "items/ItemPrice.h"

namespace items_test {
namespace {

using core::ItemStats;
using core::StatOptions;

using PriceTest = ItemsTest;

// Without a value the stat has no capacity at all (nullopt), which is how Souvenir is given here;
// that is not the same as an empty text.
ItemStats Stat(StatOptions option, const char* value = nullptr) {
  return value ? ItemStats{option, std::string(value)} : ItemStats{option, std::nullopt};
}

// Proving Rifle (800) and Proving Knife (801) cost 10.00; at wear 0.2 their adjusted base A is 9.
const ItemStats kWear = {StatOptions::Wear, "0.20000000000000:181"};

// With P = 10 and wear 0.2 the wear loss is 10 x 0.2 x 0.5 = 1, so A = 9. StatTrak or Souvenir
// makes the loss 1.5 and the price 8.50. Pattern bonuses are shares of A: Fade 100 adds a third,
// giving 12.
TEST_F(PriceTest, Formula) {
  // exact chooses between strict equality and gtest's float comparison, which tolerates 4 units in
  // the last place.
  struct Row {
    const char* what;
    int32_t id;
    std::vector<ItemStats> stats;
    float price;
    bool exact;  // the worked examples come out exactly in 32-bit floats
  };
  // The row with two patterns lists Web before Fade yet expects 12 = 9 + 3, the Fade price, so
  // position in the stats does not decide. In the combined row 9 + 1.99 for the tag + 12 for one
  // web makes 22.99, and the sticker brings the last 0.10. The web bonus is 9 + 9 x 1/3, taken
  // from A and not from the price already raised.
  const std::vector<Row> rows = {
      {"wear 0.2", 800, {kWear}, 9.00f, true},
      {"StatTrak lowers the wear-adjusted base", 800, {Stat(StatOptions::StatTrak, "0"), kWear}, 8.50f, true},
      {"souvenir likewise", 800, {Stat(StatOptions::Souvenir), kWear}, 8.50f, true},
      {"Crimson Web, 0 webs: 2 x A", 800, {kWear, Stat(StatOptions::Web, "0")}, 18.0f, true},
      {"Crimson Web, 3 webs: 3 x A", 800, {kWear, Stat(StatOptions::Web, "3")}, 27.0f, true},
      {"Crimson Web, 1 web", 800, {kWear, Stat(StatOptions::Web, "1")}, 21.0f, true},
      {"Case Hardened 50/50 adds nothing",
       800,
       {kWear, Stat(StatOptions::CaseHardened, "50,50")},
       9.0f,
       true},
      {"Case Hardened 100/0 adds A/2", 800, {kWear, Stat(StatOptions::CaseHardened, "100,0")}, 13.5f, true},
      {"Case Hardened 0/100 adds A/2", 800, {kWear, Stat(StatOptions::CaseHardened, "0,100")}, 13.5f, true},
      {"Fade 100", 800, {kWear, Stat(StatOptions::Fade, "100")}, 12.0f, true},
      {"Fade 0", 800, {kWear, Stat(StatOptions::Fade, "0")}, 9.0f, true},
      {"Doppler gem", 800, {kWear, Stat(StatOptions::Doppler, "Ruby:50")}, 13.5f, true},
      {"Doppler Black Pearl 100", 800, {kWear, Stat(StatOptions::Doppler, "Black Pearl:100")}, 18.0f, true},
      {"Doppler phase", 800, {kWear, Stat(StatOptions::Doppler, "Phase 2:50")}, 10.5f, true},
      {"Gamma Doppler Emerald", 800, {kWear, Stat(StatOptions::GammaDoppler, "Emerald:100")}, 18.0f, true},
      {"Gamma Doppler phase", 800, {kWear, Stat(StatOptions::GammaDoppler, "Phase 1:30")}, 9.9f, false},
      {"only the first pattern counts",
       800,
       {kWear, Stat(StatOptions::Web, "3"), Stat(StatOptions::Fade, "100")},
       12.0f,
       true},
      {"name tag with wear", 800, {kWear, Stat(StatOptions::Nametag, "Dock Boss")}, 10.99f, false},
      {"name tag without wear", 100, {Stat(StatOptions::Nametag, "Dock Boss")}, 0.5f, true},
      {"stickers on a weapon, each in turn",
       800,
       {kWear, Stat(StatOptions::Sticker, "501"), Stat(StatOptions::Sticker, "501")},
       9.8f,
       false},
      {"stickers on a knife add nothing", 801, {kWear, Stat(StatOptions::Sticker, "501")}, 9.0f, true},
      {"stickers without wear add nothing", 800, {Stat(StatOptions::Sticker, "501")}, 10.0f, true},
      {"an unknown sticker adds nothing", 800, {kWear, Stat(StatOptions::Sticker, "98765")}, 9.0f, true},
      {"stickers, then name tag, then the bonus on A",
       800,
       {kWear, Stat(StatOptions::Sticker, "500"), Stat(StatOptions::Nametag, "x"),
        Stat(StatOptions::Web, "1")},
       23.09f,
       false},
      {"catalog price without wear", 101, {}, 2.49f, true},
      {"a sticker item", 510, {}, 5.0f, true},
      {"catalog price 0 floors at 0.03", 803, {}, 0.03f, true},
      {"worn price floors at 0.03", 802, {kWear}, 0.03f, true},
      {"the first entry of an id decides", 200, {}, 1.0f, true},
      {"an unknown id is worth the floor", 99999, {}, 0.03f, true},
      {"unreadable wear counts as 0", 800, {Stat(StatOptions::Wear, "scratched:4")}, 10.0f, true},
  };
  for (const Row& row : rows) {
    const auto item = Make(row.id, row.stats);
    const float price = manager.GetItemPrice(*item);
    if (row.exact) {
      EXPECT_EQ(price, row.price) << row.what;
    } else {
      EXPECT_FLOAT_EQ(price, row.price) << row.what;
    }
  }
}

// With P = 15 and wear 0.4 the loss is 3, so the plain rifle costs 12 and the StatTrak one 15 -
// 4.5 = 10.5. The expectations repeat the float steps and are compared exactly.
TEST_F(PriceTest, WearValuesAreReadAsWrittenWithStatTrakTimesOneAndAHalf) {
  // 7.25 - 7.25 * 0.4f * 0.5 * 1.5 in floats, in that order.
  const float p = 15.0f;  // Halberd Sniper
  // The wear text below is this float written out in decimal, so reading it gives the same bits.
  const float w = 0.4f;
  const float worn = p * w * 0.5f;
  auto item = Make(204, {Stat(StatOptions::StatTrak, "0"), {StatOptions::Wear, "0.40000000596046:0"}});
  EXPECT_EQ(manager.GetItemPrice(*item), p - worn * 1.5f);
  item = Make(204, {{StatOptions::Wear, "0.40000000596046:0"}});
  EXPECT_EQ(manager.GetItemPrice(*item), p - worn);
}

TEST_F(PriceTest, AChangedWearTextIsReadAgain) {
  auto item = Make(204, {{StatOptions::Wear, "0.40000000596046:0"}});
  // Pricing once before the edit matters: a wear value remembered from this call must not be used
  // for the new text. The price goes from 12 to 9 and back.
  const float before = manager.GetItemPrice(*item);
  item->FindStat(StatOptions::Wear)->statCapacity = "0.80000001192093:0";
  EXPECT_EQ(manager.GetItemPrice(*item), 15.0f - 15.0f * 0.8f * 0.5f);
  item->FindStat(StatOptions::Wear)->statCapacity = "0.40000000596046:0";
  EXPECT_EQ(manager.GetItemPrice(*item), before);
  // A copy carries what was read, and reads its own text when that changes.
  auto copy = core::CloneItem(*item);
  // Edits the copy alone; the last check shows that the original still has its own wear and price.
  copy->FindStat(StatOptions::Wear)->statCapacity = "0.80000001192093:0";
  EXPECT_EQ(manager.GetItemPrice(*copy), 15.0f - 15.0f * 0.8f * 0.5f);
  EXPECT_EQ(manager.GetItemPrice(*item), before);
}

// 32-bit arithmetic in the written order: each row's value differs in the last bits from the one
// the plausible other order gives (in the comment), so a regrouped formula fails its row.
TEST_F(PriceTest, RoundingFollowsTheWrittenOrder) {
  // The expected prices carry enough digits to name one particular float, and the loop compares
  // with EXPECT_EQ, since a tolerant comparison could accept the other order too.
  struct Row {
    const char* what;
    std::vector<ItemStats> stats;
    float price;
  };
  const std::vector<Row> rows = {
      // P - ((P * w) * 0.5) * 1.5, not P - P * (w * 0.75) = 7.89999962
      {"StatTrak at 0.28", {Stat(StatOptions::StatTrak, "0"), {StatOptions::Wear, "0.28000000000000:3"}}, 7.9000001f},
      // not P - P * (w * 0.75) = 3.40000057
      {"souvenir at 0.88", {Stat(StatOptions::Souvenir), {StatOptions::Wear, "0.88000000000000:3"}}, 3.39999962f},
      // A + A * (f / 100) / 3, not A + A * f / 100 / 3 = 10.4400005
      {"Fade 48", {kWear, Stat(StatOptions::Fade, "48")}, 10.4399996f},
      // price + (A + A * t / 3), not (price + A) + A * t / 3 = 22.166666
      {"one web at 0.10", {{StatOptions::Wear, "0.10000000000000:3"}, Stat(StatOptions::Web, "1")}, 22.1666679f},
  };
  for (const Row& row : rows) EXPECT_EQ(manager.GetItemPrice(*Make(800, row.stats)), row.price) << row.what;
}

// The floor is 0.03: prices between 0.02 and 0.03 are raised to it, prices above it are kept.
TEST_F(PriceTest, NoPriceEndsBelowThreeCents) {
  // catalogPrice is written into the database before the item is priced, so two ids are enough for
  // all rows.
  struct Row {
    int32_t id;
    float catalogPrice;
    std::vector<ItemStats> stats;
    float price;
  };
  // The floor applies to the result and not to the catalog price: 0.05 at wear 0.9 falls to 0.0275
  // and is raised, while 0.08 at wear 0.5 gives 0.06. The 0.031 row shows that prices are not
  // rounded to cents here.
  const std::vector<Row> rows = {
      {803, 0.025f, {}, 0.03f},
      {803, 0.0299f, {}, 0.03f},
      {803, 0.03f, {}, 0.03f},
      {803, 0.031f, {}, 0.031f},
      {802, 0.05f, {{StatOptions::Wear, "0.90000000000000:3"}}, 0.03f},  // A = 0.0275
      {802, 0.08f, {{StatOptions::Wear, "0.50000000000000:3"}}, 0.06f},
  };
  for (const Row& row : rows) {
    for (auto& e : db.dbItems)
      if (e.id == row.id) e.price = row.catalogPrice;
    EXPECT_FLOAT_EQ(manager.GetItemPrice(*Make(row.id, row.stats)), row.price)
        << row.id << " at " << row.catalogPrice;
  }
}

// An empty list is worth 0, not the floor of 0.03. The floor belongs to each item: 803 has catalog
// price 0 and still adds 0.03, for a total of 11.52.
TEST_F(PriceTest, ListPriceAddsInListOrderFromZero) {
  EXPECT_EQ(manager.GetItemListPrice({}), 0.0f);
  const core::ItemList list{Make(800, {kWear}), Make(101), Make(803)};
  EXPECT_FLOAT_EQ(manager.GetItemListPrice(list), 9.0f + 2.49f + 0.03f);
}

}  // namespace
}  // namespace items_test
