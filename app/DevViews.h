#pragma once
#include <imgui.h>

#include <vector>

#include "app/FrontEnd.h"
#include "app/Screens.h"

// The developer panel in the window.
namespace app {

// Ctrl+Shift+D opens and closes the panel, F12 takes a screenshot, and while the panel is open
// Escape closes its question or the panel. True when the Escape was the panel's, so the menus
// below do not hear it too.
bool DeveloperToolsKeys(FrontEnd& front);
// The panel over everything else (drawn last), and the capture of the screenshots it asks for:
// the frame after the request is shot without the panel on it.
void DrawDeveloperTools(FrontEnd& front);

std::vector<ScreenShot> WithDevScreenShots(std::vector<ScreenShot> shots);

}  // namespace app
