/*
 * Turns match and profile data into rows, tiles and texts ready to draw. The free functions build
 * plain value structs from the catalog, the player registry and a match record;
 * MatchHistoryBehaviour holds those values for the history panel. Its path runs from Sync, which
 * builds or drops the tiles when visibility changes, to UpdateInfo, which builds one match's
 * detail through MakeHistoryDetail and MakeStatRow. The history is held by reference, so the tiles
 * show it as it was at the last Show.
 */
#include "match/SkillGroups.h"

#include <algorithm>

namespace match {

namespace {

std::string NameAt(const std::vector<core::Rank>& names, int n) {
  // Numbers count from 1, so 1 reads entry 0. Zero, a negative number or one past the end gives an
  // empty name.
  return n >= 1 && static_cast<size_t>(n) <= names.size() ? names[static_cast<size_t>(n - 1)].name : std::string();
}

}  // namespace

int ShownSkillGroup(const core::Database& db, int group) {
  // At least 1 even with an empty catalog, because std::clamp needs a low bound that is not above
  // the high one. With 18 names, -3 shows as 1 and 25 as 18.
  const int last = std::max<int>(1, static_cast<int>(db.skillGroupNames.size()));
  return std::clamp(group, 1, last);
}

std::string SkillGroupName(const core::Database& db, int group) { return NameAt(db.skillGroupNames, group); }

std::string PrivateRankName(const core::Database& db, int level) { return NameAt(db.privateRankNames, level); }

SkillGroupShown ShowSkillGroup(const core::Database& db, const core::Data& profile) {
  if (!IsRanked(profile)) return {{db.matchmakingRanks.Folder(), "unknown"}, "Unranked"};
  const int group = ShownSkillGroup(db, SkillGroupOf(profile.skillXP));
  return {{db.matchmakingRanks.Folder(), std::to_string(group)}, SkillGroupName(db, group)};
}

StatRow MakeStatRow(const core::Database& db, market::PlayersInstructor& players, const PlayerMatch& player,
                    MatchType type, bool fullInfo) {
  StatRow row;
  const bool known = players.Find(player.nickname) != nullptr;
  row.name = player.nickname;
  row.nameColor = SideColor(static_cast<core::Team>(player.side));
  row.nameColor.a = player.deathState ? 100 / 255.0f : 1.0f;
  const bool competitive = type == MatchType::competitive;
  if (competitive && fullInfo) row.money = "$" + std::to_string(player.money);
  row.kills = std::to_string(player.kills);
  row.deaths = std::to_string(player.deaths);
  row.score = std::to_string(player.score);
  if (fullInfo && player.profile) {
    row.rank = {db.privateRanks.Folder(), std::to_string(player.profile->rank[1])};
    if (competitive && IsRanked(*player.profile))
      row.skillGroup = {db.matchmakingRanks.Folder(),
                        std::to_string(ShownSkillGroup(db, SkillGroupOf(player.profile->skillXP)))};
  }
  // The registry is asked for avatar and locality only when Find knew the nickname; otherwise the
  // avatar stays empty and local stays false.
  if (known) {
    row.avatar = {db.allAvatars.Folder(), std::to_string(players.ReturnPlayerAvatar(player.nickname))};
    row.local = players.ReturnPlayer(player.nickname);
  }
  return row;
}

const char* ResultName(core::MatchResult result) {
  switch (result) {
    case core::MatchResult::Victory:
      return "Victory";
    case core::MatchResult::Loss:
      return "Loss";
    case core::MatchResult::Abandoned:
      return "Abandoned";
  }
  // Reached only by a value that is none of the enumerators, which an enum can hold after a cast.
  return "Abandoned";
}

HistoryTile MakeHistoryTile(const core::MatchHistory& match) {
  HistoryTile tile;
  // ResultName also forms the picture's name, such as "matchVictory", so changing its texts
  // changes which picture is looked up.
  tile.background = {"OtherGUI/", platform::Format("match{0}", ResultName(match.result))};
  tile.mapPicture = {"Collections/", "The " + match.mapName};
  tile.mapName = match.mapName;
  tile.date = platform::Format("{0:MMM dd, HH:mm}", match.endTime);
  tile.result = ResultName(match.result);
  tile.score = platform::Format("<color=#{0}>{1}</color> - <color=#{2}>{3}</color>", platform::ColorToHex(kCTColor),
                                match.score[0], platform::ColorToHex(kTColor), match.score[1]);
  return tile;
}

HistoryDetail MakeHistoryDetail(const core::Database& db, market::PlayersInstructor& players,
                                const core::MatchHistory& match) {
  HistoryDetail d;
  for (int side = 0; side < 2; ++side) {
    std::vector<const core::HistoryPlayer*> rows;
    // A player whose side is neither 0 nor 1 lands in neither list. The pointers refer into
    // match.players, which stays unchanged here.
    for (const auto& p : match.players)
      if (p.side == side) rows.push_back(&p);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const core::HistoryPlayer* a, const core::HistoryPlayer* b) { return a->stats[2] > b->stats[2]; });
    auto& list = side == 0 ? d.ct : d.t;
    for (const auto* p : rows) {
      PlayerMatch pm;
      pm.nickname = p->nickname;
      pm.side = p->side;
      pm.kills = p->stats[0];
      pm.deaths = p->stats[1];
      pm.score = p->stats[2];
      // With fullInfo false, money, rank and skill group stay empty, whatever mode is passed.
      list.push_back(MakeStatRow(db, players, pm, MatchType::teamDeathmatch, false));
    }
  }
  d.ctCount = std::to_string(match.score[0]);
  d.tCount = std::to_string(match.score[1]);
  d.mapPicture = {db.allCollection.Folder(), "The " + match.mapName};
  d.mapText = "<b>Map</b>\n" + match.mapName;
  // "{0:0}" gives whole minutes, halves away from zero.
  const double minutes = static_cast<double>(match.endTime.ticks - match.startTime.ticks) /
                         static_cast<double>(60 * platform::DateTime::kTicksPerSecond);
  // A match of 12 minutes 30 seconds gives 12.5 and reads "13 minutes".
  d.durationText = platform::Format("<b>Duration</b>\n{0:0} minutes", minutes);
  d.dateText = platform::Format("<b>Date</b>\n{0:MMM dd, HH:mm}", match.endTime);
  return d;
}

void MatchHistoryBehaviour::Sync(bool panelShown) {
  // Only a change of visibility acts, so repeated calls with the same value neither rebuild the
  // tiles nor close an open detail.
  if (panelShown && !shown) Show();
  if (!panelShown && shown) Hide();
}

void MatchHistoryBehaviour::Show() {
  shown = true;
  detailShown = false;
  reminder = history_.empty();
  tiles.clear();
  for (const auto& m : history_) tiles.push_back(MakeHistoryTile(m));
}

void MatchHistoryBehaviour::Hide() {
  shown = false;
  detailShown = false;
  tiles.clear();
  detail = {};
}

bool MatchHistoryBehaviour::UpdateInfo(size_t index) {
  if (index >= history_.size()) return false;
  // The detail is built from copied values, so it stays as it is if the history changes while it
  // is open.
  detail = MakeHistoryDetail(db_, players_, history_[index]);
  detailShown = true;
  return true;
}

}  // namespace match
