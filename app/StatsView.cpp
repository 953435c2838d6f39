/*
 * Draws the unboxing statistics and fills them for the screenshot by really opening containers.
 * DrawUnboxingStats asks the game for a summary and lays it out as a column of figures on the left
 * and two lists on the right. OpenDemoContainers takes each box through the whole cycle of the
 * opening menu, so the figures come from the same path as in play. The screenshot's opener runs it
 * before entering the statistics panel.
 */
#include <algorithm>

#include "app/LoopViews.h"
#include "app/StatsView.h"
#include "platform/Format.h"

namespace app {

using core::DBStatOptions;
using core::ItemType;

namespace views {
namespace {

// Two decimals, so 3.5 becomes "$3.50".
std::string Money(double dollars) { return platform::Format("${0:0.00}", dollars); }

// One line of text in a box, left-aligned; what does not fit ends in an ellipsis.
void Line(FrontEnd& front, ImDrawList* dl, const std::string& text, ImVec2 min, ImVec2 max, ImFont* font,
          const platform::Color& color = kWhite) {
  platform::ui::Text t;
  t.text = text;
  t.color = color;
  t.align = platform::ui::Align::MiddleLeft;
  front.painter.Text(dl, t, min, max, font);
}

}  // namespace

void DrawUnboxingStats(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& game = front.game;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  front.painter.layout.PushPanel("unboxing", min, max);
  Line(front, dl, "Unboxing Statistics", Add(min, {24, 16}), {max.x - 24, min.y + 56}, front.window.large);
  // Taken anew on each draw, so a new opening or a changed price shows in the next frame without
  // anything to invalidate.
  const auto s = game.unboxing.Summarise(game.items, 8);

  // The figures, on the left.
  const float colW = std::min(420.0f, (max.x - min.x) * 0.42f);
  // Everything is turned into text here so that one loop can draw all rows. Luck may have no value
  // and then shows "-"; a value of 1.25 shows as "1.25x".
  const std::pair<std::string, std::string> rows[] = {
      {"Containers opened", std::to_string(s.opened)},
      {"Spent on containers", Money(s.spentOnContainers)},
      {"Spent on keys", Money(s.spentOnKeys)},
      {"Value received today", Money(s.received)},
      {"Expected value today", Money(s.expected)},
      {"Luck", s.luck ? platform::Format("{0:0.00}x", *s.luck) : std::string("-")},
  };
  float y = min.y + 76;
  for (const auto& [label, value] : rows) {
    // Labels take the first 60 per cent of the column: with `colW` at 420, the label ends at 252
    // and the value runs from 260 to 420. The value's colour depends on the label text "Luck", so
    // renaming that row means changing the comparison too: green from 1 upwards, gold below.
    Line(front, dl, label, {min.x + 24, y}, {min.x + colW * 0.6f, y + 30}, front.window.regular, kMuted);
    Line(front, dl, value, {min.x + colW * 0.6f + 8, y}, {min.x + colW, y + 30}, front.window.bold,
         label == "Luck" && s.luck ? (*s.luck >= 1 ? kGreen : kGold) : kWhite);
    // `y` carries on past the loop and places the note and the toggle, so an added row pushes them
    // down. Six rows leave it 280 below the top, and the toggle at 328.
    y += 34;
  }
  Line(front, dl, "Luck is what you received against what the odds promised.", {min.x + 24, y + 6},
       {min.x + colW, y + 30}, front.window.small, kMuted);
  ToggleAt(front, game.quickRollsToggle, {min.x + 24, y + 48}, "quickrolls");

  // What was opened, and the best drops, on the right; each list scrolls on its own.
  const float rx = min.x + colW + 30, rw = max.x - 24;
  // Splits the height between the lists: in a pane 700 high `mid` lies at 76 + 600 * 0.45 = 346,
  // so the upper list runs from 100 to 346 and the lower from 390 to 680.
  const float mid = min.y + 76 + (max.y - min.y - 100) * 0.45f;
  // Flattened into a vector because the grid's callback asks for rows by index. The statistics are
  // keyed by item id, so a temporary item is made from each id to look up its name.
  std::vector<std::pair<std::string, std::string>> kinds;
  for (const auto& [id, kind] : game.unboxing.kinds)
    kinds.emplace_back(game.items.EntryOf(*core::MakeItem(id)).itemName,
                       platform::Format("{0} opened, {1} spent", static_cast<int64_t>(kind.opened),
                                        Money(kind.spentOnContainers + kind.spentOnKeys)));
  Line(front, dl, "Opened per kind", {rx, min.y + 70}, {rw, min.y + 96}, front.window.bold, kGold);
  ScrollGrid(front, "##kinds", {rx, min.y + 100}, {rw, mid}, kinds.size(), {520, 30}, 4,
             [&](ImDrawList* gl, size_t k, ImVec2 a, ImVec2 b) {
               Painter::Panel(gl, a, b, kCardLight, 6);
               const float split = a.x + (b.x - a.x) * 0.5f;
               Line(front, gl, kinds[k].first, {a.x + 10, a.y}, {split, b.y}, front.window.regular);
               Line(front, gl, kinds[k].second, {split + 6, a.y}, {b.x - 10, b.y}, front.window.regular, kMuted);
               return false;
             });
  Line(front, dl, "Best drops at today's prices", {rx, mid + 14}, {rw, mid + 40}, front.window.bold, kGold);
  // The id differs from "##kinds" so that each list keeps its own scroll position. The callback
  // captures locals by reference, so it must not be kept beyond this call.
  ScrollGrid(front, "##best", {rx, mid + 44}, {rw, max.y - 20}, s.best.size(), {520, 30}, 4,
             [&](ImDrawList* gl, size_t k, ImVec2 a, ImVec2 b) {
               const auto& drop = s.best[k];
               Painter::Panel(gl, a, b, kCardLight, 6);
               // The price gets a fixed 120 at the right and the name takes whatever is left.
               const float split = b.x - 120;
               Line(front, gl, game.items.GetItemName(drop.item, false, true, true), {a.x + 10, a.y}, {split, b.y},
                    front.window.regular, game.items.GetRarityColor(drop.item));
               Line(front, gl, Money(drop.value), {split + 6, a.y}, {b.x - 10, b.y}, front.window.bold, kGold);
               return false;
             });
  front.painter.layout.PopPanel();
}

}  // namespace views

// Changes the profile for good: boxes and keys go into the inventory and are then opened. At most
// 6 kinds are opened 3 times each, 18 openings, or with `much` 40 kinds 6 times each, 240.
void OpenDemoContainers(game::Game& game, bool much) {
  // Every container of the ordinary economy, with its key, a few times over (more with much).
  std::vector<const core::DBItem*> boxes;
  for (const auto& e : game.ctx.database.dbItems)
    if (e.itemType == ItemType::Container && e.internalAccess) boxes.push_back(&e);
  const size_t kinds = std::min<size_t>(boxes.size(), much ? 40 : 6);
  const int times = much ? 6 : 3;
  auto& menu = *game.openingMenu;
  for (size_t k = 0; k < kinds; ++k) {
    const core::DBItem& box = *boxes[k];
    for (int i = 0; i < times; ++i) {
      auto item = core::MakeItem(box.id);
      game.playerData.items.push_back(item);
      // The box names its key by item name, not by id, so the catalog is searched for the first
      // entry with that name. If none matches, no key is added.
      if (box.HasStat(DBStatOptions::KeyNeeded)) {
        for (const auto& e : game.ctx.database.dbItems)
          if (e.itemName == box.StatText(DBStatOptions::KeyNeeded)) {
            game.playerData.items.push_back(core::MakeItem(e.id));
            break;
          }
      }
      // The order matters: the box and its key are already in the inventory, the roll is started
      // and then skipped to its end, and both the inspection of the prize and the menu are closed
      // before the next box is opened.
      menu.Open(item);
      menu.OpenTheCase();
      menu.SkipRoll();
      // The inspection is closed only if the opening brought it up.
      if (game.shell->inspection.screen.visible) game.shell->inspection.CloseInspectMenu();
      menu.CloseOpeningMenu();
    }
  }
}

std::vector<ScreenShot> WithStatsScreenShots(std::vector<ScreenShot> shots) {
  shots.push_back({"UnboxingStats", "the unboxing statistics in the services, after real openings",
                   [](FrontEnd& f) {
                     MakeLoopDemoProfile(f.game, f.muchContent);
                     OpenDemoContainers(f.game, f.muchContent);
                     f.game.shell->mainMenu.EnterServicesMenu();
                     f.game.shell->services.EnterTheMenu("UnboxingStatsPanel");
                   }});
  return shots;
}

}  // namespace app
