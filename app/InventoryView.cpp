#include <algorithm>

#include "app/LoopViews.h"

namespace app::views {

namespace {

// A tap point as the tiles take it: from the screen's centre, y up.
platform::ui::Vec2 TapPoint() {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const ImVec2 m = ImGui::GetMousePos();
  return {m.x - size.x / 2, size.y / 2 - m.y};
}

void DrawNewItemsStrip(FrontEnd& front, inventory::InventoryBehaviour& inv, ImVec2 min, ImVec2 max) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCardLight, 12);
  dl->AddText(front.window.bold, front.window.bold->FontSize, Add(min, {14, 8}), Painter::Color(kGold),
              "New items");
  const float cardW = 66, gap = 6;
  float x = min.x + 14;
  auto& layout = front.painter.layout;
  layout.PushPanel("new items", min, max);
  layout.BeginList("new items", inv.NewItemsContent.Count());
  for (const auto& p : inv.NewItemsContent) {
    const ImVec2 a{x, min.y + 34}, b{x + cardW, max.y - 8};
    layout.Add(LayoutItem::Kind::Tile, p->itemName.text, a, b);
    layout.PushPanel("new item card", a, {b.x, b.y - (b.y - a.y) * kPreviewBar});
    platform::ui::Image frame = p->itemRarity;
    frame.preserveAspect = false;
    front.painter.Image(dl, frame, a, b);
    front.painter.Image(dl, p->itemImage, Add(a, {4, 4}), {b.x - 4, b.y - 22});
    platform::ui::Text name = p->itemName;
    name.text = name.text.substr(0, name.text.find(" | "));
    dl->PushClipRect(a, b, true);
    front.painter.Text(dl, name, {a.x + 1, b.y - 20}, {b.x + 200, b.y}, front.window.small);
    dl->PopClipRect();
    layout.PopPanel();
    x += cardW + gap;
  }
  layout.EndList();
  ButtonAt(front, inv.newprevPage, {max.x - 210, min.y + 6}, {36, 26}, "newprev");
  ButtonAt(front, inv.newnextPage, {max.x - 170, min.y + 6}, {36, 26}, "newnext");
  ButtonAt(front, inv.acceptButton, {max.x - 124, min.y + 6}, {110, 26}, "accept");
  layout.PopPanel();
}

void DrawFilterMenu(FrontEnd& front, inventory::InventoryBehaviour& inv, ImVec2 at) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, at, Add(at, {300, 372}), kCardLight, 12);
  front.painter.layout.PushPanel("filters", at, Add(at, {300, 372}));
  dl->AddText(front.window.small, front.window.small->FontSize, Add(at, {12, 8}), Painter::Color(kMuted),
              "Types");
  dl->AddText(front.window.small, front.window.small->FontSize, Add(at, {156, 8}), Painter::Color(kMuted),
              "Rarities");
  for (size_t i = 0; i < inv.typeToggles.size(); ++i)
    ToggleAt(front, inv.typeToggles[i], Add(at, {10, 28 + 25.0f * i}), ("type" + std::to_string(i)).c_str());
  for (size_t i = 0; i < inv.rarityToggles.size(); ++i)
    ToggleAt(front, inv.rarityToggles[i], Add(at, {154, 28 + 25.0f * i}), ("rarity" + std::to_string(i)).c_str());
  dl->AddText(front.window.small, front.window.small->FontSize, Add(at, {12, 240}), Painter::Color(kMuted),
              "Sort and show (applied when closed)");
  for (size_t i = 0; i < inv.sortingToggles.size(); ++i)
    ToggleAt(front, inv.sortingToggles[i], Add(at, {10, 258 + 22.0f * i}), ("sort" + std::to_string(i)).c_str());
  front.painter.layout.PopPanel();
}

}  // namespace

void DrawInventory(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& inv = *front.game.inventory;
  ImDrawList* dl = ImGui::GetWindowDrawList();

  // Left: the player, the counts and the filters.
  const float left = 300;
  front.DrawPlayerPanel(min, {min.x + left, min.y + 214});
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
    DrawNewItemsStrip(front, inv, rMin, {max.x, rMin.y + 140});
    top += 152;
  }
  const float pager = 44, gap = 8;
  const int cols = 6, rows = 4;
  const float tileW = (max.x - rMin.x - gap * (cols - 1)) / cols;
  const float tileH = std::min(tileW * 0.95f, (max.y - pager - top - gap * (rows - 1)) / rows);
  bool tileHovered = false;
  front.painter.layout.BeginList("inventory", inv.InventoryContent.Count());
  for (size_t k = 0; k < inv.InventoryContent.Count(); ++k) {
    auto& tile = inv.InventoryContent[k];
    const ImVec2 a{rMin.x + static_cast<float>(k % cols) * (tileW + gap),
                   top + static_cast<float>(k / cols) * (tileH + gap)};
    DrawItemTile(front, dl, tile, a, Add(a, {tileW, tileH}));
    ImGui::SetCursorScreenPos(a);
    ImGui::PushID(static_cast<int>(k));
    if (ImGui::InvisibleButton("##tile", {tileW, tileH})) tile.OnTap({TapPoint()});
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

void DrawItemOptions(FrontEnd& front) {
  auto& options = *front.game.itemOptions;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  size_t shown = 0;
  for (const auto& b : options.Buttons) shown += b.visible ? 1 : 0;
  // Sized to its buttons; kept inside the window.
  const ImVec2 box{200, 46.0f * static_cast<float>(std::max<size_t>(shown, 1)) + 70};
  ImVec2 at{size.x / 2 + options.menu.position.x, size.y / 2 - options.menu.position.y};
  at.x = std::clamp(at.x, 0.0f, size.x - box.x);
  at.y = std::clamp(at.y, 0.0f, size.y - box.y);
  ImGui::SetNextWindowPos(at);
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
