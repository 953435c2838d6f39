/*
 * Plays a match on the map with a given list of players, keeping the clock, kills, money and round
 * score. Setup fills in the mode and participants and has to come before Begin, which builds the
 * map, spawns the players and can start the clock. In competitive mode both kills and the clock
 * end rounds through StartNewRound, and RoundEnd then scores, pays and respawns. Otherwise the
 * match ends when the clock runs out.
 */
#include "match/PracticeMatch.h"

namespace match {

using core::Team;

PracticeMatch::PracticeMatch(core::GameContext& ctx, market::PlayersInstructor& players, items::ItemsManager& items,
                             platform::AudioPlayer* audio)
    : ctx_(ctx), players_(players), items_(items), audio_(audio), routines_(ctx.scheduler) {}

PracticeMatch::~PracticeMatch() {
  // Routines stop first because a suspended clock or round end uses the map when it resumes.
  routines_.StopAll();
  mapObject.reset();
}

core::Weapon PracticeMatch::StartingPistol(Team side) const {
  const auto* w = items_.GetWeaponByName(side == Team::CT ? "Quill SP" : "Rusk 18");
  return w ? *w : core::Weapon{};
}

void PracticeMatch::Setup(MatchType type, const std::vector<std::string>& nicknames) {
  selectedType = type;
  playerList.clear();
  for (size_t i = 0; i < nicknames.size(); ++i) {
    PlayerMatch p;
    p.nickname = nicknames[i];
    p.profile = &players_.ReturnProfile(nicknames[i]);
    // Sides alternate down the list: five names put three players on side 0 and two on side 1.
    p.side = static_cast<int32_t>(i % 2);
    p.equippedWeapon = StartingPistol(static_cast<Team>(p.side));
    playerList.push_back(std::move(p));
  }
}

bool PracticeMatch::Begin(const MapLayout& layout, std::string& error, bool runClock) {
  mapObject = MapBehaviour::Create(ctx_, players_, items_, *this, layout, error);
  if (!mapObject) return false;
  matchEnded = false;
  timer = 90;
  mapObject->SpawnPlayers();
  if (runClock) routines_.Start(MatchClock());
  return true;
}

void PracticeMatch::ChangeSpeedMultiplier() {
  speedMultiplier = speedMultiplier % 3 + 1;
  if (mapObject) mapObject->OnSpeedChanged();
}

void PracticeMatch::PlaySound(std::string_view name) {
  sounds.emplace_back(name);
  if (sounds.size() > 64) sounds.pop_front();
  if (audio_) audio_->PlaySound(name);
}

int PracticeMatch::Dead(Team side, int* total) const {
  int dead = 0, all = 0;
  for (const auto& p : playerList) {
    if (static_cast<Team>(p.side) != side) continue;
    ++all;
    if (p.deathState) ++dead;
  }
  if (total) *total = all;
  return dead;
}

void PracticeMatch::PerformKill(const std::string& victimName, const std::string& killerName, KillType killType) {
  kills.push_back({victimName, killerName, killType});
  PlayerMatch* victim = nullptr;
  for (auto& p : playerList) {
    if (p.nickname == victimName) victim = &p;
    if (killType == KillType::player && p.nickname == killerName) {
      p.kills += 1;
      p.score += 2;
      p.money += p.equippedWeapon.reward;
    }
  }
  // An unknown victim ends the call here, after the killer has already been credited.
  if (!victim) return;
  victim->deaths += 1;
  victim->deathState = true;
  if (selectedType != MatchType::competitive) return;
  int cts = 0, ts = 0;
  const int deadCT = Dead(Team::CT, &cts), deadT = Dead(Team::T, &ts);
  // CT is tested first, so T takes the round if both sides are entirely dead.
  if (cts > 0 && deadCT == cts) {
    StartNewRound(Team::T);
  } else if (ts > 0 && deadT == ts && !bombPlanted) {
    StartNewRound(Team::CT);  // with the bomb planted the CT side must still defuse it
  }
}

void PracticeMatch::StartNewRound(Team winner) { routines_.Start(RoundEnd(winner)); }

platform::Routine PracticeMatch::RoundEnd(Team winner) {
  // A wipe-out and the clock can both report one round, and only the first report counts. After
  // the last round the flag stays set, so later reports do nothing.
  if (roundEnded) co_return;
  roundEnded = true;
  roundWinners.push_back(winner);
  score[static_cast<size_t>(winner)] += 1;
  PlaySound(winner == Team::T ? "TWin" : "CTWin");
  if (score[0] == 8 || score[1] == 8 || (score[0] == 7 && score[1] == 7)) {
    matchEnded = true;
    co_return;
  }
  for (auto& p : playerList) p.money += static_cast<Team>(p.side) == winner ? 2700 : 1400;
  // At half-time the 800 replaces the round pay just added. Scores are kept per side, so they swap
  // with the players: 5:2 becomes 2:5.
  if (rounds == 7) {
    for (auto& p : playerList) {
      p.side = 1 - p.side;
      p.money = 800;
      p.equippedWeapon = StartingPistol(static_cast<Team>(p.side));
    }
    std::swap(score[0], score[1]);
  }
  rounds += 1;
  co_await platform::Seconds{3.0 / speedMultiplier};
  // Set after the pause because the clock keeps counting down during it.
  timer = 90;
  for (auto& p : playerList) {
    // Survivors keep their weapon; the dead return with the pistol.
    if (!p.deathState) continue;
    p.equippedWeapon = StartingPistol(static_cast<Team>(p.side));
    p.deathState = false;
  }
  if (mapObject) mapObject->SpawnPlayers();
  roundEnded = false;
}

platform::Routine PracticeMatch::MatchClock() {
  if (selectedType == MatchType::competitive) {
    while (true) {
      co_await platform::Seconds{1.0 / speedMultiplier};
      timer -= 1;
      if (bombPlanted) PlaySound("bombTicking");
      if (timer <= 0) {
        if (bombPlanted) {
          // Once: the clock runs on below zero while the round closes.
          if (mapObject && !roundEnded) mapObject->DetonateTheBomb();
          StartNewRound(Team::T);
        } else {
          StartNewRound(Team::CT);
        }
      }
      if (matchEnded) co_return;
    }
  }
  while (true) {
    co_await platform::Seconds{1.0 / speedMultiplier};
    timer -= 1;
    // From 90 this takes 90 seconds at speed 1, or 30 at speed 3.
    if (timer > 0) continue;
    matchEnded = true;
    if (mapObject) mapObject->StopAll();
    co_return;
  }
}

}  // namespace match
