#pragma once
#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/Screens.h"
#include "match/MapTypes.h"

namespace app {

// The match seen from above: the map, the characters, the bomb and the HUD of the selected one.
// Clicking a character selects it; the speed button changes the simulation speed.
void DrawMatchMap(FrontEnd& front);

// Starts a practice match of the local player and the first bots of the registry on a map (15
// for Team Deathmatch, 10 for Competitive), its sounds through the shell's audio player. False,
// with the reason, when the map cannot be loaded.
bool StartMapMatch(game::Game& game, match::MatchType type, const std::string& mapName, std::string& error);

// The other screens' shots followed by the match's.
std::vector<ScreenShot> WithMatchMapScreenShots(std::vector<ScreenShot> shots);

}  // namespace app
