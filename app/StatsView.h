#pragma once
#include <imgui.h>

#include <vector>

#include "app/FrontEnd.h"
#include "app/Screens.h"

// The services' statistics screens.
namespace app {

namespace views {
// The unboxing statistics: the figures, what was opened per kind and the best drops.
void DrawUnboxingStats(FrontEnd& front, ImVec2 min, ImVec2 max);
}  // namespace views

// Opens containers of the catalog through the opening screen, each roll skipped, for a shot.
void OpenDemoContainers(game::Game& game, bool much);
std::vector<ScreenShot> WithStatsScreenShots(std::vector<ScreenShot> shots);

}  // namespace app
