#pragma once
#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/Screens.h"

// The views of the economy's loop: the inventory with its options menu, the item actions panel,
// the container and package openers, the shop and the marketplace. They draw the screens' widget
// state and call the screens' operations on clicks; layout is all they decide.
namespace app {

// Draws the menu panel `panel` when it is one of these screens; false for any other panel.
bool DrawLoopPanel(FrontEnd& front, const std::string& panel, ImVec2 min, ImVec2 max);
// The pop-ups and full-screen overlays these screens open, over the main menu.
void DrawLoopOverlays(FrontEnd& front);

// The screens `--screen` can shoot, with the demo content they need.
std::vector<ScreenShot> LoopScreenShots();
// The other screens' shots followed by these.
std::vector<ScreenShot> WithLoopScreenShots(std::vector<ScreenShot> shots);
// A profile with a varied inventory: weapons in several wears, StatTrak and souvenir items, a knife,
// stickers, cases with their keys, a name tag, a capsule, and a few items still new.
// With `much`: sixty stickers, every keyed case, the largest capsule, long name tags, and long
// names listed on the market by the player.
void MakeLoopDemoProfile(game::Game& game, bool much = false);

namespace views {

// Shared by the views of this loop.
extern const platform::Color kCard, kCardLight, kGold, kMuted, kWhite, kGreen;
ImVec2 Add(ImVec2 a, ImVec2 b);
// A text widget for `Painter::Text`, left-aligned and white unless told.
platform::ui::Text Label(std::string text, const platform::Color& color = kWhite,
                         platform::ui::Align align = platform::ui::Align::MiddleLeft);
// An item tile drawn in [min, max] at an opacity; without `wear`, its wear overlay is left out.
void DrawItemTile(FrontEnd& front, ImDrawList* dl, const inventory::ItemBehaviour& tile, ImVec2 min,
                  ImVec2 max, float opacity = 1, bool wear = true);
// A button of a widget at a place; returns whether it was clicked (the widget's action ran).
bool ButtonAt(FrontEnd& front, const platform::ui::Button& b, ImVec2 at, ImVec2 size, const char* id,
              bool selected = false);
// Entries laid out in rows of cells inside [min, max], the rows scrolling when they do not all fit.
// Cells are at least `cell` wide and keep its shape; `draw(dl, k, a, b)` paints entry k into
// [a, b] and returns true when the entry went away (the rest is then left for the next frame).
void ScrollGrid(FrontEnd& front, const char* id, ImVec2 min, ImVec2 max, size_t count, ImVec2 cell, float gap,
                const std::function<bool(ImDrawList*, size_t, ImVec2, ImVec2)>& draw);
// A toggle drawn as a check box one row tall; a change goes through SetIsOn, so listeners hear it.
constexpr float kToggleRow = 22;
void ToggleAt(FrontEnd& front, platform::ui::Toggle& t, ImVec2 at, const char* id);
// A text input bound to a widget; typing goes through SetText.
void InputAt(FrontEnd& front, platform::ui::TextInput& input, std::string& buffer, ImVec2 at, float width, const char* id);
// A full-screen window for an overlay, dimmed behind; end it with ImGui::End().
ImDrawList* BeginOverlay(const char* id, float dim);

void DrawInventory(FrontEnd& front, ImVec2 min, ImVec2 max);
void DrawItemOptions(FrontEnd& front);
void DrawItemActions(FrontEnd& front);
void DrawOpeningMenu(FrontEnd& front);
void DrawPackageOpener(FrontEnd& front);
void DrawShop(FrontEnd& front, ImVec2 min, ImVec2 max);
void DrawMarketplace(FrontEnd& front, ImVec2 min, ImVec2 max);

}  // namespace views
}  // namespace app
