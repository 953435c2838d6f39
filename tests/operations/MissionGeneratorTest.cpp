/*
 * Draws many mission sets and collection items from the generator, built on the small fixture
 * catalog, and checks what comes out. Each mission is held to the key and target range of its
 * type, and its reward to the operation that was passed in. Rewards and rarities are random, so
 * they are counted over many draws and compared with expected shares within a margin.
 */
#include "operations/MissionGenerator.h"

#include <gtest/gtest.h>

#include <map>

#include "core/CatalogLoader.h"

namespace operations {
namespace {

using core::MissionType;

struct MissionGeneratorTest : ::testing::Test {
  core::Database db;
  platform::Random random{99};
  // Members are built in declaration order, so this initializer fills db before the items manager
  // and the generator below are constructed on it.
  bool loaded = [this] {
    const auto e = core::LoadCatalog(platform::Resources(std::string(GAME_FIXTURES_DIR) + "/items"), db);
    EXPECT_EQ(e, std::nullopt);
    return !e;
  }();
  items::ItemsManager items{db, random};
  MissionGenerator generator{db, items, random};
  // Returns 0 when no catalog entry has this name; the first match wins otherwise.
  int32_t IdNamed(const std::string& name) const {
    for (const auto& e : db.dbItems)
      if (e.itemName == name) return e.id;
    return 0;
  }
};

TEST_F(MissionGeneratorTest, ThreeMissionsWithTheirKeysTargetsAndRewards) {
  const OperationData withCase{"Test", "Harbor Case", 1, 2, {}};
  const OperationData withoutCase{"Bare", "Null", 1, 2, {}};
  std::map<MissionType, int> types;
  int caseRewards = 0, total = 0;
  for (int round = 0; round < 400; ++round) {
    // Even rounds pass the operation with a case and odd rounds the one without, so 200 rounds of
    // 3 missions, 600 in all, may pay a case.
    const bool caseAllowed = round % 2 == 0;
    const auto missions = generator.GenerateMissions(caseAllowed ? &withCase : &withoutCase);
    ASSERT_EQ(missions.size(), 3u);
    for (const auto& m : missions) {
      ++types[m.missionType];
      ++total;
      EXPECT_EQ(m.objective[0], 0);
      EXPECT_FALSE(m.isCompleted);
      ASSERT_NE(m.reward, nullptr);
      const bool isCase = m.reward->id == IdNamed("Harbor Case");
      if (isCase) {
        EXPECT_TRUE(caseAllowed);
        EXPECT_TRUE(m.reward->itemStats.empty());
        ++caseRewards;
      } else {
        EXPECT_TRUE(m.reward->HasStat(core::StatOptions::Wear));
      }
      switch (m.missionType) {
        case MissionType::Kills:
          EXPECT_TRUE(m.description.ends_with(":Deathmatch")) << m.description;
          EXPECT_GE(m.objective[1], 3);
          EXPECT_LE(m.objective[1], 14);
          break;
        case MissionType::Crash:
        case MissionType::Jackpot:
          EXPECT_EQ(m.description, "Play");
          EXPECT_GE(m.objective[1], 3);
          EXPECT_LE(m.objective[1], 9);
          break;
        case MissionType::Upgrader:
          EXPECT_EQ(m.description, "Upgrade");
          break;
        case MissionType::TradeUp:
          EXPECT_EQ(m.description, "TradeUp");
          EXPECT_GE(m.objective[1], 1);
          EXPECT_LE(m.objective[1], 2);
          break;
      }
    }
  }
  EXPECT_EQ(types.size(), 5u);
  // Half of the 600 missions allowed a case: about 300, standard deviation about 12.
  EXPECT_NEAR(caseRewards, 300, 60);
  EXPECT_EQ(total, 1200);
}

TEST_F(MissionGeneratorTest, CollectionItemsFollowTheRewardBands) {
  std::map<core::ItemRarity, int> seen;
  const int n = 60000;
  for (int i = 0; i < n; ++i) {
    auto item = generator.GenerateCollectionItem();
    ASSERT_TRUE(item.has_value());
    ++seen[db.FindItem((*item)->id)->itemRarity];
  }
  // Expected shares and about five standard deviations of slack.
  const struct {
    core::ItemRarity rarity;
    double share;
  } bands[] = {{core::ItemRarity::Consumer, 0.85},     {core::ItemRarity::Industrial, 0.10},
               {core::ItemRarity::Milspec, 0.04},      {core::ItemRarity::Restricted, 0.0036},
               {core::ItemRarity::Classified, 0.0038}, {core::ItemRarity::Covert, 0.0026}};
  for (const auto& b : bands) {
    // Binomial spread of the count. For Covert the mean is 0.0026 * 60000 = 156 and sd about 12.5,
    // so counts within about 62 of 156 pass.
    const double mean = b.share * n, sd = std::sqrt(n * b.share * (1 - b.share));
    // Indexing the map yields 0 for a rarity that was never drawn, so an absent band fails here
    // like any other wrong count.
    EXPECT_NEAR(seen[b.rarity], mean, 5 * sd) << core::EnumName(b.rarity);
  }
}

}  // namespace
}  // namespace operations
