/*
 * Paints the rank screen over a finished match and the match history with its detail view. Both
 * build on the same pieces: TeamList puts a heading and column titles over a scrolling list, and
 * DrawStatRow lays out each row of it. The views read texts, pictures and panel flags that the
 * match objects have prepared, and pass clicks back to those objects. Animated values are asked
 * for by the scheduler's time on each frame, so nothing about the animation is stored here.
 */
#include "app/RankViews.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "app/LoopViews.h"
#include "match/SkillGroups.h"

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

// Wraps a bare sprite in a temporary Image widget, because the painter draws widgets. The widget's
// other settings stay at their defaults.
void Picture(FrontEnd& front, ImDrawList* dl, const platform::ui::SpriteRef& sprite, ImVec2 a, ImVec2 b,
             float opacity = 1) {
  platform::ui::Image img;
  img.sprite = sprite;
  front.painter.Image(dl, img, a, b, opacity);
}

// A bar of `value` out of `max`.
void Bar(ImDrawList* dl, ImVec2 a, ImVec2 b, float value, float max, const platform::Color& fill, float opacity = 1) {
  // The track colour is a shared constant, so its alpha is scaled on a copy. Track and fill take
  // the same opacity and fade together.
  platform::Color back = kCardLight;
  back.a *= opacity;
  Painter::Panel(dl, a, b, back, 4);
  // max must not be zero, as the division has no guard. A value of 30 out of 120 fills a quarter,
  // and values beyond max stop at the full width.
  const float f = std::clamp(value / max, 0.0f, 1.0f);
  if (f <= 0) return;
  platform::Color c = fill;
  c.a *= opacity;
  Painter::Panel(dl, a, {a.x + (b.x - a.x) * f, b.y}, c, 4);
}

// Kills, deaths and score headings, or values, in the row's last columns.
constexpr float kStatsFrom = 0.62f, kStatWidth = 0.12f;


// Over the rows' own columns, so each heading stands above its numbers.
void StatHeadings(FrontEnd& front, ImDrawList* dl, ImVec2 a, ImVec2 b) {
  // The columns start at 0.62, 0.74 and 0.86 of the width. In a row 1000 wide that is 620, 740 and
  // 860, with the last one ending at 980.
  const char* heads[3] = {"Kills", "Deaths", "Score"};
  const float w = b.x - a.x;
  for (int i = 0; i < 3; ++i) {
    const float from = a.x + w * (kStatsFrom + kStatWidth * static_cast<float>(i));
    front.painter.Text(dl, Label(heads[i], kMuted, Align::MiddleCenter), {from, a.y}, {from + w * kStatWidth, b.y},
                       front.window.small);
  }
}

// Each cell is as wide as the whole area, so the rows stand one below the other, 30 high with 4
// between them. They appear in the order the caller sorted them. Two lists in the same window need
// different ids, as ImGui keeps the scroll position by id.
void StatRows(FrontEnd& front, const char* id, const std::vector<match::StatRow>& rows, ImVec2 min, ImVec2 max) {
  views::ScrollGrid(front, id, min, max, rows.size(), {max.x - min.x, 30}, 4,
                    [&](ImDrawList* dl, size_t k, ImVec2 a, ImVec2 b) {
                      DrawStatRow(front, dl, rows[k], a, b);
                      return false;
                    });
}

// A team's heading with its round count, then its rows.
void TeamList(FrontEnd& front, ImDrawList* dl, const char* id, const std::string& heading, const std::string& count,
              const platform::Color& color, const std::vector<match::StatRow>& rows, ImVec2 a, ImVec2 b) {
  // The heading ends at 0.42 of the width and the count sits between 0.44 and 0.60, clear of the
  // first statistics column at 0.62.
  const float w = b.x - a.x;
  front.painter.Text(dl, Label(heading, color), a, {a.x + w * 0.42f, a.y + 26}, front.window.bold);
  front.painter.Text(dl, Label(count, color, Align::MiddleCenter), {a.x + w * 0.44f, a.y},
                     {a.x + w * (kStatsFrom - 0.02f), a.y + 26}, front.window.bold);
  // Takes the same left and right edges as the rows below; with other edges the fractions would
  // put the titles beside their numbers.
  StatHeadings(front, dl, a, {b.x, a.y + 26});
  StatRows(front, id, rows, {a.x, a.y + 30}, b);
}

void DrawFinalScoreboard(FrontEnd& front, ImDrawList* dl, ImVec2 a, ImVec2 b) {
  auto& flow = front.game.matchFlow;
  const auto& db = front.game.ctx.database;
  // Collects rows in the order ByScore gives them, for one side or, with an empty side, for no
  // side in particular. The limit is tested before a row is added, so 10 yields at most ten rows,
  // and SIZE_MAX in effect sets no limit.
  auto rowsOf = [&](std::optional<int32_t> side, size_t limit) {
    std::vector<match::StatRow> rows;
    for (const auto* p : flow.ByScore(side)) {
      if (rows.size() == limit) break;
      rows.push_back(match::MakeStatRow(db, front.game.players, *p, flow.selectedType, true));
    }
    return rows;
  };
  if (flow.selectedType == match::MatchType::competitive) {
    // Splits the height between the two sides, leaving 12 pixels free around the middle.
    const float mid = (a.y + b.y) / 2;
    TeamList(front, dl, "##rankct", "Counter-Terrorists", std::to_string(flow.Data().score[0]), match::kCTColor,
             rowsOf(0, SIZE_MAX), a, {b.x, mid - 6});
    TeamList(front, dl, "##rankt", "Terrorists", std::to_string(flow.Data().score[1]), match::kTColor,
             rowsOf(1, SIZE_MAX), {a.x, mid + 6}, b);
  } else {
    // Team Deathmatch: the first ten by score, as the live scoreboard shows them.
    TeamList(front, dl, "##ranktd", "Team Deathmatch", "", kGold, rowsOf(std::nullopt, 10), a, b);
  }
}

void DrawPrivateRank(FrontEnd& front, ImDrawList* dl, const match::RankScreenBehaviour& r, ImVec2 a, ImVec2 b) {
  // A single reading of the clock serves the bar, the opacity and the offset, so they belong to
  // the same moment of the animation.
  const double now = front.game.ctx.scheduler.Now();
  const float w = b.x - a.x;
  Picture(front, dl, r.rankPicture, {a.x + w / 2 - 56, a.y}, {a.x + w / 2 + 56, a.y + 112});
  front.painter.Text(dl, Label(r.rankName, kGold, Align::MiddleCenter), {a.x, a.y + 116}, {b.x, a.y + 158},
                     front.window.large);
  const float max = static_cast<float>(match::RankScreenBehaviour::kLevelExperience);
  // The experience before the match, and over it what this match brought.
  const ImVec2 barA{a.x, a.y + 166}, barB{b.x, a.y + 182};
  // The gold bar is laid down first and the earlier experience then covers its left part, so gold
  // shows only beyond currentBar. If max were 1000, a gained bar of 600 over a current one of 400
  // would show gold from 40 to 60 percent.
  Bar(dl, barA, barB, r.GainedBar(now), max, kGold);
  // Painted as a plain panel, because a second Bar would lay its own track over the gold. Its fill
  // is clamped in the same way.
  if (r.currentBar > 0)
    Painter::Panel(dl, barA, {barA.x + (barB.x - barA.x) * std::clamp(r.currentBar / max, 0.0f, 1.0f), barB.y},
                   views::kMuted, 4);
  front.painter.Text(dl, Label(r.currentText, kWhite), {a.x, a.y + 188}, {a.x + w / 2, a.y + 214}, front.window.regular);
  if (r.earnedPanel) {
    // Both corners of the text box move by dx, so the line slides without changing its width while
    // the opacity fades it.
    const float opacity = r.EarnedOpacity(now), dx = r.EarnedOffset(now);
    front.painter.Text(dl, Label(r.earnedText, kGold, Align::MiddleLeft), {a.x + w / 2 + dx, a.y + 188},
                       {b.x + dx, a.y + 214}, front.window.bold, opacity);
  }
  // The card sits below the experience texts and takes its place only when needed; nothing above
  // it moves.
  if (r.rankUpPanel) {
    const ImVec2 pa{a.x, a.y + 226}, pb{b.x, a.y + 304};
    Painter::Panel(dl, pa, pb, kCardLight, 10);
    Picture(front, dl, r.rankUpPicture, Add(pa, {10, 6}), {pa.x + 76, pb.y - 6});
    front.painter.Text(dl, Label("New rank reached", kMuted), {pa.x + 88, pa.y + 6}, {pb.x - 10, pa.y + 34},
                       front.window.small);
    front.painter.Text(dl, Label(r.rankUpName, kGold), {pa.x + 88, pa.y + 36}, {pb.x - 10, pb.y - 6},
                       front.window.bold);
  }
}

void DrawSkillGroup(FrontEnd& front, ImDrawList* dl, const match::RankScreenBehaviour& r, ImVec2 a, ImVec2 b) {
  front.painter.Text(dl, Label(r.skillTitle, kMuted, Align::MiddleCenter), {a.x, a.y}, {b.x, a.y + 30},
                     front.window.bold);
  // The picture is 180 wide and centred, and the texts around it span the full width with centred
  // alignment, so they share one axis at any panel size.
  const float w = b.x - a.x;
  Picture(front, dl, r.skillPicture, {a.x + w / 2 - 90, a.y + 38}, {a.x + w / 2 + 90, a.y + 128});
  front.painter.Text(dl, Label(r.skillName, kGold, Align::MiddleCenter), {a.x, a.y + 134}, {b.x, a.y + 176},
                     front.window.large);
  front.painter.Text(dl, Label(r.winsText, kWhite, Align::MiddleCenter), {a.x, a.y + 182}, {b.x, a.y + 210},
                     front.window.regular);
}

}  // namespace

// The name, money and statistics columns are fractions of the row's width, while the avatar and
// the two pictures follow its height. The fractions are shared with StatHeadings, so a change
// there moves titles and numbers together.
void DrawStatRow(FrontEnd& front, ImDrawList* dl, const match::StatRow& row, ImVec2 a, ImVec2 b) {
  Painter::Panel(dl, a, b, row.local ? kCardLight : kCard, 6);
  const float w = b.x - a.x, h = b.y - a.y;
  // Makes a square with 4 pixels less than the row's height on each side: 26 by 26 in a row of 30.
  Picture(front, dl, row.avatar, Add(a, {4, 2}), {a.x + 4 + h - 4, b.y - 2});
  float x = a.x + h + 6;
  // A row without money gives that space to the name. At a width of 1000 the name ends at 440 and
  // the pictures start at 444; with money it ends at 360, the money fills 364 to 460 and the
  // pictures start at 464.
  const float nameEnd = a.x + w * (row.money.empty() ? 0.44f : 0.36f);
  front.painter.Text(dl, Label(row.name, row.nameColor), {x, a.y}, {nameEnd, b.y}, front.window.regular);
  x = nameEnd + 4;
  if (!row.money.empty()) {
    front.painter.Text(dl, Label(row.money, views::kGreen), {x, a.y}, {a.x + w * 0.46f, b.y}, front.window.small);
    x = a.x + w * 0.46f + 4;
  }
  // The two pictures together take 2.8 row heights plus 4 pixels, which is 88 in a row of 30.
  Picture(front, dl, row.rank, {x, a.y + 2}, {x + h * 1.4f, b.y - 2});
  Picture(front, dl, row.skillGroup, {x + h * 1.4f + 4, a.y + 2}, {x + h * 2.8f + 4, b.y - 2});
  const std::string* stats[3] = {&row.kills, &row.deaths, &row.score};
  for (int i = 0; i < 3; ++i) {
    const float from = a.x + w * (kStatsFrom + kStatWidth * static_cast<float>(i));
    front.painter.Text(dl, Label(*stats[i], kWhite, Align::MiddleCenter), {from, a.y}, {from + w * kStatWidth, b.y},
                       front.window.regular);
  }
}

// Keeps 200 pixels free at the bottom, but never lets the window, whose top is at 72, get lower
// than 420. A display height of 900 gives 700, while 600 gives 492 instead of 400.
float RankScreenBottom() { return std::max(72.0f + 420, ImGui::GetIO().DisplaySize.y - 200); }

void DrawRankScreen(FrontEnd& front) {
  auto& flow = front.game.matchFlow;
  const auto& r = front.game.rankScreen;
  // Returns before anything is pushed or begun, so no ImGui call is left without its partner.
  if (!r.rankPanel || !flow.matchStarted) return;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const ImVec2 a{16, 72}, b{size.x - 16, RankScreenBottom()};
  ImGui::SetNextWindowPos(a);
  ImGui::SetNextWindowSize({b.x - a.x, b.y - a.y});
  // Begin paints the background, so the colour has to be pushed before it. It is popped straight
  // after, so that nothing drawn later inherits it.
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.03f, 0.03f, 0.05f, 1));
  ImGui::Begin("##rankscreen", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleColor();
  // Drawn from inside the map's window: kept above it even when the map is clicked.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  // Fetched after Begin, so it is this window's list and not the map's.
  ImDrawList* dl = ImGui::GetWindowDrawList();
  auto& layout = front.painter.layout;
  layout.PushPanel("##rankscreen", a, b);
  platform::Color card = kCard;
  card.a = 1;  // nothing of the map shows through
  Painter::Panel(dl, a, b, card, 14);
  const float w = b.x - a.x;
  // The scoreboard gets the left 60 percent and the rank card the rest.
  const float split = a.x + w * 0.6f;
  front.painter.Text(dl, Label("Match over", kGold), Add(a, {20, 10}), {split, a.y + 52}, front.window.large);
  DrawFinalScoreboard(front, dl, {a.x + 20, a.y + 60}, {split - 10, b.y - 16});
  // The card stops 70 pixels above the bottom edge. The button below starts at 58 above it and is
  // 44 high, so the two don't touch.
  const ImVec2 ra{split + 10, a.y + 16}, rb{b.x - 20, b.y - 70};
  Painter::Panel(dl, ra, rb, kCardLight, 12);
  // Both panels are drawn in the same rectangle, so the rank screen's flags should be set one at a
  // time.
  if (r.privateRankPanel) DrawPrivateRank(front, dl, r, Add(ra, {16, 14}), {rb.x - 16, rb.y - 10});
  if (r.skillGroupPanel) DrawSkillGroup(front, dl, r, Add(ra, {16, 14}), {rb.x - 16, rb.y - 10});
  ImGui::SetCursorScreenPos({b.x - 240, b.y - 58});
  // The click is handled in the middle of the frame. Nothing below reads the flow or the rank
  // screen any more, and the layout panel and the window are still closed as usual.
  if (front.painter.Button("Back to menu", {220, 44}, "##rankleave")) flow.LeaveNow();
  layout.PopPanel();
  ImGui::End();
}

// Shows one of three things: the opened match, the reminder, or the tiles. The detail is tested
// first, and each of the first two returns before the next is reached.
void DrawMatchHistoryPanel(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& panel = front.game.matchHistory;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (panel.detailShown) {
    const auto& d = panel.detail;
    const float w = max.x - min.x;
    Painter::Panel(dl, min, {max.x, min.y + 96}, kCardLight, 10);
    Picture(front, dl, d.mapPicture, Add(min, {12, 8}), {min.x + 92, min.y + 88});
    // Shares out what is left after 110 for the map picture and 340 kept free on the right, where
    // the Back button stands. A width of 1200 gives three columns of 250.
    const float col = (w - 110 - 340) / 3;
    const std::string* texts[3] = {&d.mapText, &d.durationText, &d.dateText};
    for (int i = 0; i < 3; ++i) {
      const float from = min.x + 104 + col * static_cast<float>(i);
      front.painter.Text(dl, Label(*texts[i], kWhite), {from, min.y + 10}, {from + col - 8, min.y + 86},
                         front.window.regular);
    }
    ImGui::SetCursorScreenPos({max.x - 170, min.y + 26});
    // detailShown was tested above and is not read again until the next call, so the two lists
    // below are still drawn in the frame of the click.
    if (front.painter.Button("Back", {156, 44}, "##historyback")) panel.CloseDetail();
    // The sides stand next to each other here, with 16 pixels between them, and share the height
    // below the header.
    const float listTop = min.y + 108, mid = (min.x + max.x) / 2;
    TeamList(front, dl, "##historyct", "Counter-Terrorists", d.ctCount, match::kCTColor, d.ct, {min.x, listTop},
             {mid - 8, max.y});
    TeamList(front, dl, "##historyt", "Terrorists", d.tCount, match::kTColor, d.t, {mid + 8, listTop}, max);
    return;
  }
  if (panel.reminder) {
    front.painter.Text(dl, Label("No Competitive match played yet: yours will be listed here.", kMuted), min,
                       {max.x, min.y + 30}, front.window.regular);
    return;
  }
  // The tiles are drawn by index, and the same index names the match to open when Details is
  // pressed.
  const auto& tiles = panel.tiles;
  views::ScrollGrid(front, "##history", min, max, tiles.size(), {900, 80}, 8,
                    [&](ImDrawList* gdl, size_t k, ImVec2 a, ImVec2 b) {
                      const auto& t = tiles[k];
                      Painter::Panel(gdl, a, b, kCardLight, 8);
                      // Pictures are placed by the tile's height and texts by its width. In a tile
                      // of 900 by 80 the background ends at 176, the map picture fills 186 to 260,
                      // and the texts begin at 270.
                      const float w = b.x - a.x, h = b.y - a.y;
                      Picture(front, gdl, t.background, Add(a, {8, 6}), {a.x + h * 2.2f, b.y - 6});
                      Picture(front, gdl, t.mapPicture, {a.x + h * 2.2f + 10, a.y + 6}, {a.x + h * 3.2f + 4, b.y - 6});
                      const float x0 = a.x + h * 3.2f + 14;
                      front.painter.Text(gdl, Label(t.mapName), {x0, a.y}, {x0 + w * 0.18f, b.y}, front.window.bold);
                      front.painter.Text(gdl, Label(t.result, kGold), {x0 + w * 0.19f, a.y}, {x0 + w * 0.32f, b.y},
                                         front.window.regular);
                      front.painter.Text(gdl, Label(t.score, kWhite, Align::MiddleCenter), {x0 + w * 0.33f, a.y},
                                         {x0 + w * 0.43f, b.y}, front.window.bold);
                      // The date takes what is left and stops 150 before the right edge, ahead of
                      // the button that starts at 140. In a tile 900 wide it runs from 666 to 750.
                      front.painter.Text(gdl, Label(t.date, kMuted), {x0 + w * 0.44f, a.y}, {b.x - 150, b.y},
                                         front.window.small);
                      ImGui::SetCursorScreenPos({b.x - 140, a.y + h / 2 - 20});
                      if (front.painter.Button("Details", {128, 40}, "##historyopen")) panel.UpdateInfo(k);
                      return false;
                    });
}

}  // namespace app
