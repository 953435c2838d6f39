#pragma once
#include <imgui.h>

#include <vector>

#include "app/FrontEnd.h"
#include "app/Screens.h"

namespace app {

// The trading service: the offer buttons and the offers list, or the trade in progress with both
// halves, the inventory list and the ready button.
void DrawTrading(FrontEnd& front, ImVec2 min, ImVec2 max);

// The other screens' shots followed by the trading ones (a real session with a second game).
std::vector<ScreenShot> WithTradeScreenShots(std::vector<ScreenShot> shots);

}  // namespace app
