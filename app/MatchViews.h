#pragma once
#include <imgui.h>

#include <vector>

#include "app/FrontEnd.h"
#include "app/Screens.h"

// The match's menus: the search screen of the Play tab with its accept prompt, the match history,
// and over the map the scoreboard and the winner panel.
namespace app {

// The Play tab in [min, max]: the mode buttons, a button per map, the search and the prompt.
void DrawMatchSearch(FrontEnd& front, ImVec2 min, ImVec2 max);
// Over the map: the winner panel, the buy menu, the drop panel and the scoreboard while open.
void DrawMatchPanels(FrontEnd& front, ImVec2 min, ImVec2 max);
// Over every screen: the running match, or the search's strip away from the Play tab, and the
// match-found prompt.
void DrawMatchOverlays(FrontEnd& front);

// The other screens' shots followed by the search, the prompt, the scoreboard and the history.
std::vector<ScreenShot> WithMatchScreenShots(std::vector<ScreenShot> shots);

}  // namespace app
