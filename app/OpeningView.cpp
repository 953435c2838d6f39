/*
 * Paints two full-screen ImGui overlays, one for opening a container and one for opening a
 * package, from menu state found in front.game. Texts, opacities, visible flags and strip position
 * are read afresh on each call, and the one change made here directly is ending the roll early on
 * a click. Panels and lists are also reported to front.painter.layout, whose push and begin calls
 * must be matched by their pop and end in reverse order. Each function closes its window with
 * ImGui::End as its last step, so an early return would leave ImGui's window stack unbalanced.
 */
#include <algorithm>
#include <cmath>

#include "app/LoopViews.h"

namespace app::views {

// The inspection view and the roll are tested separately by opacity, not as alternatives, so both
// are drawn in the same frame while one fades into the other. The openingMenu pointer is
// dereferenced unchecked, so it must be set before the call.
void DrawOpeningMenu(FrontEnd& front) {
  auto& m = *front.game.openingMenu;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImDrawList* dl = BeginOverlay("##opening", 0.985f);
  const std::string& title = m.inspectionTitle.text;
  if (!title.empty()) {
    const ImVec2 ts = front.window.large->CalcTextSizeA(front.window.large->FontSize, 1e9f, 0, title.c_str());
    dl->AddText(front.window.large, front.window.large->FontSize, {(size.x - ts.x) / 2, 24},
                Painter::Color(kWhite), title.c_str());
  }

  // The inspection view: the key and the container, then what is inside.
  const float inspection = m.InspectionPanel.opacity;
  if (inspection > 0.01f) {
    float x = 40;
    for (const auto& t : m.InspectionTiles) {
      DrawItemTile(front, dl, t->tile, {x, 90}, {x + 190, 280}, inspection);
      x += 200;
    }
    const ImVec2 r{40, 296};
    front.painter.RichText(dl, m.ReminderText.text, r, kGold, front.window.bold, inspection, 380);
    dl->AddText(front.window.bold, front.window.bold->FontSize, {460, 84}, Painter::Color(kMuted, inspection),
                "Contains one of these:");
    // The odds, in plain sight: the same tables the drops are drawn from.
    if (!m.OddsLines.empty()) {
      const float row = 24;
      // The height follows the number of lines: rows start 40 below the top and 4 remains beneath
      // the last. Five lines give a bottom of 350 + 44 + 120 = 514, with the last row ending at
      // 510.
      const ImVec2 o{40, 350}, e{420, 350 + 44 + row * static_cast<float>(m.OddsLines.size())};
      Painter::Panel(dl, o, e, platform::Color{kCard.r, kCard.g, kCard.b, inspection}, 10);
      front.painter.layout.PushPanel("odds", o, e);
      platform::ui::Text head;
      head.text = "Odds of one opening";
      head.color = kGold;
      head.align = platform::ui::Align::MiddleLeft;
      front.painter.Text(dl, head, Add(o, {14, 8}), Add(o, {e.x - o.x - 14, 8 + row}), front.window.bold, inspection);
      float y = o.y + 40;
      for (const auto& line : m.OddsLines) {
        platform::ui::Text label, chance;
        label.text = line.label;
        // A line without a rarity falls back to white, so the optional is dereferenced only when
        // it holds a value.
        label.color = line.rarity ? items::ItemsManager::RarityColor(*line.rarity) : kWhite;
        label.align = platform::ui::Align::MiddleLeft;
        chance.text = line.chance;
        chance.color = kWhite;
        chance.align = platform::ui::Align::MiddleLeft;
        front.painter.Text(dl, label, {o.x + 14, y}, {o.x + 230, y + row}, front.window.regular, inspection);
        front.painter.Text(dl, chance, {o.x + 240, y}, {e.x - 14, y + row}, front.window.regular, inspection);
        y += row;
      }
      front.painter.layout.PopPanel();
    }
    // What is inside scrolls above the buttons when it has more rows than fit.
    front.painter.layout.BeginList("contents", m.ContentTiles.Count());
    // The grid ends 20 pixels above the buttons, which start at size.y - 90; moving either means
    // moving both.
    ScrollGrid(front, "##contents", {460, 112}, {size.x - 30, size.y - 110}, m.ContentTiles.Count(), {150, 150}, 10,
               [&](ImDrawList* gl, size_t k, ImVec2 a, ImVec2 b) {
                 const auto& t = m.ContentTiles[k];
                 // The tile's own offset counts y upwards while ImGui counts it downwards, hence
                 // the minus: a position.y of 20 lifts the tile by 20 pixels.
                 const ImVec2 d{t.root.position.x, -t.root.position.y};
                 DrawItemTile(front, gl, t.tile, Add(a, d), Add(b, d), inspection * t.root.opacity);
                 return false;
               });
    front.painter.layout.EndList();
  }

  // The roll: the strip under a fixed marker, clipped to its window.
  const float roll = m.RollPanel.opacity;
  if (roll > 0.01f) {
    const auto& g = containers::OpeningMenuBehaviour::kRoll;
    const float w = std::min(size.x - 80, 1180.0f);
    // Scale from the strip's units to pixels; tile width, pitch, strip position and marker offset
    // all go through it. With a viewWidth of 1000 and a window 1180 wide, k is 1.18.
    const float k = w / g.viewWidth;
    const ImVec2 win{(size.x - w) / 2, size.y / 2 - g.tileWidth * k * 0.65f};
    const float h = g.tileWidth * k * 1.1f;
    Painter::Panel(dl, {win.x - 8, win.y - 8}, {win.x + w + 8, win.y + h + 8},
                   platform::Color{0.08f, 0.08f, 0.11f, roll}, 12);
    // A click on the strip ends the roll where it would have stopped.
    if (m.SkipButton.visible && ImGui::IsMouseClicked(0) && ImGui::IsMouseHoveringRect(win, {win.x + w, win.y + h}))
      m.SkipRoll();
    // The clip holds for the tiles alone and is popped before the marker is drawn, because the
    // marker reaches 22 pixels above and below the window and would be cut off.
    dl->PushClipRect(win, {win.x + w, win.y + h}, true);
    // A strip moving under its window: its tiles leave the window by design.
    front.painter.layout.PushPanel("roll", win, {win.x + w, win.y + h}, false, true);
    front.painter.layout.BeginList("roll", 0);
    // The strip runs on past its last tile with the first ones again, so that it never ends in
    // view; and every tile is drawn alike (no wear on any), so nothing tells the winner apart.
    const size_t count = m.ObjectsInCaseContent.Count();
    // The extra tiles fill one view width, plus one for a tile partly in view. With 40 tiles, a
    // viewWidth of 1000 and a pitch of 160, that is 40 + 7 + 1 = 48. An empty strip gives 0, which
    // also keeps i % count below from dividing by zero.
    const size_t shown = count == 0 ? 0 : count + static_cast<size_t>(std::ceil(g.viewWidth / g.tilePitch)) + 1;
    for (size_t i = 0; i < shown; ++i) {
      const float left = win.x + (m.rollStrip.position.x + static_cast<float>(i) * g.tilePitch) * k;
      // Tiles wholly outside the window are skipped; those crossing an edge are drawn and trimmed
      // by the clip.
      if (left > win.x + w || left + g.tileWidth * k < win.x) continue;
      DrawItemTile(front, dl, m.ObjectsInCaseContent[i % count].tile, {left, win.y},
                   {left + g.tileWidth * k, win.y + h}, roll, false);
    }
    front.painter.layout.EndList();
    front.painter.layout.PopPanel();
    dl->PopClipRect();
    // The marker uses the same origin and scale as the tiles, so it points at the same tile
    // whatever the display width.
    const float mx = win.x + g.markerOffset * k;
    dl->AddLine({mx, win.y - 18}, {mx, win.y + h + 18}, Painter::Color(kGold, roll), 4);
    dl->AddTriangleFilled({mx - 12, win.y - 22}, {mx + 12, win.y - 22}, {mx, win.y - 6},
                          Painter::Color(kGold, roll));
    dl->AddTriangleFilled({mx - 12, win.y + h + 22}, {mx + 12, win.y + h + 22}, {mx, win.y + h + 6},
                          Painter::Color(kGold, roll));
  }

  ButtonAt(front, m.OpenButton, {40, size.y - 90}, {260, 54}, "opencase");
  ButtonAt(front, m.SkipButton, {(size.x - 180) / 2, size.y - 90}, {180, 54}, "skiproll");
  ButtonAt(front, m.CloseButton, {size.x - 180, size.y - 90}, {140, 54}, "closeopening");
  ImGui::End();
}

// Everything is placed relative to o, the corner of a centred 520 by 470 box; on a 1280 by 720
// display that is (380, 125). The openingPackages pointer must be set, as it is not checked here.
void DrawPackageOpener(FrontEnd& front) {
  auto& p = *front.game.openingPackages;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImDrawList* dl = BeginOverlay("##package", 0.85f);
  const ImVec2 box{520, 470};
  const ImVec2 o{(size.x - box.x) / 2, (size.y - box.y) / 2};
  Painter::Panel(dl, o, Add(o, box), kCard, 16);
  front.painter.layout.PushPanel("package", o, Add(o, box));
  const ImVec2 ts =
      front.window.large->CalcTextSizeA(front.window.large->FontSize, 1e9f, 0, p.title.text.c_str());
  dl->AddText(front.window.large, front.window.large->FontSize, {o.x + (box.x - ts.x) / 2, o.y + 20},
              Painter::Color(kWhite), p.title.text.c_str());
  front.painter.Image(dl, p.image, Add(o, {110, 70}), Add(o, {box.x - 110, 330}));
  if (p.TimerPanel.visible) {
    // The timer is measured at the enlarged size it is drawn with, otherwise the centring would be
    // off. It shares the band under the image with the reminder, and each follows its own visible
    // flag.
    const float big = front.window.large->FontSize * 2.4f;
    const ImVec2 s = front.window.large->CalcTextSizeA(big, 1e9f, 0, p.TimerText.text.c_str());
    dl->AddText(front.window.large, big, {o.x + (box.x - s.x) / 2, o.y + 340}, Painter::Color(kGold),
                p.TimerText.text.c_str());
  }
  if (p.ReminderPanel.visible)
    front.painter.RichText(dl, p.ReminderText.text, Add(o, {30, 346}), kMuted, front.window.regular, 1,
                           box.x - 60);
  // Both buttons sit 400 below the box's top, spanning 30 to 250 and 350 to 490 across it, so a
  // change to the box size carries them along.
  ButtonAt(front, p.OpenButton, Add(o, {30, box.y - 70}), {220, 48}, "openpackage");
  ButtonAt(front, p.CloseButton, Add(o, {box.x - 170, box.y - 70}), {140, 48}, "closepackage");
  front.painter.layout.PopPanel();
  ImGui::End();
}

}  // namespace app::views
