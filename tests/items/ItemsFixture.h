#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/CatalogLoader.h"
#include "core/Database.h"
#include "core/Item.h"
#include "items/ItemsManager.h"
#include "platform/Random.h"
#include "platform/Resources.h"

namespace items_test {

// The small hand-made catalog of tests/fixtures/items: one case with its pool, two souvenir
// packages and an all-souvenirs package, two sticker capsules, a drop pool of every rarity, and
// entries outside the economy for the price table.
class ItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto error = core::LoadCatalog(platform::Resources(GAME_FIXTURES_DIR "/items"), db);
    ASSERT_FALSE(error) << *error;
  }

  core::ItemPtr Make(int32_t id, std::vector<core::ItemStats> stats = {}) const {
    auto item = core::MakeItem(id);
    item->itemStats = std::move(stats);
    return item;
  }
  const core::DBItem& Entry(const core::Item& item) const { return *db.FindItem(item.id); }

  core::Database db;
  platform::Random random{20240611};
  // Made before the catalog is loaded, as the game makes it.
  items::ItemsManager manager{db, random};
};

inline std::vector<core::StatOptions> Options(const core::Item& item) {
  std::vector<core::StatOptions> options;
  for (const auto& s : item.itemStats) options.push_back(s.statOption);
  return options;
}

// A count of n independent trials lies within 4.5 standard deviations of its expectation.
inline void ExpectShare(size_t count, size_t n, double p, const std::string& what) {
  const double mean = static_cast<double>(n) * p;
  const double sd = std::sqrt(static_cast<double>(n) * p * (1 - p));
  EXPECT_NEAR(static_cast<double>(count), mean, 4.5 * sd + 1) << what << ": " << count << " of " << n;
}

}  // namespace items_test
