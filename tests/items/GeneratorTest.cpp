/*
 * Checks the item generators of ItemsManager: drops from cases, capsules, souvenir packages and
 * matches, and picks by price. The drop tests draw many times from a small catalog, compare an
 * item's stats as an exact ordered list, and then look at the ids or counts gathered over the
 * draws. The price-based generators are compared item by item with PlainValueGenerators, a
 * straightforward version with its own random source. Both start from the same seed, so they agree
 * only while they draw the same numbers in the same order.
 */
#include <algorithm>
#include <limits>
#include <set>

#include "ItemsFixture.h"

namespace items_test {
namespace {

using core::DBStatOptions;
using core::ItemStats;
using core::StatOptions;

using GeneratorTest = ItemsTest;

// The pattern property each fixture finish adds.
std::optional<StatOptions> PatternOption(const core::DBItem& e) {
  // Whole names are compared, so "Gamma Doppler" never matches "Doppler" and the order of the
  // checks does not matter.
  if (e.itemSkin == "Fade") return StatOptions::Fade;
  if (e.itemSkin == "Case Hardened") return StatOptions::CaseHardened;
  if (e.itemSkin == "Crimson Web") return StatOptions::Web;
  if (e.itemSkin == "Doppler") return StatOptions::Doppler;
  if (e.itemSkin == "Gamma Doppler") return StatOptions::GammaDoppler;
  return std::nullopt;
}

// The order is part of the expectation, because the tests compare complete stat lists: a Fade item
// gives Wear, Condition, Fade. Callers add StatTrak, the souvenir marker and stickers where their
// generator places them.
std::vector<StatOptions> ConditionAndPattern(const core::DBItem& e) {
  std::vector<StatOptions> options{StatOptions::Wear, StatOptions::Condition};
  if (const auto pattern = PatternOption(e)) options.push_back(*pattern);
  return options;
}

TEST_F(GeneratorTest, CaseDropListsStatTrakThenWearConditionAndPattern) {
  const std::set<int32_t> harbor{200, 201, 202, 203, 204, 205, 300, 301, 302};
  size_t statTrak = 0, gloves = 0, knives = 0, patterns = 0;
  for (int i = 0; i < 20000; ++i) {
    const auto drop = manager.GenerateCaseDrop("Harbor Collection");
    ASSERT_TRUE(drop);
    const core::Item& item = **drop;
    ASSERT_TRUE(harbor.contains(item.id)) << item.id;
    const core::DBItem& e = Entry(item);
    std::vector<StatOptions> expected = ConditionAndPattern(e);
    if (item.HasStat(StatOptions::StatTrak)) {
      ++statTrak;
      // A case drop has StatTrak in front: with a Fade finish it reads StatTrak, Wear, Condition,
      // Fade. Random drops put it after the pattern.
      expected.insert(expected.begin(), StatOptions::StatTrak);
      EXPECT_EQ(item.StatText(StatOptions::StatTrak), "0");
    }
    ASSERT_EQ(Options(item), expected) << item.id;
    if (e.itemType == core::ItemType::Gloves) {
      ++gloves;
      EXPECT_FALSE(item.HasStat(StatOptions::StatTrak)) << "case gloves are never StatTrak";
    }
    if (e.itemType == core::ItemType::Knife) ++knives;
    if (PatternOption(e)) ++patterns;
  }
  EXPECT_GT(statTrak, 0u);
  EXPECT_GT(gloves, 10u);
  EXPECT_GT(knives, 20u);
  EXPECT_GT(patterns, 0u);
}

TEST_F(GeneratorTest, RandomKnifeListsStatTrakFirstAndGlovesCanHaveIt) {
  std::set<int32_t> seen;
  size_t statTrakGloves = 0;
  for (int i = 0; i < 3000; ++i) {
    const auto knife = manager.GenerateRandomKnife("Harbor Collection");
    ASSERT_TRUE(knife);
    const core::Item& item = **knife;
    ASSERT_TRUE(item.id == 300 || item.id == 301 || item.id == 302) << item.id;
    seen.insert(item.id);
    std::vector<StatOptions> expected = ConditionAndPattern(Entry(item));
    if (item.HasStat(StatOptions::StatTrak)) {
      expected.insert(expected.begin(), StatOptions::StatTrak);
      // Id 302 is the gloves. GenerateRandomKnife can give them StatTrak, which case drops must
      // not.
      if (item.id == 302) ++statTrakGloves;
    }
    ASSERT_EQ(Options(item), expected);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_GT(statTrakGloves, 0u);

  seen.clear();
  for (int i = 0; i < 400; ++i) seen.insert((*manager.GenerateRandomKnife())->id);
  EXPECT_EQ(seen, (std::set<int32_t>{300, 301, 302, 303, 801}));
  EXPECT_FALSE(manager.GenerateRandomKnife("Nowhere Collection"));
  EXPECT_FALSE(manager.GenerateRandomKnife(""));
}

TEST_F(GeneratorTest, SouvenirDropListsMarkerStickersWearConditionAndPattern) {
  const std::set<std::string> tournament{"500", "501", "510"};
  std::set<int32_t> seen;
  for (int i = 0; i < 3000; ++i) {
    const auto drop = manager.GenerateCaseDrop("Dockside Collection");
    ASSERT_TRUE(drop);
    const core::Item& item = **drop;
    ASSERT_TRUE(item.id >= 400 && item.id <= 405) << item.id;
    seen.insert(item.id);
    std::vector<StatOptions> expected{StatOptions::Souvenir, StatOptions::Sticker, StatOptions::Sticker,
                                      StatOptions::Sticker, StatOptions::Sticker};
    const auto rest = ConditionAndPattern(Entry(item));
    expected.insert(expected.end(), rest.begin(), rest.end());
    ASSERT_EQ(Options(item), expected) << item.id;
    // Stat 0 is the souvenir marker and 1 to 4 are the stickers. The list comparison just above
    // has already proved the positions, so the indexes are in range.
    for (size_t k = 1; k < 5; ++k) ASSERT_TRUE(tournament.contains(*item.itemStats[k].statCapacity));
  }
  EXPECT_GE(seen.size(), 4u);
}

TEST_F(GeneratorTest, CapsulesGiveBareStickers) {
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const auto drop = manager.GenerateCaseDrop("Rookie Stickers");
    ASSERT_TRUE(drop);
    EXPECT_TRUE((*drop)->itemStats.empty());
    seen.insert((*drop)->id);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{500, 501, 502}));
  // Only Classified stickers: those, whatever the draw.
  for (int i = 0; i < 200; ++i) EXPECT_EQ((*manager.GenerateCaseDrop("Gold Stickers"))->id, 510);
}

TEST_F(GeneratorTest, CaseDropWithoutANameSkipsSouvenirPackages) {
  std::set<std::string> collections;
  for (int i = 0; i < 3000; ++i) {
    const auto drop = manager.GenerateCaseDrop();
    ASSERT_TRUE(drop);
    const core::Item& item = **drop;
    EXPECT_FALSE(item.HasStat(StatOptions::Souvenir));
    collections.insert(Entry(item).StatText(DBStatOptions::Collection));
  }
  // The case's knives carry their pool's name.
  EXPECT_EQ(collections, (std::set<std::string>{"Harbor Collection", "HarborClassic", "Rookie Stickers",
                                                "Gold Stickers"}));
}

TEST_F(GeneratorTest, NothingToPickGivesNoItem) {
  EXPECT_FALSE(manager.GenerateCaseDrop("Nowhere Collection"));
  EXPECT_FALSE(manager.GenerateCaseDrop(""));
  EXPECT_FALSE(manager.GenerateCaseDrop("Harbor Key"));
}

TEST(GeneratorGaps, ABandWithoutEntriesGivesNoItemAndAnEmptyCatalogNothing) {
  // A catalog made by hand with one container and one Milspec weapon. Draws that land in another
  // band have nothing to choose from and must give no item rather than fall back to the weapon.
  core::Database db;
  core::DBItem box;
  box.id = 1;
  box.itemName = "Thin Case";
  box.itemType = core::ItemType::Container;
  box.dbitemStats = {{DBStatOptions::Collection, "Thin Collection"},
                     {DBStatOptions::KnifeCollection, "ThinClassic"},
                     {DBStatOptions::PriceList, "Regular"}};
  core::DBItem gun;
  gun.id = 2;
  gun.itemName = "Plinker";
  gun.itemRarity = core::ItemRarity::Milspec;
  gun.dbitemStats = {{DBStatOptions::Collection, "Thin Collection"},
                     {DBStatOptions::PriceList, "Field Tested"}};
  db.dbItems = {box, gun};
  // The entries were assigned directly, so the index has to be rebuilt before the manager uses the
  // catalog.
  db.RebuildIndex();
  platform::Random random(5);
  items::ItemsManager manager(db, random);
  size_t none = 0;
  for (int i = 0; i < 4000; ++i) {
    const auto drop = manager.GenerateCaseDrop("Thin Collection");
    if (!drop) {
      ++none;
      continue;
    }
    EXPECT_EQ((*drop)->id, 2);
  }
  // The weapon comes up in 85% of the draws, so about 0.15 * 4000 = 600 come back empty.
  ExpectShare(none, 4000, 0.15, "draws in bands the case has nothing for");

  // A second catalog with no entries at all: GenerateItemsRange gives an empty list, the other
  // generators an empty optional.
  core::Database empty;
  items::ItemsManager nothing(empty, random);
  EXPECT_FALSE(nothing.GenerateCaseDrop());
  EXPECT_FALSE(nothing.GenerateRandomKnife());
  EXPECT_FALSE(nothing.GenerateRandomContainer(true));
  EXPECT_FALSE(nothing.GenerateMatchDrop());
  EXPECT_FALSE(nothing.GenerateRandomDrop());
  EXPECT_TRUE(nothing.GenerateItemsRange(100).empty());
  EXPECT_FALSE(nothing.GenerateItemByPrice(100));
  EXPECT_FALSE(nothing.GenerateItemByFixedPrice(0, 100, true));
  EXPECT_FALSE(nothing.GenerateItemByFixedMinPrice(0, false));
}

TEST_F(GeneratorTest, RandomContainerKeepsSouvenirPackagesForWhenAsked) {
  std::set<int32_t> economy, all;
  for (int i = 0; i < 600; ++i) {
    const auto box = manager.GenerateRandomContainer(false);
    ASSERT_TRUE(box);
    EXPECT_TRUE((*box)->itemStats.empty());
    economy.insert((*box)->id);
    all.insert((*manager.GenerateRandomContainer(true))->id);
  }
  EXPECT_EQ(economy, (std::set<int32_t>{100, 104, 105}));
  EXPECT_EQ(all, (std::set<int32_t>{100, 102, 103, 104, 105, 106}));
}

TEST_F(GeneratorTest, MatchDropsComeFromTheDropPool) {
  std::set<int32_t> seen;
  for (int i = 0; i < 4000; ++i) {
    const auto drop = manager.GenerateMatchDrop();
    ASSERT_TRUE(drop);
    const core::Item& item = **drop;
    seen.insert(item.id);
    if (item.id == 100 || item.id == 104) {
      EXPECT_TRUE(item.itemStats.empty());
    } else {
      ASSERT_TRUE(item.id >= 400 && item.id <= 405) << item.id;
      // Ids 400 to 405 come with a marker and four stickers when they drop from the Dockside
      // Collection; as match drops they have neither.
      EXPECT_EQ(Options(item), ConditionAndPattern(Entry(item)));
    }
  }
  EXPECT_TRUE(seen.contains(100) && seen.contains(104) && seen.contains(400) && seen.contains(402));
}

TEST_F(GeneratorTest, RandomDropsAreEconomyItemsWithTheirVariants) {
  std::set<int32_t> economy;
  for (const auto& e : db.dbItems) {
    if (e.internalAccess) economy.insert(e.id);
  }
  size_t souvenirs = 0, doubleMarked = 0, statTrak = 0;
  for (int i = 0; i < 6000; ++i) {
    const auto drop = manager.GenerateRandomDrop();
    ASSERT_TRUE(drop);
    const core::Item& item = **drop;
    ASSERT_TRUE(economy.contains(item.id)) << item.id;
    const core::DBItem& e = Entry(item);
    // An item without wear must have no stats, unless its finish adds a pattern.
    if (!item.HasStat(StatOptions::Wear)) {
      EXPECT_TRUE(item.itemStats.empty() || PatternOption(e)) << item.id;
      continue;
    }
    std::vector<StatOptions> expected = ConditionAndPattern(e);
    if (e.HasStat(DBStatOptions::StatTrak)) {
      if (item.HasStat(StatOptions::StatTrak)) {
        ++statTrak;
        // Here StatTrak comes after the pattern, unlike in the case and knife drops.
        expected.push_back(StatOptions::StatTrak);
      }
    } else if (e.HasStat(DBStatOptions::Souvenir)) {
      ++souvenirs;
      // A plain souvenir has five stats more than its wear, condition and pattern: the marker and
      // four stickers. Six more means a second marker next to the usual one. Without a pattern
      // that is 2 + 5 = 7 against 2 + 6 = 8 stats.
      if (item.itemStats.size() == expected.size() + 6) {
        ++doubleMarked;
        expected.push_back(StatOptions::Souvenir);
      }
      expected.insert(expected.end(), {StatOptions::Souvenir, StatOptions::Sticker, StatOptions::Sticker,
                                       StatOptions::Sticker, StatOptions::Sticker});
    }
    ASSERT_EQ(Options(item), expected) << item.id;
  }
  EXPECT_GT(statTrak, 0u);
  EXPECT_GT(souvenirs, 0u);
  ExpectShare(doubleMarked, souvenirs, 1.0 / 6, "souvenir drops that also hit the chance rule");
}

// --- by value: the generators must give exactly what the rules as written give ---------------

// The value generators done the plain way: every candidate made as a real item through the
// per-item rules and priced with GetItemPrice, then sorted.
class PlainValueGenerators {
 public:
  PlainValueGenerators(const core::Database& db, uint64_t seed)
      : db_(db), random_(seed), manager_(db, random_) {}

  // Each round makes a candidate from every affordable entry of the economy, buys one of the ten
  // dearest at random and takes its price off the sum. It ends once 0.03 or less is left or
  // nothing fits.
  core::ItemList Range(float sum) {
    core::ItemList result;
    // Written as a negated comparison so that NaN, which fails every ordered comparison, also
    // returns here.
    if (!(sum > 0.03f)) return result;
    while (true) {
      bool any = false;
      core::ItemList kept;
      for (const auto& e : db_.dbItems) {
        // Entries refused by catalog price are skipped before a candidate is made, so they take no
        // random numbers. The finished item is priced separately below and can still be dropped,
        // but by then its numbers have been drawn.
        if (!e.internalAccess || !(e.price <= sum)) continue;
        any = true;
        auto item = MakeCandidate(e);
        if (manager_.GetItemPrice(*item) <= sum) kept.push_back(item);
      }
      if (!any || kept.empty()) break;
      SortByPrice(kept);
      const auto chosen = kept[random_.Index(std::min<size_t>(10, kept.size()))];
      result.push_back(chosen);
      sum -= manager_.GetItemPrice(*chosen);
      if (!(sum > 0.03f)) break;
    }
    return result;
  }

  // catalogOk filters entries before they draw random numbers; priceOk filters the finished items.
  // Without `random` the answer is index 0, the dearest after sorting, and no further number is
  // drawn.
  template <typename CatalogOk, typename PriceOk>
  std::optional<core::ItemPtr> Pick(CatalogOk catalogOk, PriceOk priceOk, bool random) {
    core::ItemList kept;
    for (const auto& e : db_.dbItems) {
      if (!e.internalAccess || !catalogOk(e.price)) continue;
      auto item = MakeCandidate(e);
      if (priceOk(manager_.GetItemPrice(*item))) kept.push_back(item);
    }
    if (kept.empty()) return std::nullopt;
    SortByPrice(kept);
    return kept[random ? random_.Index(kept.size()) : 0];
  }

 private:
  core::ItemPtr MakeCandidate(const core::DBItem& e) {
    auto item = core::MakeItem(e.id);
    // Drawn for each candidate, even when the entry cannot have StatTrak. Drawing it inside the
    // condition, or changing the order of the three steps, would shift the random sequence and
    // break the match with the fast generators.
    const float r = random_.Value();
    if (r <= 0.25f && e.HasStat(DBStatOptions::StatTrak)) item->AddStat(StatOptions::StatTrak, "0");
    manager_.GenerateCondition(*item);
    manager_.GeneratePattern(*item);
    return item;
  }
  // Dearest first. The sort is stable, so equal prices keep the order in which the catalog lists
  // them.
  void SortByPrice(core::ItemList& list) {
    std::stable_sort(list.begin(), list.end(), [this](const core::ItemPtr& a, const core::ItemPtr& b) {
      return manager_.GetItemPrice(*a) > manager_.GetItemPrice(*b);
    });
  }

  // random_ also feeds manager_, so the draw in MakeCandidate and the manager's own draws come
  // from one sequence. manager_ is built from the two members above it and has to stay last.
  const core::Database& db_;
  platform::Random random_;
  items::ItemsManager manager_;
};

// Compares the items themselves, since each side makes its own objects. The size check leaves the
// helper on a mismatch, which keeps the index in range, but the calling test goes on.
void ExpectSameItems(const core::ItemList& fast, const core::ItemList& plain, const std::string& what) {
  ASSERT_EQ(fast.size(), plain.size()) << what;
  for (size_t i = 0; i < fast.size(); ++i) EXPECT_EQ(*fast[i], *plain[i]) << what << ", item " << i;
}

void ExpectSameItem(const std::optional<core::ItemPtr>& fast, const std::optional<core::ItemPtr>& plain,
                    const std::string& what) {
  ASSERT_EQ(fast.has_value(), plain.has_value()) << what;
  if (fast) {
    EXPECT_EQ(**fast, **plain) << what;
  }
}

TEST_F(GeneratorTest, ValueGeneratorsGiveWhatThePlainRulesGive) {
  for (const uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    // Both sides start from the same seed and are kept for all the sums of that seed, so one draw
    // too many or too few also upsets the comparisons that follow.
    platform::Random fastRandom(seed);
    items::ItemsManager fast(db, fastRandom);
    PlainValueGenerators plain(db, seed);
    for (const float sum : {0.05f, 0.5f, 1.0f, 3.3f, 10.0f, 47.5f, 100.0f, 400.0f, 1000.0f, 1500.0f}) {
      const std::string what = "seed " + std::to_string(seed) + ", sum " + std::to_string(sum);
      ExpectSameItems(fast.GenerateItemsRange(sum), plain.Range(sum), "range, " + what);
      const float half = sum * 50.0f / 100.0f;
      // The lower bound applies to the catalog price alone: for 47.5 the entry must cost over
      // 23.75 and at most 47.5, while the finished item just has to be at most 47.5.
      ExpectSameItem(
          fast.GenerateItemByPrice(sum),
          plain.Pick([&](float p) { return p > half && p <= sum; }, [&](float p) { return p <= sum; }, false),
          "by price, " + what);
      for (const bool random : {false, true}) {
        const float low = sum / 4;
        const auto between = [&](float p) { return low <= p && p <= sum; };
        ExpectSameItem(fast.GenerateItemByFixedPrice(low, sum, random), plain.Pick(between, between, random),
                       "fixed price, " + what);
        const auto above = [&](float p) { return p >= sum; };
        ExpectSameItem(fast.GenerateItemByFixedMinPrice(sum, random), plain.Pick(above, above, random),
                       "fixed min price, " + what);
      }
    }
  }
}

// Equal prices keep their catalog order: with every wearless item of the economy at one price, the
// ten a range pick chooses from start with those, in catalog order, and the seeded pick lands on
// the same one as in the plain rules.
TEST_F(GeneratorTest, EqualPricesKeepCatalogOrderInEveryValuePick) {
  size_t tied = 0;
  for (auto& e : db.dbItems) {
    if (!e.internalAccess || e.FindStat(DBStatOptions::PriceList)->statCapacity.find("Regular") == std::string::npos)
      continue;
    e.price = 1.25f;
    ++tied;
  }
  // With at least eight ties competing for the ten or fewer choices, a sort that reorders equal
  // prices would change the picks.
  ASSERT_GE(tied, 8u);
  for (const uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    platform::Random fastRandom(seed);
    items::ItemsManager fast(db, fastRandom);
    PlainValueGenerators plain(db, seed);
    for (const float sum : {1.25f, 1.3f, 2.5f, 4.0f, 12.5f}) {
      const std::string what = "seed " + std::to_string(seed) + ", sum " + std::to_string(sum);
      ExpectSameItems(fast.GenerateItemsRange(sum), plain.Range(sum), "range, " + what);
      for (const bool random : {false, true}) {
        const auto between = [&](float p) { return 1.0f <= p && p <= sum; };
        ExpectSameItem(fast.GenerateItemByFixedPrice(1.0f, sum, random), plain.Pick(between, between, random),
                       "fixed price, " + what);
      }
    }
  }
}

TEST_F(GeneratorTest, ItemsRangeStaysWithinTheSum) {
  for (const float start : {0.06f, 0.05f, 0.31f, 2.0f, 25.0f, 250.0f, 2500.0f}) {
    const core::ItemList items = manager.GenerateItemsRange(start);
    ASSERT_FALSE(items.empty()) << start;
    // Replays the spending: each item has to fit into what the earlier ones left.
    float sum = start;
    for (const auto& item : items) {
      const float price = manager.GetItemPrice(*item);
      EXPECT_LE(price, sum) << start;
      EXPECT_TRUE(Entry(*item).internalAccess);
      sum -= price;
    }
    EXPECT_GE(sum, 0.0f) << start;
  }
  // Nothing is worth 0.03 or less, nothing in the economy costs 0.04 or less, and 0.05 buys exactly
  // one Sand Dune and leaves too little.
  EXPECT_TRUE(manager.GenerateItemsRange(0.03f).empty());
  EXPECT_TRUE(manager.GenerateItemsRange(0.04f).empty());
  EXPECT_TRUE(manager.GenerateItemsRange(0.0f).empty());
  EXPECT_TRUE(manager.GenerateItemsRange(-5.0f).empty());
  // NaN fails every ordered comparison, and infinity less a price is still infinity; both must
  // give an empty list. The 1e12 case below ends after one item: floats of that size are 65536
  // apart, so subtracting a price leaves the sum unchanged.
  EXPECT_TRUE(manager.GenerateItemsRange(std::numeric_limits<float>::quiet_NaN()).empty());
  EXPECT_TRUE(manager.GenerateItemsRange(std::numeric_limits<float>::infinity()).empty());
  const core::ItemList one = manager.GenerateItemsRange(0.05f);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0]->id, 400);
  // A sum no price can lower ends instead of running for ever.
  EXPECT_EQ(manager.GenerateItemsRange(1e12f).size(), 1u);
}

TEST_F(GeneratorTest, ValueGeneratorsWithNothingKept) {
  EXPECT_FALSE(manager.GenerateItemByPrice(0.01f));
  // The one entry above 500 is outside the ordinary economy.
  EXPECT_FALSE(manager.GenerateItemByFixedMinPrice(500, false));
  EXPECT_FALSE(manager.GenerateItemByFixedMinPrice(500, true));
  EXPECT_FALSE(manager.GenerateItemByFixedPrice(5000, 6000, true));
  // A threshold that the economy can meet, so the refusals above are not those of a generator that
  // refuses everything.
  const auto knife = manager.GenerateItemByFixedMinPrice(100, false);
  ASSERT_TRUE(knife);
  EXPECT_GE(manager.GetItemPrice(**knife), 100);
}

TEST_F(GeneratorTest, FixedPriceWithRandomPicksAnyKeptItem) {
  std::set<int32_t> mostValuable, any;
  for (int i = 0; i < 300; ++i) {
    const auto best = manager.GenerateItemByFixedPrice(1, 5, false);
    const auto some = manager.GenerateItemByFixedPrice(1, 5, true);
    ASSERT_TRUE(best && some);
    for (const auto& item : {*best, *some}) {
      const float price = manager.GetItemPrice(*item);
      EXPECT_TRUE(price >= 1 && price <= 5) << price;
    }
    // Even the dearest pick can vary in id, because wear and StatTrak are drawn anew in each call,
    // so the test compares how many ids each mode gave.
    mostValuable.insert((*best)->id);
    any.insert((*some)->id);
  }
  EXPECT_GT(any.size(), mostValuable.size());
  EXPECT_TRUE(any.contains(600) && any.contains(101));  // the name tag and the key are kept every time
}

}  // namespace
}  // namespace items_test
