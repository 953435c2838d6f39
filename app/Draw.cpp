#include "app/Draw.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/RichText.h"

namespace app {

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
  ImVec2 c{(min.x + max.x) / 2 + img.position.x, (min.y + max.y) / 2 - img.position.y};
  if (img.preserveAspect && tex.width > 0 && tex.height > 0) {
    const float k = std::min(w / tex.width, h / tex.height);
    w = tex.width * k;
    h = tex.height * k;
  }
  w *= img.scale.x;
  h *= img.scale.y;
  const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  if (fill <= 0) return;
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
  const float k = (max.x - min.x) / kUnits;
  const float half = kSize / 2 * k;
  const ImVec2 c{(min.x + max.x) / 2 + glare.position.x * k, (min.y + max.y) / 2 - glare.position.y * k};
  // Cut by a clip rectangle rather than by a part of the picture: SDL's software renderer loses
  // the rest of the window when handed a part of a picture here. The rectangle is drawn in just
  // far enough that its corners stay inside the tile art's rounded ones (and under its rim).
  constexpr float kCornerRadius = 14.0f / 256.0f;  // of the tiles' background art, per width
  const float inset = kCornerRadius * (max.x - min.x) * (1 - static_cast<float>(M_SQRT1_2)) + 0.5f;
  dl->PushClipRect({min.x + inset, min.y + inset}, {max.x - inset, max.y - inset}, true);
  dl->AddImage(reinterpret_cast<ImTextureID>(tex.texture), {c.x - half, c.y - half}, {c.x + half, c.y + half}, {0, 0},
               {1, 1}, Color(glare.color, opacity * glare.opacity));
  dl->PopClipRect();
}

namespace {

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
    if (wrap > 0 && x > 0 && x + w > wrap) {
      widest = std::max(widest, x);
      x = 0;
      y += line;
    }
    emit(p, x, y);
    x += w;
  }
  widest = std::max(widest, x);
  return {widest, y + line};
}

}  // namespace

ImVec2 Painter::MeasureRichText(std::string_view text, ImFont* font, float wrap) const {
  const auto pieces = Pieces(text, {1, 1, 1, 1}, font, font == window.regular ? window.bold : font, 1);
  return Layout(pieces, font->FontSize, wrap, [](const Piece&, float, float) {});
}

ImVec2 Painter::RichText(ImDrawList* dl, std::string_view text, ImVec2 at, const platform::Color& color, ImFont* font,
                         float opacity, float wrap) const {
  const auto pieces = Pieces(text, color, font, font == window.regular ? window.bold : font, opacity);
  return Layout(pieces, font->FontSize, wrap, [&](const Piece& p, float x, float y) {
    dl->AddText(p.font, font->FontSize, {at.x + x, at.y + y}, p.color, p.text.c_str());
  });
}

void Painter::Text(ImDrawList* dl, const platform::ui::Text& t, ImVec2 min, ImVec2 max, ImFont* font,
                   float opacity) const {
  if (!t.visible || t.text.empty()) return;
  const float wrap = max.x - min.x;
  // Centre each line on its own, as a label does.
  float y = min.y;
  const ImVec2 total = MeasureRichText(t.text, font, wrap);
  const bool centre = t.align == platform::ui::Align::MiddleCenter || t.align == platform::ui::Align::UpperCenter ||
                      t.align == platform::ui::Align::LowerCenter;
  if (t.align == platform::ui::Align::MiddleCenter || t.align == platform::ui::Align::MiddleLeft)
    y = min.y + std::max(0.0f, (max.y - min.y - total.y) / 2);
  std::string_view rest = t.text;
  // Keep colour tags open across lines by splitting only plain texts; tagged texts go whole.
  const bool tagged = rest.find('<') != std::string_view::npos;
  if (!centre || tagged) {
    const float x = centre ? min.x + std::max(0.0f, (wrap - total.x) / 2) : min.x;
    RichText(dl, t.text, {x + t.position.x, y - t.position.y}, t.color, t.bold ? window.bold : font,
             opacity * t.opacity, wrap);
    return;
  }
  while (true) {
    const size_t nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    const ImVec2 s = MeasureRichText(line, font, wrap);
    RichText(dl, line, {min.x + std::max(0.0f, (wrap - s.x) / 2) + t.position.x, y - t.position.y}, t.color,
             t.bold ? window.bold : font, opacity * t.opacity, wrap);
    y += s.y;
    if (nl == std::string_view::npos) break;
    rest = rest.substr(nl + 1);
  }
}

bool Painter::Button(const platform::ui::Button& b, ImVec2 size, const char* id) const {
  if (!b.visible) return false;
  ImGui::BeginDisabled(!b.interactable);
  const std::string label = b.label + "##" + (id ? id : b.name.c_str());
  const bool clicked = ImGui::Button(label.c_str(), size);
  ImGui::EndDisabled();
  if (clicked) b.Click();
  return clicked;
}

}  // namespace app
