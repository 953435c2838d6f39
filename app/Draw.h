#pragma once
#include <imgui.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/Textures.h"
#include "app/Window.h"
#include "platform/Format.h"
#include "platform/ui/Widgets.h"

namespace app {

// The coloured bars at the foot of a tile's and of a new-item card's rarity art, per height:
// their names stay above them.
constexpr float kRarityBar = 16.0f / 256.0f;
constexpr float kPreviewBar = 40.0f / 400.0f;

// What a view drew that a player clicks, types into or reads, and the box it must stay in. The
// layout check walks these after a frame.
struct LayoutItem {
  enum class Kind { Panel, Button, Field, Tile, Text };
  Kind kind = Kind::Button;
  std::string label;
  ImVec2 min, max;            // where it lies (a text: the box it was given)
  ImVec2 inkMin, inkMax;      // a text: where its letters went
  ImVec2 panelMin, panelMax;  // the panel it belongs to
  std::string layer;          // the window it was drawn in; a dialog covers the layers below
  bool scrolls = false;       // in a scrolling area: it may lie past the area's top and foot
  bool clipped = false;       // in a strip cut by its window: it may lie past any edge
  std::string list;           // a tile's list
  bool wear = false;          // a tile: drawn with its wear overlay
  bool selected = false;      // a button: drawn as the chosen tab of its switcher
  bool focused = false;       // has the keyboard's focus, and shows it
};

// Collects the frame's LayoutItems when enabled. Views say which panel their widgets belong to
// (by default the window they draw in) and how many entries a list has.
class LayoutRecorder {
 public:
  bool enabled = false;

  void BeginFrame();
  void Add(LayoutItem::Kind kind, std::string label, ImVec2 min, ImVec2 max);
  // The last ImGui item (a button or a field ImGui placed itself).
  void AddLastItem(LayoutItem::Kind kind, std::string label);
  void AddText(std::string label, ImVec2 boxMin, ImVec2 boxMax, ImVec2 inkMin, ImVec2 inkMax);
  // The widgets drawn until PopPanel belong to this panel, which belongs to the one around it.
  void PushPanel(std::string label, ImVec2 min, ImVec2 max, bool scrolls = false, bool clipped = false);
  // Marks the item at `index` of Items() (a tile) as drawn with its wear overlay.
  void MarkWear(size_t index);
  void MarkSelected();  // the last item
  void PopPanel();
  // The tiles drawn until EndList are the `count` entries of `list`: each must be drawn, on this
  // page or in a scrolling area.
  void BeginList(std::string list, size_t count);
  void EndList();

  // What a player would meet: widgets past the window or their panel, widgets on top of each
  // other, texts past their box, list entries that cannot be reached.
  std::vector<std::string> Faults(ImVec2 window) const;
  const std::vector<LayoutItem>& Items() const { return items_; }

 private:
  struct Frame {
    std::string label;
    ImVec2 min, max;
    bool scrolls;
    bool clipped;
  };
  LayoutItem Make(LayoutItem::Kind kind, std::string label, ImVec2 min, ImVec2 max) const;

  std::vector<LayoutItem> items_;
  std::vector<Frame> panels_;
  std::vector<std::pair<std::string, size_t>> lists_;
  std::string list_;
};

// Tab and Shift+Tab step through what a player can press or type into, in the order it was drawn,
// within the window that has the keyboard (a dialog keeps it to itself). The arrows move the
// same focus by place, as ImGui's navigation does; the focused item gets a mark it cannot miss.
class FocusRing {
 public:
  // Before the frame's drawing: the Tab presses to follow (+1 forward, -1 back, 0 none).
  void BeginFrame(int tab);
  // After an ImGui item a player presses or types into. A text field takes the caret when the
  // focus comes to it.
  void AddLastItem(bool textField = false);
  // Whether the last ImGui item has the keyboard's focus and shows it.
  static bool LastItemFocused();

 private:
  struct Entry {
    ImGuiID id;
    ImGuiID root;  // its window's root: one dialog, or the menu under them
  };
  ImGuiID Next(int tab) const;
  // A new ImGui frame: this frame's list becomes the last one.
  void Rollover();

  int frame_ = -1;
  std::vector<Entry> drawn_;     // this frame
  std::vector<Entry> previous_;  // the last frame: Tab moves through it
  ImGuiID target_ = 0;
};

// Before Begin of a dialog that must have the keyboard: it takes it unless it, or a window inside
// it, has it already, so the focus moves freely within it.
void TakeKeyboard(const char* window);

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
  // A text widget centred (or left-aligned) in a box: it wraps between words, and what does not
  // fit the box ends in an ellipsis.
  void Text(ImDrawList* dl, const platform::ui::Text& t, ImVec2 min, ImVec2 max, ImFont* font, float opacity = 1) const;
  // A button of the widget; clicks call it. `id` keeps equal labels apart.
  bool Button(const platform::ui::Button& b, ImVec2 size, const char* id = nullptr, bool selected = false) const;
  // A button of the views' own (menu tabs and the like); `selected` draws it as the chosen one.
  bool Button(const std::string& label, ImVec2 size, const char* id, bool selected = false) const;
  // A filled, rounded panel.
  static void Panel(ImDrawList* dl, ImVec2 min, ImVec2 max, const platform::Color& c, float rounding = 10);
  // The bold face of a font size (the large one is bold already).
  ImFont* Bold(ImFont* font) const;

  mutable LayoutRecorder layout;
  mutable FocusRing focus;
};

}  // namespace app
