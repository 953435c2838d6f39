/*
 * Draws the inventory panel and the pop-up menu with one tile's options. DrawInventory splits its
 * area into a left column (player, count, filters) and a right one (new items, grid, pager), and
 * calls the two local helpers for the parts that come and go. A tap on a tile is handed over as a
 * point measured from the screen's centre, and DrawItemOptions turns the menu's position in that
 * same system back into window pixels. Positions are worked out afresh on every call, so nothing
 * is remembered here between frames.
 */
#include <algorithm>

#include "app/LoopViews.h"

namespace app::views {

namespace {

// A tap point as the tiles take it: from the screen's centre, y up.
platform::ui::Vec2 TapPoint() {
  // On a 1280 by 720 display, a mouse at (840, 260) gives (200, 100): 840 - 640 to the right, and
  // 360 - 260 upwards. The vertical subtraction is reversed because ImGui counts y from the top
  // down.
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const ImVec2 m = ImGui::GetMousePos();
  return {m.x - size.x / 2, size.y / 2 - m.y};
}

// Draws one page of new items as cards from left to right, then the page and accept buttons over
// the title row. The two PushPanel calls made here must each meet their PopPanel, and BeginList
// its EndList, so an early return would have to close them first.
void DrawNewItemsStrip(FrontEnd& front, inventory::InventoryBehaviour& inv, ImVec2 min, ImVec2 max) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  auto& layout = front.painter.layout;
  Painter::Panel(dl, min, max, kCardLight, 12);
  layout.PushPanel("new items", min, max);
  dl->AddText(front.window.bold, front.window.bold->FontSize, Add(min, {14, 8}), Painter::Color(kGold),
              "New items");
  // A page of cards across the strip, each with its picture and its name above the rarity bar.
  const float gap = 6, left = min.x + 14, right = max.x - 14;
  // As wide as a page of them allows, and no wider than a card needs.
  const size_t shown = std::max<size_t>(1, inv.NewItemsContent.Count());
  // The cards share the width left after the gaps. With 572 pixels of room, ten cards get (572 -
  // 54) / 10 = 51.8 each, while three could have 186.7 and are held to 110. The count is raised to
  // at least 1 above, so the division is sound for an empty page too.
  const float cardW = std::min(110.0f, (right - left - gap * static_cast<float>(shown - 1)) / static_cast<float>(shown));
  float x = left;
  layout.BeginList("new items", inv.NewItemsContent.Count());
  for (const auto& p : inv.NewItemsContent) {
    const ImVec2 a{x, min.y + 36}, b{x + cardW, max.y - 8};
    const float bar = (b.y - a.y) * kPreviewBar;
    layout.Add(LayoutItem::Kind::Tile, p->itemName.text, a, b);
    layout.PushPanel("new item card", a, {b.x, b.y - bar});
    // A copy, so that switching off the aspect ratio stretches the rarity frame over the whole
    // card without changing the widget itself.
    platform::ui::Image frame = p->itemRarity;
    frame.preserveAspect = false;
    front.painter.Image(dl, frame, a, b);
    const float nameTop = b.y - bar - 36;  // two lines of the small font
    front.painter.Image(dl, p->itemImage, Add(a, {4, 4}), {b.x - 4, nameTop - 2});
    // The weapon on one line and its finish on the next, each cut short on its own.
    platform::ui::Text name = p->itemName;
    // "AK-47 | Redline" becomes two lines. The first separator found is replaced, all three
    // characters of it, and a name without one stays on a single line. This too works on a copy of
    // the widget's text.
    if (const size_t cut = name.text.find(" | "); cut != std::string::npos) name.text.replace(cut, 3, "\n");
    front.painter.Text(dl, name, {a.x + 2, nameTop}, {b.x - 2, b.y - bar - 1}, front.window.small);
    layout.PopPanel();
    x += cardW + gap;
  }
  layout.EndList();
  ButtonAt(front, inv.newprevPage, {max.x - 210, min.y + 5}, {36, 26}, "newprev");
  ButtonAt(front, inv.newnextPage, {max.x - 170, min.y + 5}, {36, 26}, "newnext");
  ButtonAt(front, inv.acceptButton, {max.x - 124, min.y + 5}, {110, 26}, "accept");
  layout.PopPanel();
}

// Draws the filter panel with its top left corner at the given point: types and rarities side by
// side, and the sorting toggles below them. The height follows from the number of toggles, so
// adding one needs no change here.
void DrawFilterMenu(FrontEnd& front, inventory::InventoryBehaviour& inv, ImVec2 at) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The longer of the two columns decides where the sorting part begins, so that neither runs into
  // it.
  const size_t rows = std::max(inv.typeToggles.size(), inv.rarityToggles.size());
  const float sortTop = 28 + kToggleRow * static_cast<float>(rows) + 6;
  const ImVec2 size{300, sortTop + 18 + kToggleRow * static_cast<float>(inv.sortingToggles.size()) + 8};
  Painter::Panel(dl, at, Add(at, size), kCardLight, 12);
  front.painter.layout.PushPanel("filters", at, Add(at, size));
  dl->AddText(front.window.small, front.window.small->FontSize, Add(at, {12, 8}), Painter::Color(kMuted),
              "Types");
  dl->AddText(front.window.small, front.window.small->FontSize, Add(at, {156, 8}), Painter::Color(kMuted),
              "Rarities");
  // The prefix and the index together give each toggle an id of its own, since type 0 and rarity 0
  // are drawn in the same window.
  for (size_t i = 0; i < inv.typeToggles.size(); ++i)
    ToggleAt(front, inv.typeToggles[i], Add(at, {10, 28 + kToggleRow * i}), ("type" + std::to_string(i)).c_str());
  for (size_t i = 0; i < inv.rarityToggles.size(); ++i)
    ToggleAt(front, inv.rarityToggles[i], Add(at, {154, 28 + kToggleRow * i}),
             ("rarity" + std::to_string(i)).c_str());
  dl->AddText(front.window.small, front.window.small->FontSize, Add(at, {12, sortTop}), Painter::Color(kMuted),
              "Sort and show (applied when closed)");
  for (size_t i = 0; i < inv.sortingToggles.size(); ++i)
    ToggleAt(front, inv.sortingToggles[i], Add(at, {10, sortTop + 18 + kToggleRow * i}),
             ("sort" + std::to_string(i)).c_str());
  front.painter.layout.PopPanel();
}

}  // namespace

// Draws the whole panel between min and max. The running value top carries the height used by the
// new items' strip into the grid, so the strip has to be settled before the tile sizes are worked
// out.
void DrawInventory(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& inv = *front.game.inventory;
  ImDrawList* dl = ImGui::GetWindowDrawList();

  // Left: the player, the counts and the filters.
  const float left = 300;
  front.DrawPlayerPanel(min, {min.x + left, min.y + 214});
  // Exactly one item takes the singular wording; zero reads as "0 items in your inventory".
  const size_t owned = front.game.playerData.items.size();
  const std::string count = platform::Format(
      owned == 1 ? "{0} item in your inventory" : "{0} items in your inventory", static_cast<int64_t>(owned));
  dl->AddText(front.window.regular, front.window.regular->FontSize, Add(min, {4, 228}),
              Painter::Color(kMuted), count.c_str());
  ButtonAt(front, inv.filterButton, Add(min, {0, 258}), {145, 36}, "filters");
  ButtonAt(front, inv.loadoutButton, Add(min, {155, 258}), {145, 36}, "loadout");
  if (inv.FilterMenu.visible) DrawFilterMenu(front, inv, Add(min, {0, 304}));

  // Right: the strip of new items, the grid and its pages.
  const ImVec2 rMin{min.x + left + 20, min.y};
  float top = rMin.y;
  // The strip keeps its panel up after the last new item goes; an empty strip takes no room.
  if (inv.NewItemsPanel.visible && !inv.NewItemsContent.Empty()) {
    DrawNewItemsStrip(front, inv, rMin, {max.x, rMin.y + 150});
    // The strip's 150 pixels and a gap of 12 before the grid.
    top += 162;
  }
  const float pager = 44, gap = 8;
  const int cols = 6, rows = 4;
  const float tileW = (max.x - rMin.x - gap * (cols - 1)) / cols;
  // The height is the smaller of nearly square and what four rows leave room for. With 880 pixels
  // across, tiles are (880 - 40) / 6 = 140 wide and could be 133 high, but 500 pixels down give
  // (500 - 44 - 24) / 4 = 108.
  const float tileH = std::min(tileW * 0.95f, (max.y - pager - top - gap * (rows - 1)) / rows);
  bool tileHovered = false;
  front.painter.layout.BeginList("inventory", inv.InventoryContent.Count());
  for (size_t k = 0; k < inv.InventoryContent.Count(); ++k) {
    auto& tile = inv.InventoryContent[k];
    // Row by row from the left: with six columns, tile 7 lands in the second column of the second
    // row.
    const ImVec2 a{rMin.x + static_cast<float>(k % cols) * (tileW + gap),
                   top + static_cast<float>(k / cols) * (tileH + gap)};
    DrawItemTile(front, dl, tile, a, Add(a, {tileW, tileH}));
    ImGui::SetCursorScreenPos(a);
    // The buttons share the label "##tile", so the index on the id stack is what tells them apart.
    ImGui::PushID(static_cast<int>(k));
    if (ImGui::InvisibleButton("##tile", {tileW, tileH})) tile.OnTap({TapPoint()});
    front.painter.focus.AddLastItem();
    // Gathered over the loop so that the background test at the end can tell a click on a tile
    // from one beside it.
    tileHovered = tileHovered || ImGui::IsItemHovered();
    ImGui::PopID();
  }
  front.painter.layout.EndList();
  if (inv.InventoryContent.Empty()) {
    dl->AddText(front.window.regular, front.window.regular->FontSize, {rMin.x, top + 10},
                Painter::Color(kMuted), "Nothing here. Open a container, visit the Shop or the Market.");
  }
  const float py = max.y - pager + 6;
  const float mid = (rMin.x + max.x) / 2;
  ButtonAt(front, inv.prevPage, {mid - 110, py}, {44, 32}, "prev");
  front.painter.Text(dl, inv.PageText, {mid - 60, py}, {mid + 60, py + 32}, front.window.bold);
  ButtonAt(front, inv.nextPage, {mid + 66, py}, {44, 32}, "next");

  // A tap on the screen's background closes the options menu.
  if (ImGui::IsMouseClicked(0) && ImGui::IsWindowHovered() && !tileHovered && !ImGui::IsAnyItemHovered())
    inv.TapBackground();
}

// Draws the options menu at the place stored in its widget, with the item's name on top and one
// button for each visible option. The loop stops at the first button that reports a press, because
// the options may no longer be the same after it.
void DrawItemOptions(FrontEnd& front) {
  auto& options = *front.game.itemOptions;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  size_t shown = 0;
  for (const auto& b : options.Buttons) shown += b.visible ? 1 : 0;
  // Sized to its buttons; kept inside the window.
  const ImVec2 box{200, 46.0f * static_cast<float>(std::max<size_t>(shown, 1)) + 70};
  // The reverse of TapPoint: on a 1280 by 720 display, (200, 100) is drawn at (840, 260). The box
  // is an estimate that serves the clamping below, for instance 46 * 4 + 70 = 254 high for four
  // buttons; a menu that would start at x = 1240 is moved back to 1080.
  ImVec2 at{size.x / 2 + options.menu.position.x, size.y / 2 - options.menu.position.y};
  at.x = std::clamp(at.x, 0.0f, size.x - box.x);
  at.y = std::clamp(at.y, 0.0f, size.y - box.y);
  ImGui::SetNextWindowPos(at);
  // Equal least and greatest widths fix the width, while the height is left to the automatic
  // resize, up to that of the display.
  ImGui::SetNextWindowSizeConstraints({box.x, 0}, {box.x, size.y});
  ImGui::Begin("##itemoptions", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_AlwaysAutoResize);
  if (options.selectedItem) {
    const std::string name = front.game.items.GetItemName(*options.selectedItem, false, true, true);
    ImGui::PushTextWrapPos(box.x - 10);
    ImGui::TextColored({0.98f, 0.76f, 0.25f, 1}, "%s", name.c_str());
    ImGui::PopTextWrapPos();
  }
  for (size_t i = 0; i < options.Buttons.size(); ++i) {
    const auto& b = options.Buttons[i];
    if (!b.visible) continue;
    if (front.painter.Button(b, {-1, 34}, ("opt" + std::to_string(i)).c_str())) break;  // the menu closed
  }
  ImGui::End();
}

}  // namespace app::views
