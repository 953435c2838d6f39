/*
 * Draws the loadout screen for one side: a header, tabs, the current tab's slots in a scrolling
 * grid, and beside it the items that fit the picked slot. The tab loop finds the visible menu
 * panel, and its name then filters the slots. Picking a slot stores its index in the loadout,
 * which opens the list on the next frame, and choosing an item there equips it.
 */
#include <algorithm>

#include "app/LoopViews.h"
#include "app/OperationViews.h"

namespace app::views {

void DrawLoadout(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& loadout = *front.game.loadout;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  front.painter.Image(dl, loadout.sideImage, Add(min, {20, 14}), Add(min, {64, 58}));
  // Texts and images are copied before their alignment, colour or aspect is altered, so the
  // loadout's own widgets stay as they are.
  platform::ui::Text side = loadout.sideText;
  side.align = platform::ui::Align::MiddleLeft;
  front.painter.Text(dl, side, Add(min, {76, 14}), Add(min, {400, 58}), front.window.large);
  ImGui::SetCursorScreenPos(Add(min, {410, 18}));
  if (ImGui::Button("Switch side##loadout", {130, 36})) loadout.SwitchSide();
  front.painter.focus.AddLastItem();
  ImGui::SetCursorScreenPos({max.x - 120, min.y + 18});
  if (ImGui::Button("Close##loadout", {100, 36})) loadout.CloseLoadout();
  front.painter.focus.AddLastItem();
  platform::ui::Text total = loadout.totalCostText;
  total.color = kGold;
  total.align = platform::ui::Align::MiddleLeft;
  front.painter.Text(dl, total, {min.x + 556, min.y + 18}, {max.x - 130, min.y + 54}, front.window.bold);

  float x = min.x + 20;
  std::string current;
  for (const auto& panel : loadout.menuPanels) {
    if (panel.visible) current = panel.name;
    if (panel.visible) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.85f, 0.6f, 0.15f, 1));
    ImGui::SetCursorScreenPos({x, min.y + 70});
    const bool clicked = ImGui::Button((panel.name + "##loadouttab").c_str(), {110, 32});
    front.painter.focus.AddLastItem();
    if (panel.visible) ImGui::PopStyleColor();
    // Acted on after the pop, so that both tests of panel.visible above read the same value and
    // the pushed colour is taken off again.
    if (clicked) loadout.EnterToMenu(panel.name);
    x += 118;
  }

  // The slots of the tab in a scrolling grid; the picked slot's items in a list on the right.
  const float listW = loadout.pickedSlot >= 0 ? 300 : 0;
  // An open list takes 300 pixels and a gap of 12 away from the grid.
  const ImVec2 gridMin{min.x + 20, min.y + 116}, gridMax{max.x - 20 - (listW > 0 ? listW + 12 : 0), max.y - 16};
  ImGui::SetCursorScreenPos(gridMin);
  ImGui::BeginChild("##loadoutslots", {gridMax.x - gridMin.x, gridMax.y - gridMin.y}, false);
  ImDrawList* cdl = ImGui::GetWindowDrawList();
  const float tileW = 190, tileH = 170, gap = 12;
  // With 800 pixels across, (800 - 16 + 12) / 202 is 3.9, so three tiles fit in a row. The gap is
  // added because the last tile has none after it, and a very narrow window still gets one column.
  const int perRow = std::max(1, static_cast<int>((gridMax.x - gridMin.x - 16 + gap) / (tileW + gap)));
  // Counts the tiles drawn, apart from the slot index i, so that slots of other tabs leave no
  // holes. With three to a row, the fifth tile drawn goes to the second row, second column.
  int shown = 0;
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  for (size_t i = 0; i < loadout.AllWeapons.size(); ++i) {
    const auto& slot = loadout.AllWeapons[i];
    if (!slot.visible || slot.panel != current) continue;
    const ImVec2 a{origin.x + static_cast<float>(shown % perRow) * (tileW + gap),
                   origin.y + static_cast<float>(shown / perRow) * (tileH + gap)};
    const ImVec2 b = Add(a, {tileW, tileH});
    platform::ui::Image frame = slot.frame;
    frame.preserveAspect = false;
    // The frame is drawn three pixels inside this panel, which leaves the gold showing as a border
    // around the picked slot.
    Painter::Panel(cdl, a, b, static_cast<int>(i) == loadout.pickedSlot ? kGold : kCardLight, 10);
    front.painter.Image(cdl, frame, Add(a, {3, 3}), Add(b, {-3, -3}));
    front.painter.Image(cdl, slot.picture, Add(a, {14, 10}), {b.x - 14, b.y - 50});
    platform::ui::Text name = slot.name;
    front.painter.Text(cdl, name, {a.x + 6, b.y - 46}, {b.x - 6, b.y - 4}, front.window.small);
    ImGui::SetCursorScreenPos(a);
    // The index is that in AllWeapons, not the tile's place in the grid, as pickedSlot is compared
    // with i above.
    if (ImGui::InvisibleButton(("##slot" + std::to_string(i)).c_str(), {tileW, tileH})) loadout.PickSlot(i);
    front.painter.focus.AddLastItem();
    ++shown;
  }
  const int rows = (shown + perRow - 1) / perRow;
  // The tiles are placed by absolute position, so an empty item from the origin gives the child
  // window its scrolling height: five tiles in rows of three make two rows, 2 * 182 = 364.
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy({1, static_cast<float>(rows) * (tileH + gap)});
  ImGui::EndChild();

  // The width was settled before the grid was drawn, so a slot picked in this frame gets its list
  // in the next one.
  if (listW <= 0) return;
  const ImVec2 listMin{max.x - 20 - listW, gridMin.y}, listMax{max.x - 20, max.y - 16};
  Painter::Panel(dl, listMin, listMax, kCardLight, 10);
  dl->AddText(front.window.bold, front.window.bold->FontSize, Add(listMin, {12, 10}), Painter::Color(kWhite),
              loadout.slotCandidates.empty() ? "No item fits this slot" : "Equip for this side");
  ImGui::SetCursorScreenPos(Add(listMin, {8, 40}));
  ImGui::BeginChild("##loadoutitems", {listW - 16, listMax.y - listMin.y - 48}, false);
  const auto candidates = loadout.slotCandidates;  // equipping refreshes the list
  for (size_t k = 0; k < candidates.size(); ++k) {
    const auto& item = candidates[k];
    std::string label = front.game.items.GetItemName(*item, false, true, true);
    // Shows where the item is equipped already: a stat of "CT" adds "  [CT]" to the name.
    if (item->HasStat(core::StatOptions::Equipped)) label += "  [" + item->StatText(core::StatOptions::Equipped) + "]";
    // The name is painted over the button, so that a long one (StatTrak™, a side, a name tag) ends
    // in an ellipsis instead of being cut off by the button's edge.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::Button(("##cand" + std::to_string(k)).c_str(), {listW - 32, 32});
    front.painter.focus.AddLastItem();
    platform::ui::Text name;
    name.text = label;
    name.color = kWhite;
    name.align = platform::ui::Align::MiddleCenter;
    front.painter.Text(ImGui::GetWindowDrawList(), name, {at.x + 8, at.y}, {at.x + listW - 40, at.y + 32},
                       front.window.regular);
    if (clicked) loadout.Equip(item);
  }
  ImGui::EndChild();
}

}  // namespace app::views
