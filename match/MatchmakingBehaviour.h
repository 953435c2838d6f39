#pragma once
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameContext.h"
#include "core/GameStateData.h"
#include "containers/DropBehaviour.h"
#include "core/OperationRecords.h"
#include "items/ItemsManager.h"
#include "market/PlayersInstructor.h"
#include "match/MapBehaviour.h"
#include "match/MapLayout.h"
#include "match/MapTypes.h"
#include "match/MatchData.h"
#include "match/MatchPresentation.h"
#include "platform/AudioPlayer.h"

namespace match {

// One queue entry.
struct WaitingPlayer {
  std::string nickname;
  MatchType matchType = MatchType::teamDeathmatch;
};

// One line of the kill feed. A bomb kill has no killer and the "entityKill" icon.
struct KillFeedEntry {
  std::string killer;  // profile nickname; empty for a bomb kill
  int32_t killerSide = 0;
  std::string icon;  // the weapon's HUD sprite name, or "entityKill"
  std::string victim;
  int32_t victimSide = 0;
  bool outlined = false;  // the local player killed or was killed
  double shownAt = 0;     // scheduler seconds; the view fades it by age
};

// One entry of the top bar: an avatar in its side's row (Competitive), or an avatar with its
// score, and on the finished Team Deathmatch podium its place.
struct TopBarEntry {
  std::string nickname;  // profile nickname
  int32_t avatarID = 0;
  int32_t side = 0;
  int32_t score = 0;
  std::string place;      // "1st", "2nd" or "3rd" on the podium
  bool outlined = false;  // the local player
};

// A line of the feed of containers opened by participants; it fades by age.
struct ActivityLine {
  std::string text;  // rich text
  double shownAt = 0;
};

// A tile of the end-of-match drop panel, added as its drop is handed out.
struct DropTile {
  containers::DropBehaviour tile;
  double shownAt = 0;
};

// The queue shared with the bots, the search and accept prompt of the local player, and the
// match flow: clock, kills, rounds, money, winners, awards, drops and leaving. The participants,
// the drops and the record of the running match live in the given MatchData, where quitting
// finds them.
class MatchmakingBehaviour final : public MatchmakingLink {
 public:
  static constexpr int TDPlayerCount = 15;
  static constexpr int CompetitivePlayerCount = 10;
  static constexpr int TDRankMultiplier = 70;
  static constexpr int CompetitiveRankMultiplier = 50;
  static constexpr int TeamDeathmatchTimer = 90;
  static constexpr int CompetitiveTimer = 90;

  MatchmakingBehaviour(core::GameContext& ctx, market::PlayersInstructor& players, items::ItemsManager& items,
                       MatchData& data, core::GameStateData& gameState, platform::AudioPlayer* audio = nullptr);
  ~MatchmakingBehaviour() override;
  MatchmakingBehaviour(const MatchmakingBehaviour&) = delete;
  MatchmakingBehaviour& operator=(const MatchmakingBehaviour&) = delete;

  // --- the queue
  void EnterTheMatch(const std::string& nickname, MatchType matchType);
  // Settles a lobby of bots without a map, with random rewards.
  void ForceBotsEnding(const std::vector<WaitingPlayer>& lobby, MatchType type);

  // A player renamed: their queue entry, place in the match and drops follow the new name.
  void RenamePlayer(const std::string& oldName, const std::string& newName);

  // The headless run: with `localPlays` the local player searches a random mode and map whenever
  // idle, accepts and plays the match on the map (the bots queue by their own activity).
  void StartSimulatedPlayers(bool localPlays);

  // --- the search screen
  void SelectType(std::string_view matchType);
  void SelectMap(const std::string& mapName);
  void MatchFound();
  void AcceptMatch();
  void CancelSearch();
  // "Finding match: 00:00:07" and the accept countdown "0:09".
  std::string SearchText() const;
  std::string CountdownText() const;

  // --- the match
  // Starts the formed lobby's match on the searched map. False, with the reason, when the map
  // cannot be built (the lobby then stays in the queue).
  bool StartTheMatch(std::string& error);
  void ChangeSpeedMultiplier();
  void OpenStatsMenu() {
    if (statsButtonEnabled) statsOpen = !statsOpen;
  }
  void ShowOpennedContainer(const core::Item& item, const std::string& nickName);
  void ExitFromMatch();
  // The player leaves from the screen after the match: the drops not yet handed out go to their
  // owners first, then the match is left.
  void LeaveNow();
  // The drop presentation (after the rank screen's private-rank step).
  void StartDropPresentation();

  // The participants by score, highest first; equal scores keep lobby order.
  std::vector<const PlayerMatch*> ByScore(std::optional<int32_t> side = std::nullopt) const;
  // Team Deathmatch: the first participant of the highest score.
  const PlayerMatch* TopScorer() const;
  std::string ClockText() const;  // "m:ss", no sign
  bool IsLocal(const std::string& nickname) const { return players_.ReturnPlayer(nickname); }

  // --- what the map reports to
  std::vector<PlayerMatch>& PlayerList() override { return data_.playerList; }
  MatchType SelectedType() const override { return selectedType; }
  int SpeedMultiplier() const override { return speedMultiplier; }
  bool MatchEnded() const override { return data_.matchEnded; }
  void SetBombPlanted(bool planted) override { bombPlanted = planted; }
  void SetTimerSeconds(int seconds) override { timer = seconds; }
  const std::string& LastEquipped() const override { return lastEquipped; }
  void PerformKill(const std::string& victimName, const std::string& killerName, KillType killType) override;
  void StartNewRound(core::Team winner) override;
  void UpdateMatchInfo() override;
  void UpdateStatsTab() override {}
  void PlaySound(std::string_view name) override;
  void SetBuyWindow(bool open) override { buyWindowOpen = open; }

  core::Weapon StartingPistol(core::Team side) const;
  void SetAudio(platform::AudioPlayer* audio) { audio_ = audio; }
  MatchData& Data() { return data_; }
  const MatchData& Data() const { return data_; }

  // Kills report mission progress through this (the operations screen sets it).
  std::function<void(core::MissionType, const std::string&, const std::string&)> requestMissionProgress;
  // Shows the rank screen with the local player's experience and skill change; the screen starts
  // the drop presentation. Unset: the presentation starts at once.
  std::function<void(int experience, int skillChange)> showRankScreen;
  // Called when the match is left (the rank screen resets).
  std::function<void()> onExitFromMatch;
  // Finds a map by name; unset, maps are read from the content.
  std::function<std::optional<MapLayout>(const std::string&, std::string&)> mapLookup;
  // While the local player searches, the bots of the registry join the queue at random, as their
  // own searches would (off in the rules' tests, which place every entry themselves).
  bool botsJoinWhileSearching = false;
  // The maps a search can be started on (the search screen's buttons).
  std::vector<std::string> mapPool;
  // Runs a match on its clock alone, without a map (the rules' own tests).
  bool withoutMap = false;

  // What happened, for the headless run's report.
  size_t botLobbiesSettled = 0, matchesPlayed = 0, killCount = 0, dropCount = 0;

  // Queue and search state.
  std::vector<WaitingPlayer> waitingList;
  MatchType findType = MatchType::teamDeathmatch;  // the mode the player chose
  std::string modeLabel = "Selected: Team Deathmatch";
  std::string searchLabel;  // "Competitive: " and the map, on the Play tab and the search panel
  std::string searchedMap;
  bool searchPanel = false, matchFoundPanel = false, matchFound = false;
  bool clickerPanel = false, historyPanel = false;
  int acceptSeconds = 10;
  int elapsedSeconds = 0;

  // Match state.
  MatchType selectedType = MatchType::teamDeathmatch;
  bool matchStarted = false, roundEnded = false, bombPlanted = false;
  int rounds = 1;
  int timer = 90;
  int speedMultiplier = 1;
  std::string lastEquipped;
  bool buyWindowOpen = false;
  bool statsOpen = false;
  bool statsButtonEnabled = true;  // off while the rank screen runs
  std::string startError;  // why the last accepted match could not start
  std::optional<core::Team> winnerPanel;  // shown while set
  std::string winnerText;
  bool awardsDone = false;
  bool dropPanel = false;
  int localExperience = 0, localSkillChange = 0;
  std::deque<KillFeedEntry> killFeed;
  std::deque<ActivityLine> containerFeed;  // newest last; lines past their life are dropped
  // The top bar, rebuilt by UpdateMatchInfo: Competitive avatars of the living by side, or the
  // Team Deathmatch entries by score (the first three once the match is over).
  std::array<std::vector<TopBarEntry>, 2> topBarSides;
  std::vector<TopBarEntry> topBarScores;
  std::vector<DropTile> dropTiles;  // the drop panel, in the order the drops were handed out
  std::deque<std::string> sounds;         // the latest few played
  std::unique_ptr<MapBehaviour> mapObject;

 private:
  platform::Routine SearchClock();
  platform::Routine BotsJoining();
  platform::Routine SimulatedPlayers(bool localPlays);
  platform::Routine AcceptCountdown();
  platform::Routine MatchClock();
  platform::Routine RoundEnd(core::Team winner);
  platform::Routine DropPresentation();
  void ResetSearch();
  void RemoveWaiting(const std::string& nickname);
  void ShowWinnerPanel(core::Team winner);
  void EndOfMatchAwards();
  int Dead(core::Team side, int* total) const;
  PlayerMatch* Find(const std::string& nickname);

  core::GameContext& ctx_;
  market::PlayersInstructor& players_;
  items::ItemsManager& items_;
  MatchData& data_;
  core::GameStateData& gameState_;
  platform::AudioPlayer* audio_;
  platform::RoutineGroup matchRoutines_;
  platform::RoutineGroup searchRoutines_;
  platform::RoutineGroup simulationRoutines_;
  platform::RoutineHandle searchClock_, countdown_, botsJoining_;
  NavMeshCache navMeshes_;
};

}  // namespace match
