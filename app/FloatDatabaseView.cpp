/*
 * Draws the float database: a search field and two rows of toggles on top, one page of item rows
 * in a scrolling area, and the pager at the foot. The rows, toggles and pager widgets belong to
 * game.floatDatabase; this code lays them out and passes clicks back. The row texts and images are
 * copied before their alignment or colour is changed, so the table's own widgets keep theirs.
 */
#include <algorithm>

#include "app/LoopViews.h"
#include "app/OperationViews.h"

namespace app::views {

// Dereferences game.floatDatabase at once, so it must exist before this panel is shown.
void DrawFloatDatabase(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& table = *front.game.floatDatabase;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  dl->AddText(front.window.large, front.window.large->FontSize, Add(min, {24, 16}), Painter::Color(kWhite),
              "Float Database");
  std::string search;  // scratch: InputAt fills it from the widget each frame
  // The field starts 260 pixels in and keeps 20 free at the right, hence the 280 taken from the
  // panel's width once it is too narrow for the full field.
  InputAt(front, table.nameSort, search, Add(min, {260, 22}), std::min(260.0f, max.x - min.x - 280), "floatsearch");
  float x = min.x + 24;
  for (auto& t : table.floatToggles) {
    // The prefixes "sort" and "type" keep the ids apart should a label occur in both rows of
    // toggles.
    ToggleAt(front, t, {x, min.y + 62}, ("sort" + t.label).c_str());
    x += 190;
  }
  x = min.x + 24;
  for (auto& t : table.typeToggles) {
    ToggleAt(front, t, {x, min.y + 92}, ("type" + t.label).c_str());
    x += 130;
  }

  // One page of rows; the pager sits under them.
  const float top = min.y + 130, rowH = 44, footer = 52;
  const float rowsRoom = max.y - footer - top;
  // The area is at least one row high. ImGui reads a child size of zero or less as a share of the
  // space left, so a very low window would otherwise give an area of unexpected height.
  const ImVec2 listMin{min.x + 20, top}, listMax{max.x - 20, top + std::max(rowH, rowsRoom)};
  ImGui::SetCursorScreenPos(listMin);
  ImGui::BeginChild("##floatrows", {listMax.x - listMin.x, listMax.y - listMin.y}, false);
  // BeginChild makes the child the current window, so its draw list has to be fetched again; rows
  // drawn on dl would not be clipped to the scrolling area.
  ImDrawList* cdl = ImGui::GetWindowDrawList();
  const float w = listMax.x - listMin.x - 16;
  for (size_t i = 0; i < table.itemContent.size(); ++i) {
    const auto& row = table.itemContent[i];
    const ImVec2 a = ImGui::GetCursorScreenPos(), b = Add(a, {w, rowH - 4});
    Painter::Panel(cdl, a, b, row.inMarket ? row.background.background : kCardLight, 8);
    front.painter.Image(cdl, row.Avatar, Add(a, {6, 4}), Add(a, {38, 36}));
    // The nickname and item columns grow with the row, while rarity and float keep fixed distances
    // of 300 and 170 from its right edge.
    const float nameX = a.x + 46, itemX = a.x + 46 + w * 0.18f, rarityX = b.x - 300, floatX = b.x - 170;
    platform::ui::Text nick = row.Nickname;
    nick.align = platform::ui::Align::MiddleLeft;
    front.painter.Text(cdl, nick, {nameX, a.y}, {itemX - 8, b.y}, front.window.regular);
    platform::ui::Text name = row.ItemName;
    name.align = platform::ui::Align::MiddleLeft;
    front.painter.Text(cdl, name, {itemX, a.y}, {rarityX - 8, b.y}, front.window.bold);
    platform::ui::Image rarity = row.ItemRarity;
    rarity.preserveAspect = false;
    front.painter.Image(cdl, rarity, {rarityX, a.y + 8}, {floatX - 10, b.y - 8});
    platform::ui::Text rarityText = row.ItemRarityText;
    front.painter.Text(cdl, rarityText, {rarityX, a.y}, {floatX - 10, b.y}, front.window.small);
    platform::ui::Text wear = row.ItemFloat;
    wear.color = kGold;
    front.painter.Text(cdl, wear, {floatX, a.y}, {b.x - 8, b.y}, front.window.regular);
    // The button goes back over the row just drawn. Its size then moves the cursor down, which is
    // where the next row takes its position from.
    ImGui::SetCursorScreenPos(a);
    // A listed item opens its lot on the market.
    if (ImGui::InvisibleButton(("##floatrow" + std::to_string(i)).c_str(), {w, rowH - 4}) && row.inMarket)
      table.OpenRow(i);
    front.painter.focus.AddLastItem();
  }
  ImGui::EndChild();

  const float y = max.y - footer + 8;
  ButtonAt(front, table.PrevPage, {min.x + 24, y}, {44, 34}, "floatprev");
  dl->AddText(front.window.bold, front.window.bold->FontSize, {min.x + 80, y + 6}, Painter::Color(kWhite),
              table.PageText.text.c_str());
  ButtonAt(front, table.NextPage, {min.x + 190, y}, {44, 34}, "floatnext");
  dl->AddText(front.window.bold, front.window.bold->FontSize, {max.x - 170, y + 6}, Painter::Color(kMuted),
              table.ItemsCountText.text.c_str());
}

}  // namespace app::views
