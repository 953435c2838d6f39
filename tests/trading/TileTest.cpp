/*
 * Checks how an item tile looks for a given kind of item and its stats: each case fills a fresh
 * tile, calls UpdateInfo with the items of a started game, and reads back the outline or the
 * scratches.
 */
#include <gtest/gtest.h>

#include "tests/trading/TradeFixture.h"
#include "trading/TradeItemBehaviour.h"

namespace trading::test {
namespace {

TEST(TradeItemTileTest, TheOutlineMarksSouvenirsStatTrakAndKnivesAndTheWearShowsAsScratches) {
  game::Game g(TradeGameOptions("tiles", "Hana"));
  StartTradeGame(g, OwnLoopbackAddress(4));
  using S = core::StatOptions;
  const auto yellow = *platform::ColorFromHex("#FFFF00"), orange = *platform::ColorFromHex("#FF8C00"),
             purple = *platform::ColorFromHex("#6E00AA");
  // Cases with two possible reasons fix which one wins: Souvenir beats StatTrak, a knife stays
  // purple despite StatTrak, and the mark does nothing on a sticker.
  struct Case {
    const char* what;
    int32_t id;
    std::vector<core::ItemStats> stats;
    platform::Color outline;
  } cases[] = {
      {"souvenir weapon", kMarlin, {{S::StatTrak, "3"}, {S::Souvenir, std::nullopt}}, yellow},
      {"StatTrak weapon", kMarlin, {{S::StatTrak, "3"}}, orange},
      {"plain weapon", kMarlin, {}, TradeItemBehaviour::kTemplateOutline},
      {"knife", kTalon, {{S::StatTrak, "0"}}, purple},
      {"sticker with a StatTrak mark", kPaperCrane, {{S::StatTrak, "0"}}, TradeItemBehaviour::kTemplateOutline},
  };
  for (const auto& c : cases) {
    TradeItemBehaviour tile;
    tile.item = core::MakeItem(c.id);
    tile.item->itemStats = c.stats;
    tile.UpdateInfo(g.items);
    EXPECT_EQ(tile.outline.color, c.outline) << c.what;
    // None of these items has a Wear stat, so no scratches show.
    EXPECT_FALSE(tile.scratches.visible) << c.what;
  }

  // The text is "opacity:rotation". 0.25 * 255 = 63.75 becomes 64, 0.001 * 255 = 0.255 becomes 0,
  // and 7 is held to 1. Unreadable text gives zeros, yet the scratches stay visible.
  struct Wear {
    const char* text;
    float opacity;
    float rotation;
  } wears[] = {
      {"0.25000000000000:30", 64 / 255.f, 30},  // 63.75 goes through a byte
      {"0.00100000000000:300", 0, 300},
      {"7:10", 1, 10},  // another device's text may be out of range
      {"garbage", 0, 0},
  };
  for (const auto& w : wears) {
    TradeItemBehaviour tile;
    tile.item = core::MakeItem(kMarlin);
    tile.item->AddStat(S::Wear, w.text);
    tile.UpdateInfo(g.items);
    EXPECT_TRUE(tile.scratches.visible) << w.text;
    EXPECT_FLOAT_EQ(tile.scratches.color.a, w.opacity) << w.text;
    EXPECT_FLOAT_EQ(tile.scratches.rotation, w.rotation) << w.text;
  }
}

}  // namespace
}  // namespace trading::test
