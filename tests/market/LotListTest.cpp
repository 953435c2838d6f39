/*
 * Checks LotList against a model that answers the same questions by walking a plain vector. The
 * first test appends, buys and cancels lots in both at random, compares their answers before each
 * removal and their sizes after each step, then the whole listing order at the end. The second
 * sets up equal prices and a NaN by hand.
 */
#include "market/LotList.h"

#include <gtest/gtest.h>

#include "platform/Random.h"

namespace market {
namespace {

// The plain scans the index stands in for.
struct ScanModel {
  std::vector<core::ItemLot> lots;
  // The strict comparison keeps the first of equal prices, so a tie goes to the earliest listed
  // lot; the index has to match that.
  const core::ItemLot* Cheapest(int32_t id) const {
    const core::ItemLot* best = nullptr;
    for (const auto& l : lots)
      if (l.sellingItem->id == id && (!best || l.Price < best->Price)) best = &l;
    return best;
  }
  const core::ItemLot* ByItem(const core::Item* item) const {
    for (const auto& l : lots)
      if (l.sellingItem.get() == item) return &l;
    return nullptr;
  }
};

TEST(LotListTest, AgreesWithPlainScansOverALongRandomSequence) {
  platform::Random rnd(2024);
  LotList index;
  ScanModel scan;
  for (int step = 0; step < 60000; ++step) {
    const int op = rnd.Int(0, 9);
    if (op < 5 || scan.lots.empty()) {
      // Few ids and coarse prices so that equal prices are common.
      auto item = core::MakeItem(rnd.Int(1, 25));
      const core::ItemLot lot{item, static_cast<float>(rnd.Int(1, 40)) / 4.0f, "s" + std::to_string(rnd.Int(0, 5))};
      index.Append(lot);
      scan.lots.push_back(lot);
    } else if (op < 8) {
      // Buy the cheapest of a random lot's id, the way a bot does.
      const size_t k = rnd.Index(scan.lots.size());
      // Position k counts only lots still listed, so a removal must shift the later ones down as
      // it does in the vector.
      ASSERT_EQ(index.At(k).sellingItem, scan.lots[k].sellingItem) << "step " << step;
      const int32_t id = scan.lots[k].sellingItem->id;
      const auto* expected = scan.Cheapest(id);
      const auto* got = index.CheapestOf(id);
      ASSERT_NE(got, nullptr);
      ASSERT_EQ(got->sellingItem, expected->sellingItem) << "step " << step;
      // expected points into scan.lots and goes stale with the erase, so the item's address is
      // taken first.
      const core::Item* item = expected->sellingItem.get();
      ASSERT_TRUE(index.RemoveItem(item));
      std::erase_if(scan.lots, [item](const core::ItemLot& l) { return l.sellingItem.get() == item; });
    } else {
      // Cancel a random lot by its item.
      const size_t k = rnd.Index(scan.lots.size());
      const core::Item* item = scan.lots[k].sellingItem.get();
      ASSERT_EQ(index.FindByItem(item)->sellingItem.get(), scan.ByItem(item)->sellingItem.get());
      ASSERT_TRUE(index.RemoveItem(item));
      scan.lots.erase(scan.lots.begin() + static_cast<std::ptrdiff_t>(k));
    }
    ASSERT_EQ(index.Size(), scan.lots.size());
  }
  // Listing order survives everything, compactions included.
  const auto snapshot = index.Snapshot();
  ASSERT_EQ(snapshot.size(), scan.lots.size());
  for (size_t i = 0; i < snapshot.size(); ++i) EXPECT_EQ(snapshot[i].sellingItem, scan.lots[i].sellingItem);
  EXPECT_EQ(index.CheapestOf(999), nullptr);
  auto stranger = core::MakeItem(1);
  // Removal goes by the item object, not its id: listed lots may share id 1 and still don't match.
  EXPECT_FALSE(index.RemoveItem(stranger.get()));
}

TEST(LotListTest, EqualPricesGoToTheEarliestListedAndNanSortsLast) {
  LotList index;
  auto a = core::MakeItem(7), b = core::MakeItem(7), c = core::MakeItem(7);
  index.Append({a, std::numeric_limits<float>::quiet_NaN(), "x"});
  index.Append({b, 3.0f, "x"});
  index.Append({c, 3.0f, "y"});
  // A plain scan would stay on a, since 3 < NaN is false; here b must win, listed before c.
  EXPECT_EQ(index.CheapestOf(7)->sellingItem, b);
  index.RemoveItem(b.get());
  EXPECT_EQ(index.CheapestOf(7)->sellingItem, c);
  EXPECT_EQ(index.At(1).sellingItem, c);
}

}  // namespace
}  // namespace market
