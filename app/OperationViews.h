#pragma once
#include <imgui.h>

#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/Screens.h"

// The views of the operations screen, the daily reward with the clicker, the loadout and the
// float database. They draw the screens' widget state and call their operations on clicks.
namespace app {

// Draws the main menu panel `panel` when it is one of these screens; false for any other.
bool DrawOperationPanel(FrontEnd& front, const std::string& panel, ImVec2 min, ImVec2 max);
// Draws the services pane `pane` when it is one of these; false for any other.
bool DrawOperationService(FrontEnd& front, const std::string& pane, ImVec2 min, ImVec2 max);
// The other screens' shots followed by these screens' shots.
std::vector<ScreenShot> WithOperationScreenShots(std::vector<ScreenShot> shots);

namespace views {

void DrawOperations(FrontEnd& front, ImVec2 min, ImVec2 max);
void DrawDailyReward(FrontEnd& front, ImVec2 min, ImVec2 max);
void DrawLoadout(FrontEnd& front, ImVec2 min, ImVec2 max);
void DrawFloatDatabase(FrontEnd& front, ImVec2 min, ImVec2 max);
// A horizontal bar filled to a fraction.
void DrawBar(ImDrawList* dl, ImVec2 min, ImVec2 max, float fraction, const platform::Color& fill);

}  // namespace views
}  // namespace app
