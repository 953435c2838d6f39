// The `--screen` shots of the rank screen after a match and of the match history's detail view.
#include <array>
#include <iostream>
#include <string>
#include <vector>

#include "app/MatchMapView.h"
#include "app/RankViews.h"

namespace app {

namespace {

// A Competitive match on a map played to its end at the fastest speed, then `after` seconds of
// the rank screen. False when the map or the lobby could not be had.
bool FinishCompetitive(FrontEnd& f, double after, int winsBefore, int skillBefore) {
  MakeDemoProfile(f.game, f.muchContent);
  auto& g = f.game;
  g.playerData.competitiveWins = winsBefore;
  g.playerData.skillXP = skillBefore;
  std::string error;
  if (!StartMapMatch(g, match::MatchType::competitive, "Canalside", error)) {
    std::cerr << "game: " << error << "\n";
    return false;
  }
  auto& flow = g.matchFlow;
  flow.ChangeSpeedMultiplier();
  flow.ChangeSpeedMultiplier();
  // Short rounds: the fights of their first seconds, then the clock runs out.
  for (int i = 0; i < 20000 && !flow.awardsDone && flow.matchStarted; ++i) {
    if (!flow.roundEnded && flow.timer > 15) flow.SetTimerSeconds(15);
    g.Advance(0.05);
  }
  if (!flow.awardsDone) return false;
  // A few more drops than the match gave, so the presentation outlasts the shot's frames.
  const auto& list = g.players.playerList();
  for (size_t i = 0; i < list.size() && g.matchmaking.dropList.size() < 6; ++i) {
    if (list[i].isPlayer) continue;
    if (auto drop = g.items.GenerateMatchDrop()) g.matchmaking.dropList.push_back({list[i].nickname, *drop});
  }
  g.Advance(after);
  return true;
}

// Five recorded Competitive matches with their ten players each, the last one abandoned.
void RecordMatches(game::Game& g) {
  const char* maps[] = {"Saltworks", "Canalside", "Redcliff", "Lowtown", "Cinderyard"};
  std::vector<std::string> names{g.playerData.nickname};
  for (const auto& p : g.players.playerList())
    if (!p.isPlayer && names.size() < 10) names.push_back(p.nickname);
  const auto now = g.ctx.Now();
  for (int m = 0; m < 5; ++m) {
    core::MatchHistory h;
    h.result = m == 4 ? core::MatchResult::Abandoned : m % 2 == 0 ? core::MatchResult::Victory : core::MatchResult::Loss;
    h.mapName = maps[m];
    h.score = m == 4 ? std::array<int32_t, 2>{3, 4} : std::array<int32_t, 2>{8, 2 + m};
    const int64_t minute = 60 * platform::DateTime::kTicksPerSecond;
    h.startTime = {now.ticks - (5 - m) * 90 * minute, now.kind};
    h.endTime = {h.startTime.ticks + (24 + 3 * m) * minute + 30 * platform::DateTime::kTicksPerSecond, now.kind};
    for (size_t i = 0; i < names.size(); ++i) {
      const int kills = static_cast<int>((i * 7 + static_cast<size_t>(m) * 3) % 19);
      h.players.push_back({names[i], static_cast<int32_t>(i % 2), {kills, 18 - kills / 2, 2 * kills}});
    }
    g.gameState.AddMatchHistory(h);
  }
}

}  // namespace

std::vector<ScreenShot> WithRankScreenShots(std::vector<ScreenShot> shots) {
  shots.push_back({"RankScreenBehaviour", "the rank screen after a Competitive match: the experience earned",
                   [](FrontEnd& f) { FinishCompetitive(f, 3.2, 3, 900); }});
  // Two points over a group's floor: a loss demotes, a win keeps the group or promotes.
  shots.push_back({"RankScreenSkillGroup", "the rank screen's skill group step of a ranked player",
                   [](FrontEnd& f) { FinishCompetitive(f, 8.4, 15, 1602); }});
  shots.push_back({"MatchHistoryBehaviour", "the detail view of a recorded Competitive match", [](FrontEnd& f) {
                     MakeDemoProfile(f.game, f.muchContent);
                     RecordMatches(f.game);
                     f.game.shell->mainMenu.EnterToMenu("MatchmakingPanel");
                     f.game.matchFlow.SelectType("MatchHistory");
                     f.game.SyncScreens();
                     f.game.matchHistory.UpdateInfo(f.muchContent ? 4 : 0);
                   }});
  return shots;
}

}  // namespace app
