/*
 * Routes the loop's menu panels and overlays to their draw functions and holds the drawing helpers
 * the views share. DrawLoopPanel syncs the screens and picks one view by panel name, while
 * DrawLoopOverlays tests each overlay's own visibility. The helpers put ImGui items at absolute
 * screen positions and start from the widget's current state; ticks and typing go back through the
 * widget's setters. They also record tiles, panels and fields in the painter's layout, so every
 * panel pushed there has to be popped in the same call.
 */
#include "app/LoopViews.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

namespace app {
namespace views {

// The header declares these extern, and it has to be included first: a namespace-level const is
// otherwise private to its own source file, and the other views could not link to it.
const platform::Color kCard{0.12f, 0.13f, 0.17f, 0.96f};
const platform::Color kCardLight{0.18f, 0.19f, 0.25f, 1};
const platform::Color kGold{0.98f, 0.76f, 0.25f, 1};
const platform::Color kMuted{0.62f, 0.66f, 0.74f, 1};
const platform::Color kWhite{1, 1, 1, 1};
const platform::Color kGreen{0.35f, 0.85f, 0.45f, 1};

ImVec2 Add(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }

platform::ui::Text Label(std::string text, const platform::Color& color, platform::ui::Align align) {
  platform::ui::Text t;
  t.text = std::move(text);
  t.color = color;
  t.align = align;
  return t;
}

void DrawItemTile(FrontEnd& front, ImDrawList* dl, const inventory::ItemBehaviour& tile, ImVec2 min,
                  ImVec2 max, float opacity, bool wear) {
  auto& painter = front.painter;
  // Taken before Add, so it is the index the tile's own record gets; MarkWear uses it further down
  // to tag that record once the overlay is known to be drawn.
  const size_t record = painter.layout.Items().size();
  painter.layout.Add(LayoutItem::Kind::Tile, tile.objectName, min, max);
  painter.layout.PushPanel(tile.objectName, min, {max.x, max.y - (max.y - min.y) * kRarityBar});
  dl->PushClipRect(min, max, true);  // a turned wear overlay stays inside its tile
  // Works on a copy, so turning off the aspect ratio stretches the background over the tile
  // without changing the widget itself.
  platform::ui::Image bg = tile.itemRarity;
  bg.preserveAspect = false;
  painter.Image(dl, bg, min, max, opacity);
  const float w = max.x - min.x, h = max.y - min.y;
  const float bar = h * kRarityBar;
  // The picture takes the upper part; the two-line name sits below it, above the rarity bar.
  const float nameH = 36;
  // The height is scaled by the picture's own size.y against 180, and the rest is split above and
  // below. With 100 px of room and a size.y of 90, the picture is 50 px tall and starts 6 + 25 =
  // 31 px under the tile's top. A size.y of zero uses the full room.
  const float picH = (h - bar - nameH - 4) * (tile.itemImage.size.y > 0 ? tile.itemImage.size.y / 180.0f : 1);
  const ImVec2 picMin{min.x + w * 0.08f, min.y + 6 + (h - bar - nameH - 4 - picH) / 2};
  const ImVec2 picMax{max.x - w * 0.08f, picMin.y + picH};
  painter.Image(dl, tile.itemImage, picMin, picMax, opacity);
  if (wear && tile.itemScratches.visible) {
    painter.layout.MarkWear(record);
    platform::ui::Image s = tile.itemScratches;
    s.preserveAspect = false;
    painter.Image(dl, s, picMin, picMax, opacity);
  }
  if (tile.glare.visible) painter.Glare(dl, tile.glare, min, max, opacity);
  // Stickers run from the left along the picture's lower edge, 20 px wide with a 2 px gap.
  float sx = min.x + 5;
  for (const auto& st : tile.stickers) {
    painter.Image(dl, st, {sx, picMax.y - 22}, {sx + 20, picMax.y - 2}, opacity);
    sx += 22;
  }
  const ImU32 ct = Painter::Color({0.55f, 0.67f, 0.9f, 1}, opacity),
              t = Painter::Color({0.9f, 0.78f, 0.47f, 1}, opacity);
  // Both letters have fixed places measured from the right edge, so T stays put whether or not CT
  // is shown.
  if (tile.CTEquip.visible)
    dl->AddText(front.window.small, front.window.small->FontSize, Add(min, {w - 40, 3}), ct, "CT");
  if (tile.TEquip.visible)
    dl->AddText(front.window.small, front.window.small->FontSize, Add(min, {w - 16, 3}), t, "T");
  painter.Text(dl, tile.itemName, {min.x + 3, max.y - bar - nameH - 1}, {max.x - 3, max.y - bar - 1},
               front.window.small, opacity);
  dl->PopClipRect();
  painter.layout.PopPanel();
}

// A hidden button returns false before the cursor moves or an ImGui item exists. The widget is
// only read, so a caller may pass an altered copy, as the market's lot tile does.
bool ButtonAt(FrontEnd& front, const platform::ui::Button& b, ImVec2 at, ImVec2 size, const char* id,
              bool selected) {
  if (!b.visible) return false;
  ImGui::SetCursorScreenPos(at);
  return front.painter.Button(b, size, id, selected);
}

void ScrollGrid(FrontEnd& front, const char* id, ImVec2 min, ImVec2 max, size_t count, ImVec2 cell, float gap,
                const std::function<bool(ImDrawList*, size_t, ImVec2, ImVec2)>& draw) {
  const float width = max.x - min.x, height = max.y - min.y;
  if (width <= 0 || height <= 0) return;
  struct Grid {
    size_t cols;
    ImVec2 size;
    float rows;
  };
  // Fits as many columns as the width allows, then widens the cells to use up the remainder. The
  // extra gap in the division stands for the one the last column lacks. For w 630, cells 200 wide
  // and gap 10, 640 / 210 gives 3 columns of 203.3 px; 7 entries then round up to 3 rows. A width
  // below one cell still gives one column.
  auto fit = [&](float w) {
    const size_t cols = std::max<size_t>(1, static_cast<size_t>((w + gap) / (cell.x + gap)));
    const float cw = (w - gap * static_cast<float>(cols - 1)) / static_cast<float>(cols);
    const ImVec2 size{cw, cell.y * cw / cell.x};
    const float rows = static_cast<float>((count + cols - 1) / cols);
    return Grid{cols, size, rows * (size.y + gap) - (rows > 0 ? gap : 0)};
  };
  Grid g = fit(width);
  // The first fit assumes no scroll bar. Only when its rows are over half a pixel too tall is the
  // grid fitted again in the width left beside the bar.
  const bool scrolls = g.rows > height + 0.5f;
  const float bar = scrolls ? ImGui::GetStyle().ScrollbarSize + 6 : 0;
  if (scrolls) g = fit(width - bar);
  ImGui::SetCursorScreenPos(min);
  // Zero padding makes the cells start exactly at min. It is popped straight after BeginChild so
  // that whatever the cells draw sees the normal style.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::BeginChild(id, {width, height}, false, ImGuiWindowFlags_NoBackground);
  ImGui::PopStyleVar();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // This origin moves with the scroll offset, so cells placed from it scroll along, while the
  // layout panel below keeps the fixed visible area.
  const ImVec2 o = ImGui::GetCursorScreenPos();
  auto& layout = front.painter.layout;
  layout.PushPanel(id, min, {max.x - bar, max.y}, true);
  for (size_t k = 0; k < count; ++k) {
    const ImVec2 a{o.x + static_cast<float>(k % g.cols) * (g.size.x + gap),
                   o.y + static_cast<float>(k / g.cols) * (g.size.y + gap)};
    ImGui::PushID(static_cast<int>(k));
    const bool gone = draw(dl, k, a, Add(a, g.size));
    ImGui::PopID();
    // Once an entry is gone, count and the later indices no longer match the caller's list, so the
    // loop stops; the closing calls below still have to run.
    if (gone) break;
  }
  layout.PopPanel();
  // Cells sit at absolute positions, so the child window can't be left to work out its height from
  // them. A dummy item from the origin down gives it the full height of the rows, and at least 1
  // px for an empty grid.
  ImGui::SetCursorScreenPos(o);
  ImGui::Dummy({1, std::max(1.0f, g.rows)});
  ImGui::EndChild();
}

void ToggleAt(FrontEnd& front, platform::ui::Toggle& t, ImVec2 at, const char* id) {
  ImGui::SetCursorScreenPos(at);
  bool on = t.IsOn();
  ImGui::BeginDisabled(!t.interactable);
  // A row of kToggleRow: the box is as tall as the row, so rows of toggles do not overlap.
  const float pad = std::max(0.0f, (kToggleRow - ImGui::GetFontSize()) / 2);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {pad, pad});
  // ImGui shows only the text before "##" but hashes the whole string, so toggles with equal
  // labels stay distinct through id. The tick works on a local copy, and SetIsOn runs only on a
  // change.
  if (ImGui::Checkbox((t.label + "##" + id).c_str(), &on)) t.SetIsOn(on);
  ImGui::PopStyleVar();
  front.painter.focus.AddLastItem();
  front.painter.layout.AddLastItem(LayoutItem::Kind::Field, t.label);
  ImGui::EndDisabled();
}

void InputAt(FrontEnd& front, platform::ui::TextInput& input, std::string& buffer, ImVec2 at, float width, const char* id) {
  if (!input.visible) return;
  ImGui::SetCursorScreenPos(at);
  ImGui::SetNextItemWidth(width);
  // Reloaded from the widget on every call, so whatever the caller left in buffer is overwritten
  // and a fresh local string will do.
  buffer = input.Value();
  // A number field takes digits and either decimal separator, "." or ","; the screen reads both.
  const ImGuiInputTextFlags flags = input.numeric ? ImGuiInputTextFlags_CallbackCharFilter : 0;
  // ImGui asks this for each typed character: 0 keeps it, 1 drops it. It captures nothing, which
  // is what lets the + below turn it into the plain function pointer ImGui takes.
  auto digits = [](ImGuiInputTextCallbackData* data) -> int {
    const ImWchar c = data->EventChar;
    return (c >= '0' && c <= '9') || c == '.' || c == ',' ? 0 : 1;
  };
  if (ImGui::InputTextWithHint((std::string("##") + id).c_str(), input.placeholder.c_str(), &buffer, flags,
                               input.numeric ? +digits : nullptr))
    input.SetText(buffer);
  front.painter.focus.AddLastItem(true);
  front.painter.layout.AddLastItem(LayoutItem::Kind::Field, id);
}

ImDrawList* BeginOverlay(const char* id, float dim) {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(size);
  // dim is the background's alpha: 0 leaves what is behind in full view, 1 covers it. Begin has
  // already used the colour when it is popped, so the overlay's contents are not tinted.
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.03f, 0.03f, 0.05f, dim));
  ImGui::Begin(id, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleColor();
  return ImGui::GetWindowDrawList();
}

}  // namespace views

bool DrawLoopPanel(FrontEnd& front, const std::string& panel, ImVec2 min, ImVec2 max) {
  auto& g = front.game;
  if (!g.inventory) return false;
  // The screens show and hide with their menu panels before anything is drawn.
  g.SyncScreens();
  if (panel == "InventoryPanel") {
    views::DrawInventory(front, min, max);
  } else if (panel == "ShopPanel") {
    views::DrawShop(front, min, max);
  } else if (panel == "MarketPanel") {
    views::DrawMarketplace(front, min, max);
  } else {
    return false;
  }
  return true;
}

// The tests are independent, so several overlays can be drawn in one frame, in this order. Only
// the inventory is checked for null; the four screens have to exist whenever it does.
void DrawLoopOverlays(FrontEnd& front) {
  auto& g = front.game;
  if (!g.inventory) return;
  if (g.openingMenu->Shown()) views::DrawOpeningMenu(front);
  if (g.openingPackages->panel.visible) views::DrawPackageOpener(front);
  if (g.itemOptions->menu.visible) views::DrawItemOptions(front);
  if (g.itemActions->panel.visible) views::DrawItemActions(front);
}

}  // namespace app
