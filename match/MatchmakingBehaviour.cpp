/*
 * Runs matchmaking from the queue to the last drop. Entering the queue looks for a full lobby: one
 * without the local player, or one found while a match runs, is settled at once by random rewards,
 * and one with the local player waits for an accept that builds the participant list and the map.
 * From then on the match clock and the kills reported by the map drive the rounds, and the clock
 * hands a finished match to the awards, the drop presentation and the exit, which resets the
 * shared state. The queue, the participant list and the pending drops are joined by nickname.
 * Search, match and simulation have a routine group each, so one can be stopped without ending the
 * others.
 */
#include "match/MatchmakingBehaviour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace match {

using core::Team;

namespace {

// The sign is dropped because the match clock can run below zero while a round closes: 95 gives
// "1:35" and -5 gives "0:05".
std::string Clock(int seconds) {
  const int s = std::abs(seconds);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  return buf;
}

// Channels are clamped to 0..1 before scaling, so an out-of-range colour cannot spill past two
// digits. The T marker colour (1, 230/255, 130/255, 1) gives "FFE682FF".
std::string Hex8(const platform::Color& c) {
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buf;
}

// A loser's skill loss: score / 1.5 to the nearest integer, halves to even.
int LoserChange(int score) { return -static_cast<int>(std::nearbyint(score / 1.5)); }

// A match ends at eight rounds for one side or at 7:7, so it has at most 14 rounds.
bool Over(const std::array<int32_t, 2>& s) { return s[0] == 8 || s[1] == 8 || (s[0] == 7 && s[1] == 7); }

}  // namespace

MatchmakingBehaviour::MatchmakingBehaviour(core::GameContext& ctx, market::PlayersInstructor& players,
                                           items::ItemsManager& items, MatchData& data,
                                           core::GameStateData& gameState, platform::AudioPlayer* audio)
    : ctx_(ctx),
      players_(players),
      items_(items),
      data_(data),
      gameState_(gameState),
      audio_(audio),
      matchRoutines_(ctx.scheduler),
      searchRoutines_(ctx.scheduler),
      simulationRoutines_(ctx.scheduler) {}

// The routines stop before the map goes, since they call into it. The map holds a reference to
// this object, so it is released while this object is still whole.
MatchmakingBehaviour::~MatchmakingBehaviour() {
  simulationRoutines_.StopAll();
  matchRoutines_.StopAll();
  searchRoutines_.StopAll();
  mapObject.reset();
}

// A pistol absent from the catalog gives a default weapon, not a failure.
core::Weapon MatchmakingBehaviour::StartingPistol(Team side) const {
  const auto* w = items_.GetWeaponByName(side == Team::CT ? "Quill SP" : "Rusk 18");
  return w ? *w : core::Weapon{};
}

// The names are kept even without an audio player; beyond 64 the oldest is dropped.
void MatchmakingBehaviour::PlaySound(std::string_view name) {
  sounds.emplace_back(name);
  if (sounds.size() > 64) sounds.pop_front();
  if (audio_) audio_->PlaySound(name);
}

// The result points into the participant list, so it must not be kept across a change of that
// list. Null means the name is not in the running match.
PlayerMatch* MatchmakingBehaviour::Find(const std::string& nickname) {
  for (auto& p : data_.playerList)
    if (p.nickname == nickname) return &p;
  return nullptr;
}

void MatchmakingBehaviour::RemoveWaiting(const std::string& nickname) {
  std::erase_if(waitingList, [&](const WaitingPlayer& w) { return w.nickname == nickname; });
}

// ---------------------------------------------------------------- the queue

void MatchmakingBehaviour::EnterTheMatch(const std::string& nickname, MatchType matchType) {
  // A name already queued keeps its first mode and place, and a participant of the running match
  // is not queued. The search for a lobby below runs in either case.
  const bool queued = std::any_of(waitingList.begin(), waitingList.end(),
                                  [&](const WaitingPlayer& w) { return w.nickname == nickname; });
  if (!queued && !Find(nickname)) waitingList.push_back({nickname, matchType});

  // Team Deathmatch is always looked at first.
  std::vector<WaitingPlayer> lobby;
  MatchType type = MatchType::teamDeathmatch;
  // Players are taken in queue order, so as long as the head of the queue stays the same, a later
  // call finds the same lobby.
  for (const auto& w : waitingList)
    if (w.matchType == MatchType::teamDeathmatch && lobby.size() < TDPlayerCount) lobby.push_back(w);
  if (lobby.size() < TDPlayerCount) {
    lobby.clear();
    type = MatchType::competitive;
    for (const auto& w : waitingList)
      if (w.matchType == MatchType::competitive && lobby.size() < CompetitivePlayerCount) lobby.push_back(w);
    if (lobby.size() < CompetitivePlayerCount) return;
  }
  // One match can run at a time, so a lobby that fills meanwhile is settled without being played.
  if (matchStarted) {
    ForceBotsEnding(lobby, type);
    return;
  }
  const bool withLocal =
      std::any_of(lobby.begin(), lobby.end(), [&](const WaitingPlayer& w) { return IsLocal(w.nickname); });
  if (withLocal) {
    MatchFound();
    selectedType = type;
    return;  // the lobby waits in the queue until the match starts
  }
  ForceBotsEnding(lobby, type);
}

// The lobby must be a copy, not the queue itself, because its members are removed from the queue
// inside the loop.
void MatchmakingBehaviour::ForceBotsEnding(const std::vector<WaitingPlayer>& lobby, MatchType type) {
  std::vector<PlayerMatch> list;
  for (size_t i = 0; i < lobby.size(); ++i) {
    PlayerMatch p;
    p.nickname = lobby[i].nickname;
    p.profile = &players_.ReturnProfile(p.nickname);
    p.side = static_cast<int32_t>(i % 2);
    list.push_back(std::move(p));
    RemoveWaiting(lobby[i].nickname);
  }
  botLobbiesSettled += 1;
  const int winner = type == MatchType::competitive ? ctx_.random.Int(0, 1) : 0;
  // A settled lobby has no kills: every score is 0, so the skill changes below are 0 and only the
  // win count moves. Random kills here made every bot's skill climb without end.
  for (const auto& p : list) {
    int experience = 0;
    if (type == MatchType::competitive) {
      experience = ctx_.random.Int(5, 19) * 100;
      if (p.side == winner) {
        players_.GetCompetitiveWin(p.nickname);
        players_.GetSkillXP(3 * p.score, p.nickname);
      } else {
        players_.GetSkillXP(LoserChange(p.score), p.nickname);
      }
    } else {
      experience = ctx_.random.Int(1, 14) * 140;
    }
    // GetPrivateEXP decides by its result whether a drop is due, and the generator may still give
    // none. The drop goes straight to its owner here; it does not pass through the drop list,
    // which belongs to the running match.
    if (players_.GetPrivateEXP(experience, p.nickname, true)) {
      if (auto drop = items_.GenerateMatchDrop()) {
        players_.GetMatchDrop(*drop, p.nickname);
        ctx_.itemFlow.Entered(*drop, "match drop");
        dropCount += 1;
      }
    }
  }
}

// The nickname is the key by which these three lists find a player, so they have to change
// together: a pending drop left under the old name would be handed to a name no longer in use.
void MatchmakingBehaviour::RenamePlayer(const std::string& oldName, const std::string& newName) {
  for (auto& w : waitingList)
    if (w.nickname == oldName) w.nickname = newName;
  for (auto& p : data_.playerList)
    if (p.nickname == oldName) p.nickname = newName;
  for (auto& d : data_.dropList)
    if (d.nickname == oldName) d.nickname = newName;
}

// The previous loop is stopped first, so two of them cannot queue and accept side by side.
void MatchmakingBehaviour::StartSimulatedPlayers(bool localPlays) {
  simulationRoutines_.StopAll();
  simulationRoutines_.Start(SimulatedPlayers(localPlays));
}

// Wakes every 1 to 4 seconds and plays for the local player when asked to: it accepts a found
// match, or starts a search once the pause is over. Starting from the current match count means
// that earlier matches cause no pause, so the first search can begin at the first waking.
platform::Routine MatchmakingBehaviour::SimulatedPlayers(bool localPlays) {
  size_t played = matchesPlayed;
  double nextSearch = ctx_.scheduler.Now();
  while (true) {
    co_await platform::Seconds{ctx_.random.Float(1.0f, 4.0f)};
    // The count rises when a match starts, so the second condition holds the pause back until that
    // match has been left.
    if (matchesPlayed != played && !matchStarted) {
      // A pause between the player's matches, as a person takes one (and a long run stays quick).
      played = matchesPlayed;
      // The pause is 15 to 30 minutes of scheduler time.
      nextSearch = ctx_.scheduler.Now() + ctx_.random.Float(900.0f, 1800.0f);
    }
    if (localPlays && matchFound) {
      // Accepting can fail and leave no match running; the speed loop is then skipped and the
      // search may start again on a later waking.
      AcceptMatch();
      // Nobody watches: the fastest speed.
      while (matchStarted && speedMultiplier < 3) ChangeSpeedMultiplier();
      continue;
    }
    if (localPlays && !matchStarted && !searchPanel && !mapPool.empty() && ctx_.scheduler.Now() >= nextSearch) {
      SelectType(ctx_.random.Int(0, 1) == 0 ? "Team Deathmatch" : "Competitive");
      SelectMap(mapPool[ctx_.random.Index(mapPool.size())]);
    }
    // The bots queue by their own activity.
  }
}

// ---------------------------------------------------------------- the search screen

void MatchmakingBehaviour::SelectType(std::string_view matchType) {
  // The two modes close both side panels. The other two names toggle their own panel and close its
  // neighbour, so those panels are not open together. An unknown name changes nothing.
  if (matchType == "Team Deathmatch" || matchType == "Competitive") {
    findType = matchType == "Competitive" ? MatchType::competitive : MatchType::teamDeathmatch;
    selectedType = findType;
    modeLabel = "Selected: " + std::string(matchType);
    clickerPanel = historyPanel = false;
  } else if (matchType == "Clicker") {
    clickerPanel = !clickerPanel;
    historyPanel = false;
  } else if (matchType == "MatchHistory") {
    historyPanel = !historyPanel;
    clickerPanel = false;
  }
}

void MatchmakingBehaviour::SelectMap(const std::string& mapName) {
  matchFoundPanel = false;
  searchPanel = true;
  searchedMap = mapName;
  // A repeated search starts its time again from zero; without the stop, two clocks would count
  // into the same field.
  searchRoutines_.Stop(searchClock_);
  elapsedSeconds = 0;
  searchClock_ = searchRoutines_.Start(SearchClock());
  // The panel flags are set before this call because it can complete a lobby at once and open the
  // match-found panel.
  EnterTheMatch(players_.localProfile.nickname, findType);
  // A search already under way keeps its first mode in the queue: the label names that one.
  MatchType queued = findType;
  for (const auto& w : waitingList)
    if (IsLocal(w.nickname)) queued = w.matchType;
  searchLabel = (queued == MatchType::competitive ? "Competitive: " : "Team Deathmatch: ") + mapName;
  if (botsJoinWhileSearching && !botsJoining_.Valid()) botsJoining_ = searchRoutines_.Start(BotsJoining());
}

// Adds one random profile to the queue every 0.3 to 1.2 seconds until a match is found or the
// search panel closes. Drawing a player who is already waiting adds nobody, but still looks for a
// full lobby.
platform::Routine MatchmakingBehaviour::BotsJoining() {
  while (searchPanel && !matchFound) {
    co_await platform::Seconds{ctx_.random.Float(0.3f, 1.2f)};
    const auto& all = players_.playerList();
    if (all.empty()) continue;
    const auto& p = all[ctx_.random.Index(all.size())];
    if (p.isPlayer) continue;
    EnterTheMatch(p.nickname, ctx_.random.Int(0, 1) == 0 ? MatchType::teamDeathmatch : MatchType::competitive);
  }
  // An empty handle lets the next search start a new joining routine.
  botsJoining_ = {};
}

platform::Routine MatchmakingBehaviour::SearchClock() {
  while (!matchFound) {
    co_await platform::Seconds{1.0};
    // Checked again after the wait, so the second during which the match was found is not counted.
    if (matchFound) break;
    elapsedSeconds += 1;
  }
}

// 3725 seconds read "Finding match: 01:02:05".
std::string MatchmakingBehaviour::SearchText() const {
  char buf[48];
  std::snprintf(buf, sizeof buf, "Finding match: %02d:%02d:%02d", elapsedSeconds / 3600, elapsedSeconds / 60 % 60,
                elapsedSeconds % 60);
  return buf;
}

std::string MatchmakingBehaviour::CountdownText() const { return Clock(acceptSeconds); }

void MatchmakingBehaviour::MatchFound() {
  // While the lobby waits for the accept, each further entry to the queue can find it again;
  // without this guard the countdown would start anew each time.
  if (matchFound) return;
  PlaySound("matchReady");
  matchFound = true;
  matchFoundPanel = true;
  acceptSeconds = 10;
  countdown_ = searchRoutines_.Start(AcceptCountdown());
}

// Beeps once a second from ten down to zero. At zero the local player leaves the queue, while the
// others of the lobby stay in it for a later one.
platform::Routine MatchmakingBehaviour::AcceptCountdown() {
  while (true) {
    co_await platform::Seconds{1.0};
    acceptSeconds -= 1;
    PlaySound("matchBeep");
    if (acceptSeconds > 0) continue;
    RemoveWaiting(players_.localProfile.nickname);
    ResetSearch();
    co_return;
  }
}

// Leaves the countdown running on purpose of its callers: the countdown itself calls this as its
// last step, and the accept and the cancel stop it beforehand.
void MatchmakingBehaviour::ResetSearch() {
  searchRoutines_.Stop(botsJoining_);
  botsJoining_ = {};
  searchPanel = false;
  matchFoundPanel = false;
  matchFound = false;
  searchRoutines_.Stop(searchClock_);
  elapsedSeconds = 0;
}

void MatchmakingBehaviour::CancelSearch() {
  RemoveWaiting(players_.localProfile.nickname);
  searchRoutines_.Stop(countdown_);
  ResetSearch();
}

// The local player is still in the queue here, and must be, since the start of the match gathers
// its lobby from there. On failure the reason stays in startError and the search is already
// closed.
void MatchmakingBehaviour::AcceptMatch() {
  if (!matchFound) return;
  searchRoutines_.Stop(countdown_);
  ResetSearch();
  startError.clear();
  if (StartTheMatch(startError)) PlaySound("matchPlaying");
}

// ---------------------------------------------------------------- the match

bool MatchmakingBehaviour::StartTheMatch(std::string& error) {
  if (matchStarted) {
    error = "a match is already running";
    return false;
  }
  const size_t count = selectedType == MatchType::teamDeathmatch ? TDPlayerCount : CompetitivePlayerCount;
  // The lobby is gathered anew from the queue, which may have changed since the match was found.
  // Nothing is modified until it is full and its layout is loaded, so these early returns leave
  // the queue as it was.
  std::vector<WaitingPlayer> lobby;
  for (const auto& w : waitingList)
    if (w.matchType == selectedType && lobby.size() < count) lobby.push_back(w);
  if (lobby.size() < count) {
    error = "the lobby is not full";
    return false;
  }
  std::optional<MapLayout> layout;
  if (!withoutMap) {
    layout = mapLookup ? mapLookup(searchedMap, error) : LoadMapLayout(ctx_.resources, searchedMap, error);
    if (!layout) return false;
  }

  data_.playerList.clear();
  for (size_t i = 0; i < lobby.size(); ++i) {
    PlayerMatch p;
    p.nickname = lobby[i].nickname;
    p.profile = &players_.ReturnProfile(p.nickname);
    // Sides alternate by place in the lobby: the first player is CT, the second T, the third CT,
    // which splits an even lobby in equal halves.
    p.side = static_cast<int32_t>(i % 2);
    p.equippedWeapon = StartingPistol(static_cast<Team>(p.side));
    data_.playerList.push_back(std::move(p));
  }
  for (const auto& w : lobby) RemoveWaiting(w.nickname);

  if (layout) {
    mapObject = MapBehaviour::Create(ctx_, players_, items_, *this, *layout, error, &navMeshes_);
    if (!mapObject) {
      // The lobby goes back to the front of the queue: nothing is lost.
      std::vector<WaitingPlayer> back = lobby;
      back.insert(back.end(), waitingList.begin(), waitingList.end());
      waitingList = std::move(back);
      // Names left in this list would count as participants, and EnterTheMatch would refuse to
      // queue them again.
      data_.playerList.clear();
      return false;
    }
  }
  // Set after the last step that can fail. The rest resets what an earlier match may have left,
  // before the characters spawn and the clock starts.
  matchStarted = true;
  matchesPlayed += 1;
  data_.matchEnded = false;
  awardsDone = false;
  timer = selectedType == MatchType::competitive ? CompetitiveTimer : TeamDeathmatchTimer;
  data_.dropList.clear();
  data_.handedOutDrops = 0;
  data_.score = {0, 0};
  data_.matchHistory = core::MatchHistory{};
  data_.matchHistory.mapName = searchedMap;
  data_.matchHistory.startTime = ctx_.Now();
  if (mapObject) mapObject->SpawnPlayers();
  matchRoutines_.Start(MatchClock());
  UpdateMatchInfo();
  UpdateStatsTab();
  return true;
}

std::string MatchmakingBehaviour::ClockText() const { return Clock(timer); }

void MatchmakingBehaviour::ChangeSpeedMultiplier() {
  // Cycles 1, 2, 3 and back to 1. A wait already under way keeps its length; the match clock takes
  // the new speed from its next tick.
  speedMultiplier = speedMultiplier % 3 + 1;
  if (mapObject) mapObject->OnSpeedChanged();
}

int MatchmakingBehaviour::Dead(Team side, int* total) const {
  int dead = 0, all = 0;
  for (const auto& p : data_.playerList) {
    if (static_cast<Team>(p.side) != side) continue;
    ++all;
    if (p.deathState) ++dead;
  }
  if (total) *total = all;
  return dead;
}

// Books one death: statistics and rewards first, then the kill feed, then the check for a finished
// round. An unknown victim changes nothing. An unknown killer still costs the victim a death, but
// nobody is rewarded.
void MatchmakingBehaviour::PerformKill(const std::string& victimName, const std::string& killerName,
                                       KillType killType) {
  PlayerMatch* victim = Find(victimName);
  if (!victim) return;
  victim->deaths += 1;
  KillFeedEntry entry;
  entry.shownAt = ctx_.scheduler.Now();
  if (killType == KillType::player) {
    if (PlayerMatch* killer = Find(killerName)) {
      killer->kills += 1;
      killCount += 1;
      killer->score += 2;
      killer->money += killer->equippedWeapon.reward;
      const std::string& weapon = killer->equippedWeapon.weaponName;
      // The kill is added to the killer's own item for this weapon when one is equipped; an item
      // with id 0 is not counted.
      auto owned = players_.ReturnEquippedItem(killerName, weapon);
      if (owned && owned->id != 0) players_.AddKillToStatTrak(killerName, *owned);
      if (requestMissionProgress)
        requestMissionProgress(core::MissionType::Kills, killerName,
                               weapon + ":" + (selectedType == MatchType::competitive ? "Competitive" : "Deathmatch"));
      entry.killer = killer->profile ? killer->profile->nickname : killerName;
      entry.killerSide = killer->side;
      entry.icon = weapon;
      entry.outlined = IsLocal(killerName);
    }
  } else {
    entry.icon = "entityKill";
  }
  entry.victim = victim->profile ? victim->profile->nickname : victimName;
  entry.victimSide = victim->side;
  // The entry is outlined when the local player is either the killer or the victim.
  entry.outlined = entry.outlined || IsLocal(victimName);
  killFeed.push_back(std::move(entry));
  while (!killFeed.empty() && ctx_.scheduler.Now() - killFeed.front().shownAt > kKillFeedLife) killFeed.pop_front();
  // Must come before the count below, which reads this flag; otherwise the fifth death would go
  // unnoticed.
  victim->deathState = true;

  if (selectedType == MatchType::competitive) {
    // Assumes five players a side. CT is tested first, so when both sides are down the round goes
    // to T.
    if (Dead(Team::CT, nullptr) == 5) {
      StartNewRound(Team::T);
    } else if (Dead(Team::T, nullptr) == 5 && !bombPlanted) {
      StartNewRound(Team::CT);  // with the bomb planted the CT side must still defuse it
    }
  }
  UpdateMatchInfo();
  UpdateStatsTab();
}

// Several events can end the same round, such as the last kill and the clock. Each may call this;
// RoundEnd lets the first through and drops the others until the next round begins.
void MatchmakingBehaviour::StartNewRound(Team winner) { matchRoutines_.Start(RoundEnd(winner)); }

// In Team Deathmatch the given side gives way to that of the top scorer, and the sound is played
// here. In Competitive the caller plays it.
void MatchmakingBehaviour::ShowWinnerPanel(Team winner) {
  winnerPanel = winner;
  if (selectedType == MatchType::teamDeathmatch) {
    const PlayerMatch* top = TopScorer();
    if (!top) return;
    winnerPanel = static_cast<Team>(top->side);
    winnerText = top->nickname + " Win.";
    PlaySound(top->side == 1 ? "TWin" : "CTWin");
  } else {
    winnerText = winner == Team::CT ? "Counter-Terrorists Win" : "Terrorists Win";
  }
}

// Closes a round: it scores it, then either records the finished match or pays both sides, waits
// three seconds at normal speed and spawns the next round. The guard stays set through that wait,
// so deaths and clock ticks in between cannot score again.
platform::Routine MatchmakingBehaviour::RoundEnd(Team winner) {
  if (roundEnded) co_return;
  roundEnded = true;
  auto& score = data_.score;
  ShowWinnerPanel(winner);
  score[static_cast<size_t>(winner)] += 1;
  PlaySound(winner == Team::T ? "TWin" : "CTWin");
  // On this path the guard is not released, so no further round can be scored before the match is
  // left.
  if (Over(score)) {
    auto& record = data_.matchHistory;
    record.score = score;
    record.endTime = ctx_.Now();
    data_.matchEnded = true;
    record.players.clear();
    bool localWon = false;
    for (const auto& p : data_.playerList) {
      record.players.push_back({p.nickname, p.side, {p.kills, p.deaths, p.score}});
      if (IsLocal(p.nickname)) localWon = static_cast<Team>(p.side) == winner;
    }
    record.result = localWon ? core::MatchResult::Victory : core::MatchResult::Loss;
    gameState_.AddMatchHistory(record);
    // Nobody fights on through the rank screen: a later kill would count for the awards but not
    // for the history just written.
    if (mapObject) mapObject->StopAll();
    UpdateMatchInfo();
    UpdateStatsTab();
    co_return;  // the awards run on the clock's next tick
  }
  for (auto& p : data_.playerList) p.money += static_cast<Team>(p.side) == winner ? 2700 : 1400;
  // Rounds count from 1, so the sides change after the seventh. The 800 replaces the round money
  // just paid, and survivors too go back to the pistol of their new side. A score of 4:3 becomes
  // 3:4.
  if (rounds == 7) {
    for (auto& p : data_.playerList) {
      p.side = 1 - p.side;
      p.money = 800;
      p.equippedWeapon = StartingPistol(static_cast<Team>(p.side));
    }
    std::swap(score[0], score[1]);  // each count stays with its team
  }
  rounds += 1;
  UpdateMatchInfo();
  UpdateStatsTab();
  co_await platform::Seconds{3.0 / speedMultiplier};
  timer = CompetitiveTimer;
  // Survivors keep their weapon; the fallen start again with a pistol. The flags are cleared
  // before the characters are created for the new round.
  for (auto& p : data_.playerList) {
    if (!p.deathState) continue;
    p.equippedWeapon = StartingPistol(static_cast<Team>(p.side));
    p.deathState = false;
  }
  winnerPanel.reset();
  if (mapObject) mapObject->SpawnPlayers();
  roundEnded = false;
  UpdateMatchInfo();  // the fallen are back in the top bar
  UpdateStatsTab();
}

// One tick is a second divided by the speed, read afresh each time. Competitive keeps ticking
// across rounds until the match is marked as ended; Team Deathmatch ends at its first zero.
platform::Routine MatchmakingBehaviour::MatchClock() {
  if (selectedType == MatchType::competitive) {
    while (true) {
      co_await platform::Seconds{1.0 / speedMultiplier};
      timer -= 1;
      if (bombPlanted) PlaySound("bombTicking");
      if (timer <= 0 && !data_.matchEnded) {
        if (bombPlanted) {
          // Once: the clock runs on below zero while the round closes.
          if (mapObject && !roundEnded) mapObject->DetonateTheBomb();
          StartNewRound(Team::T);
        } else {
          StartNewRound(Team::CT);
        }
      }
      if (data_.matchEnded) {
        EndOfMatchAwards();
        co_return;
      }
    }
  }
  while (true) {
    co_await platform::Seconds{1.0 / speedMultiplier};
    timer -= 1;
    if (timer > 0) continue;
    // Set before the top bar is rebuilt, which then shows just the first three with their places.
    // The map is stopped before the awards so that no late kill changes the scores they read.
    data_.matchEnded = true;
    if (mapObject) mapObject->StopAll();
    UpdateMatchInfo();
    ShowWinnerPanel(Team::CT);
    EndOfMatchAwards();
    co_return;
  }
}

void MatchmakingBehaviour::EndOfMatchAwards() {
  // The awards pay out experience, money and skill, so a second call must do nothing. The flag is
  // cleared when the next match starts.
  if (awardsDone) return;
  awardsDone = true;
  const bool competitive = selectedType == MatchType::competitive;
  const auto& score = data_.score;
  localExperience = 0;
  localSkillChange = 0;
  for (const auto& p : data_.playerList) {
    // Competitive adds 30 for each round the player's final side has won: eight rounds are worth
    // 240 on top of the score.
    const int experience = competitive ? p.score * CompetitiveRankMultiplier + 30 * score[static_cast<size_t>(p.side)]
                                       : p.score * TDRankMultiplier;
    if (IsLocal(p.nickname)) {
      players_.ReturnProfile(p.nickname).dollars += p.score / ctx_.random.Int(6, 10);
      localExperience = experience;
    }
    if (players_.GetPrivateEXP(experience, p.nickname, false)) {
      if (auto drop = items_.GenerateMatchDrop()) {
        ctx_.itemFlow.Entered(*drop, "match drop");
        // The drop is only listed here; the presentation or the exit gives it to its owner.
        data_.dropList.push_back({p.nickname, *drop});
      }
    }
  }
  if (competitive) {
    const bool draw = score[0] == 7 && score[1] == 7;
    // Meaningful only when the match is not a draw; both branches below check that first.
    const int winner = score[0] == 8 ? 0 : 1;
    for (const auto& p : data_.playerList) {
      int change = 0;
      if (!draw && p.side == winner) {
        players_.GetCompetitiveWin(p.nickname);
        // With a score of 20 a winner gains 60 skill and a loser drops 13, as 20 / 1.5 is 13.33. A
        // draw reports a change of 0.
        change = 3 * p.score;
      } else if (!draw) {
        change = LoserChange(p.score);
      }
      players_.GetSkillXP(change, p.nickname);
      if (IsLocal(p.nickname)) localSkillChange = change;
    }
  }
  // With a rank screen set, the drop presentation is not started from here.
  if (showRankScreen)
    showRankScreen(localExperience, localSkillChange);
  else
    StartDropPresentation();
}

void MatchmakingBehaviour::StartDropPresentation() {
  dropPanel = true;
  matchRoutines_.Start(DropPresentation());
}

platform::Routine MatchmakingBehaviour::DropPresentation() {
  // Quitting meanwhile hands out only what is left after handedOutDrops.
  while (data_.handedOutDrops < data_.dropList.size()) {
    // The gap outlasts a tile's own animation of 0.5 s hold and 0.5 s shrink, so one tile has
    // settled before the next appears.
    co_await platform::Seconds{1.2};
    const auto& d = data_.dropList[data_.handedOutDrops];
    DropTile shown{containers::DropBehaviour(items_, players_), ctx_.scheduler.Now()};
    shown.tile.item = d.drop;
    shown.tile.ongoingOperationName = [this] { return gameState_.ongoingOperation.Name; };
    shown.tile.UpdateInfo(d.nickname);
    dropTiles.push_back(std::move(shown));
    players_.GetMatchDrop(d.drop, d.nickname);
    data_.handedOutDrops += 1;
    dropCount += 1;
    PlaySound(IsLocal(d.nickname) ? "dropIndustrial" : "drop");
  }
  co_await platform::Seconds{5.0};
  ExitFromMatch();
}

void MatchmakingBehaviour::ExitFromMatch() {
  // The map goes before the participants are cleared, because its characters belong to entries of
  // that list.
  mapObject.reset();
  // A mission reward can join the list after the presentation's last tile, or the match is left
  // before its end: nothing still in the list is lost with it.
  data_.HandOutTheRest([&](const DropObject& d) {
    players_.GetMatchDrop(d.drop, d.nickname);
    dropCount += 1;
  });
  data_.playerList.clear();
  data_.dropList.clear();
  // The counter indexes the drop list, so it returns to zero together with it; a stale count would
  // skip the first drops of the next match.
  data_.handedOutDrops = 0;
  matchStarted = false;
  data_.matchEnded = false;
  data_.score = {0, 0};
  rounds = 1;
  lastEquipped.clear();
  speedMultiplier = 1;
  data_.matchHistory = core::MatchHistory{};
  roundEnded = bombPlanted = false;
  winnerPanel.reset();
  dropPanel = statsOpen = buyWindowOpen = false;
  statsButtonEnabled = true;
  killFeed.clear();
  dropTiles.clear();
  for (auto& row : topBarSides) row.clear();
  topBarScores.clear();
  // The callback finds the match already reset, so it may read this object as idle.
  if (onExitFromMatch) onExitFromMatch();
  // Last: this may be the drop presentation's own routine, which must not run on afterwards.
  matchRoutines_.StopAll();
}

// Cuts the drop presentation short. It is refused until the awards are done, as the drops are not
// listed before then. The shared counter makes it go on after the last tile shown, so nothing is
// given twice.
void MatchmakingBehaviour::LeaveNow() {
  if (!matchStarted || !awardsDone) return;
  while (data_.handedOutDrops < data_.dropList.size()) {
    const auto& d = data_.dropList[data_.handedOutDrops];
    players_.GetMatchDrop(d.drop, d.nickname);
    data_.handedOutDrops += 1;
    dropCount += 1;
  }
  ExitFromMatch();
}

// No side means all participants. The pointers lead into the participant list and hold until that
// list changes.
std::vector<const PlayerMatch*> MatchmakingBehaviour::ByScore(std::optional<int32_t> side) const {
  std::vector<const PlayerMatch*> out;
  for (const auto& p : data_.playerList)
    if (!side || p.side == *side) out.push_back(&p);
  // Stable, so equal scores keep their lobby order and the top scorer of a tie is the one who
  // comes first in it.
  std::stable_sort(out.begin(), out.end(), [](const PlayerMatch* a, const PlayerMatch* b) { return a->score > b->score; });
  return out;
}

const PlayerMatch* MatchmakingBehaviour::TopScorer() const {
  const auto order = ByScore();
  return order.empty() ? nullptr : order.front();
}

// Lines are added in order of time, so the expired ones sit at the front. They are removed only
// when a new line arrives, so a view must still judge a line by its age.
void MatchmakingBehaviour::ShowOpennedContainer(const core::Item& item, const std::string& nickName) {
  const double now = ctx_.scheduler.Now();
  while (!containerFeed.empty() && now - containerFeed.front().shownAt >= kActivityLife) containerFeed.pop_front();
  containerFeed.push_back({nickName + " has opened a container and found:<color=#" + Hex8(items_.GetRarityColor(item)) +
                               "> " + items_.GetItemName(item, false, true, false) + " </color>",
                           now});
}

// Rebuilds the bar from nothing: Competitive fills the two side rows with the living, Team
// Deathmatch fills one row ordered by score. The row of the other mode stays empty.
void MatchmakingBehaviour::UpdateMatchInfo() {
  for (auto& row : topBarSides) row.clear();
  topBarScores.clear();
  auto entry = [this](const PlayerMatch& p) {
    TopBarEntry e;
    e.nickname = p.profile ? p.profile->nickname : p.nickname;
    e.avatarID = p.profile ? p.profile->avatarID : 0;
    e.side = p.side;
    e.score = p.score;
    e.outlined = IsLocal(p.nickname);
    return e;
  };
  if (selectedType == MatchType::competitive) {
    for (const auto& p : data_.playerList)
      if (!p.deathState) topBarSides[p.side == 1 ? 1 : 0].push_back(entry(p));
    return;
  }
  static const char* const places[] = {"1st", "2nd", "3rd"};
  for (const PlayerMatch* p : ByScore()) {
    // Stopping at three also keeps the index into the place names within its bounds.
    if (data_.matchEnded && topBarScores.size() == 3) break;
    topBarScores.push_back(entry(*p));
    if (data_.matchEnded) topBarScores.back().place = places[topBarScores.size() - 1];
  }
}

}  // namespace match
