#include "app/LoopViews.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

namespace app {
namespace views {

const platform::Color kCard{0.12f, 0.13f, 0.17f, 0.96f};
const platform::Color kCardLight{0.18f, 0.19f, 0.25f, 1};
const platform::Color kGold{0.98f, 0.76f, 0.25f, 1};
const platform::Color kMuted{0.62f, 0.66f, 0.74f, 1};
const platform::Color kWhite{1, 1, 1, 1};
const platform::Color kGreen{0.35f, 0.85f, 0.45f, 1};

ImVec2 Add(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }

void DrawItemTile(FrontEnd& front, ImDrawList* dl, const inventory::ItemBehaviour& tile, ImVec2 min,
                  ImVec2 max, float opacity) {
  auto& painter = front.painter;
  painter.layout.Add(LayoutItem::Kind::Tile, tile.objectName, min, max);
  painter.layout.PushPanel(tile.objectName, min, {max.x, max.y - (max.y - min.y) * kRarityBar});
  dl->PushClipRect(min, max, true);  // a turned wear overlay stays inside its tile
  platform::ui::Image bg = tile.itemRarity;
  bg.preserveAspect = false;
  painter.Image(dl, bg, min, max, opacity);
  const float w = max.x - min.x, h = max.y - min.y;
  // The picture takes the upper part; the two-line name sits below it.
  const float picH = (h - 40) * (tile.itemImage.size.y > 0 ? tile.itemImage.size.y / 180.0f : 1);
  const ImVec2 picMin{min.x + w * 0.08f, min.y + 6 + (h - 40 - picH) / 2};
  const ImVec2 picMax{max.x - w * 0.08f, picMin.y + picH};
  painter.Image(dl, tile.itemImage, picMin, picMax, opacity);
  if (tile.itemScratches.visible) {
    platform::ui::Image s = tile.itemScratches;
    s.preserveAspect = false;
    painter.Image(dl, s, picMin, picMax, 0.6f * opacity);
  }
  if (tile.glare.visible) painter.Glare(dl, tile.glare, min, max, opacity);
  float sx = min.x + 5;
  for (const auto& st : tile.stickers) {
    painter.Image(dl, st, {sx, picMax.y - 22}, {sx + 20, picMax.y - 2}, opacity);
    sx += 22;
  }
  const ImU32 ct = Painter::Color({0.55f, 0.67f, 0.9f, 1}, opacity),
              t = Painter::Color({0.9f, 0.78f, 0.47f, 1}, opacity);
  if (tile.CTEquip.visible)
    dl->AddText(front.window.small, front.window.small->FontSize, Add(min, {w - 40, 3}), ct, "CT");
  if (tile.TEquip.visible)
    dl->AddText(front.window.small, front.window.small->FontSize, Add(min, {w - 16, 3}), t, "T");
  painter.Text(dl, tile.itemName, {min.x + 3, max.y - 38}, {max.x - 3, max.y - 2}, front.window.small,
               opacity);
  dl->PopClipRect();
  painter.layout.PopPanel();
}

bool ButtonAt(FrontEnd& front, const platform::ui::Button& b, ImVec2 at, ImVec2 size, const char* id) {
  if (!b.visible) return false;
  ImGui::SetCursorScreenPos(at);
  return front.painter.Button(b, size, id);
}

void ToggleAt(FrontEnd& front, platform::ui::Toggle& t, ImVec2 at, const char* id) {
  ImGui::SetCursorScreenPos(at);
  bool on = t.IsOn();
  ImGui::BeginDisabled(!t.interactable);
  if (ImGui::Checkbox((t.label + "##" + id).c_str(), &on)) t.SetIsOn(on);
  front.painter.layout.AddLastItem(LayoutItem::Kind::Field, t.label);
  ImGui::EndDisabled();
}

void InputAt(FrontEnd& front, platform::ui::TextInput& input, std::string& buffer, ImVec2 at, float width, const char* id) {
  if (!input.visible) return;
  ImGui::SetCursorScreenPos(at);
  ImGui::SetNextItemWidth(width);
  buffer = input.Value();
  const ImGuiInputTextFlags flags = input.numeric ? ImGuiInputTextFlags_CharsScientific : 0;
  if (ImGui::InputTextWithHint((std::string("##") + id).c_str(), input.placeholder.c_str(), &buffer, flags))
    input.SetText(buffer);
  front.painter.layout.AddLastItem(LayoutItem::Kind::Field, id);
}

ImDrawList* BeginOverlay(const char* id, float dim) {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(size);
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

void DrawLoopOverlays(FrontEnd& front) {
  auto& g = front.game;
  if (!g.inventory) return;
  if (g.openingMenu->Shown()) views::DrawOpeningMenu(front);
  if (g.openingPackages->panel.visible) views::DrawPackageOpener(front);
  if (g.itemOptions->menu.visible) views::DrawItemOptions(front);
  if (g.itemActions->panel.visible) views::DrawItemActions(front);
}

}  // namespace app
