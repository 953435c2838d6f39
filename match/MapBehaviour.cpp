/*
 * Sets up the ground of a match and runs what happens on it. Create finds or builds the navigation
 * mesh, SpawnPlayers fills the map, and the Movement routine then moves the characters frame by
 * frame and brings their physics circles along. Characters are owned by characters_, while
 * playersObj lists the living ones and others refer to them by id. A removed character waits in
 * removed_ until a later frame, so code still running inside it can finish.
 */
#include "match/MapBehaviour.h"

#include <algorithm>

#include "platform/Tween.h"

namespace match {

using core::Team;

namespace {

constexpr float kWallThickness = 1.0f;

}  // namespace

// Takes the mesh from the cache when the ground matches, else builds one and stores it. A failed
// build returns null with the map's name put before the reason, and leaves the cache as it was.
std::unique_ptr<MapBehaviour> MapBehaviour::Create(core::GameContext& ctx, market::PlayersInstructor& players,
                                                   items::ItemsManager& items, MatchmakingLink& matchmaking,
                                                   const MapLayout& layout, std::string& error,
                                                   NavMeshCache* cache) {
  // Compares just what the mesh is built from: size and walls, exactly and in the same order.
  // Layouts that differ in name or spawn points still share a mesh; the same walls listed in
  // another order do not.
  const auto sameGround = [&](const NavMeshCache::Entry& e) {
    const auto& a = e.layout;
    return a.width == layout.width && a.depth == layout.depth && a.walls.size() == layout.walls.size() &&
           std::equal(a.walls.begin(), a.walls.end(), layout.walls.begin(),
                      [](const platform::GroundBox& x, const platform::GroundBox& y) {
                        return x.minX == y.minX && x.minZ == y.minZ && x.maxX == y.maxX && x.maxZ == y.maxZ;
                      });
  };
  std::shared_ptr<const platform::NavMesh> nav;
  if (cache) {
    const auto hit = std::find_if(cache->entries.begin(), cache->entries.end(), sameGround);
    if (hit != cache->entries.end()) nav = hit->mesh;
  }
  if (!nav) {
    platform::NavMeshSettings settings;
    settings.agentRadius = kCharacterRadius;
    nav = platform::NavMesh::Build(layout.width, layout.depth, layout.walls, settings, error);
    if (!nav) {
      error = "map \"" + layout.name + "\": " + error;
      return nullptr;
    }
    if (cache) cache->entries.push_back({layout, nav});
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<MapBehaviour>(new MapBehaviour(ctx, players, items, matchmaking, layout, std::move(nav)));
}

MapBehaviour::MapBehaviour(core::GameContext& ctx, market::PlayersInstructor& players, items::ItemsManager& items,
                           MatchmakingLink& matchmaking, const MapLayout& layout,
                           std::shared_ptr<const platform::NavMesh> nav)
    : ctx(ctx),
      players(players),
      items(items),
      matchmaking(matchmaking),
      layout(layout),
      CTSpawn(layout.CTSpawn),
      TSpawn(layout.TSpawn),
      TDSpawns(layout.TDSpawns),
      plantPoints(layout.plantPoints),
      NavPos(layout.NavPos),
      nav_(std::move(nav)),
      routines_(ctx.scheduler) {
  for (const auto& w : layout.walls) physics.AddBox(w, "Wall");
  // The floor's edges stop rays too.
  const float t = kWallThickness, w = layout.width, d = layout.depth;
  // The four boxes lie outside the floor. On a 20 by 30 floor with t = 1 this one covers x from -1
  // to 21 and z from -1 to 0; the first two boxes also close the corners.
  physics.AddBox({-t, -t, w + t, 0}, "Wall");
  physics.AddBox({-t, d, w + t, d + t}, "Wall");
  physics.AddBox({-t, 0, 0, d}, "Wall");
  physics.AddBox({w, 0, w + t, d}, "Wall");
  movement_ = routines_.Start(Movement());
}

// Routines stop before anything is freed, because their frames refer to this map, its characters
// and its death markers.
MapBehaviour::~MapBehaviour() {
  routines_.StopAll();
  for (auto& c : characters_) c->StopRoutines();
  characters_.clear();
  removed_.clear();
}

// Searches the living, so an id kept after its character died gives null. Id 0 means none; real
// ids start at 1.
MapCharacterBehaviour* MapBehaviour::FindCharacter(uint64_t id) const {
  if (id == 0) return nullptr;
  for (auto* c : playersObj)
    if (c->Id() == id) return c;
  return nullptr;
}

MapCharacterBehaviour* MapBehaviour::FindCharacter(const std::string& nickname) const {
  for (auto* c : playersObj)
    if (c->nickname == nickname) return c;
  return nullptr;
}

PlayerMatch* MapBehaviour::Participant(const std::string& nickname) const {
  for (auto& p : matchmaking.PlayerList())
    if (p.nickname == nickname) return &p;
  return nullptr;
}

MapCharacterBehaviour& MapBehaviour::CreateCharacter(const PlayerMatch& participant, const Vec3& position) {
  const auto team = static_cast<Team>(participant.side);
  const std::string name = participant.profile ? participant.profile->nickname : participant.nickname;
  auto character =
      std::make_unique<MapCharacterBehaviour>(*this, nextId_++, name, participant.equippedWeapon, team, position);
  character->plantPoints = plantPoints;
  character->NavPos = NavPos;
  character->radius = layout.radius;
  character->angle = layout.angle;
  // The circle carries the character's id as its owner, which is how overlap and ray hits are
  // traced back to a character.
  character->collider = physics.AddCircle(character->Position(), kCharacterRadius, "Player", character->Id());
  // Taken before the move below; moving the unique_ptr leaves the character at the same address.
  auto& c = *character;
  characters_.push_back(std::move(character));
  playersObj.push_back(&c);
  if (IsLocalPlayer(participant.nickname)) {
    selectedPlayer = c.Id();
    playerObj = c.Id();
  }
  // Start waits for the next frame, which gives SpawnPlayers time to set the bomb carrier and the
  // first targets that Start reads.
  c.ScheduleStart();
  return c;
}

void MapBehaviour::RemoveCharacter(MapCharacterBehaviour& character) {
  character.StopRoutines();
  // The circle goes at once, so rays and overlaps no longer meet a character that is still waiting
  // to be freed.
  physics.Remove(character.collider);
  // Finds nothing when TakeDamage has already taken the character off the list.
  std::erase(playersObj, &character);
  for (auto it = characters_.begin(); it != characters_.end(); ++it) {
    if (it->get() != &character) continue;
    // Kept rather than destroyed, since this call can come from the character's own TakeDamage.
    removed_.push_back(std::move(*it));
    characters_.erase(it);
    break;
  }
}

void MapBehaviour::RemoveAll() {
  while (!playersObj.empty()) RemoveCharacter(*playersObj.back());
  bombObj.reset();
  playersObj.clear();
}

void MapBehaviour::SpawnPlayers() {
  auto& random = ctx.random;
  auto& participants = matchmaking.PlayerList();
  if (matchmaking.SelectedType() == MatchType::teamDeathmatch) {
    RemoveAll();
    // Points are drawn independently, so two characters may share one; KeepApart then parts them
    // once they move.
    for (const auto& p : participants) CreateCharacter(p, TDSpawns[random.Index(TDSpawns.size())]);
    return;
  }
  matchmaking.SetBombPlanted(false);
  RemoveAll();
  const float r = randomRange;
  std::vector<MapCharacterBehaviour*> terrorists;
  for (const auto& p : participants) {
    Vec3 at;
    if (static_cast<Team>(p.side) == Team::CT) {
      const float x = random.Float(-r, r), y = random.Float(-r, r), z = random.Float(-r, r);
      at = CTSpawn + Vec3{x, y, z};
    } else {
      const float x = random.Float(-r, r), z = random.Float(-r, r);
      at = TSpawn + Vec3{x, 0, z};
    }
    auto& c = CreateCharacter(p, at);
    if (c.team == Team::T) terrorists.push_back(&c);
  }
  // Without terrorists there is no carrier and no bomb this round.
  if (terrorists.empty()) return;
  auto* carrier = terrorists[random.Index(terrorists.size())];
  carrier->bombEquipped = true;
  const Vec3 site = plantPoints[random.Index(plantPoints.size())];
  std::vector<Vec3> near = NavPos;
  std::stable_sort(near.begin(), near.end(),
                   [&](const Vec3& a, const Vec3& b) { return Distance(a, site) < Distance(b, site); });
  // The carrier heads for the site and the others for one of the five waypoints nearest to it.
  // With 3 waypoints the draw is among 3.
  const size_t among = std::min<size_t>(5, near.size());
  for (auto* t : terrorists) {
    if (t == carrier) {
      // Set directly instead of through SetTarget: the agent is still disabled, and Start passes
      // this target on.
      t->currentTarget = {site, TargetType::PlantTheBomb};
    } else {
      t->currentTarget = {near[random.Index(among)], TargetType::Idle};
    }
  }
}

void MapBehaviour::SpawnPlayer(const std::string& nickname) { routines_.Start(spawnPlayer(nickname)); }

// The nickname is taken by value, so the routine's frame holds its own copy during the wait.
platform::Routine MapBehaviour::spawnPlayer(std::string nickname) {
  // The double 3.0 keeps fractions: at speed 2 the wait is 1.5 seconds.
  co_await platform::Seconds{3.0 / matchmaking.SpeedMultiplier()};
  // Looked up after the wait, not before, so no pointer into the player list is held across it.
  auto* p = Participant(nickname);
  if (!p) co_return;
  CreateCharacter(*p, TDSpawns[ctx.random.Index(TDSpawns.size())]);
  p->deathState = false;
  matchmaking.UpdateMatchInfo();
  matchmaking.UpdateStatsTab();
}

void MapBehaviour::SendCommand(const MapCharacterBehaviour& player, Team team, CommandTypes command) {
  const std::vector<MapCharacterBehaviour*> living = playersObj;  // a receiver may change the list
  for (auto* c : living)
    if (c != &player && c->team == team && c->isAlive) c->ReceiveCommand(command, player.Position());
}

// Nobody needs to be excluded here: a carrier who drops the bomb by dying is already marked dead.
void MapBehaviour::SendCommand(const MapBombBehaviour& bomb, Team team, CommandTypes command) {
  const std::vector<MapCharacterBehaviour*> living = playersObj;
  for (auto* c : living)
    if (c->team == team && c->isAlive) c->ReceiveCommand(command, bomb.position);
}

void MapBehaviour::DropTheBomb(const MapCharacterBehaviour& player) {
  bombObj = std::make_unique<MapBombBehaviour>(*this, player.Position());
  bombObj->isDropped = true;
  SendCommand(*bombObj, Team::T, CommandTypes::BombDropped);
}

void MapBehaviour::PlantTheBomb(const MapCharacterBehaviour& player) {
  bombObj = std::make_unique<MapBombBehaviour>(*this, player.Position());
  bombObj->isPlanted = true;
  matchmaking.SetBombPlanted(true);
  // From here the match clock counts down to the explosion.
  matchmaking.SetTimerSeconds(35);
  SendCommand(*bombObj, Team::CT, CommandTypes::BombPlanted);
  matchmaking.PlaySound("bombPlanted");
}

void MapBehaviour::DefuseTheBomb() {
  bombObj.reset();
  matchmaking.StartNewRound(Team::CT);
  matchmaking.PlaySound("bombDefused");
}

void MapBehaviour::DetonateTheBomb() {
  if (bombObj) bombObj->DetonateTheBomb();
}

void MapBehaviour::Select(uint64_t characterId) {
  auto* c = FindCharacter(characterId);
  if (!c) return;
  // The old view cone is hidden before the selection changes. UpdatePlayerInfo shows the new one,
  // but just for the character that is already selected, so the id is set before that call.
  if (auto* previous = SelectedPlayer()) previous->view.visible = false;
  selectedPlayer = characterId;
  c->UpdatePlayerInfo();
}

MapCharacterBehaviour* MapBehaviour::CharacterAt(const Vec3& point) const {
  // With radius 0 the query yields the circles that contain the point itself.
  for (const auto* col : physics.OverlapSphere(point, 0))
    if (col->tag == "Player") return FindCharacter(col->owner);
  return nullptr;
}

// Changes walking and turning at once; waits that have already begun keep their length.
void MapBehaviour::OnSpeedChanged() {
  for (auto* c : playersObj) c->ApplySpeed(matchmaking.SpeedMultiplier());
}

void MapBehaviour::StopAll() {
  // This ends Movement as well, so characters removed from now on are freed with the map.
  routines_.StopAll();
  for (auto* c : playersObj) {
    c->StopRoutines();
    c->agent.isStopped = true;
  }
}

void MapBehaviour::AddShot(const MapCharacterBehaviour& shooter, const Vec3& at) {
  shots.push_back({shooter.Position(), at, shooter.team, ctx.scheduler.Now()});
}

void MapBehaviour::PlaceDeathMarker(const MapCharacterBehaviour& character) {
  MapIconBehaviour marker;
  marker.position = {character.Position().x, 4, character.Position().z};
  marker.icon.scale = {0.05f, 0.05f};
  marker.icon.color = SideColor(character.team);
  marker.icon.sprite = {"OtherGUI/", "deadIcon"};
  deathMarkers.push_back(marker);
  // The iterator stays valid while other markers come and go, as deathMarkers is a std::list.
  routines_.Start(FadeMarker(std::prev(deathMarkers.end())));
}

platform::Routine MapBehaviour::FadeMarker(std::list<MapIconBehaviour>::iterator marker) {
  co_await platform::Play(ctx.scheduler, platform::FadeColor(marker->icon.color, 0, 5));
  // Erased after the fade, which still needs the marker's colour until then.
  deathMarkers.erase(marker);
}

// Looks at each pair once and pushes overlapping characters apart along the line between them.
// Pairs in which neither moves are left as they are.
void MapBehaviour::KeepApart(double dt) {
  const float apart = 2 * kCharacterRadius;
  for (size_t i = 0; i < playersObj.size(); ++i) {
    for (size_t j = i + 1; j < playersObj.size(); ++j) {
      auto& a = playersObj[i]->agent;
      auto& b = playersObj[j]->agent;
      const bool movesA = a.enabled && !a.isStopped, movesB = b.enabled && !b.isStopped;
      if (!movesA && !movesB) continue;
      const float d = platform::GroundDistance(a.position, b.position);
      if (d >= apart) continue;
      // Exactly on top of each other: part them along a fixed direction of the pair.
      const Vec3 away =
          d > 1e-4f ? (b.position - a.position) * (1 / d) : platform::Forward(static_cast<float>(i * 37 + j * 91));
      // Twice the walking pace, so one walking into another is held off.
      const float step = std::min(apart - d, static_cast<float>(2 * std::max(a.speed, b.speed) * dt));
      // Two walkers split the step; a standing one stays put and the walker takes it whole. At
      // distance 0.30 the overlap is 0.06; with speed 1 and dt 0.016 the step is capped at 0.032,
      // or 0.016 for each of two walkers.
      const float shareA = movesA && movesB ? 0.5f : (movesA ? 1.0f : 0.0f);
      auto shove = [&](platform::NavAgent& agent, float amount) {
        if (amount == 0) return;
        // Without mesh within 0.1 of the new place the agent is not moved, so a push cannot carry
        // it off the ground.
        if (const auto onMesh = nav_->NearestPoint(agent.position + Vec3{away.x, 0, away.z} * amount, 0.1f))
          agent.position = *onMesh;
      };
      // Negative because away points from a to b.
      shove(a, -step * shareA);
      shove(b, step * (1 - shareA));
    }
  }
}

platform::Routine MapBehaviour::Movement() {
  double last = ctx.scheduler.Now();
  while (true) {
    co_await platform::NextFrame{};
    // Whatever call removed these characters has returned by now, so they can be freed.
    removed_.clear();
    const double now = ctx.scheduler.Now();
    const double dt = now - last;
    last = now;
    // The order matters: agents walk, overlaps are resolved, and then the circles take the final
    // positions that rays and overlaps will see.
    for (auto* c : playersObj) c->agent.Update(dt);
    KeepApart(dt);
    for (auto* c : playersObj) physics.MoveCircle(c->collider, c->Position());
    while (!shots.empty() && now - shots.front().time > kTraceSeconds) shots.pop_front();
  }
}

}  // namespace match
