/*
 * Checks the drop odds in two layers. The band functions are first probed directly at their
 * limits, where a single step in either direction must land in the right rarity. The generators
 * then run many thousands of times, and ExpectShare compares the counts with the widths of those
 * bands, within a margin of 4.5 standard deviations plus one. One souvenir test instead replays
 * the random draw and predicts the rarity of each drop exactly.
 */
#include <array>
#include <cmath>
#include <map>

#include "ItemsFixture.h"
#include "items/Bands.h"

namespace items_test {
namespace {

using core::ItemRarity;
using core::StatOptions;

// Each limit of each table, with the band on each side of it. Moving any limit, even by one float
// step, fails this table; the shares below check the generators really use these bands.
TEST(Bands, EachLimitSplitsItsTwoBandsAndALimitItselfGoesUp) {
  using Fn = std::function<int(double)>;
  // Each band function is wrapped to return a plain int, so that one table can hold all three.
  // CaseBandRarity returns an empty optional for a rare special item, which becomes 6, one past
  // Covert.
  const Fn caseBand = [](double r) {
    const auto rarity = items::CaseBandRarity(r);
    return rarity ? static_cast<int>(*rarity) : 6;  // 6: rare special item
  };
  const Fn souvenirBand = [](double r) { return static_cast<int>(items::SouvenirBandRarity(r)); };
  const Fn capsuleBand = [](double r) { return static_cast<int>(items::CapsuleBandRarity(r)); };
  struct Row {
    const char* table;
    const Fn* band;
    double limit;
    int above, below;
  };
  const int Consumer = 0, Industrial = 1, Milspec = 2, Restricted = 3, Classified = 4, Covert = 5,
            Special = 6;
  // A lower r means a rarer band, so "above" is the more common neighbour of a limit. For the case
  // limit 0.03, r = 0.03 still gives Restricted and the next double below it gives Classified.
  const Row rows[] = {
      {"case", &caseBand, 0.15, Milspec, Restricted},
      {"case", &caseBand, 0.03, Restricted, Classified},
      {"case", &caseBand, 0.0064, Classified, Covert},
      {"case", &caseBand, 0.0048, Covert, Special},
      {"souvenir", &souvenirBand, 0.15, Consumer, Industrial},
      {"souvenir", &souvenirBand, 0.05, Industrial, Milspec},
      {"souvenir", &souvenirBand, 0.01, Milspec, Restricted},
      {"souvenir", &souvenirBand, 0.0064, Restricted, Classified},
      {"souvenir", &souvenirBand, 0.0026, Classified, Covert},
      {"capsule", &capsuleBand, 0.15, Milspec, Restricted},
      {"capsule", &capsuleBand, 0.03, Restricted, Classified},
  };
  for (const Row& row : rows) {
    const Fn& band = *row.band;
    EXPECT_EQ(band(std::nextafter(row.limit, 1.0)), row.above) << row.table << " above " << row.limit;
    EXPECT_EQ(band(row.limit), row.above) << row.table << " on " << row.limit;
    EXPECT_EQ(band(std::nextafter(row.limit, 0.0)), row.below) << row.table << " below " << row.limit;
  }
  // The ends of the range have no limit of their own in the table, so they are probed separately:
  // 1 gives the most common band and 0 the rarest.
  EXPECT_EQ(caseBand(1.0), Milspec);
  EXPECT_EQ(caseBand(0.0), Special);
  EXPECT_EQ(souvenirBand(1.0), Consumer);
  EXPECT_EQ(souvenirBand(0.0), Covert);
  EXPECT_EQ(capsuleBand(0.0), Classified);
}

using OddsTest = ItemsTest;

// Counts drops by rarity, with rare special items (knives and gloves) as rarity 6.
template <typename Drop>
std::array<size_t, 7> CountBands(const core::Database& db, size_t n, Drop drop) {
  std::array<size_t, 7> counts{};
  for (size_t i = 0; i < n; ++i) {
    const auto item = drop();
    // An empty drop is left out of the counts but still belongs to n, so a generator that often
    // finds nothing shows up as shares that are too low.
    if (!item) continue;
    const core::DBItem& e = *db.FindItem((*item)->id);
    // The type is checked before the rarity because knives and gloves have a catalog rarity too.
    // The gloves with id 302 are Covert, for example, and would otherwise inflate that band.
    const bool special = e.itemType == core::ItemType::Knife || e.itemType == core::ItemType::Gloves;
    ++counts[special ? 6 : static_cast<size_t>(e.itemRarity)];
  }
  return counts;
}

TEST_F(OddsTest, CaseBands) {
  const size_t n = 200000;
  const auto counts = CountBands(db, n, [&] { return manager.GenerateCaseDrop("Harbor Collection"); });
  // Each share is the distance between two limits of the case table: 1 - 0.15 = 0.85, 0.15 - 0.03
  // = 0.12, 0.03 - 0.0064 = 0.0236 and 0.0064 - 0.0048 = 0.0016, with the last 0.0048 left for
  // special items. Covert expects 320 of 200000 and may miss by about 81.
  ExpectShare(counts[2], n, 0.85, "Milspec");
  ExpectShare(counts[3], n, 0.12, "Restricted");
  ExpectShare(counts[4], n, 0.0236, "Classified");
  ExpectShare(counts[5], n, 0.0016, "Covert");
  ExpectShare(counts[6], n, 0.0048, "rare special item");
}

TEST_F(OddsTest, CaseStatTrakIsOneInSix) {
  const size_t n = 60000;
  size_t eligible = 0, statTrak = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto item = *manager.GenerateCaseDrop("Harbor Collection");
    // Gloves are taken out of both counts, so the share is measured against the drops that remain,
    // knives included.
    if (Entry(*item).itemType == core::ItemType::Gloves) continue;
    ++eligible;
    statTrak += item->HasStat(StatOptions::StatTrak);
  }
  ExpectShare(statTrak, eligible, 1.0 / 6, "StatTrak case drops");
}

TEST_F(OddsTest, SouvenirBands) {
  const size_t n = 200000;
  const auto counts = CountBands(db, n, [&] { return manager.GenerateCaseDrop("Dockside Collection"); });
  // Again the widths between limits. Classified, 0.0064 - 0.0026 = 0.0038, is slightly more likely
  // than Restricted, 0.01 - 0.0064 = 0.0036, so the shares do not fall steadily with rarity.
  ExpectShare(counts[0], n, 0.85, "Consumer");
  ExpectShare(counts[1], n, 0.10, "Industrial");
  ExpectShare(counts[2], n, 0.04, "Milspec");
  ExpectShare(counts[3], n, 0.0036, "Restricted");
  ExpectShare(counts[4], n, 0.0038, "Classified");
  ExpectShare(counts[5], n, 0.0026, "Covert");
}

TEST_F(OddsTest, SouvenirPackageWithoutRareItemsDrawsFromItsBestBand) {
  // Industrial and Milspec only: r is drawn in [0.02, 1] and the Consumer band gives Industrial.
  const size_t n = 50000;
  const auto counts = CountBands(db, n, [&] { return manager.GenerateCaseDrop("Quarry Collection"); });
  // The drawn range is 0.98 long. Industrial takes its own 0.10 and the 0.85 of the missing
  // Consumer band, 0.95 in all, and Milspec gets 0.05 - 0.02 = 0.03, so the shares are about 0.969
  // and 0.031.
  ExpectShare(counts[1], n, 0.95 / 0.98, "Industrial");
  ExpectShare(counts[2], n, 0.03 / 0.98, "Milspec");
  // No draw may come back empty or with another rarity.
  EXPECT_EQ(counts[1] + counts[2], n);
}

// The souvenir draw starts at the limit of the best rarity present: 0.0026 with Classified at the
// top, 0.0064 with Restricted. Replayed draw by draw: the rarity of each drop is the band of
// r = Float(m, 1) drawn first from the same state, and no draw finds its band empty.
TEST_F(OddsTest, SouvenirLowerEndFollowsTheBestRarity) {
  struct Row {
    const char* what;
    std::vector<std::pair<int32_t, ItemRarity>> demoted;  // Dockside entries given a lower rarity
    double lowest;
    ItemRarity best;
  };
  // Lowering 405 alone leaves Classified as the best rarity of the package; lowering 404 as well
  // leaves Restricted. The lowest value in each row is the limit at which that best band begins.
  const Row rows[] = {
      {"Classified at the top", {{405, ItemRarity::Classified}}, 0.0026, ItemRarity::Classified},
      {"Restricted at the top", {{404, ItemRarity::Restricted}, {405, ItemRarity::Restricted}}, 0.0064,
       ItemRarity::Restricted},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    core::Database changed;
    ASSERT_FALSE(core::LoadCatalog(platform::Resources(GAME_FIXTURES_DIR "/items"), changed));
    for (auto& e : changed.dbItems)
      for (const auto& [id, rarity] : row.demoted)
        if (e.id == id) e.itemRarity = rarity;
    platform::Random rnd(99);
    items::ItemsManager packages(changed, rnd);
    const size_t n = 40000;
    size_t best = 0, empty = 0, mismatched = 0;
    for (size_t i = 0; i < n; ++i) {
      // The copy has to be taken before the drop is generated. It then holds the state the
      // generator is about to use, and drawing from it does not advance rnd.
      platform::Random replay = rnd;
      // The lower end passes through float and may round to just below the double limit. Without
      // the maximum such a draw would count as the next rarer band, which this package does not
      // have.
      const double r = std::max<double>(replay.Float(static_cast<float>(row.lowest), 1.0f), row.lowest);
      ItemRarity expected = ItemRarity::Consumer;
      // Starts at Consumer and moves up one rarity for each limit that r is below. With r = 0.008
      // it passes 0.15, 0.05 and 0.01, stops at 0.0064 and gives Restricted.
      for (const double limit : {0.15, 0.05, 0.01, 0.0064, 0.0026}) {
        if (r >= limit) break;
        expected = static_cast<ItemRarity>(static_cast<int>(expected) + 1);
      }
      const auto drop = packages.GenerateCaseDrop("Dockside Collection");
      if (!drop) {
        ++empty;
        continue;
      }
      const ItemRarity got = changed.FindItem((*drop)->id)->itemRarity;
      mismatched += got != expected;
      best += got == row.best;
    }
    EXPECT_EQ(empty, 0u);
    EXPECT_EQ(mismatched, 0u);
    // Guards against a lower end set too high, which would cut off the best band. About 150 of the
    // 40000 drops are expected to fall in it in either row.
    EXPECT_GT(best, 0u) << "the best band is reachable";
  }
}

TEST_F(OddsTest, CapsuleBands) {
  const size_t n = 100000;
  const auto counts = CountBands(db, n, [&] { return manager.GenerateCaseDrop("Rookie Stickers"); });
  // The capsule table has no limit below 0.03, so Classified takes everything under it.
  ExpectShare(counts[2], n, 0.85, "Milspec");
  ExpectShare(counts[3], n, 0.12, "Restricted");
  ExpectShare(counts[4], n, 0.03, "Classified");
}

TEST_F(OddsTest, MatchDropBands) {
  const size_t n = 200000;
  size_t containers = 0;
  std::array<size_t, 6> weapons{};
  for (size_t i = 0; i < n; ++i) {
    const auto item = *manager.GenerateMatchDrop();
    const core::DBItem& e = Entry(*item);
    if (e.itemType == core::ItemType::Container) {
      ++containers;
    } else {
      ++weapons[static_cast<size_t>(e.itemRarity)];
    }
  }
  ExpectShare(containers, n, 0.5, "containers");
  const std::array<double, 6> shares{0.85, 0.10, 0.04, 0.0036, 0.0038, 0.0026};
  // Half of the drops are containers, and the other half follows the same widths as the souvenir
  // bands. Covert weapons are therefore expected 0.5 * 0.0026 * 200000 = 260 times.
  for (size_t r = 0; r < 6; ++r) {
    ExpectShare(weapons[r], n, 0.5 * shares[r], std::string(core::EnumName(static_cast<ItemRarity>(r))));
  }
}

TEST_F(OddsTest, CrimsonWebCounts) {
  // The rarest count has a share of 0.0004, which even in a million draws means only 400 hits,
  // with a margin of about 91. Far fewer draws would make that check nearly meaningless.
  const size_t n = 1000000;
  std::array<size_t, 5> webs{};
  for (size_t i = 0; i < n; ++i) {
    core::Item item;
    item.id = 204;
    manager.GeneratePattern(item);
    // With at(), a web count above 4 throws instead of writing past the array.
    ++webs.at(std::stoul(item.StatText(StatOptions::Web)));
  }
  const std::array<double, 5> shares{0.6, 0.32, 0.072, 0.0076, 0.0004};
  for (size_t w = 0; w < 5; ++w) ExpectShare(webs[w], n, shares[w], std::to_string(w) + " webs");
}

TEST_F(OddsTest, DopplerGems) {
  const size_t n = 300000;
  std::map<std::string, size_t> doppler, gamma;
  for (size_t i = 0; i < n; ++i) {
    core::Item a;
    a.id = 300;
    manager.GeneratePattern(a);
    const std::string d = a.StatText(StatOptions::Doppler);
    // Only the text before the colon is the key, so "Ruby:12" and "Ruby:80" count as the same gem.
    ++doppler[d.substr(0, d.find(':'))];
    core::Item b;
    b.id = 205;
    manager.GeneratePattern(b);
    const std::string g = b.StatText(StatOptions::GammaDoppler);
    ++gamma[g.substr(0, g.find(':'))];
  }
  // The sizes are checked before the shares because operator[] below adds a missing key to the
  // map. Four phases with three gems make 7, and four phases with Emerald make 5.
  EXPECT_EQ(doppler.size(), 7u);
  EXPECT_EQ(gamma.size(), 5u);
  for (const char* phase : {"Phase 1", "Phase 2", "Phase 3", "Phase 4"}) {
    ExpectShare(doppler[phase], n, 0.225, std::string("Doppler ") + phase);
    ExpectShare(gamma[phase], n, 0.225, std::string("Gamma Doppler ") + phase);
  }
  // The phases take 4 * 0.225 = 0.9 of the draws. The remaining 0.1 is split evenly among the
  // three Doppler gems, while Emerald has it to itself.
  for (const char* gem : {"Ruby", "Sapphire", "Black Pearl"}) ExpectShare(doppler[gem], n, 0.1 / 3, gem);
  ExpectShare(gamma["Emerald"], n, 0.1, "Emerald");
}

TEST_F(OddsTest, StatTrakRuleIsOneInSixAndNeverAtZero) {
  for (int i = 0; i < 20000; ++i) ASSERT_FALSE(manager.generator.StatTrakRule(0.0f));
  const size_t n = 60000;
  // Any r above zero must give the same one in six, from a tiny value up to 1 itself, so the
  // chance depends on r only through the test for zero.
  for (const float r : {1e-6f, 0.0048f, 0.3f, 0.999f, 1.0f}) {
    size_t hits = 0;
    for (size_t i = 0; i < n; ++i) hits += manager.generator.StatTrakRule(r);
    ExpectShare(hits, n, 1.0 / 6, "r = " + std::to_string(r));
  }
  size_t statTrak = 0;
  // Random knives are checked through the whole generator, which shows that the rule is really
  // applied there and that each call returns an item.
  for (size_t i = 0; i < n; ++i) statTrak += (*manager.GenerateRandomKnife())->HasStat(StatOptions::StatTrak);
  ExpectShare(statTrak, n, 1.0 / 6, "StatTrak random knives");
}

}  // namespace
}  // namespace items_test
