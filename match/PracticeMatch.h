#pragma once
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/GameContext.h"
#include "items/ItemsManager.h"
#include "market/PlayersInstructor.h"
#include "match/MapBehaviour.h"
#include "match/MapLayout.h"
#include "match/MapTypes.h"
#include "platform/AudioPlayer.h"

namespace match {

// A match flow just big enough to play a map on its own: the participants in lobby order, the
// clock, kills, rounds with money and half time, and the end. It owns the map it runs.
class PracticeMatch final : public MatchmakingLink {
 public:
  struct Kill {
    std::string victim, killer;
    KillType type = KillType::player;
  };

  PracticeMatch(core::GameContext& ctx, market::PlayersInstructor& players, items::ItemsManager& items,
                platform::AudioPlayer* audio = nullptr);
  ~PracticeMatch() override;

  // Puts the participants in: even positions CT, odd T, each with the side's starting pistol.
  void Setup(MatchType type, const std::vector<std::string>& nicknames);
  // Builds the map and spawns everybody; with `runClock` the match clock starts too. False, with
  // the reason, when the map cannot be built.
  bool Begin(const MapLayout& layout, std::string& error, bool runClock = true);
  // 1 -> 2 -> 3 -> 1.
  void ChangeSpeedMultiplier();

  // --- what the map reports to
  std::vector<PlayerMatch>& PlayerList() override { return playerList; }
  MatchType SelectedType() const override { return selectedType; }
  int SpeedMultiplier() const override { return speedMultiplier; }
  bool MatchEnded() const override { return matchEnded; }
  void SetBombPlanted(bool planted) override { bombPlanted = planted; }
  void SetTimerSeconds(int seconds) override { timer = seconds; }
  const std::string& LastEquipped() const override { return lastEquipped; }
  void PerformKill(const std::string& victimName, const std::string& killerName, KillType killType) override;
  void StartNewRound(core::Team winner) override;
  void UpdateMatchInfo() override {}
  void UpdateStatsTab() override {}
  void PlaySound(std::string_view name) override;
  void SetBuyWindow(bool open) override { buyWindowOpen = open; }

  core::Weapon StartingPistol(core::Team side) const;

  std::vector<PlayerMatch> playerList;
  MatchType selectedType = MatchType::teamDeathmatch;
  int speedMultiplier = 1;
  bool bombPlanted = false;
  bool roundEnded = false;
  bool matchEnded = false;
  std::array<int32_t, 2> score{0, 0};
  int rounds = 1;
  int timer = 90;  // seconds on the clock
  std::string lastEquipped;
  bool buyWindowOpen = false;
  // What happened, for the tests and the view.
  std::vector<Kill> kills;
  std::vector<core::Team> roundWinners;
  std::deque<std::string> sounds;  // the latest few played
  std::unique_ptr<MapBehaviour> mapObject;

 private:
  platform::Routine MatchClock();
  platform::Routine RoundEnd(core::Team winner);
  int Dead(core::Team side, int* total) const;

  core::GameContext& ctx_;
  market::PlayersInstructor& players_;
  items::ItemsManager& items_;
  platform::AudioPlayer* audio_;
  platform::RoutineGroup routines_;
};

}  // namespace match
