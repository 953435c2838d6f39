#pragma once
#include <imgui.h>

#include <vector>

#include "app/FrontEnd.h"
#include "app/Screens.h"
#include "match/SkillGroups.h"

// What the player sees of skill groups and experience: the rank screen after a match and the
// match history with its detail view.
namespace app {

// Over the map once a match is over: the final scoreboard, the private rank with the experience
// earned, then the skill group. Its button leaves the match (the drops not yet shown are given).
// The bottom of the window stays free for the drops shown meanwhile.
void DrawRankScreen(FrontEnd& front);
// Where the rank screen's window ends; the drops are shown below it.
float RankScreenBottom();
// The history panel of the Play tab in [min, max]: a tile per recorded match, or the detail of
// the one opened.
void DrawMatchHistoryPanel(FrontEnd& front, ImVec2 min, ImVec2 max);

// One statistics row (match::MakeStatRow) in [a, b]: avatar, name, money, the rank and skill-group
// pictures, kills, deaths and score.
void DrawStatRow(FrontEnd& front, ImDrawList* dl, const match::StatRow& row, ImVec2 a, ImVec2 b);

// The other screens' shots followed by the rank screen's and the history detail's.
std::vector<ScreenShot> WithRankScreenShots(std::vector<ScreenShot> shots);

}  // namespace app
