/*
 * Draws the operations screen and routes panel and pane names to the views that paint them. The
 * two dispatchers return true once they have drawn, so a caller can try another view on false.
 * Drawing happens anew each frame from the screens' widget state, inside the rectangle given.
 * Where a view wants another colour or alignment it changes a copy of the widget, so the screen's
 * own state stays as it was.
 */
#include <algorithm>

#include "app/LoopViews.h"
#include "app/OperationViews.h"

namespace app {

bool DrawOperationPanel(FrontEnd& front, const std::string& panel, ImVec2 min, ImVec2 max) {
  // Without an operations screen no name is accepted, not even the loadout's. This comes before
  // loadout is dereferenced below, so the two objects are expected to exist together.
  if (!front.game.operationsScreen) return false;
  if (panel == "OperationsPanel") {
    views::DrawOperations(front, min, max);
    return true;
  }
  // The inventory panel gives its area to the loadout only while the loadout is shown. Otherwise
  // the result is false and the inventory is left to the caller.
  if (panel == "LoadoutPanel" || (panel == "InventoryPanel" && front.game.loadout->Shown())) {
    views::DrawLoadout(front, min, max);
    return true;
  }
  return false;
}

bool DrawOperationService(FrontEnd& front, const std::string& pane, ImVec2 min, ImVec2 max) {
  if (!front.game.operationsScreen) return false;
  if (pane == "DailyRewardPanel") {
    views::DrawDailyReward(front, min, max);
    return true;
  }
  if (pane == "FloatDatabasePanel") {
    views::DrawFloatDatabase(front, min, max);
    return true;
  }
  return false;
}

namespace views {

void DrawBar(ImDrawList* dl, ImVec2 min, ImVec2 max, float fraction, const platform::Color& fill) {
  Painter::Panel(dl, min, max, {0.06f, 0.07f, 0.09f, 1}, 4);
  const float f = std::clamp(fraction, 0.0f, 1.0f);
  if (f > 0) Painter::Panel(dl, min, {min.x + (max.x - min.x) * f, max.y}, fill, 4);
}

namespace {

// The tile has three columns: the icon in the 90 pixels from 14, the texts and bar from 120, and
// the reward in the last 90 or so. The middle column takes up whatever width is left.
void DrawMissionTile(FrontEnd& front, ImDrawList* dl, const operations::MissionBehaviour& tile, ImVec2 a, ImVec2 b) {
  const auto bg = tile.mission.isCompleted ? tile.background.background : kCardLight;
  Painter::Panel(dl, a, b, bg, 10);
  // The icon keeps its box's shape: wide for weapons and contracts, square for the games.
  const float iw = tile.missionIcon.size.x * 0.6f, ih = tile.missionIcon.size.y * 0.6f;
  // Centres the scaled icon in its column. A 100 pixel wide icon becomes 60, so it starts at 14 +
  // (90 - 60) / 2 = 29; up to 150 pixels of source width fit the column.
  const ImVec2 iconMin{a.x + 14 + (90 - iw) / 2, a.y + (b.y - a.y - ih) / 2};
  front.painter.Image(dl, tile.missionIcon, iconMin, Add(iconMin, {iw, ih}));
  const float textX = a.x + 120, rewardW = 90;
  platform::ui::Text text = tile.missionText;
  text.align = platform::ui::Align::MiddleLeft;
  front.painter.Text(dl, text, {textX, a.y + 8}, {b.x - rewardW - 20, a.y + 40}, front.window.bold);
  // A maxValue of zero gives an empty bar instead of a division by zero.
  DrawBar(dl, {textX, a.y + 48}, {b.x - rewardW - 20, a.y + 62},
          tile.progressBar.maxValue > 0 ? tile.progressBar.Value() / tile.progressBar.maxValue : 0, kGold);
  platform::ui::Text progress = tile.progressText;
  progress.align = platform::ui::Align::MiddleLeft;
  progress.color = kMuted;
  front.painter.Text(dl, progress, {textX, a.y + 66}, {b.x - rewardW - 20, b.y - 4}, front.window.small);
  if (tile.rewardIcon.visible)
    front.painter.Image(dl, tile.rewardIcon, {b.x - rewardW - 8, a.y + 8}, {b.x - 8, b.y - 8});
}

}  // namespace

// The header is drawn in each case. Below it the buying panel goes first and ends the drawing, so
// the missions appear only when that panel is hidden and mainPanel is visible.
void DrawOperations(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& ops = *front.game.operationsScreen;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  front.painter.Image(dl, ops.emblem, Add(min, {20, 14}), Add(min, {84, 78}));
  platform::ui::Text title = ops.titleText;
  title.align = platform::ui::Align::MiddleLeft;
  front.painter.Text(dl, title, Add(min, {100, 14}), {max.x - 320, min.y + 50}, front.window.large);
  const ImVec2 timeMin{max.x - 300, min.y + 22};
  platform::ui::Text time = ops.timeText;
  time.color = kGold;
  front.painter.Text(dl, time, timeMin, {max.x - 20, min.y + 46}, front.window.bold);
  DrawBar(dl, {timeMin.x, min.y + 52}, {max.x - 20, min.y + 64}, ops.timeBar.Fraction(), kGold);

  const ImVec2 body{min.x + 20, min.y + 96};
  if (ops.buyingPanel.visible) {
    // The card is centred and at most 520 wide: an area of 1000 leaves 240 on either side, while
    // an area of 400 gives a card of 360.
    const float w = std::min(520.0f, max.x - min.x - 40);
    const ImVec2 a{(min.x + max.x - w) / 2, body.y}, b{a.x + w, std::min(max.y - 20, body.y + 380)};
    Painter::Panel(dl, a, b, kCardLight, 12);
    front.painter.Image(dl, ops.passImage, Add(a, {w / 2 - 90, 16}), Add(a, {w / 2 + 90, 196}));
    platform::ui::Text reminder = ops.reminderText;
    reminder.color = kMuted;
    front.painter.Text(dl, reminder, {a.x + 16, a.y + 206}, {b.x - 16, a.y + 262}, front.window.regular);
    // Placed from the card's bottom edge, so it moves up with it when a low panel makes the card
    // shorter than 380.
    ButtonAt(front, ops.buyButton, {a.x + w / 2 - 110, b.y - 60}, {220, 42}, "buypass");
    return;
  }
  if (!ops.mainPanel.visible) return;
  // The coin's levels beside the completed-missions bar.
  float x = body.x;
  // x advances only past visible icons, so hidden ones leave no gap. After three of them it stands
  // 168 pixels further right, and the count and bar start 12 beyond that.
  for (size_t i = 0; i < ops.medalIcons.size(); ++i) {
    if (!ops.medalIcons[i].visible) continue;
    front.painter.Image(dl, ops.medalIcons[i], {x, body.y}, {x + 48, body.y + 48});
    x += 56;
  }
  platform::ui::Text count = ops.missionsText;
  count.align = platform::ui::Align::MiddleLeft;
  front.painter.Text(dl, count, {x + 12, body.y}, {max.x - 20, body.y + 24}, front.window.bold);
  DrawBar(dl, {x + 12, body.y + 30}, {max.x - 20, body.y + 42}, ops.missionsBar.Fraction(), kGreen);

  // The mission tiles scroll when the panel is short.
  const ImVec2 listMin{min.x + 20, body.y + 64}, listMax{max.x - 20, max.y - 16};
  ImGui::SetCursorScreenPos(listMin);
  ImGui::BeginChild("##missions", {listMax.x - listMin.x, listMax.y - listMin.y}, false);
  // Inside the child the current draw list is the child's own. Tiles drawn into the outer list
  // would not be clipped to the scrolling area.
  ImDrawList* cdl = ImGui::GetWindowDrawList();
  const float tileH = 100, gap = 10, w = listMax.x - listMin.x - 16;
  for (size_t i = 0; i < ops.missionsContent.Count(); ++i) {
    // The cursor position already includes the scroll offset. Painting does not move it, so the
    // Dummy below reserves the tile's height and gap, which places the next tile and gives the
    // child its scroll range.
    const ImVec2 a = ImGui::GetCursorScreenPos();
    DrawMissionTile(front, cdl, ops.missionsContent[i], a, Add(a, {w, tileH}));
    ImGui::Dummy({w, tileH + gap});
  }
  ImGui::EndChild();
}

}  // namespace views
}  // namespace app
