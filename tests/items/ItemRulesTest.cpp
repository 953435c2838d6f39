/*
 * Checks what ItemsManager writes into an item's stat list: generated patterns, the souvenir
 * marker with its stickers, stickers applied and scraped by hand, and name tags. Most tests build
 * an item with the fixture's Make, pass it to the shared manager, and compare the order of the
 * resulting options or the text stored with them. The case without tournament stickers builds its
 * own one-entry catalog instead. Random results are covered by repeating the draw many times.
 */
#include <algorithm>
#include <regex>
#include <set>

#include "ItemsFixture.h"

namespace items_test {
namespace {

using core::ItemStats;
using core::StatOptions;

using ItemRulesTest = ItemsTest;

TEST_F(ItemRulesTest, PatternTextsOfTheFiveFinishes) {
  struct Row {
    int32_t id;
    StatOptions option;
    const char* pattern;  // the whole value
  };
  // The expressions fix the ranges as well as the form: Fade accepts 0 to 100, while the number
  // after a Doppler phase or gem starts at 1, so "Ruby:0" and "Ruby:07" both fail.
  const Row rows[] = {
      {201, StatOptions::Fade, R"(^(\d|[1-9]\d|100)$)"},
      {202, StatOptions::CaseHardened, R"(^\d{1,3},\d{1,3}$)"},
      {204, StatOptions::Web, R"(^[0-4]$)"},
      {300, StatOptions::Doppler, R"(^(Phase [1-4]|Ruby|Sapphire|Black Pearl):([1-9]\d?|100)$)"},
      {205, StatOptions::GammaDoppler, R"(^(Phase [1-4]|Emerald):([1-9]\d?|100)$)"},
  };
  for (const Row& row : rows) {
    const std::regex valid(row.pattern);
    for (int i = 0; i < 2000; ++i) {
      auto item = Make(row.id);
      manager.GeneratePattern(*item);
      // Comparing the whole option list proves that exactly one stat was added, and that it is the
      // one StatText reads next.
      ASSERT_EQ(Options(*item), std::vector{row.option}) << row.id;
      const std::string text = item->StatText(row.option);
      ASSERT_TRUE(std::regex_match(text, valid)) << text;
      if (row.option == StatOptions::CaseHardened) {
        const size_t comma = text.find(',');
        // The expression alone would let "999,999" through, so the two parts must also add up to
        // 100, as in "37,63". The match above guarantees the comma and the digits that stoi needs.
        ASSERT_EQ(std::stoi(text.substr(0, comma)) + std::stoi(text.substr(comma + 1)), 100) << text;
      }
    }
  }
  // Ids that must come out without a pattern; 99999 has no catalog entry at all.
  for (const int32_t id : {200, 203, 302, 100, 99999}) {
    auto item = Make(id);
    manager.GeneratePattern(*item);
    EXPECT_TRUE(item->itemStats.empty()) << id;
  }
}

TEST_F(ItemRulesTest, PatternNumbersReachBothEnds) {
  std::set<std::string> fades, hardened;
  std::set<int> dopplerNumbers;
  // With 101 possible Fade values drawn evenly, 20000 rounds give each about 198 hits, so a
  // missing value points to a wrong range and not to bad luck.
  for (int i = 0; i < 20000; ++i) {
    auto fade = Make(201);
    manager.GeneratePattern(*fade);
    fades.insert(fade->StatText(StatOptions::Fade));
    auto ch = Make(202);
    manager.GeneratePattern(*ch);
    hardened.insert(ch->StatText(StatOptions::CaseHardened));
    auto doppler = Make(300);
    manager.GeneratePattern(*doppler);
    const std::string text = doppler->StatText(StatOptions::Doppler);
    dopplerNumbers.insert(std::stoi(text.substr(text.find(':') + 1)));
  }
  EXPECT_EQ(fades.size(), 101u);
  EXPECT_TRUE(fades.contains("0") && fades.contains("100"));
  EXPECT_TRUE(hardened.contains("100,0") && hardened.contains("0,100") && hardened.contains("50,50"));
  EXPECT_EQ(dopplerNumbers.size(), 100u);
  // The set is sorted, so its ends are the smallest and largest number drawn. Together with the
  // size of 100 this proves that each number from 1 to 100 came up.
  EXPECT_EQ(*dopplerNumbers.begin(), 1);
  EXPECT_EQ(*dopplerNumbers.rbegin(), 100);
}

TEST_F(ItemRulesTest, SouvenirStickersAreFourTournamentStickersAfterOneMarker) {
  const std::set<std::string> tournament{"500", "501", "510"};
  std::set<std::string> seen;
  for (int i = 0; i < 300; ++i) {
    auto item = Make(402);
    manager.GenerateStickers(*item);
    ASSERT_EQ(Options(*item), (std::vector{StatOptions::Souvenir, StatOptions::Sticker, StatOptions::Sticker,
                                           StatOptions::Sticker, StatOptions::Sticker}));
    EXPECT_FALSE(item->itemStats[0].statCapacity);
    // Starts at 1 to skip the marker, which carries no value. The check of the option list above
    // ensures that all four indexes exist.
    for (size_t k = 1; k < 5; ++k) {
      ASSERT_TRUE(tournament.contains(*item->itemStats[k].statCapacity)) << *item->itemStats[k].statCapacity;
      seen.insert(*item->itemStats[k].statCapacity);
    }
  }
  // Equality works both ways: no other sticker was drawn, and each of the three was drawn at least
  // once.
  EXPECT_EQ(seen, tournament);
  // A second call adds a second marker.
  auto item = Make(402);
  manager.GenerateStickers(*item);
  manager.GenerateStickers(*item);
  const auto options = Options(*item);
  EXPECT_EQ(std::count(options.begin(), options.end(), StatOptions::Souvenir), 2);
}

TEST(ItemRulesWithoutTournamentStickers, OnlyTheMarker) {
  core::Database db;
  core::DBItem weapon;
  weapon.id = 1;
  db.dbItems.push_back(weapon);
  // The entry is added by hand and not by LoadCatalog, so the index is rebuilt before the manager
  // looks anything up.
  db.RebuildIndex();
  platform::Random random(3);
  items::ItemsManager manager(db, random);
  auto item = core::MakeItem(1);
  manager.GenerateStickers(*item);
  EXPECT_EQ(Options(*item), std::vector{StatOptions::Souvenir});
}

TEST_F(ItemRulesTest, StickersApplyInSlotOrderAndScrapeTheFirstMatch) {
  auto item = Make(200, {{StatOptions::Wear, "0.1:0"}, {StatOptions::Condition, "Minimal Wear"}});
  manager.ApplySticker(*item, 501);
  manager.ApplySticker(*item, 500);
  manager.ApplySticker(*item, 501);
  // Reads the item again on each call and keeps list order, skipping the wear and condition stats
  // in front.
  const auto stickers = [&] {
    std::vector<std::string> values;
    for (const auto& s : item->itemStats) {
      if (s.statOption == StatOptions::Sticker) values.push_back(*s.statCapacity);
    }
    return values;
  };
  EXPECT_EQ(stickers(), (std::vector<std::string>{"501", "500", "501"}));
  EXPECT_TRUE(manager.ScrapeSticker(*item, 501));
  // Shows which copy went: removing the last 501 would have left 501, 500.
  EXPECT_EQ(stickers(), (std::vector<std::string>{"500", "501"}));
  // A sticker the item does not carry: nothing changes.
  const auto before = item->itemStats;
  EXPECT_FALSE(manager.ScrapeSticker(*item, 510));
  EXPECT_EQ(item->itemStats, before);
  EXPECT_TRUE(manager.ScrapeSticker(*item, 501));
  EXPECT_TRUE(manager.ScrapeSticker(*item, 500));
  EXPECT_FALSE(manager.ScrapeSticker(*item, 500));
  EXPECT_EQ(Options(*item), (std::vector{StatOptions::Wear, StatOptions::Condition}));
}

TEST_F(ItemRulesTest, NameTagsAppendUnchangedAndUnnameRemovesTheFirst) {
  auto item = Make(200, {{StatOptions::StatTrak, "0"}});
  manager.RenameItem(*item, "Don’t Be a Loser, Buy a Defuser!");
  manager.RenameItem(*item, "  second  ");
  ASSERT_EQ(item->itemStats.size(), 3u);
  EXPECT_EQ(item->itemStats[1], (ItemStats{StatOptions::Nametag, "Don’t Be a Loser, Buy a Defuser!"}));
  EXPECT_TRUE(manager.UnnameItem(*item));
  // The second name is what remains, with its outer spaces intact, so the older tag was the one
  // removed.
  EXPECT_EQ(item->StatText(StatOptions::Nametag), "  second  ");
  EXPECT_TRUE(manager.UnnameItem(*item));
  // Without a name tag: nothing changes.
  EXPECT_FALSE(manager.UnnameItem(*item));
  EXPECT_EQ(item->itemStats, (std::vector<ItemStats>{{StatOptions::StatTrak, "0"}}));
}

}  // namespace
}  // namespace items_test
