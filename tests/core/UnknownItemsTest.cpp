/*
 * Saves a profile with an item id the fixture catalog lacks, then expects loading to succeed with
 * the other items in order and one log line about the loss.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/DataSystem.h"

namespace core {
namespace {

// A profile saved with a catalog that has since lost an entry loads without that item, and says so.
TEST(UnknownItemsTest, AProfileLoadsWithoutItemsTheCatalogNoLongerHas) {
  GameOptions o;
  o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/catalog";
  // The process id keeps test runs that overlap in separate directories.
  o.dataDir = std::string(GAME_TEST_BINARY_DIR) + "/unknown-items-" + std::to_string(::getpid());
  o.manualClock = true;
  std::vector<std::string> log;
  o.logLine = [&log](const std::string& line) { log.push_back(line); };
  std::filesystem::remove_all(o.dataDir);
  GameContext ctx(o);

  Data saved = Data::Create(ctx.Now());
  saved.nickname = "Keeper";
  // The unknown id sits between two known ones, so the check also shows that the gap closes in
  // order.
  saved.items = {MakeItem(1), MakeItem(424242), MakeItem(3)};
  ASSERT_EQ(DataSystem(ctx, saved).Save(), std::nullopt);

  Data loaded;
  ASSERT_EQ(DataSystem(ctx, loaded).Load(), std::nullopt);
  EXPECT_EQ(loaded.nickname, "Keeper");
  ASSERT_EQ(loaded.items.size(), 2u);
  EXPECT_EQ(loaded.items[0]->id, 1);
  EXPECT_EQ(loaded.items[1]->id, 3);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("left out 1 items"), std::string::npos) << log[0];
  std::filesystem::remove_all(o.dataDir);
}

}  // namespace
}  // namespace core
