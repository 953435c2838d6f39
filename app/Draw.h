#pragma once
#include <imgui.h>

#include <string_view>

#include "app/Textures.h"
#include "app/Window.h"
#include "platform/Format.h"
#include "platform/ui/Widgets.h"

namespace app {

// Drawing helpers shared by the views: pictures with tint, fill and turn; rich text; buttons.
struct Painter {
  Window& window;
  Textures& textures;

  static ImU32 Color(const platform::Color& c, float opacity = 1);
  // The picture fitted into [min, max] (keeping its shape when asked), tinted, filled from the left
  // and turned about its centre; the widget's own offset and scale apply.
  void Image(ImDrawList* dl, const platform::ui::Image& img, ImVec2 min, ImVec2 max, float opacity = 1) const;
  // A golden tile's moving highlight: its place is in the tile's own units (200 across, from the
  // centre, y up) and it is cut to the tile [min, max].
  void Glare(ImDrawList* dl, const platform::ui::Image& glare, ImVec2 min, ImVec2 max,
             float opacity = 1) const;
  // Text with <color> and <b> runs; lines break at "\n" and, with wrap > 0, between words.
  // Returns the size it took.
  ImVec2 RichText(ImDrawList* dl, std::string_view text, ImVec2 at, const platform::Color& color, ImFont* font,
                  float opacity = 1, float wrap = 0) const;
  ImVec2 MeasureRichText(std::string_view text, ImFont* font, float wrap = 0) const;
  // A text widget centred (or left-aligned) in a box.
  void Text(ImDrawList* dl, const platform::ui::Text& t, ImVec2 min, ImVec2 max, ImFont* font, float opacity = 1) const;
  // A button of the widget; clicks call it. `id` keeps equal labels apart.
  bool Button(const platform::ui::Button& b, ImVec2 size, const char* id = nullptr) const;
  // A filled, rounded panel.
  static void Panel(ImDrawList* dl, ImVec2 min, ImVec2 max, const platform::Color& c, float rounding = 10);
};

}  // namespace app
