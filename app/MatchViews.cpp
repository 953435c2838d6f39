/*
 * Draws the match flow's panels: the mode and map picker with its search, the match-found prompt,
 * the buy menu, scoreboard, winner and drops. The drawing code keeps no state of its own between
 * frames; it reads the flow and the buy menu, paints, and passes clicks back to them, so a panel
 * appears or goes when their state changes. DrawMatchOverlays picks the map or the search strip
 * and adds the prompt last, while DrawMatchPanels paints into the window the map has open. Panels
 * are reported to the painter's layout between PushPanel and PopPanel, which have to balance. The
 * screenshot scenes at the end bring the game into a chosen state through the same calls that the
 * buttons make.
 */
#include "app/MatchViews.h"

#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "app/LoopViews.h"
#include "app/MatchMapView.h"
#include "app/OperationViews.h"
#include "app/RankViews.h"
#include "platform/Format.h"

namespace app {

using views::Add;
using views::kCard;
using views::kCardLight;
using views::kGold;
using views::kMuted;
using views::kWhite;
using views::Label;

namespace {

using Align = platform::ui::Align;

// The panels are computed in screen coordinates while ImGui places an item at its cursor, so the
// cursor is moved first. The result is the painter's answer to whether the button was clicked in
// this frame.
bool ButtonAt(FrontEnd& front, const std::string& label, ImVec2 at, ImVec2 size, const char* id, bool selected = false) {
  ImGui::SetCursorScreenPos(at);
  return front.painter.Button(label, size, id, selected);
}

void DrawHistory(FrontEnd& front, ImDrawList*, ImVec2 min, ImVec2 max) { DrawMatchHistoryPanel(front, min, max); }

void DrawMatchFound(FrontEnd& front) {
  auto& flow = front.game.matchFlow;
  // Must stay ahead of BeginOverlay, so that the window is only begun on the path that also ends
  // it.
  if (!flow.matchFoundPanel) return;
  ImDrawList* dl = views::BeginOverlay("##matchfound", 0.6f);
  // Over whatever the player had open meanwhile (settings, an inspection): the countdown runs.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const ImVec2 a{size.x / 2 - 220, size.y / 2 - 120}, b{size.x / 2 + 220, size.y / 2 + 120};
  auto& layout = front.painter.layout;
  layout.PushPanel("##matchfound", a, b);
  Painter::Panel(dl, a, b, kCard, 14);
  front.painter.Text(dl, Label("Match found", kGold, Align::MiddleCenter), Add(a, {20, 16}), {b.x - 20, a.y + 60},
                     front.window.large);
  front.painter.Text(dl, Label(flow.CountdownText(), kWhite, Align::MiddleCenter), Add(a, {20, 70}),
                     {b.x - 20, a.y + 120}, front.window.large);
  // Accepting changes the flow in the middle of drawing. The panel is still popped and the window
  // still ended in this frame; the new state shows in the next one.
  if (ButtonAt(front, "Accept", {a.x + 120, b.y - 80}, {200, 52}, "##accept")) flow.AcceptMatch();
  layout.PopPanel();
  ImGui::End();
}

// The scoreboard's columns, as fractions of a row: money, the first of kills, deaths and score,
// then the pictures of the private rank and the skill group.
constexpr float kMoneyColumn = 0.44f, kStatsColumn = 0.58f, kStatWidth = 0.1f, kRankColumn = 0.88f;

// One participant's row in full: avatar, nickname (faded while dead), match money in Competitive,
// kills, deaths, score, the private rank and, past nine Competitive wins, the skill group.
void StatRow(FrontEnd& front, ImDrawList* dl, const match::PlayerMatch& p, ImVec2 a, ImVec2 b, bool local) {
  auto& game = front.game;
  const auto& db = game.ctx.database;
  Painter::Panel(dl, a, b, local ? kCardLight : kCard, 6);
  // The row's height serves as the avatar's width too, and the nickname starts just after it.
  const float w = b.x - a.x, h = b.y - a.y;
  platform::ui::Image avatar;
  avatar.sprite = {db.allAvatars.Folder(), std::to_string(game.players.ReturnPlayerAvatar(p.nickname))};
  front.painter.Image(dl, avatar, Add(a, {6, 3}), {a.x + h, b.y - 3});
  const auto side = match::SideColor(static_cast<core::Team>(p.side));
  // Prefers the profile's nickname and falls back to the one stored in the match for a participant
  // without a profile. A dead one is drawn at 100 / 255, about 0.39 opacity.
  front.painter.Text(dl, Label(p.profile ? p.profile->nickname : p.nickname, side), {a.x + h + 8, a.y},
                     {a.x + w * (kMoneyColumn - 0.01f), b.y}, front.window.regular, p.deathState ? 100 / 255.0f : 1);
  const bool competitive = game.matchFlow.selectedType == match::MatchType::competitive;
  if (competitive)
    front.painter.Text(dl, Label(platform::Format("${0}", p.money), views::kGreen, Align::MiddleCenter),
                       {a.x + w * kMoneyColumn, a.y}, {a.x + w * (kStatsColumn - 0.01f), b.y}, front.window.regular);
  const int stats[3] = {p.kills, p.deaths, p.score};
  for (int i = 0; i < 3; ++i) {
    // Each column starts a tenth of the row after the last and stops a hundredth short of the
    // next: kills 0.58 to 0.67, deaths 0.68 to 0.77, score 0.78 to 0.87. The rank then starts at
    // 0.88, so a wider column here means moving that one.
    const float x = kStatsColumn + kStatWidth * static_cast<float>(i);
    front.painter.Text(dl, Label(std::to_string(stats[i]), kWhite, Align::MiddleCenter), {a.x + w * x, a.y},
                       {a.x + w * (x + kStatWidth - 0.01f), b.y}, front.window.regular);
  }
  // Everything below reads the profile, so a participant without one ends here with no rank
  // pictures.
  if (!p.profile) return;
  const float x = a.x + w * kRankColumn;
  platform::ui::Image rank;
  rank.sprite = {db.privateRanks.Folder(), std::to_string(p.profile->rank[1])};
  front.painter.Image(dl, rank, {x, a.y + 3}, {x + h - 6, b.y - 3});
  // The skill group stands one row height to the right of the private rank and is never shown in
  // Team Deathmatch, whatever the number of wins.
  if (competitive && p.profile->competitiveWins > 9) {
    platform::ui::Image group;
    group.sprite = {db.matchmakingRanks.Folder(),
                    std::to_string(market::PlayersInstructor::GetSkillID(p.profile->skillXP))};
    front.painter.Image(dl, group, {x + h, a.y + 3}, {x + 2 * h - 6, b.y - 3});
  }
}

// Uses the same fractions as StatRow. The heads stand over their columns only while the caller
// gives them the same left and right edges as the rows.
void StatHeads(FrontEnd& front, ImDrawList* dl, ImVec2 a, ImVec2 b, bool competitive) {
  const float w = b.x - a.x;
  if (competitive)
    front.painter.Text(dl, Label("Money", kMuted, Align::MiddleCenter), {a.x + w * kMoneyColumn, a.y},
                       {a.x + w * (kStatsColumn - 0.01f), b.y}, front.window.small);
  const char* heads[3] = {"Kills", "Deaths", "Score"};
  for (int i = 0; i < 3; ++i) {
    const float x = kStatsColumn + kStatWidth * static_cast<float>(i);
    front.painter.Text(dl, Label(heads[i], kMuted, Align::MiddleCenter), {a.x + w * x, a.y},
                       {a.x + w * (x + kStatWidth - 0.01f), b.y}, front.window.small);
  }
}

// Shows the rows in a scrolling grid whose cell is as wide as the area, which makes it a single
// column of rows 34 high. The pointers are borrowed: the participants must outlive the call, and
// none of the pointers may be null.
void StatList(FrontEnd& front, const char* id, const std::vector<const match::PlayerMatch*>& rows, ImVec2 min,
              ImVec2 max) {
  auto& flow = front.game.matchFlow;
  views::ScrollGrid(front, id, min, max, rows.size(), {max.x - min.x, 34}, 4,
                    [&](ImDrawList* dl, size_t k, ImVec2 a, ImVec2 b) {
                      StatRow(front, dl, *rows[k], a, b, flow.IsLocal(rows[k]->nickname));
                      return false;
                    });
}

// One drop tile: the rarity's drop art, the item, its name, and who got it. It pops up at half
// again its size and settles; the layout check sees it where it settles.
void DrawDropTile(FrontEnd& front, ImDrawList* dl, const match::DropTile& shown, ImVec2 a, ImVec2 b) {
  const auto& tile = shown.tile;
  auto& layout = front.painter.layout;
  // Recorded with the rectangle as passed in, before it is scaled, so the layout holds the tile's
  // settled place even while it pops up.
  layout.Add(LayoutItem::Kind::Tile, tile.ownerName.text, a, b);
  const float scale = match::DropTileScale(front.game.ctx.scheduler.Now() - shown.shownAt);
  const bool recording = layout.enabled;
  // The enlarged parts would reach beyond the tile and count as overlaps, so recording pauses
  // until the scale is exactly 1. The earlier setting is kept and put back at the end; leaving
  // early would keep recording off for whatever is drawn next.
  layout.enabled = recording && scale == 1;
  const ImVec2 c{(a.x + b.x) / 2, (a.y + b.y) / 2};
  // Grows the tile around its centre: 150 by 180 at scale 1.5 becomes 225 by 270 with the same
  // middle.
  const ImVec2 half{(b.x - a.x) * scale / 2, (b.y - a.y) * scale / 2};
  a = {c.x - half.x, c.y - half.y};
  b = {c.x + half.x, c.y + half.y};
  // Taken after scaling, so the parts placed by fractions grow with the tile.
  const float w = b.x - a.x, h = b.y - a.y;
  // A copy, because the aspect setting is changed to stretch the art over the whole tile, and the
  // flow's own tile must stay as it is.
  platform::ui::Image art = tile.rarity;
  art.preserveAspect = false;
  front.painter.Image(dl, art, a, b);
  front.painter.Image(dl, tile.itemImage, {a.x + w * 0.08f, a.y + h * 0.06f}, {b.x - w * 0.08f, a.y + h * 0.5f});
  if (tile.operationMarker.visible)
    front.painter.Image(dl, tile.operationImage, {b.x - w * 0.26f, a.y + 6}, {b.x - 6, a.y + 6 + w * 0.2f});
  front.painter.Text(dl, Label(tile.itemName.text, kWhite, Align::MiddleCenter), {a.x + 6, a.y + h * 0.52f},
                     {b.x - 6, a.y + h * 0.76f}, front.window.small);
  const float strip = h * 0.2f;
  dl->AddRectFilled({a.x, b.y - strip}, b, IM_COL32(0, 0, 0, 90), 8, ImDrawFlags_RoundCornersBottom);
  front.painter.Image(dl, tile.avatar, {a.x + 6, b.y - strip + 4}, {a.x + 2 + strip, b.y - 4});
  front.painter.Text(dl, Label(tile.ownerName.text, kGold), {a.x + strip + 8, b.y - strip}, {b.x - 6, b.y},
                     front.window.small);
  layout.enabled = recording;
}

// The end-of-match drop panel over the foot of the map: the tiles in the order they came.
// Under the rank screen the strip is low, so the title stands at the left of smaller tiles.
void DrawDropPanel(FrontEnd& front, ImDrawList* dl, ImVec2 a, ImVec2 b, bool low) {
  const auto& flow = front.game.matchFlow;
  Painter::Panel(dl, a, b, kCard, 14);
  auto& layout = front.painter.layout;
  layout.PushPanel("##drops", a, b);
  // In the low form the title gets a narrow box at the left and the tiles begin beside it, at 108;
  // otherwise it takes a line of its own and the tiles begin below, at 46.
  const ImVec2 titleMax = low ? ImVec2{a.x + 100, a.y + 48} : ImVec2{b.x - 18, a.y + 40};
  front.painter.Text(dl, Label("Drops", kGold), Add(a, {18, 8}), titleMax, front.window.bold);
  const ImVec2 listMin = low ? ImVec2{a.x + 108, a.y + 8} : ImVec2{a.x + 18, a.y + 46};
  const ImVec2 listMax{b.x - 18, b.y - (low ? 8 : 12)};
  // The normal panel is 256 high, which leaves 256 - 46 - 12 = 198 for the list, enough for one
  // row of 180. The smaller cell is for the strip under the rank screen.
  const ImVec2 cell = low ? ImVec2{112, 130} : ImVec2{150, 180};
  if (flow.dropTiles.empty()) {
    front.painter.Text(dl, Label("No drops this match.", kMuted), listMin, {listMax.x, listMin.y + 30},
                       front.window.regular);
  } else {
    // Announces the full number of tiles, since the grid scrolls and may not show them all at
    // once. It needs the matching EndList below.
    layout.BeginList("##droptiles", flow.dropTiles.size());
    views::ScrollGrid(front, "##droptiles", listMin, listMax, flow.dropTiles.size(), cell, 14,
                      [&](ImDrawList* gdl, size_t k, ImVec2 ta, ImVec2 tb) {
                        DrawDropTile(front, gdl, flow.dropTiles[k], ta, tb);
                        return false;
                      });
    layout.EndList();
  }
  layout.PopPanel();
}

void DrawWinnerPanel(FrontEnd& front, ImDrawList* dl, ImVec2 min, ImVec2 max) {
  const auto& flow = front.game.matchFlow;
  // An empty value means that no winner is being shown; it has to be tested before the side is
  // read from it.
  if (!flow.winnerPanel) return;
  const auto side = *flow.winnerPanel;
  // The box spans from 24 to 96 below the top of the map area, so it stays clear of the
  // scoreboard, which begins at 110.
  const ImVec2 c{(min.x + max.x) / 2, min.y + 60};
  const ImVec2 a{c.x - 280, c.y - 36}, b{c.x + 280, c.y + 36};
  Painter::Panel(dl, a, b, kCard, 12);
  dl->AddRect(a, b, Painter::Color(match::SideColor(side)), 12, 0, 2);
  platform::ui::Image emblem;
  emblem.sprite = {front.game.ctx.database.otherGUI.Folder(), side == core::Team::T ? "T" : "CT"};
  emblem.color = match::SideColor(side);
  front.painter.Image(dl, emblem, Add(a, {14, 8}), {a.x + 70, b.y - 8});
  front.painter.Text(dl, Label(flow.winnerText, match::SideColor(side), Align::MiddleCenter), Add(a, {80, 0}),
                     {b.x - 16, b.y}, front.window.large);
}

// Over every other tab while a search runs: what is searched and for how long; a click goes back
// to the Play tab.
void DrawSearchStrip(FrontEnd& front) {
  auto& flow = front.game.matchFlow;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const ImVec2 a{size.x / 2 - 260, size.y - 23}, b{size.x / 2 + 260, size.y - 1};
  // Position and size apply to the next window begun, so both must be set before Begin.
  ImGui::SetNextWindowPos(a);
  ImGui::SetNextWindowSize({b.x - a.x, b.y - a.y});
  // Without padding the click area can fill the strip, and with a clear background only the
  // rounded panel is seen. Begin reads both settings, so they are popped right after it and do not
  // reach other windows.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0));
  ImGui::Begin("##searchstrip", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, a, b, kCardLight, 8);
  auto& layout = front.painter.layout;
  layout.PushPanel("##searchstrip", a, b);
  const float mid = (a.x + b.x) / 2;
  front.painter.Text(dl, Label(flow.searchLabel, kGold), {a.x + 12, a.y}, {mid - 6, b.y}, front.window.small);
  front.painter.Text(dl, Label(flow.SearchText()), {mid + 6, a.y}, {b.x - 12, b.y}, front.window.small);
  layout.PopPanel();
  // The texts above are only painted and take no input, so one invisible button over the whole
  // strip catches clicks anywhere on it.
  ImGui::SetCursorScreenPos(a);
  if (ImGui::InvisibleButton("##backtoplay", {b.x - a.x, b.y - a.y}))
    front.game.shell->mainMenu.EnterToMenu("MatchmakingPanel");
  ImGui::End();
}

void DrawBuyMenu(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& flow = front.game.matchFlow;
  auto& buy = front.game.buyMenu;
  // Runs before the visibility test, so a menu whose buying time has run out is closed through its
  // own button handler and need not be drawn once more.
  if (buy.shown && !flow.buyWindowOpen) buy.ContinueButton();  // the window closed under it
  if (!buy.shown) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 a{min.x + 60, min.y + 90}, b{max.x - 60, max.y - 70};
  Painter::Panel(dl, a, b, kCard, 14);
  auto& layout = front.painter.layout;
  layout.PushPanel("##buymenu", a, b);
  // Any side other than "T" is treated as Counter-Terrorist, for the colours here and below.
  const auto side = buy.side == "T" ? core::Team::T : core::Team::CT;
  platform::ui::Image emblem;
  emblem.sprite = {front.game.ctx.database.otherGUI.Folder(), buy.side};
  emblem.color = match::SideColor(side);
  front.painter.Image(dl, emblem, Add(a, {18, 10}), Add(a, {60, 52}));
  front.painter.Text(dl, Label("Buy menu", match::SideColor(side)), Add(a, {70, 12}), {b.x - 330, a.y + 50},
                     front.window.large);
  // The flag comes first, so on the top level the button is not submitted at all. Going back
  // changes the active panel at once, and the test further down already draws the new level in
  // this frame.
  if (buy.backButton && ButtonAt(front, "Back", {b.x - 310, a.y + 12}, {140, 40}, "##buyback"))
    buy.SelectWeaponType("Back");
  // Closing does not return early: the rest is still drawn once, so that the panel is popped.
  if (ButtonAt(front, "Close", {b.x - 158, a.y + 12}, {140, 40}, "##buyclose")) buy.ContinueButton();
  const ImVec2 listMin{a.x + 18, a.y + 66}, listMax{b.x - 18, b.y - 18};
  // The menu has two levels. "TypePanel" lists the weapon groups; any other value is taken as the
  // name of the group whose weapons are shown.
  if (buy.activePanel == "TypePanel") {
    std::vector<std::string> groups;
    for (const auto& slot : buy.weaponPanels) {
      const std::string g = match::BuyMenuBehaviour::GroupName(slot.group);
      // Several slots share a group, so each name is added once, in the order it first appears. A
      // group with no visible slot gets no button.
      if (slot.visible && std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
    }
    views::ScrollGrid(front, "##buygroups", listMin, listMax, groups.size(), {220, 70}, 12,
                      [&](ImDrawList*, size_t k, ImVec2 ga, ImVec2 gb) {
                        if (ButtonAt(front, groups[k], ga, {gb.x - ga.x, gb.y - ga.y}, "##group"))
                          buy.SelectWeaponType(groups[k]);
                        return false;
                      });
  } else {
    // Collected before the grid starts, so a click that changes the menu does not alter the list
    // being walked. The pointers lead into the menu's own slots and are used in this frame only.
    std::vector<const match::BuyWeaponSlot*> slots;
    for (const auto& slot : buy.weaponPanels)
      if (slot.visible && buy.activePanel == match::BuyMenuBehaviour::GroupName(slot.group)) slots.push_back(&slot);
    views::ScrollGrid(front, "##buyslots", listMin, listMax, slots.size(), {220, 150}, 12,
                      [&](ImDrawList* gdl, size_t k, ImVec2 sa, ImVec2 sb) {
                        const auto& slot = *slots[k];
                        Painter::Panel(gdl, sa, sb, kCardLight, 10);
                        const float h = sb.y - sa.y;
                        platform::ui::Image pic;
                        pic.sprite = {"WeaponsHUD/", slot.weaponName};
                        front.painter.Image(gdl, pic, Add(sa, {16, 8}), {sb.x - 16, sa.y + h * 0.45f});
                        // A slot without a price text keeps that space empty.
                        if (!slot.weaponCost.empty())
                          front.painter.Text(gdl,
                                             Label(slot.weaponCost, slot.affordable ? platform::Color{0, 1, 0, 1}
                                                                                    : platform::Color{1, 0, 0, 1},
                                                   Align::MiddleCenter),
                                             {sa.x + 8, sa.y + h * 0.47f}, {sb.x - 8, sa.y + h * 0.62f},
                                             front.window.bold);
                        // A weapon that is too expensive stays in view but cannot be clicked.
                        // BeginDisabled is called for affordable ones too, with false, so the
                        // EndDisabled below always has its partner.
                        ImGui::BeginDisabled(!slot.affordable);
                        if (ButtonAt(front, slot.weaponName, {sa.x + 8, sb.y - h * 0.32f}, {sb.x - sa.x - 16, h * 0.32f - 8},
                                     "##slot"))
                          buy.BuyWeapon(slot.weaponName);
                        ImGui::EndDisabled();
                        return false;
                      });
  }
  layout.PopPanel();
}

}  // namespace

// Draws the row of modes, then one of three bodies (history, clicker or maps), and below them the
// running search. The mode buttons are handled first, so a click changes the body in the same
// frame.
void DrawMatchSearch(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& flow = front.game.matchFlow;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  const float gap = 12;
  float x = min.x + 20;
  const bool competitive = flow.findType == match::MatchType::competitive;
  struct Mode {
    // Serves as the button's id and as the argument to SelectType, so it must stay a name the flow
    // knows. Only the label is free to change.
    const char* text;
    const char* label;
    bool selected;
  };
  // The searched type alone cannot tell which button to light, as it still names a mode while the
  // history or the clicker is open. This keeps both modes unlit then.
  const bool choosing = !flow.historyPanel && !flow.clickerPanel;
  const Mode modes[] = {{"Team Deathmatch", "Team Deathmatch", !competitive && choosing},
                        {"Competitive", "Competitive", competitive && choosing},
                        {"Clicker", "Clicker", flow.clickerPanel},
                        {"MatchHistory", "MatchHistory", flow.historyPanel}};
  for (const auto& m : modes) {
    if (ButtonAt(front, m.label, {x, min.y + 18}, {176, 44}, m.text, m.selected)) flow.SelectType(m.text);
    // Four buttons take 4 * 188 = 752 pixels, so the label after them starts 782 from the panel's
    // left edge. Another mode would push it further right.
    x += 176 + gap;
  }
  front.painter.Text(dl, Label(flow.modeLabel, kGold), {x + 10, min.y + 18}, {max.x - 20, min.y + 62},
                     front.window.bold);
  const ImVec2 listMin{min.x + 20, min.y + 80};
  // While a search runs the list gives up 96 pixels at the foot. The search row starts 84 above
  // it, which leaves a gap of 12.
  const ImVec2 listMax{max.x - 20, max.y - (flow.searchPanel ? 96 : 20)};
  if (flow.historyPanel) {
    DrawHistory(front, dl, listMin, listMax);
  } else if (flow.clickerPanel) {
    views::DrawDailyReward(front, listMin, listMax);  // the clicker lives beside the daily reward
  } else {
    const auto& maps = flow.mapPool;
    views::ScrollGrid(front, "##maps", listMin, listMax, maps.size(), {240, 170}, 14,
                      [&](ImDrawList* gdl, size_t k, ImVec2 a, ImVec2 b) {
                        Painter::Panel(gdl, a, b, kCardLight, 10);
                        platform::ui::Image emblem;
                        // The emblems are stored under "The " and the map's name, so Saltworks is
                        // looked up as "The Saltworks".
                        emblem.sprite = {"Collections/", "The " + maps[k]};
                        const float h = b.y - a.y;
                        // The picture is a centred square: twice 0.28 of the cell's height across
                        // and 0.56 of it down, about 95 pixels in a cell of 170.
                        front.painter.Image(gdl, emblem, Add(a, {(b.x - a.x) / 2 - h * 0.28f, 10}),
                                            {a.x + (b.x - a.x) / 2 + h * 0.28f, a.y + 10 + h * 0.56f});
                        if (ButtonAt(front, maps[k], {a.x + 10, b.y - h * 0.3f}, {b.x - a.x - 20, h * 0.3f - 10},
                                     "##map")) {
                          // Picking a map is what starts the search, with the mode chosen above;
                          // there is no separate start button.
                          flow.SelectMap(maps[k]);
                        }
                        return false;
                      });
  }
  if (flow.searchPanel) {
    const ImVec2 a{min.x + 20, max.y - 84}, b{max.x - 20, max.y - 20};
    Painter::Panel(dl, a, b, kCardLight, 10);
    front.painter.Text(dl, Label(flow.searchLabel, kGold), Add(a, {16, 0}), {a.x + (b.x - a.x) * 0.4f, b.y},
                       front.window.bold);
    front.painter.Text(dl, Label(flow.SearchText()), {a.x + (b.x - a.x) * 0.42f, a.y}, {b.x - 200, b.y},
                       front.window.regular);
    if (ButtonAt(front, "Cancel", {b.x - 180, a.y + 10}, {164, 44}, "##cancel")) flow.CancelSearch();
  }
}

void DrawMatchPanels(FrontEnd& front, ImVec2 min, ImVec2 max) {
  // Drawn ahead of the drop panel, which asks for the rank screen's lower edge further down.
  DrawRankScreen(front);
  auto& flow = front.game.matchFlow;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The rank screen covers the match's end: its own scoreboard and button lead on, and the drops
  // come in the strip below it.
  const bool underRank = front.game.rankScreen.rankPanel;
  if (!underRank) {
    if (ButtonAt(front, flow.statsOpen ? "Hide scoreboard" : "Scoreboard", {max.x - 200, max.y - 50}, {190, 40},
                 "##stats"))
      flow.OpenStatsMenu();
    // Buying is possible only during the buy window of a match that has not ended. The button
    // stays visible but disabled outside it, and DrawBuyMenu closes a menu left open.
    ImGui::BeginDisabled(!flow.buyWindowOpen || flow.MatchEnded());
    if (ButtonAt(front, "Buy", {max.x - 320, max.y - 50}, {110, 40}, "##buy")) front.game.buyMenu.OpenBuyMenu();
    ImGui::EndDisabled();
  }
  DrawWinnerPanel(front, dl, min, max);
  DrawBuyMenu(front, min, max);
  // The drop panel takes the foot of the map; the scoreboard, when open, what is above it.
  const ImVec2 dropsMin{min.x + 40, underRank ? std::max(max.y - 318, RankScreenBottom() + 8) : max.y - 318};
  // The panel normally starts 318 above the foot and stops 62 above it, clear of the buttons at
  // 50. Under the rank screen those buttons are absent, so it reaches to 8 above the foot, and its
  // top moves down if the rank screen ends lower.
  if (flow.dropPanel) DrawDropPanel(front, dl, dropsMin, {max.x - 40, underRank ? max.y - 8 : max.y - 62}, underRank);
  if (!flow.statsOpen) return;
  // Ends 10 above the drops when they are shown, else 70 above the foot, so the button that hides
  // the scoreboard stays reachable.
  const ImVec2 a{min.x + 40, min.y + 110}, b{max.x - 40, flow.dropPanel ? dropsMin.y - 10 : max.y - 70};
  Painter::Panel(dl, a, b, kCard, 14);
  auto& layout = front.painter.layout;
  layout.PushPanel("##scoreboard", a, b);
  const bool competitive = flow.selectedType == match::MatchType::competitive;
  StatHeads(front, dl, {a.x + 16, a.y + 10}, {b.x - 16, a.y + 36}, competitive);
  if (competitive) {
    // Splits the room so that both sides get equal lists. For a panel from 0 to 500 the middle is
    // (46 + 484) / 2 = 265: one list runs from 68 to 259 and the other from 293 to 484, 191 pixels
    // each.
    const float mid = (a.y + 46 + b.y - 16) / 2;
    front.painter.Text(dl, Label("Counter-Terrorists  " + std::to_string(flow.Data().score[0]), match::kCTColor),
                       {a.x + 16, a.y + 40}, {b.x - 16, a.y + 64}, front.window.bold);
    StatList(front, "##ctrows", flow.ByScore(0), {a.x + 16, a.y + 68}, {b.x - 16, mid - 6});
    front.painter.Text(dl, Label("Terrorists  " + std::to_string(flow.Data().score[1]), match::kTColor),
                       {a.x + 16, mid}, {b.x - 16, mid + 24}, front.window.bold);
    StatList(front, "##trows", flow.ByScore(1), {a.x + 16, mid + 28}, {b.x - 16, b.y - 16});
  } else {
    auto rows = flow.ByScore();
    // Keeps the ten best of the sorted rows. The test is needed because resizing a shorter list
    // would pad it with null pointers, which StatRow would then read.
    if (rows.size() > 10) rows.resize(10);
    StatList(front, "##tdrows", rows, {a.x + 16, a.y + 44}, {b.x - 16, b.y - 16});
  }
  layout.PopPanel();
}

void DrawMatchOverlays(FrontEnd& front) {
  auto& flow = front.game.matchFlow;
  // Both conditions are needed, since the map view cannot draw without a map object.
  if (flow.matchStarted && flow.mapObject) {
    DrawMatchMap(front);
  } else if (flow.searchPanel && !front.game.shell->mainMenu.menus.IsShown("MatchmakingPanel")) {
    DrawSearchStrip(front);
  }
  // Comes last and outside the branches, so the prompt lies over whichever of the two was drawn.
  DrawMatchFound(front);
}

namespace {

// Lines of the opened-container feed, as the participants' own openings report them.
void OpenSomeContainers(game::Game& game, bool much) {
  auto& flow = game.matchFlow;
  const size_t count = much ? 9 : 3;
  // Two counters run here: i walks through the participants and shown counts bots only. The loop
  // stops at whichever limit is met first, so a short player list is no problem.
  for (size_t i = 0, shown = 0; i < flow.Data().playerList.size() && shown < count; ++i) {
    const auto& nickname = flow.Data().playerList[i].nickname;
    if (flow.IsLocal(nickname)) continue;  // only the bots' openings are reported
    // The generator may give nothing, and then no line is added. That bot still counts towards the
    // number wanted.
    if (auto drop = game.items.GenerateCaseDrop()) flow.ShowOpennedContainer(**drop, nickname);
    ++shown;
  }
}

// Plays a match on `mapName` at the fastest speed until its drops are handed out. A Competitive
// match starts its last round at 7-6; a few participants (with much content, every one of them)
// are a point short of their next private rank, so the end has drops to show.
void PlayToTheDrops(FrontEnd& f, match::MatchType type, const char* mapName) {
  auto& game = f.game;
  MakeDemoProfile(game, f.muchContent);
  size_t shortOfARank = f.muchContent ? game.players.playerList().size() : 4;
  for (const auto& p : game.players.playerList())
    if (shortOfARank > 0) {
      // One point short of the next rank; set before the match starts, so what is earned in it can
      // carry them over.
      game.players.ReturnProfile(p.nickname).rank[0] = 3999;
      --shortOfARank;
    }
  std::string error;
  if (!StartMapMatch(game, type, mapName, error)) return;
  auto& flow = game.matchFlow;
  while (flow.speedMultiplier < 3) flow.ChangeSpeedMultiplier();
  if (type == match::MatchType::competitive) {
    // Score and round number have to agree: 7 + 6 = 13 finished rounds make this the 14th. Both
    // are set after the start, which begins a match of its own.
    flow.Data().score = {7, 6};
    flow.rounds = 14;
  }
  OpenSomeContainers(game, f.muchContent);
  // The cap ends the loop if the drops never come. The steps are short, so the game stops soon
  // after the last tile appears and the shot still shows the panel.
  for (int step = 0; step < 4000 && flow.matchStarted; ++step) {
    game.Advance(0.05);
    // The open panel is part of the test because before the drops are drawn up, none handed out
    // out of an empty list would already count as complete.
    if (flow.dropPanel && flow.Data().handedOutDrops == flow.Data().dropList.size()) break;
  }
}

}  // namespace

// Appends this part's scenes to the list. Each one starts from a demo profile and runs later, when
// its shot is taken, so the shared search helper is captured by copy.
std::vector<ScreenShot> WithMatchScreenShots(std::vector<ScreenShot> shots) {
  auto search = [](FrontEnd& f, bool competitive) {
    MakeDemoProfile(f.game, f.muchContent);
    f.game.shell->mainMenu.EnterToMenu("MatchmakingPanel");
    // Keeps bots from filling the lobby while the clock is advanced; a match would otherwise be
    // found and the search would vanish from the picture.
    f.game.matchFlow.botsJoinWhileSearching = false;
    f.game.matchFlow.SelectType(competitive ? "Competitive" : "Team Deathmatch");
    // Takes the first map of the pool, with a fixed name in case the pool is empty.
    f.game.matchFlow.SelectMap(f.game.matchFlow.mapPool.empty() ? "Saltworks" : f.game.matchFlow.mapPool.front());
  };
  shots.push_back({"FindMatchBehaviour", "the Play tab searching a Competitive match, a button per map",
                   [search](FrontEnd& f) {
                     search(f, true);
                     f.game.Advance(7.2);
                   }});
  shots.push_back({"MatchFoundPrompt", "the match-found prompt with its countdown", [search](FrontEnd& f) {
                     search(f, true);
                     for (const auto& p : f.game.players.playerList())
                       if (!p.isPlayer && !f.game.matchFlow.matchFound)
                         f.game.matchFlow.EnterTheMatch(p.nickname, match::MatchType::competitive);
                     f.game.Advance(2.1);
                   }});
  shots.push_back({"MatchmakingBehaviour", "a Competitive match in progress with the scoreboard open",
                   [](FrontEnd& f) {
                     MakeDemoProfile(f.game, f.muchContent);
                     std::string error;
                     if (!StartMapMatch(f.game, match::MatchType::competitive, "Canalside", error)) return;
                     f.game.Advance(25);
                     // Done after the clock has moved on: feed lines fade with age, and earlier
                     // ones could be gone by now.
                     OpenSomeContainers(f.game, f.muchContent);
                     f.game.matchFlow.OpenStatsMenu();
                   }});
  shots.push_back({"BuyMenuBehaviour", "the buy menu's pistols at the start of a Competitive round", [](FrontEnd& f) {
                     MakeDemoProfile(f.game, f.muchContent);
                     std::string error;
                     if (!StartMapMatch(f.game, match::MatchType::competitive, "Saltworks", error)) return;
                     f.game.Advance(0.5);
                     // The shot runs its frames after this: keep the buy window open for them.
                     f.game.matchFlow.SetBuyWindow(true);
                     // The order matters: DrawBuyMenu closes a menu that is shown while the buy
                     // window is shut. The group is chosen last, once the menu is open.
                     f.game.buyMenu.OpenBuyMenu();
                     f.game.buyMenu.SelectWeaponType("Pistols");
                   }});
  shots.push_back({"DropBehaviour", "the end of a Competitive match: the winner and the drops handed out one by one",
                   [](FrontEnd& f) { PlayToTheDrops(f, match::MatchType::competitive, "Redcliff"); }});
  shots.push_back({"TeamDeathmatchPodium", "the end of a Team Deathmatch match: the podium of the top bar and the drops",
                   [](FrontEnd& f) { PlayToTheDrops(f, match::MatchType::teamDeathmatch, "Lowtown"); }});
  shots.push_back({"FindMatchElsewhere", "a search running while the player looks at the inventory", [](FrontEnd& f) {
                     MakeDemoProfile(f.game, f.muchContent);
                     f.game.matchFlow.botsJoinWhileSearching = false;
                     f.game.matchFlow.SelectType(f.muchContent ? "Team Deathmatch" : "Competitive");
                     f.game.matchFlow.SelectMap("Cinderyard");
                     // Leaving the Play tab with the search still running is what makes
                     // DrawMatchOverlays show the strip.
                     f.game.shell->mainMenu.EnterToMenu("InventoryPanel");
                     // The long wait of 3725.2 seconds is 1 hour, 2 minutes and 5 seconds, which
                     // tries the strip with a search time past the hour.
                     f.game.Advance(f.muchContent ? 3725.2 : 12.2);
                   }});
  shots.push_back({"FindMatchClicker", "the Play tab with its clicker panel open", [](FrontEnd& f) {
                     MakeDemoProfile(f.game, f.muchContent);
                     f.game.shell->mainMenu.EnterToMenu("MatchmakingPanel");
                     f.game.matchFlow.SelectType("Clicker");
                   }});
  shots.push_back({"MatchHistory", "the match history of the last five matches", [](FrontEnd& f) {
                     MakeDemoProfile(f.game, f.muchContent);
                     auto& history = f.game.gameState;
                     const char* maps[] = {"Saltworks", "Canalside", "Redcliff", "Lowtown", "Cinderyard"};
                     for (int i = 0; i < 5; ++i) {
                       core::MatchHistory m;
                       // The remainder cycles through the results, so the five entries are a
                       // victory, a loss, an abandoned match, a victory and a loss.
                       m.result = i % 3 == 0 ? core::MatchResult::Victory
                                  : i % 3 == 1 ? core::MatchResult::Loss
                                               : core::MatchResult::Abandoned;
                       m.mapName = maps[i];
                       // Gives scores from 8:2 to 8:6, whatever the result, so that the rows can
                       // be told apart.
                       m.score = {8, i + 2};
                       m.startTime = f.game.ctx.Now();
                       m.endTime = f.game.ctx.Now();
                       history.AddMatchHistory(m);
                     }
                     f.game.shell->mainMenu.EnterToMenu("MatchmakingPanel");
                     f.game.matchFlow.SelectType("MatchHistory");
                   }});
  return shots;
}

}  // namespace app
