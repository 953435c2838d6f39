/*
 * Saves a market or the bots' profiles to the data folder and loads them back, checking what
 * survives. The market tests load into a fresh Marketplace, so what it holds comes from the files
 * and not from memory. Some tests remove a file or overwrite it between the save and the load, to
 * show that one bad file costs only its own contents and is moved aside.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MarketFixture.h"
#include "core/SaveFiles.h"
#include "market/MarketplaceSave.h"

namespace market {
namespace {

namespace fs = std::filesystem;

struct MarketSaveTest : MarketFixture {
  void SetUp() override {
    // The tests of one process share this folder, so leftover files could be loaded or counted by
    // the next test. It has to exist because some tests write into it directly.
    fs::remove_all(ctx.dataDir);
    fs::create_directories(ctx.dataDir);
  }
  fs::path File(std::string_view name) const { return core::SaveFilePath(ctx.dataDir, name); }
  size_t DamagedCopies() const {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(ctx.dataDir)) n += e.path().filename().string().find(".damaged-") != std::string::npos;
    return n;
  }
};

TEST_F(MarketSaveTest, LotsAndHistoriesComeBackInOrder) {
  auto a = Weapon(), b = Weapon();
  marketplace.SellItem(a, 3.5f, "Alpha");
  marketplace.SellItem(b, 1.25f, "Beta");
  marketplace.priceHistoryList.Record(*a, 3.0f);
  marketplace.priceHistoryList.Record(*a, 4.0f);
  MarketplaceSave save(ctx, marketplace);
  ASSERT_EQ(save.Save(), std::nullopt);

  Marketplace loaded(ctx.database);
  MarketplaceSave(ctx, loaded).Load();
  ASSERT_EQ(loaded.MarketItems.Size(), 2u);
  // Compared by value, since loading makes a new item object.
  EXPECT_EQ(*loaded.MarketItems.At(0).sellingItem, *a);
  EXPECT_EQ(loaded.MarketItems.At(0).Seller, "Alpha");
  EXPECT_EQ(loaded.MarketItems.At(1).Price, 1.25f);
  // Both records for a go into one history, and listing it at 3.5 adds no price: just 3 and 4 come
  // back.
  ASSERT_EQ(loaded.priceHistoryList.List().size(), 1u);
  EXPECT_EQ(loaded.priceHistoryList.Find(*a)->prices, (std::vector<float>{3.0f, 4.0f}));
  // The index works on what was loaded.
  EXPECT_NE(loaded.MarketItems.CheapestOf(b->id), nullptr);
}

// Each market file is read on its own: without the lots file (or with a damaged one) the price
// history still comes back, so the next save does not write it empty.
TEST_F(MarketSaveTest, NoLotsFileStillBringsBackThePriceHistory) {
  const auto sold = Weapon();
  marketplace.priceHistoryList.Record(*sold, 2.0f);
  ASSERT_EQ(MarketplaceSave(ctx, marketplace).Save(), std::nullopt);
  fs::remove(File(core::kMarketplaceFile));
  Marketplace loaded(ctx.database);
  MarketplaceSave(ctx, loaded).Load();
  EXPECT_TRUE(loaded.MarketItems.Empty());
  ASSERT_NE(loaded.priceHistoryList.Find(*sold), nullptr);
  EXPECT_EQ(loaded.priceHistoryList.Find(*sold)->prices, std::vector<float>{2.0f});

  std::ofstream(File(core::kMarketplaceFile), std::ios::binary) << "not a save file";
  Marketplace again(ctx.database);
  MarketplaceSave(ctx, again).Load();
  EXPECT_EQ(again.priceHistoryList.List().size(), 1u);
  // Saves the history that was loaded beside a damaged lots file; had that load given up early,
  // the third market would find none.
  ASSERT_EQ(MarketplaceSave(ctx, again).Save(), std::nullopt);
  Marketplace third(ctx.database);
  MarketplaceSave(ctx, third).Load();
  EXPECT_EQ(third.priceHistoryList.List().size(), 1u);
}

TEST_F(MarketSaveTest, DamagedLotsFileIsMovedAsideAndTheMarketStartsEmpty) {
  std::ofstream(File(core::kMarketplaceFile), std::ios::binary) << "not a save file";
  Marketplace loaded(ctx.database);
  MarketplaceSave(ctx, loaded).Load();
  EXPECT_TRUE(loaded.MarketItems.Empty());
  EXPECT_FALSE(fs::exists(File(core::kMarketplaceFile)));
  EXPECT_EQ(DamagedCopies(), 1u);
}

TEST_F(MarketSaveTest, LotsOfItemsTheCatalogDoesNotKnowAreLeftOut) {
  // Both lots go straight into the list, not through SellItem; the one whose id the catalog lacks
  // must not come back.
  marketplace.MarketItems.Append({core::MakeItem(987654), 1.0f, "Ghost"});
  marketplace.MarketItems.Append({Weapon(), 2.0f, "Real"});
  ASSERT_EQ(MarketplaceSave(ctx, marketplace).Save(), std::nullopt);
  Marketplace loaded(ctx.database);
  MarketplaceSave(ctx, loaded).Load();
  ASSERT_EQ(loaded.MarketItems.Size(), 1u);
  EXPECT_EQ(loaded.MarketItems.At(0).Seller, "Real");
}

TEST_F(MarketSaveTest, BotsComeBackStampedAndADamagedFileGivesAFreshStart) {
  Populate(3);
  players.ReturnProfile("Bot1").items.push_back(Weapon());
  // The profiles are made before the clock moves two minutes, so lastOnline can equal Now() below
  // only if it was set after this.
  ctx.Advance(120);
  BotsSave save(ctx);
  ASSERT_EQ(save.Save(players.BotProfiles()), std::nullopt);
  const auto back = save.Load();
  // Populate registers the local player too, but the bots' file holds just the three bots.
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1].nickname, "Bot1");
  EXPECT_EQ(back[1].items.size(), 1u);
  EXPECT_EQ(back[2].lastOnline, ctx.Now());

  std::ofstream(File(core::kBotsDataFile), std::ios::binary | std::ios::trunc) << "\x00\x01garbage";
  EXPECT_TRUE(save.Load().empty());
  EXPECT_EQ(DamagedCopies(), 1u);
  EXPECT_FALSE(fs::exists(File(core::kBotsDataFile)));
}

}  // namespace
}  // namespace market
