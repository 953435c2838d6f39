/*
 * Draws the item games' panes and the two overlays above them in ImGui's immediate mode, so the
 * whole picture is rebuilt from the games' current state at each call. One entry point syncs the
 * screens and then picks a pane by its name; the other opens full overlays when their screens say
 * they are showing. The drawing functions keep nothing between calls: positions, opacities, fill
 * amounts and texts are read from the game objects, and presses, ticks and slider moves go back
 * through the same objects' widgets. Long lists sit in scrolling children, whose rows are placed
 * by hand from the scrolled origin.
 */
#include "app/CasinoViews.h"

#include <algorithm>
#include <cmath>

#include "app/LoopViews.h"

namespace app {
namespace {

using views::Add;
using views::ButtonAt;
using views::kCard;
using views::kCardLight;
using views::kGold;
using views::kMuted;
using views::kWhite;

// The darkest shade here, used behind the curve, the rolling strip and the unfilled part of the
// bars.
const platform::Color kDeep{0.08f, 0.09f, 0.12f, 1};

// Writes straight to the draw list, so unlike Painter's Text it neither wraps nor shortens: the
// caller must leave room for the whole string.
void Label(FrontEnd&, ImDrawList* dl, ImFont* font, ImVec2 at, const platform::Color& c, const std::string& s) {
  dl->AddText(font, font->FontSize, at, Painter::Color(c), s.c_str());
}

// A scrolling child region; returns its draw list. End it with ImGui::EndChild().
ImDrawList* BeginList(const char* id, ImVec2 min, ImVec2 max, float contentHeight) {
  // BeginChild places the region at the cursor, so this has to come first.
  ImGui::SetCursorScreenPos(min);
  // A clear background lets the panel already drawn underneath show through. BeginChild reads the
  // colour, so it can be popped straight after.
  ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
  ImGui::BeginChild(id, {max.x - min.x, max.y - min.y}, false, ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleColor();
  // The rows are drawn by hand and take no layout space; this empty item gives the child its
  // scroll range. It is also the last item, which is why callers read GetItemRectMin right after
  // this call: scrolled down by 100, that origin lies 100 above the region's top. The 16 keeps the
  // width clear of the scroll bar.
  ImGui::Dummy({max.x - min.x - 16, contentHeight});
  return ImGui::GetWindowDrawList();
}

// A staked item: its picture over a price row one small line tall.
constexpr float kBetW = 56, kBetH = 56, kPriceRow = 18;

// Lays the tiles in one row from `at`, moving that copy along by 60 a tile, and stops before the
// first tile that would cross maxX; the rest are not drawn. A crash bet's stake row runs from 8 to
// 372 in its panel, so it holds six: the sixth ends at 364.
void BetItems(FrontEnd& f, ImDrawList* dl, const std::vector<games::BetItemTile>& tiles, ImVec2 at, float maxX) {
  for (const auto& t : tiles) {
    if (at.x + kBetW > maxX) break;
    // A copy, since the tile is const and its background must fill the square whatever the
    // picture's shape.
    auto bg = t.background;
    bg.preserveAspect = false;
    f.painter.Image(dl, bg, at, Add(at, {kBetW, kBetH}));
    f.painter.Image(dl, t.image, Add(at, {4, 2}), Add(at, {kBetW - 4, kBetH - kPriceRow}));
    f.painter.Text(dl, t.price, {at.x, at.y + kBetH - kPriceRow}, {at.x + kBetW, at.y + kBetH}, f.window.small);
    at.x += kBetW + 4;
  }
}

// A grid of item tiles, each with its tick box in a row under it, scrolling when it outgrows [min, max].
template <typename List>
void TickGrid(FrontEnd& f, const char* id, const char* tickId, List& list, ImVec2 min, ImVec2 max) {
  // Height of the strip under the picture: the tick box starts 4 below the tile and leaves 2 under
  // itself.
  const float tile = 150, tick = views::kToggleRow + 6;
  // Tells the layout check how many tiles to expect. The grid must be drawn between this and
  // EndList for its tiles to count as this list's entries.
  f.painter.layout.BeginList(id, list.Count());
  views::ScrollGrid(f, id, min, max, list.Count(), {tile, tile + tick}, 10,
                    [&](ImDrawList* dl, size_t k, ImVec2 a, ImVec2 b) {
                      auto& t = list[k];
                      views::DrawItemTile(f, dl, t, a, {b.x, b.y - tick});
                      // The index in the id ("tu0", "tu1") keeps tick boxes with equal labels
                      // apart.
                      views::ToggleAt(f, t.UseToggle, {a.x + 2, b.y - views::kToggleRow - 2},
                                      (tickId + std::to_string(k)).c_str());
                      return false;
                    });
  f.painter.layout.EndList();
}

// Draws the round's curve as a parabola scaled to its latest height rather than through recorded
// points. With line[1].y at 2 and top[1].y at 7 the right end stands at 2/7 of the inner box, and
// the middle at a quarter of that.
void DrawCrashCurve(ImDrawList* dl, const games::CrashBehaviour& c, ImVec2 a, ImVec2 b) {
  Painter::Panel(dl, a, b, kDeep, 12);
  const auto& top = c.crashGraphLimit.Points();
  const auto& line = c.crashGraph.Points();
  // Both second points are read below; without them only the empty panel is drawn.
  if (line.size() < 2 || top.size() < 2) return;
  // Data set 1 (the multiplier plus 5) sets the height, so the curve climbs slowly into the box.
  const float rise = std::max(0.0f, line[1].y), height = std::max(1.0f, top[1].y);
  const ImVec2 pa = Add(a, {16, 16}), pb{b.x - 16, b.y - 16};
  std::vector<ImVec2> pts;
  for (int i = 0; i <= 32; ++i) {
    const float t = static_cast<float>(i) / 32;
    const float y = rise * t * t / height;
    // Screen y grows downwards, so height is taken off the bottom edge.
    pts.push_back({pa.x + (pb.x - pa.x) * t, pb.y - (pb.y - pa.y) * y});
  }
  // The area under a curve that bends upwards is not convex, so it is filled slice by slice with
  // quads, which are.
  for (size_t i = 1; i < pts.size(); ++i)
    dl->AddQuadFilled(pts[i - 1], pts[i], {pts[i].x, pb.y}, {pts[i - 1].x, pb.y},
                      Painter::Color(c.crashGraph.fillColor));
  // After the fill, so the line lies on top of it.
  dl->AddPolyline(pts.data(), static_cast<int>(pts.size()), Painter::Color(c.crashGraph.lineColor), 0,
                  c.crashGraph.lineWidth + 1);
}

// A fixed column of 420 on the left holds the buttons, the round history and the bets; the curve
// takes the width that remains.
void DrawCrash(FrontEnd& f, ImVec2 min, ImVec2 max) {
  auto& c = *f.game.crashGame;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float side = 420;
  Painter::Panel(dl, min, {min.x + side, max.y}, kCard, 14);
  ButtonAt(f, c.BetButton, Add(min, {16, 16}), {side / 2 - 24, 40}, "crashbet");
  // A copy, because the caption lives in a separate text widget and its line breaks must become
  // spaces for a one-line button. The game's own button keeps its label.
  platform::ui::Button cashout = c.CashoutButton;
  cashout.label = c.CashoutText.text;
  std::replace(cashout.label.begin(), cashout.label.end(), '\n', ' ');
  ButtonAt(f, cashout, Add(min, {side / 2 + 8, 16}), {side / 2 - 24, 40}, "crashcashout");
  Label(f, dl, f.window.small, Add(min, {16, 66}), kMuted, c.RoundHistoryText.text);
  const ImVec2 la = Add(min, {8, 92}), lb{min.x + side - 8, max.y - 8};
  const float rowH = 172;  // a name row, the stake row, the winnings row
  ImDrawList* ld = BeginList("##crashbets", la, lb, rowH * static_cast<float>(c.BetsContent.Count()));
  const ImVec2 origin = ImGui::GetItemRectMin();
  for (size_t i = 0; i < c.BetsContent.Count(); ++i) {
    const auto& t = c.BetsContent[i];
    const ImVec2 a{origin.x + 4, origin.y + rowH * static_cast<float>(i)};
    // The panel is 164 tall: the stakes take 46 to 102 and the winnings 106 to 162. Changing the
    // bet tile's size means changing rowH too.
    const ImVec2 b{a.x + side - 40, a.y + rowH - 8};
    Painter::Panel(ld, a, b, kCardLight, 10);
    f.painter.Image(ld, t.Avatar, Add(a, {8, 8}), Add(a, {44, 44}));
    f.painter.Text(ld, t.Nickname, Add(a, {52, 8}), {b.x - 90, a.y + 44}, f.window.bold);
    f.painter.Text(ld, t.Value, {b.x - 86, a.y + 8}, {b.x - 8, a.y + 44}, f.window.bold);
    BetItems(f, ld, t.BetContent, Add(a, {8, 46}), b.x - 8);
    // Without winnings the space stays blank; equal row heights are what lets a row be placed by
    // its index alone.
    if (!t.WinningsContent.empty()) {
      Label(f, ld, f.window.small, Add(a, {8, 106}), kMuted, "Won");
      BetItems(f, ld, t.WinningsContent, Add(a, {44, 106}), b.x - 8);
    }
  }
  ImGui::EndChild();

  const ImVec2 ra{min.x + side + 18, min.y}, rb = max;
  DrawCrashCurve(dl, c, ra, rb);
  platform::ui::Text big = c.ValueText;
  f.painter.Text(dl, big, Add(ra, {0, 40}), {rb.x, ra.y + 160}, f.window.large);
}

// Stacks a head of 150, the rolling strip while it is visible, and the bets in whatever height is
// left.
void DrawJackpot(FrontEnd& f, ImVec2 min, ImVec2 max) {
  auto& j = *f.game.jackpotGame;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float w = max.x - min.x;
  Painter::Panel(dl, min, {max.x, min.y + 150}, kCard, 14);
  f.painter.RichText(dl, j.BankInfoText.text, Add(min, {18, 14}), kGold, f.window.bold);
  const ImVec2 sa = Add(min, {18, 64}), sb{min.x + 300, min.y + 80};
  Painter::Panel(dl, sa, sb, kDeep, 6);
  // Clamped so the gold part cannot leave its track of 282: a fill of 0.25 is 70.5 wide.
  Painter::Panel(dl, sa, {sa.x + (sb.x - sa.x) * std::clamp(j.JackpotSlider.fillAmount, 0.0f, 1.0f), sb.y}, kGold, 6);
  ButtonAt(f, j.BetButton, Add(min, {18, 96}), {180, 40}, "jackpotbet");
  if (j.BetInfoText.visible) f.painter.RichText(dl, j.BetInfoText.text, Add(min, {18, 96}), kWhite, f.window.small);
  // As many avatars as fit; the last slot then says how many more are in the round (all of them
  // are in the bets below).
  float x = min.x + 330;
  // Slots of 64 between the bank's column and the last winner's. A pane 1100 wide leaves 470, so 7
  // fit. The max matters in a narrow pane, where a negative float must not be converted to size_t.
  const size_t fit = static_cast<size_t>(std::max(0.0f, (min.x + w - 300 - x) / 64));
  const size_t players = j.PlayersContent.Count();
  // When not everyone fits, one slot is given up for the counter: with 10 players and 7 slots, 6
  // avatars are drawn and the last slot reads "+4".
  const size_t shown = players <= fit ? players : (fit > 0 ? fit - 1 : 0);
  for (size_t i = 0; i < shown; ++i) {
    const auto& t = j.PlayersContent[i];
    f.painter.Image(dl, t.avatar, {x, min.y + 20}, {x + 56, min.y + 76});
    f.painter.Text(dl, t.text, {x - 4, min.y + 80}, {x + 60, min.y + 100}, f.window.small);
    x += 64;
  }
  if (shown < players && fit > 0) {
    Painter::Panel(dl, {x, min.y + 20}, {x + 56, min.y + 76}, kCardLight, 8);
    platform::ui::Text more;
    more.text = "+" + std::to_string(players - shown);
    f.painter.Text(dl, more, {x, min.y + 36}, {x + 56, min.y + 60}, f.window.bold);
  }
  const ImVec2 wa{max.x - 290, min.y + 14};
  Label(f, dl, f.window.small, wa, kMuted, "Last winner");
  f.painter.Image(dl, j.LastWinnerAvatar, Add(wa, {0, 22}), Add(wa, {48, 70}));
  f.painter.Text(dl, j.LastWinnerName, Add(wa, {56, 22}), Add(wa, {276, 44}), f.window.bold);
  f.painter.Text(dl, j.LastWinnerWinInfo, Add(wa, {0, 76}), Add(wa, {276, 120}), f.window.small);

  // Where the next block starts: 12 below the head, moved on past the strip when that is drawn.
  float top = min.y + 162;
  if (j.DetermineRoll.visible) {
    // The strip: 100-unit tiles; the marker stands where the 46th tile stops.
    const ImVec2 ra{min.x, top}, rb{max.x, top + 130};
    Painter::Panel(dl, ra, rb, kDeep, 12);
    // Paired with PopClipRect below, as PushPanel is with PopPanel; the inner one is closed first.
    dl->PushClipRect(ra, rb, true);
    // The strip's tiles slide past its ends, cut there.
    f.painter.layout.PushPanel("roll", ra, rb, false, true);
    // The roll is the content's position.x going negative. The 46th tile, index 45, is centred on
    // the marker at -4375: -175 + 4500 + 50 - 4375 = 0.
    const float x0 = ra.x + (w / 2 - 175) + j.DetermineRollContent.position.x;
    for (size_t i = 0; i < j.stripTiles.size(); ++i) {
      const float tx = x0 + 100 * static_cast<float>(i);
      // Tiles wholly outside the strip are skipped; those crossing an edge are drawn and cut by
      // the clip.
      if (tx + 100 < ra.x || tx > rb.x) continue;
      Painter::Panel(dl, {tx + 4, ra.y + 10}, {tx + 96, rb.y - 10}, kCardLight, 8);
      f.painter.Image(dl, j.stripTiles[i].avatar, {tx + 18, ra.y + 16}, {tx + 82, ra.y + 80});
      f.painter.Text(dl, j.stripTiles[i].text, {tx + 6, ra.y + 84}, {tx + 94, rb.y - 14}, f.window.small);
    }
    const float mx = ra.x + w / 2;
    dl->AddLine({mx, ra.y}, {mx, rb.y}, Painter::Color(kGold), 3);
    f.painter.layout.PopPanel();
    dl->PopClipRect();
    top = rb.y + 12;
  }
  const float rowH = 84;
  ImDrawList* ld = BeginList("##jackpotbets", {min.x, top}, max, rowH * static_cast<float>(j.BetsContent.Count()));
  const ImVec2 origin = ImGui::GetItemRectMin();
  for (size_t i = 0; i < j.BetsContent.Count(); ++i) {
    const auto& t = j.BetsContent[i];
    const ImVec2 a{origin.x, origin.y + rowH * static_cast<float>(i)};
    const ImVec2 b{a.x + w - 24, a.y + rowH - 8};
    Painter::Panel(ld, a, b, kCard, 10);
    f.painter.Image(ld, t.Avatar, Add(a, {8, 8}), Add(a, {48, 48}));
    f.painter.Text(ld, t.Nickname, Add(a, {56, 8}), {a.x + 400, a.y + 30}, f.window.bold);
    f.painter.Text(ld, t.Tickets, Add(a, {56, 30}), {a.x + 400, a.y + 50}, f.window.small);
    // Starts past the name and ticket texts, whose boxes end at 400.
    BetItems(f, ld, t.betItemsContent, Add(a, {410, 12}), b.x - 8);
  }
  ImGui::EndChild();
}

void DrawUpgrader(FrontEnd& f, ImVec2 min, ImVec2 max) {
  auto& u = *f.game.upgraderGame;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float histW = 360;
  const ImVec2 a = min, b{max.x - histW - 18, max.y};
  Painter::Panel(dl, a, b, kCard, 14);
  const float cx = (a.x + b.x) / 2, tile = 200;
  // Maps a slot's own x to the pane: 0 is the centre and 250 either way puts the tile 16 from the
  // edge. In a pane 700 wide, -250 becomes 350 - 100 - 16 = 234 left of the centre. The slot's
  // opacity fades the tile and its price together.
  auto slot = [&](const inventory::ItemBehaviour& t, const platform::ui::Panel& at, const platform::ui::Text& price) {
    const float x = cx + at.position.x * ((b.x - a.x) / 2 - tile / 2 - 16) / 250 - tile / 2;
    const ImVec2 ta{x, a.y + 30};
    views::DrawItemTile(f, dl, t, ta, Add(ta, {tile, tile * 0.9f}), at.opacity);
    f.painter.Text(dl, price, {ta.x, ta.y + tile * 0.9f + 4}, {ta.x + tile, ta.y + tile * 0.9f + 28}, f.window.bold,
                   at.opacity);
  };
  slot(u.selectedItem, u.selectedSlot, u.selectedPrice);
  slot(u.upgradedItem, u.upgradedSlot, u.upgradedPrice);
  f.painter.Text(dl, u.upgradeChance, {cx - 80, a.y + 100}, {cx + 80, a.y + 140}, f.window.large,
                 u.upgradeChance.opacity);
  if (u.resultImage.visible) f.painter.Image(dl, u.resultImage, {cx - 40, a.y + 150}, {cx + 40, a.y + 230});
  if (!u.noTargetText.text.empty())
    f.painter.Text(dl, u.noTargetText, {a.x + 30, a.y + tile + 40}, {b.x - 30, a.y + tile + 58}, f.window.small);
  const float y = a.y + tile + 60;
  const ImVec2 pa{a.x + 30, y}, pb{b.x - 30, y + 14};
  Painter::Panel(dl, pa, pb, kDeep, 6);
  Painter::Panel(dl, pa, {pa.x + (pb.x - pa.x) * std::clamp(u.progressSlider.fillAmount, 0.0f, 1.0f), pb.y},
                 u.progressSlider.color, 6);
  ImGui::SetCursorScreenPos({a.x + 30, y + 34});
  // Ends at b.x - 230, 20 short of the text field, but never gets narrower than 80.
  ImGui::SetNextItemWidth(std::max(80.0f, b.x - a.x - 260));
  // ImGui edits this local copy, and SetValue is called just when the slider reports a change, so
  // a value set elsewhere is not written back over itself.
  float m = u.multiplierSlider.Value();
  ImGui::BeginDisabled(!u.multiplierSlider.interactable);
  if (ImGui::SliderFloat("##mult", &m, u.multiplierSlider.minValue, u.multiplierSlider.maxValue, "%.2fx"))
    u.multiplierSlider.SetValue(m);
  // Must directly follow the slider, since it registers whichever ImGui item came last.
  f.painter.focus.AddLastItem();
  ImGui::EndDisabled();
  std::string buffer;  // scratch: InputAt fills it from the widget each frame
  ImGui::BeginDisabled(!u.multiplierField.interactable);
  views::InputAt(f, u.multiplierField, buffer, {b.x - 210, y + 34}, 180, "multtext");
  // Refers to the field just drawn, so nothing may come between. It is true once, when the player
  // leaves the field after changing it, so EndEdit does not interrupt the typing.
  if (ImGui::IsItemDeactivatedAfterEdit()) u.multiplierField.EndEdit();
  ImGui::EndDisabled();
  ButtonAt(f, u.SelectButton, {a.x + 30, y + 80}, {200, 40}, "upgselect");
  ButtonAt(f, u.UpgradeButton, {b.x - 230, y + 80}, {200, 40}, "upgrade");

  const ImVec2 ha{b.x + 18, min.y}, hb = max;
  Painter::Panel(dl, ha, hb, kCard, 14);
  Label(f, dl, f.window.bold, Add(ha, {16, 12}), kGold, "Last upgrades");
  const float rowH = 70;
  ImDrawList* ld = BeginList("##upghistory", Add(ha, {8, 44}), Add(hb, {-8, -8}),
                             rowH * static_cast<float>(u.UpgradeHistoryContent.Count()));
  const ImVec2 origin = ImGui::GetItemRectMin();
  // Testing before the decrement lets the unsigned index reach 0 without wrapping, and an empty
  // history skips the loop.
  for (size_t i = u.UpgradeHistoryContent.Count(); i-- > 0;) {  // the newest on top
    const auto& r = u.UpgradeHistoryContent[i];
    // Row number from the top: of three entries, index 2 goes to row 0 and index 0 to row 2.
    const float k = static_cast<float>(u.UpgradeHistoryContent.Count() - 1 - i);
    const ImVec2 ra{origin.x, origin.y + rowH * k}, rb{ra.x + histW - 40, ra.y + rowH - 6};
    Painter::Panel(ld, ra, rb,
                   r.isLose ? platform::Color{0.35f, 0.12f, 0.12f, 1} : platform::Color{0.12f, 0.32f, 0.16f, 1}, 8);
    f.painter.Image(ld, r.Avatar, Add(ra, {6, 6}), Add(ra, {56, 56}));
    f.painter.Text(ld, r.Nickname, Add(ra, {62, 4}), {rb.x - 6, ra.y + 24}, f.window.small);
    f.painter.Image(ld, r.SelectedItem, Add(ra, {62, 24}), Add(ra, {122, 60}));
    f.painter.Image(ld, r.ResultImage, Add(ra, {130, 30}), Add(ra, {154, 54}));
    f.painter.Image(ld, r.UpgradedItem, Add(ra, {162, 24}), Add(ra, {222, 60}));
  }
  ImGui::EndChild();
}

// Shows a hint on how to begin until a contract is being filled, then the grid of finishes to
// tick.
void DrawTradeup(FrontEnd& f, ImVec2 min, ImVec2 max) {
  auto& t = *f.game.tradeupContract;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  if (!t.Shown()) {
    f.painter.RichText(dl,
                       "Open the menu of a weapon in the <b>Inventory</b> and choose <b>Trade Up</b>:\nten finishes "
                       "of one rarity become one of the next.",
                       Add(min, {24, 24}), kMuted, f.window.regular, 1, max.x - min.x - 48);
    return;
  }
  Label(f, dl, f.window.bold, Add(min, {18, 14}), kWhite, t.SelectingText.text);
  ButtonAt(f, t.CloseButton, {max.x - 130, min.y + 10}, {110, 36}, "tuclose");
  ButtonAt(f, t.ProceedButton, {max.x - 260, min.y + 10}, {120, 36}, "tuproceed");
  TickGrid(f, "##tulist", "tu", t.ExchangeListContent, Add(min, {12, 58}), Add(max, {-8, -8}));
}

void DrawLetter(FrontEnd& f) {
  auto& t = *f.game.tradeupContract;
  ImDrawList* dl = views::BeginOverlay("##letter", 0.7f);
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  // Leaves 20 above and below the letter in a window shorter than 740.
  const float w = 620, h = std::min(size.y - 40, 700.0f);
  // The letter's position moves it from its resting place; its y points up, hence the minus: a y
  // of -500 puts the top edge at 520.
  const ImVec2 a{size.x / 2 - w / 2 + t.Letter.position.x, 20 - t.Letter.position.y}, b{a.x + w, a.y + h};
  Painter::Panel(dl, a, b, {0.93f, 0.9f, 0.82f, 1}, 6);
  const platform::Color ink{0.12f, 0.12f, 0.16f, 1};
  Label(f, dl, f.window.bold, Add(a, {24, 18}), ink, "Trade-Up Contract");
  // Matched to mainInfo by index, so an entry added there needs a heading here.
  const char* heads[] = {"Name", "Form", "Rank", "Date", "Goods"};
  float y = a.y + 52;
  for (size_t i = 0; i < t.mainInfo.size(); ++i, y += 22) {
    Label(f, dl, f.window.small, {a.x + 24, y}, {0.4f, 0.4f, 0.45f, 1}, heads[i]);
    Label(f, dl, f.window.small, {a.x + 90, y}, ink, t.mainInfo[i].text);
  }
  y += 8;
  for (size_t i = 0; i < t.itemsTexts.size(); ++i, y += 21) {
    // Indexes 0 to 9 are the finishes given, numbered 1 to 10; index 10 is the one received, set
    // apart by a gap and its own caption.
    if (i == 10) y += 8;
    Label(f, dl, f.window.small, {a.x + 24, y}, ink,
          (i == 10 ? "Receive: " : std::to_string(i + 1) + ". ") + t.itemsTexts[i].text);
  }
  if (t.LetterApprove.visible) {
    // The stamp's ring follows the widget's scale, 90 in radius at 1.5, while the word inside
    // keeps its size.
    const float s = 60 * t.LetterApprove.scale.x;
    const ImVec2 c{b.x - 110, b.y - 120};
    dl->AddCircle(c, s, IM_COL32(190, 30, 30, 220), 0, 5);
    Label(f, dl, f.window.bold, {c.x - 44, c.y - 10}, {0.75f, 0.12f, 0.12f, 1}, "APPROVED");
  }
  ButtonAt(f, t.SumbitButton, {a.x + 24, b.y - 56}, {160, 38}, "tusign");
  ButtonAt(f, t.CloseContractButton, {a.x + 200, b.y - 56}, {120, 38}, "tucancel");
  // Closes the window that BeginOverlay opened; an early return added above would have to do the
  // same.
  ImGui::End();
}

// Covers the window up to a margin of 60, with sorting, selection and confirmation in a head of
// 100 above the grid of items.
void DrawStakePanel(FrontEnd& f) {
  auto& p = *f.game.itemsInteraction;
  ImDrawList* dl = views::BeginOverlay("##stakes", 0.7f);
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const ImVec2 a{60, 60}, b{size.x - 60, size.y - 60};
  Painter::Panel(dl, a, b, kCard, 14);
  Label(f, dl, f.window.large, Add(a, {20, 14}), kGold, p.TabText.text);
  f.painter.RichText(dl, p.SelectedInfoText.text, {b.x - 420, a.y + 14}, kWhite, f.window.small);
  views::ToggleAt(f, p.priceSort, {a.x + 20, a.y + 60}, "stprice");
  views::ToggleAt(f, p.raritySort, {a.x + 120, a.y + 60}, "strarity");
  ButtonAt(f, p.SelectAllButton, {a.x + 240, a.y + 56}, {120, 30}, "stall");
  ButtonAt(f, p.SelectNoneButton, {a.x + 370, a.y + 56}, {120, 30}, "stnone");
  ButtonAt(f, p.ConfirmButton, {b.x - 270, a.y + 52}, {120, 36}, "stconfirm");
  ButtonAt(f, p.CloseButton, {b.x - 140, a.y + 52}, {120, 36}, "stclose");
  const ImVec2 la = Add(a, {16, 100});
  if (p.ItemsContent.Count() == 0) Label(f, dl, f.window.regular, Add(la, {4, 8}), kMuted, "No items can be staked.");
  TickGrid(f, "##stakelist", "st", p.ItemsContent, la, Add(b, {-8, -12}));
  ImGui::End();
}

}  // namespace

bool DrawCasinoGame(FrontEnd& front, const std::string& pane, ImVec2 min, ImVec2 max) {
  // One check stands for all four games, which the pane functions dereference untested: they have
  // to be created together.
  if (!front.game.crashGame) return false;
  // Comes before the drawing, which reads the games' widgets directly. It also runs when the pane
  // turns out to belong to another view.
  front.game.SyncScreens();
  if (pane == "CrashPanel") {
    DrawCrash(front, min, max);
  } else if (pane == "JackpotPanel") {
    DrawJackpot(front, min, max);
  } else if (pane == "UpgraderPanel") {
    DrawUpgrader(front, min, max);
  } else if (pane == "TradeupPanel") {
    DrawTradeup(front, min, max);
  } else {
    return false;
  }
  return true;
}

void DrawCasinoOverlays(FrontEnd& front) {
  auto& g = front.game;
  // Also guards tradeupContract, which is dereferenced next without a check of its own.
  if (!g.itemsInteraction) return;
  if (g.tradeupContract->LetterPanel.visible) DrawLetter(front);
  if (g.itemsInteraction->Shown()) DrawStakePanel(front);
}

}  // namespace app
