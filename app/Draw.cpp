/*
 * Turns the app's texts, images and buttons into ImGui draw calls, and records where they landed.
 * Box text is split into styled pieces, gathered into lines, shortened where it does not fit and
 * then drawn; the rich text calls share the splitting but only wrap. Buttons are reported to the
 * focus ring and the layout recorder straight after they are submitted, because both read ImGui's
 * last item. The recorder collects one frame's items between BeginFrame and Faults, which lists
 * overflows, overlaps and cut lists. The focus ring moves Tab through the items drawn on the
 * previous frame, since the current one is still being built.
 */
#include "app/Draw.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <imgui_internal.h>

#include "platform/RichText.h"

namespace app {

// Opacity multiplies the colour's own alpha, so 0.8 at opacity 0.5 gives 0.4; the clamp keeps the
// product between 0 and 1.
ImU32 Painter::Color(const platform::Color& c, float opacity) {
  return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, std::clamp(c.a * opacity, 0.0f, 1.0f)});
}

void Painter::Panel(ImDrawList* dl, ImVec2 min, ImVec2 max, const platform::Color& c, float rounding) {
  dl->AddRectFilled(min, max, Color(c), rounding);
}

void Painter::Image(ImDrawList* dl, const platform::ui::Image& img, ImVec2 min, ImVec2 max, float opacity) const {
  if (!img.visible || img.sprite.Empty()) return;
  const auto& tex = textures.Get(img.sprite);
  if (!tex.texture) return;
  float w = max.x - min.x, h = max.y - min.y;
  // Widget positions count y upwards while the screen counts it downwards, hence the minus.
  ImVec2 c{(min.x + max.x) / 2 + img.position.x, (min.y + max.y) / 2 - img.position.y};
  if (img.preserveAspect && tex.width > 0 && tex.height > 0) {
    // The smaller ratio makes the whole picture fit: 200x100 in a 100x100 box gives k = 0.5 and a
    // size of 100x50, centred in the box.
    const float k = std::min(w / tex.width, h / tex.height);
    w = tex.width * k;
    h = tex.height * k;
  }
  w *= img.scale.x;
  h *= img.scale.y;
  // A partial fill cuts the quad's right edge and the texture's u by the same share, so the
  // picture is cropped, not squeezed. At 0.25 and a width of 100 the quad runs from -50 to -25 and
  // u from 0 to 0.25.
  const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  if (fill <= 0) return;
  // Rotation is in degrees; negated because y points down on screen, so that positive angles turn
  // counterclockwise.
  const float a = -img.rotation * static_cast<float>(M_PI) / 180.0f;
  const float ca = std::cos(a), sa = std::sin(a);
  auto corner = [&](float dx, float dy) { return ImVec2{c.x + dx * ca - dy * sa, c.y + dx * sa + dy * ca}; };
  const float x0 = -w / 2, x1 = -w / 2 + w * fill, y0 = -h / 2, y1 = h / 2;
  dl->AddImageQuad(reinterpret_cast<ImTextureID>(tex.texture), corner(x0, y0), corner(x1, y0), corner(x1, y1),
                   corner(x0, y1), {0, 0}, {fill, 0}, {fill, 1}, {0, 1}, Color(img.color, opacity * img.opacity));
}

void Painter::Glare(ImDrawList* dl, const platform::ui::Image& glare, ImVec2 min, ImVec2 max, float opacity) const {
  if (!glare.visible || glare.sprite.Empty() || glare.opacity * opacity <= 0) return;
  const auto& tex = textures.Get(glare.sprite);
  if (!tex.texture) return;
  constexpr float kUnits = 200, kSize = 130;  // the tile and the glare, in the tile's units
  // Scales tile units to pixels: a tile 100 wide gives k = 0.5 and a half size of 32.5.
  const float k = (max.x - min.x) / kUnits;
  const float half = kSize / 2 * k;
  const ImVec2 c{(min.x + max.x) / 2 + glare.position.x * k, (min.y + max.y) / 2 - glare.position.y * k};
  // Cut by a clip rectangle rather than by a part of the picture: SDL's software renderer loses
  // the rest of the window when handed a part of a picture here. The rectangle is drawn in just
  // far enough that its corners stay inside the tile art's rounded ones (and under its rim).
  constexpr float kCornerRadius = 14.0f / 256.0f;  // of the tiles' background art, per width
  // A square corner touches an arc of radius r when it is moved in by r * (1 - 1/√2). A tile 256
  // wide has r = 14, so the inset is about 4.1 + 0.5.
  const float inset = kCornerRadius * (max.x - min.x) * (1 - static_cast<float>(M_SQRT1_2)) + 0.5f;
  dl->PushClipRect({min.x + inset, min.y + inset}, {max.x - inset, max.y - inset}, true);
  dl->AddImage(reinterpret_cast<ImTextureID>(tex.texture), {c.x - half, c.y - half}, {c.x + half, c.y + half}, {0, 0},
               {1, 1}, Color(glare.color, opacity * glare.opacity));
  dl->PopClipRect();
}

namespace {

// One word in one style, with its trailing space if it had one. A piece with newline set has empty
// text and only ends the line.
struct Piece {
  std::string text;
  ImU32 color;
  ImFont* font;
  bool newline = false;
};

// Splits runs into words and line breaks, keeping each word's style.
std::vector<Piece> Pieces(std::string_view text, const platform::Color& base, ImFont* regular, ImFont* bold,
                          float opacity) {
  std::vector<Piece> out;
  // For example "ab cd\n" becomes "ab ", "cd" and a line break. Words are flushed at the end of
  // each run, so a word whose style changes midway becomes two pieces, and a wrap may fall between
  // them.
  for (const auto& run : platform::ParseRichText(text)) {
    const ImU32 col = Painter::Color(run.color.value_or(base), opacity);
    ImFont* font = run.bold ? bold : regular;
    std::string word;
    for (const char ch : run.text) {
      if (ch == '\n') {
        if (!word.empty()) out.push_back({word, col, font});
        word.clear();
        out.push_back({"", col, font, true});
      } else {
        word += ch;
        if (ch == ' ') {
          out.push_back({word, col, font});
          word.clear();
        }
      }
    }
    if (!word.empty()) out.push_back({word, col, font});
  }
  return out;
}

// Places pieces from left to right and hands each with its offset to emit; returns the widest line
// and the total height.
template <typename Emit>
ImVec2 Layout(const std::vector<Piece>& pieces, float size, float wrap, Emit emit) {
  float x = 0, y = 0, widest = 0;
  const float line = size * 1.2f;
  for (const auto& p : pieces) {
    if (p.newline) {
      widest = std::max(widest, x);
      x = 0;
      y += line;
      continue;
    }
    const float w = p.font->CalcTextSizeA(size, 1e9f, 0, p.text.c_str()).x;
    // The x > 0 test keeps a word wider than the wrap on the line it starts instead of leaving an
    // empty line above it. A wrap of 0 or less turns wrapping off.
    if (wrap > 0 && x > 0 && x + w > wrap) {
      widest = std::max(widest, x);
      x = 0;
      y += line;
    }
    emit(p, x, y);
    x += w;
  }
  widest = std::max(widest, x);
  // The last line's height is added here, so even empty text measures one line high.
  return {widest, y + line};
}

}  // namespace

// Runs the same splitting and layout as RichText with an emit that draws nothing, so the measured
// size matches what RichText draws for the same font and wrap.
ImVec2 Painter::MeasureRichText(std::string_view text, ImFont* font, float wrap) const {
  const auto pieces = Pieces(text, {1, 1, 1, 1}, font, Bold(font), 1);
  return Layout(pieces, font->FontSize, wrap, [](const Piece&, float, float) {});
}

ImVec2 Painter::RichText(ImDrawList* dl, std::string_view text, ImVec2 at, const platform::Color& color, ImFont* font,
                         float opacity, float wrap) const {
  const auto pieces = Pieces(text, color, font, Bold(font), opacity);
  return Layout(pieces, font->FontSize, wrap, [&](const Piece& p, float x, float y) {
    dl->AddText(p.font, font->FontSize, {at.x + x, at.y + y}, p.color, p.text.c_str());
  });
}

namespace {

// xs[i] is the left offset of pieces[i], so the two vectors must grow and shrink together.
struct Line {
  std::vector<Piece> pieces;
  std::vector<float> xs;
  float width = 0;
};

// The huge limit keeps ImGui from stopping early; the text is measured as a single line.
float Width(const Piece& p, float size) { return p.font->CalcTextSizeA(size, 1e9f, 0, p.text.c_str()).x; }

// Words into lines no wider than `wrap` (a lone word may be wider); "\n" breaks a line.
std::vector<Line> Lines(const std::vector<Piece>& pieces, float size, float wrap) {
  // Starting with one line keeps lines.back() valid, and gives empty input one empty line.
  std::vector<Line> lines(1);
  for (const auto& p : pieces) {
    if (p.newline) {
      lines.emplace_back();
      continue;
    }
    const float w = Width(p, size);
    // The wrap test uses the word without its trailing spaces. With a wrap of 100 and 60 used, a
    // word of 38 plus a space of 4 still fits, since 98 counts and not 102.
    Piece word = p;
    while (!word.text.empty() && word.text.back() == ' ') word.text.pop_back();
    if (wrap > 0 && lines.back().width > 0 && lines.back().width + Width(word, size) > wrap) lines.emplace_back();
    Line& line = lines.back();
    line.xs.push_back(line.width);
    line.pieces.push_back(p);
    line.width += w;
  }
  // A line's trailing space takes no room.
  for (auto& line : lines) {
    while (!line.pieces.empty() && !line.pieces.back().text.empty() && line.pieces.back().text.back() == ' ') {
      line.pieces.back().text.pop_back();
      // Measured again rather than reduced by a space's width, so width always matches the text
      // that is left.
      line.width = line.xs.back() + Width(line.pieces.back(), size);
    }
  }
  return lines;
}

// The line cut short with an ellipsis so that it fits `wrap`.
void Ellipsize(Line& line, float size, float wrap) {
  if (line.pieces.empty()) return;
  // The ellipsis takes the style of the last piece, copied before trimming may remove that piece.
  Piece dots = line.pieces.back();
  dots.text = "…";
  const float dotsW = Width(dots, size);
  auto width = [&] { return line.pieces.empty() ? 0 : line.xs.back() + Width(line.pieces.back(), size); };
  // Characters go from the end until the rest and the dots fit. If nothing fits, the dots stay
  // alone, even when they are wider than the wrap.
  while (!line.pieces.empty() && width() + dotsW > wrap) {
    std::string& t = line.pieces.back().text;
    // Drop one whole UTF-8 character.
    while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
    // The continuation bytes are gone by now, so this drops the lead byte: for "é" (C3 A9) the
    // loop above takes A9 and this takes C3.
    if (!t.empty()) t.pop_back();
    // An emptied piece leaves both vectors, so the next pass goes on with the word before it.
    if (t.empty()) {
      line.pieces.pop_back();
      line.xs.pop_back();
    }
  }
  // Spaces before the cut are removed so that the dots follow the last word directly.
  while (!line.pieces.empty() && !line.pieces.back().text.empty() && line.pieces.back().text.back() == ' ') {
    line.pieces.back().text.pop_back();
    if (line.pieces.back().text.empty()) {
      line.pieces.pop_back();
      line.xs.pop_back();
    }
  }
  // The offset has to be read before the dots are added, while width() still measures only the
  // words that were kept.
  line.xs.push_back(width());
  line.pieces.push_back(dots);
  line.width = width();
}

}  // namespace

// Fonts are told apart by pointer. One without a bold partner is returned unchanged, so the result
// is the input or a loaded font, and calling it on a bold face gives that face back.
ImFont* Painter::Bold(ImFont* font) const {
  if (font == window.regular) return window.bold;
  if (font == window.small && window.smallBold) return window.smallBold;
  return font;
}

// Draws text inside a box, wrapped, aligned and shortened to fit, and records both the box and the
// area the words really cover.
void Painter::Text(ImDrawList* dl, const platform::ui::Text& t, ImVec2 min, ImVec2 max, ImFont* font,
                   float opacity) const {
  if (!t.visible || t.text.empty()) return;
  ImFont* face = t.bold ? Bold(font) : font;
  const float size = face->FontSize, step = size * 1.2f;
  const float wrap = max.x - min.x;
  const auto pieces = Pieces(t.text, t.color, face, Bold(face), opacity * t.opacity);
  std::vector<Line> lines = Lines(pieces, size, wrap);
  // As many lines as the box holds (always one); the last one kept ends in an ellipsis when
  // words were left out, and so does any line too wide for the box.
  const size_t room = std::max<size_t>(1, static_cast<size_t>((max.y - min.y + 0.5f) / step));
  // A font of 20 has a step of 24, so a box 50 high has room for two lines: 50.5 / 24 is cut to 2.
  // The half pixel forgives rounding in the box's height.
  if (lines.size() > room) {
    lines.resize(room);
    Ellipsize(lines.back(), size, wrap);
  }
  for (auto& line : lines)
    if (line.width > wrap + 0.5f) Ellipsize(line, size, wrap);
  const bool centre = t.align == platform::ui::Align::MiddleCenter || t.align == platform::ui::Align::UpperCenter ||
                      t.align == platform::ui::Align::LowerCenter;
  const float total = step * static_cast<float>(lines.size());
  float y = min.y;
  if (t.align == platform::ui::Align::MiddleCenter || t.align == platform::ui::Align::MiddleLeft)
    y = min.y + std::max(0.0f, (max.y - min.y - total) / 2);
  // The ink box starts inside out, with its left at the right edge and the reverse, so the first
  // line with any width sets both sides.
  ImVec2 inkMin{max.x, y}, inkMax{min.x, y + total};
  for (const auto& line : lines) {
    // Centring is done per line from its own width; position.x then shifts the line without
    // changing where it was wrapped.
    const float x = (centre ? min.x + (wrap - line.width) / 2 : min.x) + t.position.x;
    for (size_t i = 0; i < line.pieces.size(); ++i) {
      const auto& p = line.pieces[i];
      dl->AddText(p.font, size, {x + line.xs[i], y - t.position.y}, p.color, p.text.c_str());
    }
    if (line.width > 0) {
      inkMin.x = std::min(inkMin.x, x);
      inkMax.x = std::max(inkMax.x, x + line.width);
    }
    y += step;
  }
  // Still inside out means no line had any width, so the ink collapses to the left edge.
  if (inkMin.x > inkMax.x) inkMin.x = inkMax.x = min.x;
  // The box is recorded as given but the ink with the text's offset applied, which lets Faults
  // notice text moved out of its box.
  layout.AddText(t.text, min, max, {inkMin.x, inkMin.y - t.position.y}, {inkMax.x, inkMax.y - t.position.y});
}

namespace {

// The chosen tab of a switcher: one colour, hovered or pressed.
void PushSelected(bool selected) {
  if (!selected) return;
  const ImVec4 gold{0.85f, 0.6f, 0.15f, 1};
  ImGui::PushStyleColor(ImGuiCol_Button, gold);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, gold);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, gold);
}

// Takes off the three colours PushSelected put on; both must get the same flag or ImGui's style
// stack goes out of balance.
void PopSelected(bool selected) {
  if (selected) ImGui::PopStyleColor(3);
}

}  // namespace

bool Painter::Button(const platform::ui::Button& b, ImVec2 size, const char* id, bool selected) const {
  if (!b.visible) return false;
  ImGui::BeginDisabled(!b.interactable);
  // ImGui hides what follows "##" but hashes the whole string into the item's ID. Buttons with
  // equal labels in one window therefore need different ids or names.
  const std::string label = b.label + "##" + (id ? id : b.name.c_str());
  PushSelected(selected);
  const bool clicked = ImGui::Button(label.c_str(), size);
  PopSelected(selected);
  // These calls read ImGui's last item, so no other widget may come between them and the button.
  focus.AddLastItem();
  layout.AddLastItem(LayoutItem::Kind::Button, b.label);
  if (selected) layout.MarkSelected();
  ImGui::EndDisabled();
  // The handler runs last, after the disabled state is closed and the button recorded, so whatever
  // it changes cannot disturb them.
  if (clicked) b.Click();
  return clicked;
}

// For buttons without a widget behind them: no handler runs, and the caller acts on the returned
// click.
bool Painter::Button(const std::string& label, ImVec2 size, const char* id, bool selected) const {
  PushSelected(selected);
  const bool clicked = ImGui::Button((label + "##" + id).c_str(), size);
  PopSelected(selected);
  focus.AddLastItem();
  layout.AddLastItem(LayoutItem::Kind::Button, label);
  if (selected) layout.MarkSelected();
  return clicked;
}

namespace {

// Half a pixel over the edge still counts as inside. With onlyAcross just the horizontal extent is
// tested, as for items in a scrolling area.
bool Inside(ImVec2 min, ImVec2 max, ImVec2 boxMin, ImVec2 boxMax, bool onlyAcross) {
  constexpr float kSlack = 0.5f;
  const bool across = min.x >= boxMin.x - kSlack && max.x <= boxMax.x + kSlack;
  if (onlyAcross) return across;
  return across && min.y >= boxMin.y - kSlack && max.y <= boxMax.y + kSlack;
}

// Neighbours that share an edge do not overlap: for 0-100 and 100-200 the test asks whether 100 <
// 99.5.
bool Overlap(const LayoutItem& a, const LayoutItem& b) {
  constexpr float kSlack = 0.5f;
  return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
         b.min.y < a.max.y - kSlack;
}

const char* KindName(LayoutItem::Kind k) {
  switch (k) {
    case LayoutItem::Kind::Panel: return "panel";
    case LayoutItem::Kind::Button: return "button";
    case LayoutItem::Kind::Field: return "field";
    case LayoutItem::Kind::Tile: return "tile";
    case LayoutItem::Kind::Text: return "text";
  }
  return "widget";
}

std::string Rect(ImVec2 min, ImVec2 max) {
  return platform::Format("[{0:0},{1:0} - {2:0},{3:0}]", min.x, min.y, max.x, max.y);
}

std::string Name(const LayoutItem& i) { return std::string(KindName(i.kind)) + " \"" + i.label + "\""; }

}  // namespace

void LayoutRecorder::BeginFrame() {
  items_.clear();
  panels_.clear();
  lists_.clear();
  list_.clear();
}

// Fills in the surroundings an item is later judged against: the innermost pushed panel, or else
// the current ImGui window, or else the whole display.
LayoutItem LayoutRecorder::Make(LayoutItem::Kind kind, std::string label, ImVec2 min, ImVec2 max) const {
  LayoutItem item;
  item.kind = kind;
  item.label = std::move(label);
  item.min = min;
  item.max = max;
  item.list = list_;
  const ImGuiWindow* w = ImGui::GetCurrentContext() ? ImGui::GetCurrentWindowRead() : nullptr;
  if (w && w->IsFallbackWindow) w = nullptr;  // drawn over everything, outside any window
  item.layer = "foreground";
  if (w) {
    // The root window's name is used so that items in a dialog's child areas share the dialog's
    // layer and are compared with each other.
    item.layer = w->RootWindow ? w->RootWindow->Name : w->Name;
    item.scrolls = (w->Flags & ImGuiWindowFlags_ChildWindow) != 0;
  }
  if (!panels_.empty()) {
    item.panelMin = panels_.back().min;
    item.panelMax = panels_.back().max;
    item.scrolls = item.scrolls || panels_.back().scrolls;
    item.clipped = panels_.back().clipped;
  } else if (w) {
    item.panelMin = w->Pos;
    item.panelMax = {w->Pos.x + w->Size.x, w->Pos.y + w->Size.y};
  } else {
    item.panelMin = {0, 0};
    item.panelMax = ImGui::GetIO().DisplaySize;
  }
  return item;
}

void LayoutRecorder::Add(LayoutItem::Kind kind, std::string label, ImVec2 min, ImVec2 max) {
  if (enabled) items_.push_back(Make(kind, std::move(label), min, max));
}

void LayoutRecorder::AddLastItem(LayoutItem::Kind kind, std::string label) {
  if (!enabled) return;
  Add(kind, std::move(label), ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  // Add has just pushed the item, so back() is the one whose focus is read.
  items_.back().focused = FocusRing::LastItemFocused();
}

void LayoutRecorder::AddText(std::string label, ImVec2 boxMin, ImVec2 boxMax, ImVec2 inkMin, ImVec2 inkMax) {
  if (!enabled) return;
  LayoutItem item = Make(LayoutItem::Kind::Text, std::move(label), boxMin, boxMax);
  item.inkMin = inkMin;
  item.inkMax = inkMax;
  items_.push_back(std::move(item));
}

void LayoutRecorder::PushPanel(std::string label, ImVec2 min, ImVec2 max, bool scrolls, bool clipped) {
  if (!enabled) return;
  // The panel is recorded before it is pushed, so it is checked against the panel around it and
  // not against itself.
  Add(LayoutItem::Kind::Panel, label, min, max);
  const bool outer = !panels_.empty();
  // Scrolling and clipping pass down: a plain panel inside a scrolling one counts as scrolling
  // too.
  panels_.push_back({std::move(label), min, max, scrolls || (outer && panels_.back().scrolls),
                     clipped || (outer && panels_.back().clipped)});
}

// Marks whatever was recorded last, so it must directly follow the button it is meant for.
void LayoutRecorder::MarkSelected() {
  if (enabled && !items_.empty()) items_.back().selected = true;
}

void LayoutRecorder::MarkWear(size_t index) {
  if (enabled && index < items_.size() && items_[index].kind == LayoutItem::Kind::Tile) items_[index].wear = true;
}

void LayoutRecorder::PopPanel() {
  if (enabled && !panels_.empty()) panels_.pop_back();
}

void LayoutRecorder::BeginList(std::string list, size_t count) {
  if (!enabled) return;
  // Tiles recorded until EndList carry this name; Faults compares their number with count.
  list_ = list;
  lists_.push_back({std::move(list), count});
}

void LayoutRecorder::EndList() { list_.clear(); }

std::vector<std::string> LayoutRecorder::Faults(ImVec2 window) const {
  std::vector<std::string> faults;
  for (const auto& i : items_) {
    if (i.clipped) continue;
    const bool text = i.kind == LayoutItem::Kind::Text;
    if (text && !Inside(i.inkMin, i.inkMax, i.min, i.max, false))
      faults.push_back(Name(i) + " runs past its box: " + Rect(i.inkMin, i.inkMax) + " in " + Rect(i.min, i.max));
    // Scrolling items may lie above or below the view, so they skip the window test and are held
    // only to their panel's left and right edges. The else reports an item outside the window
    // once, not for its panel as well.
    if (!i.scrolls && !Inside(i.min, i.max, {0, 0}, window, false))
      faults.push_back(Name(i) + " lies outside the window: " + Rect(i.min, i.max));
    else if (!Inside(i.min, i.max, i.panelMin, i.panelMax, i.scrolls))
      faults.push_back(Name(i) + " lies outside its panel: " + Rect(i.min, i.max) + " in " +
                       Rect(i.panelMin, i.panelMax));
  }
  // Widgets of one panel must not cover each other; a dialog's window covers the ones below.
  for (size_t a = 0; a < items_.size(); ++a) {
    const auto& x = items_[a];
    if (x.kind == LayoutItem::Kind::Text || x.clipped) continue;
    // Starting at a + 1 compares each pair once.
    for (size_t b = a + 1; b < items_.size(); ++b) {
      const auto& y = items_[b];
      if (y.kind == LayoutItem::Kind::Text || y.clipped || x.layer != y.layer) continue;
      const bool siblings = x.panelMin.x == y.panelMin.x && x.panelMin.y == y.panelMin.y &&
                            x.panelMax.x == y.panelMax.x && x.panelMax.y == y.panelMax.y;
      // A panel holds what lies inside it (a tile its face, a page its widgets).
      const bool holds = (x.kind == LayoutItem::Kind::Panel || y.kind == LayoutItem::Kind::Panel) &&
                         (Inside(x.min, x.max, y.min, y.max, false) || Inside(y.min, y.max, x.min, x.max, false));
      if (siblings && !holds && Overlap(x, y))
        faults.push_back(Name(x) + " " + Rect(x.min, x.max) + " overlaps " + Name(y) + " " + Rect(y.min, y.max));
    }
  }
  for (const auto& [list, count] : lists_) {
    size_t drawn = 0;
    // Only tiles count towards a list: a list announced with 10 entries and drawn with 8 tiles is
    // reported.
    for (const auto& i : items_) drawn += i.kind == LayoutItem::Kind::Tile && i.list == list ? 1 : 0;
    if (drawn < count)
      faults.push_back(platform::Format("list \"{0}\" shows {1} of its {2} entries and neither scrolls nor pages", list,
                                        static_cast<int64_t>(drawn), static_cast<int64_t>(count)));
  }
  return faults;
}

// The first call in a frame turns the items just drawn into the previous list and starts a new
// one; later calls in that frame return early. It therefore works whether BeginFrame or
// AddLastItem comes first.
void FocusRing::Rollover() {
  const int frame = ImGui::GetFrameCount();
  if (frame == frame_) return;
  frame_ = frame;
  previous_.swap(drawn_);
  drawn_.clear();
}

// The sign of tab gives the direction and 0 means no move. The target is only chosen here;
// AddLastItem gives it the focus when that item is drawn.
void FocusRing::BeginFrame(int tab) {
  Rollover();
  target_ = tab ? Next(tab) : 0;
}

ImGuiID FocusRing::Next(int tab) const {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  // The window with the keyboard, or else the one drawn last (on top).
  ImGuiID root = g.NavWindow && g.NavWindow->RootWindow ? g.NavWindow->RootWindow->ID : 0;
  auto inRoot = [&](const Entry& e) { return e.root == root; };
  // If the window with the keyboard drew nothing focusable, the window of the last item drawn is
  // used. The ring built below thus has at least one entry, which front() and back() rely on.
  if (std::none_of(previous_.begin(), previous_.end(), inRoot)) {
    if (previous_.empty()) return 0;
    root = previous_.back().root;
  }
  std::vector<ImGuiID> ring;
  for (const auto& e : previous_)
    if (inRoot(e)) ring.push_back(e.id);
  // The focus counts from where it shows, or from the field being typed in; after the mouse (or
  // ImGui's own silent choice) forward starts at the first, back at the last.
  const bool shown = !g.NavDisableHighlight || (g.ActiveId != 0 && g.ActiveId == g.NavId);
  const auto at = shown ? std::find(ring.begin(), ring.end(), g.NavId) : ring.end();
  const auto n = static_cast<std::ptrdiff_t>(ring.size());
  if (at == ring.end()) return tab > 0 ? ring.front() : ring.back();
  // Adding n before the second % wraps steps below zero, since C++ keeps the sign: with n = 3,
  // going back from 0 gives (-1 + 3) % 3 = 2.
  const auto i = ((at - ring.begin() + tab) % n + n) % n;
  return ring[static_cast<size_t>(i)];
}

void FocusRing::AddLastItem(bool textField) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImGuiID id = g.LastItemData.ID;
  ImGuiWindow* window = g.CurrentWindow;
  if (id == 0 || !window) return;
  Rollover();
  if (g.LastItemData.InFlags & ImGuiItemFlags_Disabled) return;  // nothing to press
  // Entries keep the order of drawing, which is the order Tab follows.
  drawn_.push_back({id, window->RootWindow ? window->RootWindow->ID : window->ID});
  if (id == target_) {
    // Cleared so that the move happens once and the focus is free to go elsewhere afterwards.
    target_ = 0;
    if (g.ActiveId != 0 && g.ActiveId != id) ImGui::ClearActiveID();  // a field being typed in lets go
    if (g.NavWindow != window) ImGui::FocusWindow(window);
    ImGui::SetFocusID(id, window);
    // Shows the highlight and makes the mouse's hover give way to the keyboard until the mouse is
    // used again.
    g.NavDisableHighlight = false;
    g.NavDisableMouseHover = true;
    ImGui::ScrollToBringRectIntoView(window, g.LastItemData.Rect);
    // A text field is also activated, so typing can start without pressing Enter first.
    if (textField) ImGui::ActivateItem(id);
  }
  // A single-line field has no use for Up and Down; without this they would take the focus out
  // of it while the player types.
  if (textField && g.ActiveId == id) g.ActiveIdUsingNavDirMask |= (1 << ImGuiDir_Up) | (1 << ImGuiDir_Down);
  if (LastItemFocused()) {
    // ImGui marks its own buttons thinly and its invisible ones (tiles) not at all. Drawn over what
    // the view paints on the item next, inside its edge so that a scrolling area keeps it.
    const ImRect r = g.LastItemData.Rect;
    ImDrawList* top = ImGui::GetForegroundDrawList();
    // The foreground list is not bound to any window, so the frame is clipped to the item's window
    // or it would show outside a scrolling area.
    top->PushClipRect(window->ClipRect.Min, window->ClipRect.Max, true);
    // The stroke is 3 wide and centred 1.5 inside the edge, so its outer side lies exactly on the
    // item's edge.
    top->AddRect({r.Min.x + 1.5f, r.Min.y + 1.5f}, {r.Max.x - 1.5f, r.Max.y - 1.5f},
                 ImGui::GetColorU32(ImGuiCol_NavHighlight), ImGui::GetStyle().FrameRounding, 0, 3);
    top->PopClipRect();
  }
}

// True only while the highlight shows; an item ImGui has focused silently does not count.
bool FocusRing::LastItemFocused() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  return g.LastItemData.ID != 0 && g.LastItemData.ID == g.NavId && !g.NavDisableHighlight;
}

// Must come just before the window's Begin, because the request goes to the next window begun.
// Nothing is asked when the keyboard is already in that window or one of its children, so a
// focused child area keeps it; a window that does not exist yet gets the focus.
void TakeKeyboard(const char* window) {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImGuiWindow* w = ImGui::FindWindowByName(window);
  if (w && g.NavWindow && g.NavWindow->RootWindow == w) return;
  ImGui::SetNextWindowFocus();
}

}  // namespace app
