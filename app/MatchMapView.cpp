/*
 * Paints a running match from above in one ImGui overlay and turns clicks on it into a selected
 * character. DrawMatchMap fits the map's world rectangle into the free part of the screen as a
 * MapFrame; the ground, markers, shots and characters are placed through that frame, and the mouse
 * is converted back through it, so picking agrees with what is drawn. Paint order is call order,
 * so later calls cover earlier ones. StartMapMatch takes the match flow through type, map, lobby
 * and acceptance, in that order, and the screenshot scenes build on it by advancing the game's
 * clock.
 */
#include "app/MatchMapView.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/LoopViews.h"
#include "app/MatchViews.h"

namespace app {

namespace {

using match::MapBehaviour;
using match::MapCharacterBehaviour;
using platform::Vec3;
using views::Add;
using views::Label;
// The map's labels stand centred in their boxes.
constexpr auto kCentred = platform::ui::Align::MiddleCenter;

const platform::Color kFloor{0.16f, 0.18f, 0.20f, 1};
const platform::Color kWall{0.36f, 0.38f, 0.44f, 1};
const platform::Color kWallEdge{0.52f, 0.55f, 0.62f, 1};
const platform::Color kSite{0.85f, 0.32f, 0.26f, 1};
const platform::Color kBomb{0.95f, 0.22f, 0.16f, 1};

// Where the map lies on screen: world x to the right, world z up.
struct MapFrame {
  ImVec2 origin;  // screen point of world (0, depth)
  // Pixels per world unit, the same on both axes so that circles stay round.
  float scale = 1;
  // The world's depth, kept because both conversions need it to flip z.
  float depth = 0;
  // Screen y grows downwards while z grows upwards, so z is measured back from the depth; height
  // is dropped. With origin (100, 50), scale 10 and depth 40, world (5, 0, 30) lands at (150,
  // 150).
  ImVec2 ToScreen(const Vec3& p) const { return {origin.x + p.x * scale, origin.y + (depth - p.z) * scale}; }
  // The exact inverse of ToScreen, on the ground at height 0: (150, 150) in the same frame gives x
  // 5 and z 40 - 100 / 10 = 30. Change the two together.
  Vec3 ToWorld(ImVec2 s) const { return {(s.x - origin.x) / scale, 0, depth - (s.y - origin.y) / scale}; }
};

// Takes the smaller of the two ratios so the whole map fits, and splits the space left over
// evenly. A 40 by 30 map in a 900 by 600 area has ratios 22.5 and 20: the scale is 20, the map 800
// by 600, with 50 pixels free at each side. Width and depth are divisors, so a layout must have
// both above zero.
MapFrame FitMap(const match::MapLayout& layout, ImVec2 min, ImVec2 max) {
  MapFrame f;
  f.depth = layout.depth;
  f.scale = std::min((max.x - min.x) / layout.width, (max.y - min.y) / layout.depth);
  const float w = layout.width * f.scale, h = layout.depth * f.scale;
  f.origin = {min.x + (max.x - min.x - w) / 2, min.y + (max.y - min.y - h) / 2};
  return f;
}

void DrawGround(ImDrawList* dl, const MapBehaviour& map, const MapFrame& f, ImFont* font, bool sites) {
  const auto& layout = map.layout;
  // The corner at x 0 and full depth is the upper left one on screen, because z is flipped.
  dl->AddRectFilled(f.ToScreen({0, 0, layout.depth}), f.ToScreen({layout.width, 0, 0}), Painter::Color(kFloor));
  // One line per world unit, from 1 and stopping short of the edge, where the outline is drawn at
  // the end.
  for (float x = 1; x < layout.width; x += 1)
    dl->AddLine(f.ToScreen({x, 0, 0}), f.ToScreen({x, 0, layout.depth}), IM_COL32(255, 255, 255, 10));
  for (float z = 1; z < layout.depth; z += 1)
    dl->AddLine(f.ToScreen({0, 0, z}), f.ToScreen({layout.width, 0, z}), IM_COL32(255, 255, 255, 10));
  const char* letters[] = {"A", "B", "C", "D"};
  // The flag sits in the loop condition, so without sites no plant point is looked at.
  for (size_t i = 0; sites && i < map.plantPoints.size(); ++i) {
    const ImVec2 c = f.ToScreen(map.plantPoints[i]);
    const float r = 0.9f * f.scale;
    dl->AddCircleFilled(c, r, Painter::Color(kSite, 0.18f), 32);
    dl->AddCircle(c, r, Painter::Color(kSite, 0.7f), 32, 2);
    // The index is held at 3, so a fifth plant point would repeat D instead of reading past the
    // array.
    const char* letter = letters[std::min<size_t>(i, 3)];
    const ImVec2 size = font->CalcTextSizeA(font->FontSize, 1e9f, 0, letter);
    // Centres the letter 0.7 of the radius left of and above the middle. That is 0.7 * 1.41, or
    // about 0.99 of the radius away, so it sits on the ring and leaves the middle free for a bomb.
    dl->AddText(font, font->FontSize, {c.x - r * 0.7f - size.x / 2, c.y - r * 0.7f - size.y / 2},
                Painter::Color(kSite, 0.8f), letter);
  }
  for (const auto& w : layout.walls) {
    // The upper left corner pairs the smallest x with the largest z, again because z is flipped.
    const ImVec2 a = f.ToScreen({w.minX, 0, w.maxZ}), b = f.ToScreen({w.maxX, 0, w.minZ});
    dl->AddRectFilled(a, b, Painter::Color(kWall));
    dl->AddRect(a, b, Painter::Color(kWallEdge), 0, 0, 1.5f);
  }
  // Comes last so that walls touching the border do not cut into the outline.
  dl->AddRect(f.ToScreen({0, 0, layout.depth}), f.ToScreen({layout.width, 0, 0}), Painter::Color(kWallEdge), 0, 0, 3);
}

// Builds the cone as a fan: the character's own point, then points along the arc from half the
// angle left of the heading to half the angle right of it. The convex fill fits only while the
// angle is at most half a turn.
void DrawViewCone(ImDrawList* dl, const MapCharacterBehaviour& c, const MapFrame& f) {
  const ImVec2 at = f.ToScreen(c.Position());
  const int steps = 24;
  dl->PathLineTo(at);
  // Running up to and including steps gives 25 points, so i = 0 and i = 24 land exactly on the two
  // edges drawn below.
  for (int i = 0; i <= steps; ++i) {
    const float h = c.Heading() - c.angle / 2 + c.angle * static_cast<float>(i) / steps;
    dl->PathLineTo(f.ToScreen(c.Position() + platform::Forward(h) * c.radius));
  }
  // Filling also empties the draw list's path, so the edges are drawn as separate lines and the
  // next path starts clean.
  dl->PathFillConvex(IM_COL32(255, 255, 255, 28));
  dl->AddLine(at, f.ToScreen(c.Position() + platform::Forward(c.Heading() - c.angle / 2) * c.radius),
              IM_COL32(255, 255, 255, 60));
  dl->AddLine(at, f.ToScreen(c.Position() + platform::Forward(c.Heading() + c.angle / 2) * c.radius),
              IM_COL32(255, 255, 255, 60));
}

void DrawCharacters(ImDrawList* dl, const MapBehaviour& map, const MapFrame& f, ImFont* font) {
  // The cone goes in before the loop so that it lies under the characters.
  if (const auto* selected = map.SelectedPlayer(); selected && selected->view.visible) DrawViewCone(dl, *selected, f);
  // The circle grows with the map but never shrinks below 8 pixels. DrawMatchMap repeats this
  // formula for its click reach; a change here belongs there too, or clicks stop matching the
  // circles.
  const float r = std::max(8.0f, MapBehaviour::kCharacterRadius * f.scale * 1.4f);
  for (const auto* c : map.playersObj) {
    const ImVec2 at = f.ToScreen(c->Position());
    // r is in pixels and the position in world units, so dividing by the scale brings them
    // together. The circle painted next covers the inner part of the line, leaving a nose that
    // shows the heading.
    const ImVec2 nose = f.ToScreen(c->Position() + platform::Forward(c->Heading()) * (r * 1.7f / f.scale));
    dl->AddLine(at, nose, Painter::Color(c->circle.color), 3);
    dl->AddCircleFilled(at, r, Painter::Color(c->circle.color), 20);
    dl->AddCircle(at, r, IM_COL32(20, 20, 24, 255), 20, 1.5f);
    if (c->Id() == map.selectedPlayer) dl->AddCircle(at, r + 4, IM_COL32(255, 255, 255, 230), 24, 2);
    if (c->bombEquipped) dl->AddRectFilled(Add(at, {-3, -3}), Add(at, {3, 3}), Painter::Color(kBomb));
    // A health bar over characters that have been hit.
    if (c->health < 100) {
      // The clamp keeps the fill inside its bar when health is below zero. At health 35 and r 10
      // the bar is 20 pixels wide and 7 of them are filled.
      const float w = 2 * r, fill = std::clamp(c->health / 100.0f, 0.0f, 1.0f);
      const ImVec2 a = Add(at, {-r, -r - 8});
      dl->AddRectFilled(a, Add(a, {w, 3}), IM_COL32(0, 0, 0, 160));
      dl->AddRectFilled(a, Add(a, {w * fill, 3}), IM_COL32(120, 220, 110, 230));
    }
    const bool mine = c->Id() == map.playerObj;
    // Only the local player's and the selected character's names are written; one who is both gets
    // a single label.
    if (mine || c->Id() == map.selectedPlayer) {
      const ImVec2 size = font->CalcTextSizeA(font->FontSize, 1e9f, 0, c->nickname.c_str());
      dl->AddText(font, font->FontSize, {at.x - size.x / 2, at.y + r + 3}, IM_COL32(255, 255, 255, 220),
                  c->nickname.c_str());
    }
  }
}

void DrawShots(ImDrawList* dl, const MapBehaviour& map, const MapFrame& f, double now) {
  for (const auto& s : map.shots) {
    // Age runs from 0 at the shot to 1 at the end of its trace time. Shots outside that range are
    // skipped here, not removed, since the map is only read.
    const float age = static_cast<float>((now - s.time) / MapBehaviour::kTraceSeconds);
    if (age < 0 || age > 1) continue;
    const Vec3 d = s.to - s.from;
    const float len = platform::GroundDistance(s.to, s.from);
    // Both ends on the same ground point would mean a division by zero below.
    if (len <= 0) continue;
    // A short streak running from the muzzle to the target.
    const float head = std::min(len, 0.25f + age * len), tail = std::max(0.0f, head - 0.9f);
    // Head and tail are distances along the path, turned into fractions of it. For a length of 10
    // at age 0.5 the head is at 5.25 and the tail at 4.35, so the streak covers 43.5% to 52.5% of
    // the way. Near the end the head stops at the target.
    const ImVec2 a = f.ToScreen(s.from + d * (tail / len)), b = f.ToScreen(s.from + d * (head / len));
    // Opacity falls from 255 to about 102 at the end of the trace, so a streak is still visible
    // when it disappears.
    dl->AddLine(a, b, IM_COL32(255, 236, 170, static_cast<int>(255 * (1 - age * 0.6f))), 2);
  }
}

// Death markers come first so that the bomb lies over them.
void DrawBombAndMarkers(ImDrawList* dl, const MapBehaviour& map, const MapFrame& f, double now, ImFont* font) {
  for (const auto& m : map.deathMarkers) {
    const ImVec2 at = f.ToScreen(m.position);
    const ImU32 col = Painter::Color(m.icon.color, m.icon.color.a);
    dl->AddLine(Add(at, {-7, -7}), Add(at, {7, 7}), col, 3);
    dl->AddLine(Add(at, {-7, 7}), Add(at, {7, -7}), col, 3);
  }
  // Without a bomb object the markers are all there is to draw.
  if (!map.bombObj) return;
  const ImVec2 at = f.ToScreen(map.bombObj->position);
  const bool planted = map.bombObj->isPlanted;
  if (planted) {
    // Maps the sine from -1..1 to 0..1. One beat takes 2 * pi / 8, about 0.79 seconds, during
    // which the ring's radius swings between 14 and 22 and its opacity between 110 and 250.
    const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(now * 8));
    dl->AddCircle(at, 14 + 8 * pulse, IM_COL32(255, 170, 60, static_cast<int>(110 + 140 * pulse)), 28, 2.5f);
  }
  dl->AddRectFilled(Add(at, {-9, -6}), Add(at, {9, 6}), IM_COL32(48, 44, 40, 255), 2);
  dl->AddRect(Add(at, {-9, -6}), Add(at, {9, 6}), IM_COL32(255, 170, 60, 255), 2, 0, 2);
  dl->AddCircleFilled(Add(at, {4, 0}), 2.5f, Painter::Color(kBomb));
  const char* label = planted ? "PLANTED" : "BOMB";
  const ImVec2 size = font->CalcTextSizeA(font->FontSize, 1e9f, 0, label);
  dl->AddText(font, font->FontSize, {at.x - size.x / 2, at.y + 9}, IM_COL32(255, 190, 90, 255), label);
}

// Lays out the values already held in map.hud at fixed distances from the panel's top left corner.
// The last text ends 276 pixels down, so the box must be at least that high; DrawMatchMap passes
// one of 298.
void DrawHud(FrontEnd& front, ImDrawList* dl, const MapBehaviour& map, ImVec2 min, ImVec2 max) {
  auto& w = front.window;
  Painter::Panel(dl, min, max, views::kCard, 12);
  const auto& hud = map.hud;
  dl->AddText(w.small, w.small->FontSize, Add(min, {16, 14}), Painter::Color(views::kMuted), "SELECTED");
  std::string name = hud.nickname.text.empty() ? "-" : hud.nickname.text;
  front.painter.Text(dl, Label(name, views::kWhite, kCentred), Add(min, {16, 32}), {max.x - 16, min.y + 60},
                     w.bold);
  // Null when there is no selected character on the map. The colour and the side's name then fall
  // back to the muted grey and "fallen", while the other values still come from the HUD.
  const auto* c = map.SelectedPlayer();
  const platform::Color side = c ? c->circle.color : views::kMuted;
  dl->AddRectFilled(Add(min, {16, 66}), Add(min, {22, 84}), Painter::Color(side));
  dl->AddText(w.small, w.small->FontSize, Add(min, {30, 67}), Painter::Color(views::kMuted),
              c ? (c->team == core::Team::T ? "Terrorist" : "Counter-Terrorist") : "fallen");
  // Health: the number and the bar.
  dl->AddText(w.large, w.large->FontSize, Add(min, {16, 94}), Painter::Color(views::kWhite),
              hud.healthText.text.c_str());
  const ImVec2 bar = Add(min, {16, 140});
  const float bw = max.x - min.x - 32;
  dl->AddRectFilled(bar, Add(bar, {bw, 10}), IM_COL32(0, 0, 0, 150), 4);
  // The amount is clamped so that the bar cannot leave its track. In a panel 268 wide the track is
  // 236, and an amount of 0.5 fills 118.
  dl->AddRectFilled(bar, Add(bar, {bw * std::clamp(hud.healthBar.fillAmount, 0.0f, 1.0f), 10}),
                    IM_COL32(110, 210, 100, 255), 4);
  // The weapon.
  const ImVec2 pic = Add(min, {16, 166}), picEnd = {max.x - 16, min.y + 246};
  dl->AddRectFilled(pic, picEnd, IM_COL32(255, 255, 255, 12), 8);
  if (!hud.weaponImage.sprite.name.empty())
    front.painter.Image(dl, hud.weaponImage, Add(pic, {8, 6}), Add(picEnd, {-8, -6}));
  if (hud.weaponOutline) dl->AddRect(pic, picEnd, Painter::Color(hud.outlineColor), 8, 0, 2.5f);
  front.painter.Text(dl, Label(hud.weaponText.text, views::kGold, kCentred), {min.x + 12, min.y + 252},
                     {max.x - 12, min.y + 276}, w.bold);
}

// The kill feed, newest last: killer, the weapon's icon, victim; each entry fades by its age.
void DrawKillFeed(FrontEnd& front, ImDrawList* dl, const match::MatchmakingBehaviour& m, ImVec2 min, ImVec2 max) {
  auto* font = front.window.small;
  const float line = font->FontSize + 8;
  const double now = front.game.ctx.scheduler.Now();
  // Faded entries are left out before counting rows; otherwise they would use up places that
  // visible ones need.
  std::vector<const match::KillFeedEntry*> shown;
  for (const auto& k : m.killFeed)
    if (match::KillFeedOpacity(now - k.shownAt) > 0) shown.push_back(&k);
  // The floor at zero matters because a negative value must not be converted to an unsigned count.
  // With a font size of 14 a row takes 22 pixels, and a height of 154 holds 7.
  const size_t fit = static_cast<size_t>(std::max(0.0f, (max.y - min.y) / line));
  // When there are too many, the oldest give way: with 10 visible and room for 7, drawing starts
  // at index 3.
  const size_t first = shown.size() > fit ? shown.size() - fit : 0;
  // The 56 pixels are for the icon and its gaps. A row 248 wide gives names of 96: the killer
  // spans 4 to 100, the icon 104 to 148, the victim 152 to 244.
  const float w = max.x - min.x, nameW = (w - 56) / 2;
  float y = min.y;
  for (size_t i = first; i < shown.size(); ++i) {
    const auto& k = *shown[i];
    const float opacity = match::KillFeedOpacity(now - k.shownAt);
    const ImVec2 a{min.x, y}, b{max.x, y + line - 2};
    dl->AddRectFilled(a, b, IM_COL32(0, 0, 0, static_cast<int>(70 * opacity)), 4);
    if (k.outlined) dl->AddRect(a, b, Painter::Color({0.9f, 0.24f, 0.24f, 1}, opacity), 4, 0, 1.5f);
    // An entry without a killer leaves that column blank; the icon and the victim keep their
    // places.
    if (!k.killer.empty())
      front.painter.Text(dl, Label(k.killer, match::SideColor(static_cast<core::Team>(k.killerSide)), kCentred),
                         {a.x + 4, a.y}, {a.x + 4 + nameW, b.y}, font, opacity);
    platform::ui::Image icon;
    icon.sprite = {front.game.ctx.database.weaponsHUD.Folder(), k.icon};
    front.painter.Image(dl, icon, {a.x + nameW + 8, a.y + 2}, {a.x + nameW + 52, b.y - 2}, opacity);
    front.painter.Text(dl, Label(k.victim, match::SideColor(static_cast<core::Team>(k.victimSide)), kCentred),
                       {a.x + nameW + 56, a.y}, {b.x - 4, b.y}, font, opacity);
    y += line;
  }
}

// The containers participants opened during the match, newest at the foot; each line fades.
void DrawContainerFeed(FrontEnd& front, ImDrawList* dl, const match::MatchmakingBehaviour& m, ImVec2 min, ImVec2 max) {
  auto* font = front.window.small;
  const double now = front.game.ctx.scheduler.Now();
  const float wrap = max.x - min.x;
  float y = max.y;
  // Walks from the newest line back and stacks upwards from the foot, so y is the top of the last
  // line placed.
  for (auto it = m.containerFeed.rbegin(); it != m.containerFeed.rend(); ++it) {
    const float opacity = match::ActivityLineOpacity(now - it->shownAt);
    if (opacity <= 0) continue;
    // Measured with the same font and wrap width as it is drawn with, so the reserved height is
    // right for text of several lines.
    const ImVec2 size = front.painter.MeasureRichText(it->text, font, wrap);
    // A line is drawn whole or not at all, and older ones would only lie higher, so the walk ends
    // here.
    if (y - size.y < min.y) break;
    y -= size.y;
    front.painter.RichText(dl, it->text, {min.x, y}, views::kWhite, font, opacity, wrap);
    y -= 8;
  }
}

// One avatar of the top bar, outlined for the local player; with `score`, its score under it.
void TopBarAvatar(FrontEnd& front, ImDrawList* dl, const match::TopBarEntry& e, ImVec2 a, float size) {
  platform::ui::Image avatar;
  avatar.sprite = {front.game.ctx.database.allAvatars.Folder(), std::to_string(e.avatarID)};
  const ImVec2 b{a.x + size, a.y + size};
  dl->AddRectFilled(a, b, Painter::Color(match::SideColor(static_cast<core::Team>(e.side)), 0.35f), 4);
  front.painter.Image(dl, avatar, Add(a, {2, 2}), Add(b, {-2, -2}));
  // The outline reaches 2 pixels beyond the box. The Competitive rows place 36-pixel avatars 40
  // apart, which leaves just enough room for it.
  if (e.outlined) dl->AddRect(Add(a, {-2, -2}), Add(b, {2, 2}), IM_COL32(255, 255, 255, 240), 5, 0, 2);
}

// Chooses between three layouts: two rows around the clock in Competitive, the podium once another
// match has ended, and one row of participants while it runs. It reads m.mapObject without a
// check, so the caller must have made sure there is a map.
void DrawTopBar(FrontEnd& front, ImDrawList* dl, match::MatchmakingBehaviour& m, ImVec2 size) {
  auto& w = front.window;
  dl->AddRectFilled({0, 0}, {size.x, 56}, IM_COL32(20, 22, 30, 255));
  dl->AddLine({0, 56}, {size.x, 56}, IM_COL32(250, 190, 60, 110), 2);
  const bool competitive = m.selectedType == match::MatchType::competitive;
  const std::string mode = competitive ? "Competitive" : "Team Deathmatch";
  platform::ui::Image emblem;
  emblem.sprite = {front.game.ctx.database.allCollection.Folder(), "The " + m.mapObject->layout.name};
  front.painter.Image(dl, emblem, {14, 8}, {54, 48});
  dl->AddText(w.bold, w.bold->FontSize, {64, 8}, Painter::Color(views::kWhite), mode.c_str());
  dl->AddText(w.small, w.small->FontSize, {64, 32}, Painter::Color(views::kMuted), m.mapObject->layout.name.c_str());
  const std::string clock = m.ClockText();
  // The clock's width is measured because the scores and the caption take their positions from it.
  const float cw = w.large->CalcTextSizeA(w.large->FontSize, 1e9f, 0, clock.c_str()).x;
  // Competitive keeps the clock in the middle between the two rows; Team Deathmatch needs the
  // middle for its fifteen entries.
  const float clockX = competitive ? size.x / 2 - cw / 2 : 250;
  // The round's flag stays set after a defuse until the next spawn; the map knows what lies there.
  const auto* bomb = m.mapObject->bombObj.get();
  const bool planted = m.bombPlanted && bomb && bomb->isPlanted;
  dl->AddText(w.large, w.large->FontSize, {clockX, 6}, Painter::Color(planted ? kBomb : views::kWhite), clock.c_str());
  if (planted) {
    const char* planted = "Bomb planted";
    const float pw = w.small->CalcTextSizeA(w.small->FontSize, 1e9f, 0, planted).x;
    dl->AddText(w.small, w.small->FontSize, {clockX + cw / 2 - pw / 2, 38}, Painter::Color(kBomb), planted);
  }
  const float avatar = 36, step = 40;
  if (competitive) {
    const std::string ct = std::to_string(m.Data().score[0]), t = std::to_string(m.Data().score[1]);
    // For a screen 1600 wide and a clock of 80, the scores stand at 704 and 870. The first avatars
    // are at 648 and 910, and both rows grow outwards, away from the clock.
    const float ctX = size.x / 2 - cw / 2 - 56, tX = size.x / 2 + cw / 2 + 30;
    dl->AddText(w.large, w.large->FontSize, {ctX, 6}, Painter::Color(match::kCTColor), ct.c_str());
    dl->AddText(w.large, w.large->FontSize, {tX, 6}, Painter::Color(match::kTColor), t.c_str());
    const auto& ctRow = m.topBarSides[0];
    for (size_t i = 0; i < ctRow.size(); ++i)
      TopBarAvatar(front, dl, ctRow[i], {ctX - 16 - step * static_cast<float>(i + 1), 10}, avatar);
    const auto& tRow = m.topBarSides[1];
    for (size_t i = 0; i < tRow.size(); ++i)
      TopBarAvatar(front, dl, tRow[i], {tX + 40 + step * static_cast<float>(i), 10}, avatar);
  } else if (m.MatchEnded()) {
    // The podium: the first three by score.
    const float cell = 190, left = size.x / 2 - cell * 1.5f + 60;
    for (size_t i = 0; i < m.topBarScores.size(); ++i) {
      const auto& e = m.topBarScores[i];
      const ImVec2 a{left + cell * static_cast<float>(i), 4};
      front.painter.Text(dl, Label(e.place, views::kGold, kCentred), a, {a.x + 36, a.y + 48}, w.bold);
      TopBarAvatar(front, dl, e, {a.x + 38, a.y + 6}, avatar);
      // From here on this name hides the podium's left edge, so the cell's corner has to be worked
      // out above it.
      const auto left = platform::ui::Align::MiddleLeft;
      front.painter.Text(dl, Label(e.nickname, match::SideColor(static_cast<core::Team>(e.side)), left),
                         {a.x + 80, a.y + 2}, {a.x + cell - 8, a.y + 26}, w.small);
      front.painter.Text(dl, Label(std::to_string(e.score), views::kWhite, left), {a.x + 80, a.y + 26},
                         {a.x + cell - 8, a.y + 48}, w.small);
    }
  } else {
    // Every participant by score, highest first, with the score under the avatar.
    const float cellW = std::min(52.0f, (size.x - 140 - 340) / std::max<float>(1, m.topBarScores.size()));
    // The cells share the width between x 340 and 140 short of the right edge, where the speed
    // button is, and are at most 52 wide. Fifteen entries on a screen 1000 wide get 520 / 15,
    // about 34.7 each, and avatars of 28.7. An empty list counts as one, to avoid dividing by
    // zero.
    for (size_t i = 0; i < m.topBarScores.size(); ++i) {
      const auto& e = m.topBarScores[i];
      const ImVec2 a{340 + cellW * static_cast<float>(i), 3};
      const float side = std::min(32.0f, cellW - 6);
      TopBarAvatar(front, dl, e, {a.x + (cellW - side) / 2, a.y}, side);
      front.painter.Text(dl, Label(std::to_string(e.score), views::kWhite, kCentred),
                         {a.x, a.y + side + 2}, {a.x + cellW - 2, 54}, w.small);
    }
  }
  // Draw list calls do not move ImGui's cursor, so the button needs its place set explicitly.
  ImGui::SetCursorPos({size.x - 110, 10});
  if (front.painter.Button(platform::Format("{0}x", m.speedMultiplier), {90, 36}, "##speed")) m.ChangeSpeedMultiplier();
}

}  // namespace

void DrawMatchMap(FrontEnd& front) {
  auto* m = &front.game.matchFlow;
  // Must stay ahead of BeginOverlay: once the window is begun, the End at the bottom has to be
  // reached.
  if (!m->mapObject) return;
  auto& map = *m->mapObject;
  ImDrawList* dl = views::BeginOverlay("##matchmap", 1);
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  DrawTopBar(front, dl, *m, size);
  // Leaves 72 pixels at the top for the 56-pixel bar and a gap, and 300 at the right for the
  // column of HUD and feeds.
  const ImVec2 mapMin{16, 72}, mapMax{size.x - 300, size.y - 16};
  const MapFrame frame = FitMap(map.layout, mapMin, mapMax);
  const double now = front.game.ctx.scheduler.Now();
  DrawGround(dl, map, frame, front.window.large, m->selectedType == match::MatchType::competitive);
  DrawBombAndMarkers(dl, map, frame, now, front.window.small);
  DrawShots(dl, map, frame, now);
  DrawCharacters(dl, map, frame, front.window.small);
  DrawHud(front, dl, map, {size.x - 284, 72}, {size.x - 16, 370});
  Painter::Panel(dl, {size.x - 284, 386}, {size.x - 16, 560}, views::kCard, 12);
  DrawKillFeed(front, dl, *m, {size.x - 274, 396}, {size.x - 26, 550});
  Painter::Panel(dl, {size.x - 284, 576}, {size.x - 16, size.y - 16}, views::kCard, 12);
  DrawContainerFeed(front, dl, *m, {size.x - 272, 588}, {size.x - 28, size.y - 28});
  // Comes before the click test: an item that takes the press becomes ImGui's active item, and
  // IsWindowHovered then answers false, so that press does not select a character as well.
  DrawMatchPanels(front, mapMin, mapMax);
  // A click on the ground selects the character standing there.
  if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && ImGui::IsWindowHovered()) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const Vec3 at = frame.ToWorld(mouse);
    // The drawn radius turned back into world units. At a scale of 5 the 8-pixel minimum becomes a
    // reach of 1.6 units.
    const float reach = std::max(8.0f, MapBehaviour::kCharacterRadius * frame.scale * 1.4f) / frame.scale;
    const MapCharacterBehaviour* best = nullptr;
    for (const auto* c : map.playersObj)
      if (platform::GroundDistance(c->Position(), at) <= reach &&
          (!best || platform::GroundDistance(c->Position(), at) < platform::GroundDistance(best->Position(), at)))
        best = c;
    // Where circles overlap the nearest centre wins, and a tie keeps the earlier character. A
    // click on empty ground leaves the selection as it was.
    if (best) map.Select(best->Id());
  }
  ImGui::End();
}

// Takes the flow through a whole search in one call, without waiting for the clock. It fails with
// a reason when there is no local nickname, when the bots cannot fill a lobby, or when the flow
// itself does not start; on success the error text is not touched.
bool StartMapMatch(game::Game& game, match::MatchType type, const std::string& mapName, std::string& error) {
  auto& flow = game.matchFlow;
  if (game.playerData.nickname.empty()) {
    error = "no local player to play the match";
    return false;
  }
  flow.SelectType(type == match::MatchType::competitive ? "Competitive" : "Team Deathmatch");
  flow.SelectMap(mapName);
  // The bots fill the lobby as their own searches would.
  for (const auto& p : game.players.playerList()) {
    // Tested before each entry, so no further bot is entered once the lobby is complete.
    if (flow.matchFound) break;
    if (!p.isPlayer) flow.EnterTheMatch(p.nickname, type);
  }
  if (!flow.matchFound) {
    error = "not enough players for a lobby";
    // Ends the search begun above, so that a failed start does not leave the flow searching.
    flow.CancelSearch();
    return false;
  }
  flow.AcceptMatch();
  if (!flow.matchStarted) error = flow.startError;
  return flow.matchStarted;
}

namespace {

// As a player would after their own character fell: click a living one of a side.
void SelectSomeoneAlive(MapBehaviour& map, core::Team team) {
  // Keeps a selection that still stands for a character on the map. Otherwise the first one of the
  // team in list order is taken, and if there is none nothing changes.
  if (map.SelectedPlayer()) return;
  for (auto* c : map.playersObj) {
    if (c->team != team) continue;
    map.Select(c->Id());
    return;
  }
}

// As a player would to follow the fight: click the healthiest of those shooting at someone.
void SelectAFighter(MapBehaviour& map) {
  // The strict comparison keeps the earlier of two equally healthy fighters. If nobody has an
  // enemy, the selection stays.
  const MapCharacterBehaviour* best = nullptr;
  for (const auto* c : map.playersObj)
    if (c->Enemy() && (!best || c->health > best->health)) best = c;
  if (best) map.Select(best->Id());
}

}  // namespace

// Appends two scenes to the list it was given. They run after this function has returned, so each
// holds its own copy of the start helper instead of a reference to it.
std::vector<ScreenShot> WithMatchMapScreenShots(std::vector<ScreenShot> shots) {
  auto start = [](FrontEnd& f, match::MatchType type, const char* mapName) {
    // The profile comes first because StartMapMatch refuses to begin without a local nickname.
    MakeDemoProfile(f.game);
    std::string error;
    if (!StartMapMatch(f.game, type, mapName, error)) {
      std::cerr << "game: " << error << "\n";
      return false;
    }
    return true;
  };
  shots.push_back(
      {"MapBehaviour", "a Team Deathmatch fight on Saltworks seen from above, with the HUD", [start](FrontEnd& f) {
         if (!start(f, match::MatchType::teamDeathmatch, "Saltworks")) return;
         // Gives the sides time to meet; SelectAFighter only considers characters that have an
         // enemy.
         f.game.Advance(14);
         SelectAFighter(*f.game.matchFlow.mapObject);
       }});
  shots.push_back({"MapBombBehaviour", "a Competitive round on Canalside with the bomb planted", [start](FrontEnd& f) {
                     if (!start(f, match::MatchType::competitive, "Canalside")) return;
                     auto& m = f.game.matchFlow;
                     // A couple of seconds after a plant, while the round still runs.
                     double since = 0;
                     // Counts unbroken time with the bomb planted, so eight steps of 0.25 in a row
                     // are needed, and a round that ends sooner sets the count back to zero. The
                     // 4000 steps cap the wait at 1000 simulated seconds if no such moment comes.
                     for (int i = 0; i < 4000 && since < 2; ++i) {
                       f.game.Advance(0.25);
                       since = m.bombPlanted && !m.roundEnded ? since + 0.25 : 0;
                     }
                     // Needed when the selected character has fallen in the meantime, which would
                     // leave the HUD without one.
                     SelectSomeoneAlive(*m.mapObject, core::Team::CT);
                   }});
  return shots;
}

}  // namespace app
