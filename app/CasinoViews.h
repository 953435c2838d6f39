#pragma once
#include <imgui.h>

#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/Screens.h"

// The views of the item games: the trade-up contract, the upgrader, crash and jackpot in the
// casino's panes, and the stake panel over them. Layout only; clicks call the screens' operations.
namespace app {

// Draws the casino pane `pane` when it is one of these games; false for any other pane.
bool DrawCasinoGame(FrontEnd& front, const std::string& pane, ImVec2 min, ImVec2 max);
// The stake panel and the contract letter, over the main menu.
void DrawCasinoOverlays(FrontEnd& front);
// The other screens' shots followed by those of the item games.
std::vector<ScreenShot> WithCasinoScreenShots(std::vector<ScreenShot> shots);

}  // namespace app
