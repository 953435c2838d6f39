#pragma once
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/Database.h"
#include "core/MatchHistory.h"
#include "market/PlayersInstructor.h"
#include "match/MapTypes.h"
#include "match/MatchData.h"
#include "platform/Format.h"
#include "platform/ui/Widgets.h"

// What the profile's match measures mean on screen: skill groups, private ranks, the statistics
// row of a participant and the tiles and detail of the match history.
namespace match {

// A profile shows its skill group from this many Competitive wins on; below, "Unranked".
inline constexpr int kWinsToBeRanked = 10;

// The skill group of a skill experience: truncated toward zero, so -399 and 399 are both group 1.
inline int SkillGroupOf(int skillXP) { return market::PlayersInstructor::GetSkillID(skillXP); }
inline bool IsRanked(const core::Data& profile) { return profile.competitiveWins >= kWinsToBeRanked; }

// Skill experience has no bounds, the groups do: a group below the first shows as the first and
// one past the last as the last (the picture, the name and the promotion messages alike).
int ShownSkillGroup(const core::Database& db, int group);
// The names of a group and of a private level (entry n - 1), empty when the catalog has none.
std::string SkillGroupName(const core::Database& db, int group);
std::string PrivateRankName(const core::Database& db, int level);

// A profile's skill group as a picture and a name: "unknown" and "Unranked" below ten wins.
struct SkillGroupShown {
  platform::ui::SpriteRef picture;
  std::string name;
};
SkillGroupShown ShowSkillGroup(const core::Database& db, const core::Data& profile);

// One statistics row: the scoreboard draws them with full information, the history without.
struct StatRow {
  std::string name;
  platform::Color nameColor;  // the side's, at 100/255 opacity while dead
  std::string money;          // Competitive with full information only
  std::string kills, deaths, score;
  platform::ui::SpriteRef rank;        // empty: hidden
  platform::ui::SpriteRef skillGroup;  // empty: hidden
  platform::ui::SpriteRef avatar;      // empty: a nickname the registry no longer has
  bool local = false;
};
StatRow MakeStatRow(const core::Database& db, market::PlayersInstructor& players, const PlayerMatch& player,
                    MatchType type, bool fullInfo);

// "Victory", "Loss" or "Abandoned".
const char* ResultName(core::MatchResult result);

// One tile of the history list.
struct HistoryTile {
  platform::ui::SpriteRef background;  // "match" + the result's name
  platform::ui::SpriteRef mapPicture;  // the map's collection emblem
  std::string mapName, date, result, score;
};
HistoryTile MakeHistoryTile(const core::MatchHistory& match);

// The detail view of one recorded match.
struct HistoryDetail {
  std::vector<StatRow> ct, t;  // by score, highest first; equal scores keep their recorded order
  std::string ctCount, tCount;
  platform::ui::SpriteRef mapPicture;
  std::string mapText, durationText, dateText;
};
HistoryDetail MakeHistoryDetail(const core::Database& db, market::PlayersInstructor& players,
                                const core::MatchHistory& match);

// The history panel of the search screen: tiles of the recorded matches, oldest first, and the
// detail view of the one tapped.
class MatchHistoryBehaviour {
 public:
  MatchHistoryBehaviour(const core::Database& db, market::PlayersInstructor& players,
                        const std::vector<core::MatchHistory>& history)
      : db_(db), players_(players), history_(history) {}

  // Follows the panel's visibility: each showing rebuilds the tiles, each hiding drops them.
  void Sync(bool panelShown);
  void Show();
  void Hide();
  // Opens the detail view of the recorded match at `index` (oldest first). False when the
  // history has no such match (it changed since the tiles were made); nothing opens then.
  bool UpdateInfo(size_t index);
  void CloseDetail() { detailShown = false; }

  bool shown = false;
  bool reminder = false;  // "no match yet": only while the history is empty
  std::vector<HistoryTile> tiles;
  bool detailShown = false;
  HistoryDetail detail;

 private:
  const core::Database& db_;
  market::PlayersInstructor& players_;
  const std::vector<core::MatchHistory>& history_;
};

}  // namespace match
