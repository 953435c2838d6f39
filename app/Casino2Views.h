#pragma once
#include <imgui.h>

#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/Screens.h"

// The views of the lottery and match betting panes of the casino menu.
namespace app {

// Draws the casino pane `pane` in [min, max] when it is one of these two; false otherwise.
bool DrawCasino2Pane(FrontEnd& front, const std::string& pane, ImVec2 min, ImVec2 max);
// The other screens' shots followed by these two.
std::vector<ScreenShot> WithCasino2ScreenShots(std::vector<ScreenShot> shots);

}  // namespace app
