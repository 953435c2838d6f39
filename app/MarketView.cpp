/*
 * Draws the marketplace: a side column with the balance, search and filters, and beside it one of
 * three views. DrawMarketplace picks the view from the screen's visibility flags: the player's own
 * lots, one opened listing, or a page of grouped lots. Group tiles are only painted and get their
 * click from an invisible button laid over them, while single lots carry real buttons and sit in a
 * ScrollGrid. DrawLotTile's result tells that grid to stop for the frame once a lot is gone. Where
 * a text or button has to look or act differently here, a copy is changed and the screen's widget
 * stays as it was.
 */
#include <algorithm>

#include "app/LoopViews.h"

namespace app::views {

namespace {

// Pure white in ItemPlace stands for no outline. The tiles use the same test to force the name to
// white, so only outlined lots keep their name's own colour.
bool HasOutline(const market::ItemLotBehaviour& t) {
  return !(t.ItemPlace.color == platform::Color{1, 1, 1, 1});
}

// Paints a group without handling input; the caller puts the click area over the same rectangle.
// The lowest 62 px are kept for text: 36 for the name, then 26 for the price and quantity.
void DrawGroupTile(FrontEnd& front, ImDrawList* dl, market::ItemLotBehaviour& t, ImVec2 a, ImVec2 b) {
  auto& layout = front.painter.layout;
  layout.Add(LayoutItem::Kind::Tile, t.ItemName.text, a, b);
  layout.PushPanel(t.ItemName.text, a, b);
  Painter::Panel(dl, a, b, kCardLight, 10);
  if (HasOutline(t)) dl->AddRect(a, b, Painter::Color(t.ItemPlace.color), 10, 0, 3);
  front.painter.Image(dl, t.ItemImage, Add(a, {14, 10}), {b.x - 14, b.y - 62});
  platform::ui::Text name = t.ItemName;
  if (!HasOutline(t)) name.color = kWhite;
  front.painter.Text(dl, name, {a.x + 6, b.y - 62}, {b.x - 6, b.y - 26}, front.window.small);
  dl->AddText(front.window.bold, front.window.bold->FontSize, {a.x + 10, b.y - 26}, Painter::Color(kGold),
              t.ItemPrice.text.c_str());
  const std::string qty = "x" + t.LotQuantity.text;
  // The quantity is right-aligned by hand, so its width is measured first, with no wrapping. A
  // text 24 px wide starts 34 px left of the tile's right edge.
  const ImVec2 qs = front.window.small->CalcTextSizeA(front.window.small->FontSize, 1e9f, 0, qty.c_str());
  dl->AddText(front.window.small, front.window.small->FontSize, {b.x - 10 - qs.x, b.y - 24},
              Painter::Color(kMuted), qty.c_str());
  layout.PopPanel();
}

// A single lot: picture, name, seller, and its buy (or cancel) and inspect buttons. True when the
// tile was bought and is gone.
bool DrawLotTile(FrontEnd& front, ImDrawList* dl, market::ItemLotBehaviour& t, ImVec2 a, ImVec2 b,
                 const std::string& id) {
  auto& layout = front.painter.layout;
  layout.Add(LayoutItem::Kind::Tile, t.ItemName.text, a, b);
  layout.PushPanel(t.ItemName.text, a, b);
  Painter::Panel(dl, a, b, kCardLight, 10);
  if (HasOutline(t)) dl->AddRect(a, b, Painter::Color(t.ItemPlace.color), 10, 0, 2);
  // The picture takes x from 8 to 110 px and everything else starts at 118, so the two never
  // overlap whatever the tile's width.
  const ImVec2 picMin = Add(a, {8, 8}), picMax{a.x + 110, b.y - 8};
  front.painter.Image(dl, t.ItemImage, picMin, picMax);
  if (t.itemScratches.visible) {
    platform::ui::Image s = t.itemScratches;
    s.preserveAspect = false;
    front.painter.Image(dl, s, picMin, picMax);
  }
  platform::ui::Text name = t.ItemName;
  name.align = platform::ui::Align::UpperLeft;
  if (!HasOutline(t)) name.color = kWhite;
  // Cuts a long name or seller at the tile's edge, so it can't run into the neighbouring lot. The
  // clip ends before the buttons are placed.
  dl->PushClipRect(a, b, true);
  front.painter.Text(dl, name, {a.x + 118, a.y + 6}, {b.x - 6, a.y + 42}, front.window.small);
  dl->AddText(front.window.small, front.window.small->FontSize, {a.x + 118, a.y + 44}, Painter::Color(kMuted),
              t.SellerName.text.c_str());
  dl->PopClipRect();
  // The suffixes keep the two buttons of a tile apart, and the index in id keeps the tiles apart.
  // The result is dropped because inspecting removes nothing from the list.
  ButtonAt(front, t.InspectButton, {a.x + 118, b.y - 36}, {76, 28}, (id + "insp").c_str());
  // A bought lot's tile goes and the next lot moves up into its place, where the second press of a
  // double click lands: that press buys nothing.
  const ImGuiIO& io = ImGui::GetIO();
  // ImGui buttons fire on release by default, so the test looks at the release.
  // MouseClickedLastCount still holds the click count then, while MouseClickedCount is filled only
  // in the frame of the press.
  const bool secondPress = io.MouseReleased[0] && io.MouseClickedLastCount[0] >= 2;
  platform::ui::Button buy = t.BuyingButton;
  // Two guards are needed: clearing the copy's action stops the purchase, and the test on the
  // result below keeps the grid from treating this tile as gone.
  if (secondPress) buy.onClick = nullptr;
  const bool bought =
      ButtonAt(front, buy, {a.x + 200, b.y - 36}, {b.x - a.x - 206, 28}, (id + "buy").c_str()) && !secondPress;
  layout.PopPanel();
  return bought;
}

void DrawChart(FrontEnd& front, ImDrawList* dl, const platform::LineChart& chart, ImVec2 a, ImVec2 b) {
  Painter::Panel(dl, a, b, platform::Color{0.08f, 0.09f, 0.12f, 1}, 10);
  dl->AddText(front.window.small, front.window.small->FontSize, Add(a, {10, 6}), Painter::Color(kMuted),
              "Last prices paid");
  // The plot is inset so that the price labels fit in the 44 px on the left and the caption in the
  // 28 px on top.
  const ImVec2 pa = Add(a, {44, 28}), pb{b.x - 16, b.y - 16};
  const auto bounds = chart.Bounds();
  // Three lines at the bottom, middle and top of the value range: bounds of 2 to 6 give $2.00,
  // $4.00 and $6.00. Screen y grows downward, so heights are subtracted from the lower edge, here
  // and for the points.
  for (int i = 0; i <= 2; ++i) {
    const float f = static_cast<float>(i) / 2;
    const float y = pb.y - (pb.y - pa.y) * f;
    dl->AddLine({pa.x, y}, {pb.x, y}, IM_COL32(60, 64, 80, 255));
    const std::string label = platform::Format("${0:0.00}", bounds.minY + (bounds.maxY - bounds.minY) * f);
    dl->AddText(front.window.small, front.window.small->FontSize, {a.x + 4, y - 8}, Painter::Color(kMuted),
                label.c_str());
  }
  // Normalized coordinates are used as fractions of the plot's width and height, so points and
  // grid lines share one scale.
  std::vector<ImVec2> pts;
  for (const auto& p : chart.Points()) {
    const auto n = chart.Normalized(p);
    pts.push_back({pa.x + (pb.x - pa.x) * n.x, pb.y - (pb.y - pa.y) * n.y});
  }
  // A line needs two points; a single price shows only as its dot, and an empty chart as bare grid
  // lines.
  if (pts.size() >= 2) dl->AddPolyline(pts.data(), static_cast<int>(pts.size()), Painter::Color(kGold), 0, 3);
  for (const auto& p : pts) dl->AddCircleFilled(p, 5, Painter::Color(kGold));
}

// The chart's box holds the top right corner, 440 by 160 px, and the title ends 16 px before it.
// The lots start at 176, below that box, and stop 48 px above the bottom to leave room for the
// paging row.
void DrawListing(FrontEnd& front, market::MarketplaceBehaviour& m, ImVec2 min, ImVec2 max) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ButtonAt(front, m.closeListingButton, min, {90, 34}, "back");
  front.painter.Image(dl, m.ListingItemImage, Add(min, {0, 44}), Add(min, {150, 154}));
  const ImVec2 ca{max.x - 440, min.y}, cb{max.x, min.y + 160};
  platform::ui::Text title = m.ListingItemName;
  title.align = platform::ui::Align::UpperLeft;
  front.painter.Text(dl, title, Add(min, {164, 44}), {ca.x - 16, min.y + 118}, front.window.large);
  dl->AddText(front.window.regular, front.window.regular->FontSize, Add(min, {164, 124}),
              Painter::Color(kMuted), m.ListingCount.text.c_str());
  // The chart goes before the "not found" text if both are visible; with neither, the corner stays
  // empty.
  if (m.priceHistory.visible) {
    DrawChart(front, dl, m.priceHistory, ca, cb);
  } else if (m.PriceNotFoundText.visible) {
    Painter::Panel(dl, ca, cb, platform::Color{0.08f, 0.09f, 0.12f, 1}, 10);
    front.painter.RichText(dl, m.PriceNotFoundText.text, Add(ca, {16, 66}), kMuted, front.window.regular, 1,
                           400);
  }
  // The page's lots scroll inside their own area.
  front.painter.layout.BeginList("listing", m.listingContent.Count());
  ScrollGrid(front, "##lots", {min.x, min.y + 176}, {max.x, max.y - 48}, m.listingContent.Count(), {300, 104}, 10,
             [&](ImDrawList* cl, size_t k, ImVec2 a, ImVec2 b) {
               // ScrollGrid scales a cell's height with its width, but the tile keeps 104 px so
               // its fixed text and button offsets still fit. In 940 px without a scroll bar, 3
               // columns are 306.7 wide and the cells 106.3 tall, so a little space is left under
               // each tile.
               return DrawLotTile(front, cl, m.listingContent[k], a, {b.x, a.y + 104}, "lot" + std::to_string(k));
             });
  front.painter.layout.EndList();
  // The row is symmetric about mid: the buttons span 66 to 110 px on either side and the page text
  // the 60 px between.
  const float mid = (min.x + max.x) / 2, py = max.y - 36;
  ButtonAt(front, m.PrevPageL, {mid - 110, py}, {44, 32}, "prevl");
  front.painter.Text(dl, m.PageTextL, {mid - 60, py}, {mid + 60, py + 32}, front.window.bold);
  ButtonAt(front, m.NextPageL, {mid + 66, py}, {44, 32}, "nextl");
}

// The player's own lots, in place of the market's page; the same button closes them.
void DrawOwnListings(FrontEnd& front, market::MarketplaceBehaviour& m, ImVec2 min, ImVec2 max) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  auto& layout = front.painter.layout;
  Painter::Panel(dl, min, max, kCard, 14);
  layout.PushPanel("own listings", min, max);
  platform::ui::Text title = m.PlayerListingsText;
  title.align = platform::ui::Align::MiddleLeft;
  title.color = kWhite;
  front.painter.Text(dl, title, Add(min, {18, 10}), {max.x - 130, min.y + 44}, front.window.bold);
  ButtonAt(front, m.playerListingsButton, {max.x - 110, min.y + 10}, {92, 32}, "closeown");
  // The list is nested in the panel pushed above, so it is ended first and the panel popped after
  // it.
  layout.BeginList("own listings", m.PlayerListingsContent.Count());
  ScrollGrid(front, "##ownlots", Add(min, {14, 54}), {max.x - 14, max.y - 14}, m.PlayerListingsContent.Count(),
             {380, 96}, 10, [&](ImDrawList* cl, size_t k, ImVec2 a, ImVec2 b) {
               // As in a listing, the height is pinned, here to 96 px. The "own" prefix keeps
               // these button ids different from a listing's "lot" ones.
               return DrawLotTile(front, cl, m.PlayerListingsContent[k], a, {b.x, a.y + 96},
                                  "own" + std::to_string(k));
             });
  layout.EndList();
  layout.PopPanel();
}

}  // namespace

// DrawLoopPanel is the caller that has checked for an inventory and synced the screens; the
// marketplace screen is dereferenced here without a test, so it must exist by then.
void DrawMarketplace(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& m = *front.game.marketplaceScreen;
  ImDrawList* dl = ImGui::GetWindowDrawList();

  // The side column: who is buying, the filters, the own listings.
  const float side = 250;
  Painter::Panel(dl, min, {min.x + side, max.y}, kCard, 14);
  front.painter.Image(dl, m.Avatar, Add(min, {16, 16}), Add(min, {76, 76}));
  platform::ui::Text nick = m.Nickname;
  nick.align = platform::ui::Align::UpperLeft;
  front.painter.Text(dl, nick, Add(min, {88, 20}), Add(min, {side - 8, 44}), front.window.bold);
  // Read from the profile each frame, as the top bar does: a bot buying a lot of the player's
  // while the screen is open pays at once.
  platform::ui::Text balance;
  balance.text = platform::Format("Wallet balance ${0:0.00}", front.game.playerData.dollars);
  balance.color = kGold;
  balance.align = platform::ui::Align::UpperLeft;
  front.painter.Text(dl, balance, Add(min, {88, 46}), Add(min, {side - 8, 84}), front.window.small);
  ButtonAt(front, m.playerListingsButton, Add(min, {16, 88}), {side - 32, 32}, "mylistings");
  // An empty local is enough, since InputAt fills it from the widget before showing it and hands
  // edits straight to SetText.
  std::string search;
  InputAt(front, m.nameSort, search, Add(min, {16, 132}), side - 32, "search");
  // y runs down the column: 18 px for a heading, 23 for each toggle (kToggleRow plus 1) and 6
  // between sections. Three rarity toggles sit at 190, 213 and 236 px, which puts the "Type"
  // heading at 265, so a longer list pushes the later sections down.
  float y = min.y + 172;
  dl->AddText(front.window.small, front.window.small->FontSize, {min.x + 16, y}, Painter::Color(kMuted),
              "Rarity");
  y += 18;
  for (size_t i = 0; i < m.rarityToggles.size(); ++i, y += 23)
    ToggleAt(front, m.rarityToggles[i], {min.x + 14, y}, ("mr" + std::to_string(i)).c_str());
  y += 6;
  dl->AddText(front.window.small, front.window.small->FontSize, {min.x + 16, y}, Painter::Color(kMuted),
              "Type");
  y += 18;
  for (size_t i = 0; i < m.typeToggles.size(); ++i, y += 23)
    ToggleAt(front, m.typeToggles[i], {min.x + 14, y}, ("mt" + std::to_string(i)).c_str());
  y += 6;
  dl->AddText(front.window.small, front.window.small->FontSize, {min.x + 16, y}, Painter::Color(kMuted),
              "Sort and show");
  y += 18;
  for (size_t i = 0; i < m.sortToggles.size(); ++i, y += 23)
    ToggleAt(front, m.sortToggles[i], {min.x + 14, y}, ("ms" + std::to_string(i)).c_str());

  const ImVec2 rMin{min.x + side + 18, min.y};
  // The order matters when both flags are set: the own lots cover an open listing, which shows
  // again once they are closed if its flag is still on.
  if (m.PlayerListingsPanel.visible) {
    DrawOwnListings(front, m, rMin, max);
  } else if (m.ListingInspectionPanel.visible) {
    DrawListing(front, m, rMin, max);
  } else {
    const float gap = 10;
    // Cells are sized so that 5 by 4 fill the area, less 44 px for the paging row: 1000 px across
    // gives (1000 - 40) / 5 = 192 each. rows only sets the height and does not limit the loop, so
    // a page must hold at most 20 groups to stay above the paging buttons.
    const int cols = 5, rows = 4;
    const float w = (max.x - rMin.x - gap * (cols - 1)) / cols;
    const float h = (max.y - 44 - rMin.y - gap * (rows - 1)) / rows;
    front.painter.layout.BeginList("market", m.lotsContent.Count());
    for (size_t k = 0; k < m.lotsContent.Count(); ++k) {
      auto& tile = m.lotsContent[k];
      const ImVec2 a{rMin.x + static_cast<float>(k % cols) * (w + gap),
                     rMin.y + static_cast<float>(k / cols) * (h + gap)};
      DrawGroupTile(front, dl, tile, a, Add(a, {w, h}));
      // The painting left ImGui's cursor elsewhere, so it is moved back to lay the click area
      // exactly over the tile. PushID makes the shared "##group" name unique for each index.
      ImGui::SetCursorScreenPos(a);
      ImGui::PushID(static_cast<int>(k));
      const bool tapped = ImGui::InvisibleButton("##group", {w, h});
      front.painter.focus.AddLastItem();
      ImGui::PopID();
      if (tapped) {
        // Tap runs only after the id is popped and the item recorded, and the loop ends at once,
        // so neither tile nor the remaining indices are used if the tap changes the list.
        tile.Tap();
        break;
      }
    }
    front.painter.layout.EndList();
    if (m.lotsContent.Empty())
      dl->AddText(front.window.regular, front.window.regular->FontSize, Add(rMin, {4, 8}),
                  Painter::Color(kMuted), "No lots match these filters.");
    const float mid = (rMin.x + max.x) / 2, py = max.y - 36;
    ButtonAt(front, m.PrevPageLs, {mid - 110, py}, {44, 32}, "prevls");
    front.painter.Text(dl, m.PageTextLs, {mid - 60, py}, {mid + 60, py + 32}, front.window.bold);
    ButtonAt(front, m.NextPageLs, {mid + 66, py}, {44, 32}, "nextls");
  }
}

}  // namespace app::views
