#pragma once
#include <imgui.h>

#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/Screens.h"

// The economy at a glance, in the services: the market, the money and the player's inventory
// over time, the richest players and the median prices per rarity, from the game's hourly samples.
namespace app {

namespace views {
void DrawEconomy(FrontEnd& front, ImVec2 min, ImVec2 max);
// Dollars with thousands grouped: "$312,610.54".
std::string GroupedMoney(double dollars);
}  // namespace views

std::vector<ScreenShot> WithEconomyScreenShots(std::vector<ScreenShot> shots);

}  // namespace app
