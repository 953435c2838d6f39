// The roll as the player watches it: the strip fills its window to the end, and no tile gives the
// won item away before it stops.
#include <gtest/gtest.h>

#include <algorithm>

#include "WindowHarness.h"
#include "app/LoopViews.h"

namespace {

using app::LayoutItem;

TEST(RollView, TheStripRunsPastTheMarkerAndEveryTileLooksAlike) {
  testing_window::WindowGame w("roll");
  ASSERT_TRUE(w.opened) << w.failure;
  const auto* shot = app::FindScreenShot("OpeningMenuBehaviour");  // a keyed case, rolling
  ASSERT_NE(shot, nullptr);
  shot->open(*w.front);
  auto& menu = *w.game->openingMenu;
  ASSERT_TRUE(menu.Rolling());
  w.front->painter.layout.enabled = true;
  const double start = w.game->ctx.clock->Seconds();

  // Mid-roll, and just before it stops with the 29th tile under the marker.
  for (const double at : {3.0, 6.9}) {
    SCOPED_TRACE(at);
    w.game->Advance(start + at - w.game->ctx.clock->Seconds());
    w.Frames(1);
    ASSERT_TRUE(menu.Rolling());
    const LayoutItem* strip = nullptr;
    std::vector<const LayoutItem*> tiles;
    for (const auto& i : w.front->painter.layout.Items()) {
      if (i.kind == LayoutItem::Kind::Panel && i.label == "roll") strip = &i;
      if (i.kind == LayoutItem::Kind::Tile && i.list == "roll") tiles.push_back(&i);
    }
    ASSERT_NE(strip, nullptr);
    ASSERT_FALSE(tiles.empty());
    float right = strip->min.x;
    for (const auto* t : tiles) {
      right = std::max(right, t->max.x);
      EXPECT_FALSE(t->wear) << t->label << " is drawn with its wear, the others without";
    }
    // The last tile in view may end in the gap before the next one, which starts past the edge.
    const auto& roll = containers::OpeningMenuBehaviour::kRoll;
    const float gap = (roll.tilePitch - roll.tileWidth) * (strip->max.x - strip->min.x) / roll.viewWidth;
    EXPECT_GE(right + gap + 0.5f, strip->max.x) << "the strip ends inside its window";
  }
  // At the stop the tile under the marker is the winner's.
  const auto& g = containers::OpeningMenuBehaviour::kRoll;
  const LayoutItem* strip = nullptr;
  for (const auto& i : w.front->painter.layout.Items())
    if (i.kind == LayoutItem::Kind::Panel && i.label == "roll") strip = &i;
  ASSERT_NE(strip, nullptr);
  const float marker = strip->min.x + g.markerOffset * (strip->max.x - strip->min.x) / g.viewWidth;
  const float stripX = menu.rollStrip.position.x;
  EXPECT_EQ(g.TileUnderMarker(stripX), containers::OpeningMenuBehaviour::kWinningTile);
  bool found = false;
  for (const auto& i : w.front->painter.layout.Items()) {
    if (i.kind != LayoutItem::Kind::Tile || i.list != "roll" || i.min.x > marker || i.max.x < marker) continue;
    found = true;
    EXPECT_EQ(i.label, menu.ObjectsInCaseContent[containers::OpeningMenuBehaviour::kWinningTile].tile.objectName);
  }
  EXPECT_TRUE(found) << "no tile under the marker";
}

}  // namespace
