/*
 * Runs one character from its first frame to its death. Start prepares the agent and weapon and
 * launches four loops that work side by side: shooting, searching, idle turning and choosing
 * goals. They meet in shared fields: CheckTheView sets enemyObj, ShootTheEnemy reads it and halts
 * the agent while there is an enemy, and ChooseTarget sets the destination the agent walks to.
 * TakeDamage ends the character and hands it back to the map, which stops the loops.
 */
#include "match/MapCharacterBehaviour.h"

#include <algorithm>

#include "match/MapBehaviour.h"

namespace match {

using core::Team;
using core::WeaponType;
using platform::Seconds;

double FireInterval(const core::Weapon& weapon) {
  // Whole seconds, with the fraction cut off: a rate of 100 gives 3. A rate above 350 gives 0, so
  // 600 falls through to the interval of the weapon's type, 0.1 for a rifle.
  const int whole = weapon.fireRate > 0 ? 350 / weapon.fireRate : 0;
  if (whole > 0) return whole;
  switch (weapon.weaponType) {
    case WeaponType::Pistol:
      return 0.15;
    case WeaponType::Shotgun:
      return 0.05;
    case WeaponType::Heavy:
    case WeaponType::SMG:
    case WeaponType::Rifle:
      return 0.1;
    case WeaponType::SniperRifle:
      break;
  }
  return 0;  // a sniper rifle fires on every pass
}

MapCharacterBehaviour::MapCharacterBehaviour(MapBehaviour& map, uint64_t id, std::string nickname, core::Weapon weapon,
                                             Team team, const Vec3& position)
    : map(map),
      nickname(std::move(nickname)),
      equippedWeapon(std::move(weapon)),
      agent(map.NavMesh()),
      team(team),
      id_(id),
      tweener_(map.ctx.scheduler),
      routines_(map.ctx.scheduler) {
  agent.enabled = false;  // until its first frame
  agent.Warp(position);
  circle.sprite = {"OtherGUI/", "circle"};
  view.sprite = {"OtherGUI/", "viewCone"};
  view.visible = false;
}

MapCharacterBehaviour::~MapCharacterBehaviour() { StopRoutines(); }

// Tweens and routines both hold this character's pointer, so they must end before it is freed.
void MapCharacterBehaviour::StopRoutines() {
  tweener_.KillAll();
  routines_.StopAll();
}

// Resolved from the id on each call, so an enemy that has died reads as none.
MapCharacterBehaviour* MapCharacterBehaviour::Enemy() const { return map.FindCharacter(enemyObj); }

PlayerMatch* MapCharacterBehaviour::Participant() const { return map.Participant(nickname); }

bool MapCharacterBehaviour::IsLocal() const { return map.IsLocalPlayer(nickname); }

// At least 1, because waits are divided by it.
int MapCharacterBehaviour::Speed() const { return std::max(1, map.matchmaking.SpeedMultiplier()); }

void MapCharacterBehaviour::ScheduleStart() { routines_.Start(StartRoutine()); }

platform::Routine MapCharacterBehaviour::StartRoutine() {
  co_await platform::NextFrame{};
  Start();
}

void MapCharacterBehaviour::Start() {
  // The base speeds must be set before ApplySpeed, which multiplies them.
  speed = map.layout.speed;
  rotationSpeed = map.layout.rotationSpeed;
  agent.updateRotation = true;
  agent.enabled = true;
  ApplySpeed(Speed());
  circle.color = SideColor(team);
  // SpawnPlayers has already chosen a target for terrorists in Competitive; others begin at a
  // random waypoint.
  if (map.matchmaking.SelectedType() == MatchType::competitive && team == Team::T) {
    SetTarget(currentTarget.target, currentTarget.type);
  } else {
    SetTarget(NavPos[map.ctx.random.Index(NavPos.size())], TargetType::Idle);
  }
  const bool local = IsLocal();
  if (!local) ReturnRandomWeapon();
  if (local) {
    const std::string& bought = map.matchmaking.LastEquipped();
    // A respawned local character gets the last bought weapon again.
    if (map.matchmaking.SelectedType() == MatchType::teamDeathmatch && !bought.empty()) {
      if (const auto* weapon = map.items.GetWeaponByName(bought)) Equip(*weapon);
    }
    map.matchmaking.SetBuyWindow(true);
    buyButtonTimer = routines_.Start(BuyWindow());
    UpdatePlayerInfo();
  }
  // The loops start last, once target and weapon are settled.
  shootTheEnemy = routines_.Start(ShootTheEnemy());
  searchTheEnemy = routines_.Start(SearchTheEnemy());
  idleRotating = routines_.Start(IdleRotating());
  setNewTarget = routines_.Start(SetNewTarget());
}

platform::Routine MapCharacterBehaviour::BuyWindow() {
  co_await Seconds{5};  // real seconds: the buy window ignores the match speed
  map.matchmaking.SetBuyWindow(false);
}

// Scales the stored base speeds, so changes do not pile up: with base 1.5, multiplier 2 gives 3
// and a later 4 gives 6, not 12.
void MapCharacterBehaviour::ApplySpeed(int multiplier) {
  agent.speed = speed * static_cast<float>(multiplier);
  agent.angularSpeed = rotationSpeed * static_cast<float>(multiplier);
}

void MapCharacterBehaviour::Equip(const core::Weapon& weapon) {
  equippedWeapon = weapon;
  // The participant's copy outlives this character and arms the next one.
  if (auto* p = Participant()) p->equippedWeapon = weapon;
}

// Picks a weapon for a character the local player does not control. In Competitive it is paid for
// from the participant's money; otherwise it is free.
void MapCharacterBehaviour::ReturnRandomWeapon() {
  auto& random = map.ctx.random;
  const auto& list = map.ctx.database.weaponList;
  auto* participant = Participant();
  auto ofSide = [this](const core::Weapon& w) { return w.side == team || w.side == Team::All; };
  if (map.matchmaking.SelectedType() == MatchType::competitive) {
    // A character that already holds something better than a pistol keeps it and its money.
    if (equippedWeapon.weaponType != WeaponType::Pistol || !participant) return;
    std::vector<const core::Weapon*> candidates;
    for (const auto& w : list)
      if (ofSide(w) && w.cost <= participant->money) candidates.push_back(&w);
    if (candidates.empty()) return;
    // Above 800 the character buys for certain and no chance is drawn; at 800 or less it saves its
    // money about one time in five.
    const bool buys = participant->money > 800 || !(random.Value() > 0.8f);
    if (!buys) return;
    const core::Weapon& pick = *candidates[random.Index(candidates.size())];
    // The candidates cost no more than the money at hand, so this does not go below zero.
    participant->money -= pick.cost;
    Equip(pick);
    return;
  }
  // Team Deathmatch: free weapons; a running kills mission may name the one to use.
  if (participant && participant->profile) {
    for (const auto& mission : participant->profile->operation.missionsList) {
      if (mission.missionType != core::MissionType::Kills) continue;
      // The weapon's name is the text before the colon, as in "Name: rest"; without a colon the
      // whole description is tried.
      const std::string name = mission.description.substr(0, mission.description.find(':'));
      const auto* weapon = map.items.GetWeaponByName(name);
      // The mission's weapon must belong to this very side; one for both sides is left to the
      // random draw below.
      if (weapon && weapon->side == team) {
        Equip(*weapon);
        return;
      }
      // The first kills mission decides; later ones are not looked at.
      break;
    }
  }
  std::vector<const core::Weapon*> candidates;
  for (const auto& w : list)
    if (ofSide(w)) candidates.push_back(&w);
  if (!candidates.empty()) Equip(*candidates[random.Index(candidates.size())]);
}

void MapCharacterBehaviour::SetTarget(const Vec3& target, TargetType type) {
  // The exact point is stored and just the agent's destination is scattered. ChooseTargetT relies
  // on this when it looks the target up among the waypoints.
  currentTarget = {target, type};
  auto& random = map.ctx.random;
  const float x = random.Float(-randomRange, randomRange);
  const float z = random.Float(-randomRange, randomRange);
  agent.SetDestination(target + Vec3{x, 0, z});
}

void MapCharacterBehaviour::TurnToLookAt(const Vec3& point, double duration) {
  // One turn at a time: two tweens would both write the heading.
  tweener_.Kill(currentTween);
  platform::Tween t{duration, platform::Ease::Default, [this, point] {
                      const float from = agent.heading;
                      const Vec3 d = point - agent.position;
                      const float turn =
                          (d.x == 0 && d.z == 0) ? 0 : platform::DeltaAngle(from, platform::HeadingOf(d));
                      return [this, from, turn](float k) { agent.heading = from + turn * k; };
                    }};
  currentTween = tweener_.Start(std::move(t));
}

void MapCharacterBehaviour::TurnToHeading(float heading, double duration) {
  tweener_.Kill(currentTween);
  platform::Tween t{duration, platform::Ease::Default, [this, heading] {
                      const float from = agent.heading;
                      const float turn = platform::DeltaAngle(from, heading);
                      return [this, from, turn](float k) { agent.heading = from + turn * k; };
                    }};
  currentTween = tweener_.Start(std::move(t));
}

// --- shooting

platform::Routine MapCharacterBehaviour::ShootTheEnemy() {
  auto& random = map.ctx.random;
  while (true) {
    // Read before the waits, so a weapon changed in between sets the pace from the next pass on.
    const double interval = FireInterval(equippedWeapon);
    // A wait shorter than any frame: the engine resumes it on the next frame.
    co_await platform::NextFrame{};
    if (!agent.IsOnNavMesh() || !isAlive) co_return;
    auto* enemy = Enemy();
    if (!enemy) {
      // Walking resumes when the enemy is gone, except for a defuser, who must stay at the bomb.
      if (!defusingBomb) agent.isStopped = false;
      continue;
    }
    agent.isStopped = true;
    const Vec3 at = enemy->Position();
    // Roughly 65 shots in 100 hit; a miss still gets its tracer and sound below.
    if (random.Value() <= 0.65f) enemy->TakeDamage(equippedWeapon.damage, nickname, KillType::player);
    map.AddShot(*this, at);
    // Loudness depends on the distance to the local player's character; while that one is dead no
    // shot is heard.
    if (const auto* local = map.PlayerObj()) {
      const bool distant = Distance(Position(), local->Position()) > 10;
      map.matchmaking.PlaySound(distant ? equippedWeapon.weaponName + "distant" : equippedWeapon.weaponName);
    }
    // An interval of 0.1 becomes 0.05 at speed 2. With 0 the frame wait at the top still spaces
    // the shots.
    co_await Seconds{interval / Speed()};
  }
}

// --- looking for enemies

platform::Routine MapCharacterBehaviour::SearchTheEnemy() {
  auto& random = map.ctx.random;
  while (isAlive) {
    // The random gap spreads the looks of characters that were created together over different
    // frames.
    co_await Seconds{random.Float(0.5f, 1.0f) / Speed()};
    CheckTheView();
  }
}

void MapCharacterBehaviour::CheckTheView() {
  auto& random = map.ctx.random;
  std::vector<MapCharacterBehaviour*> enemies;
  for (const auto* col : map.physics.OverlapSphere(Position(), radius)) {
    // Skips walls and the character's own circle.
    if (col->tag != "Player" || col->owner == id_) continue;
    auto* c = map.FindCharacter(col->owner);
    if (c && c->team != team) enemies.push_back(c);
  }
  std::stable_sort(enemies.begin(), enemies.end(), [this](const auto* a, const auto* b) {
    return Distance(a->Position(), Position()) < Distance(b->Position(), Position());
  });
  if (enemies.empty()) {
    // With nobody near, the agent goes back to facing its way.
    agent.updateRotation = true;
    return;
  }
  MapCharacterBehaviour* nearest = enemies.front();
  for (auto* pass : enemies) {
    // The agent must not steer the heading while the turn towards the enemy does.
    agent.updateRotation = false;
    prepEnemyObj = nearest->Id();
    TurnToLookAt(nearest->Position(), random.Float(0.25f, 0.5f));
    const Vec3 toEnemy = nearest->Position() - Position();
    const float off = platform::GroundAngle(toEnemy, platform::Forward(agent.heading));
    // Half the angle lies on either side: with 90, an enemy 45 or more degrees off is outside. The
    // turn has barely begun, so an enemy behind is usually seen on a later look.
    if (off >= angle / 2) {
      enemyObj = 0;
      continue;
    }
    if (pass->bombEquipped) {
      if (auto* current = Enemy()) map.SendCommand(*current, team, CommandTypes::BombSpotted);
    }
    const auto hit = map.physics.Raycast(Position(), toEnemy, 3);
    // Beyond 3 units, or with a wall first in line, this look picks no new enemy.
    if (!hit || hit->collider->tag != "Player") return;
    enemyObj = nearest->Id();
  }
}

// --- idle turning

platform::Routine MapCharacterBehaviour::IdleRotating() {
  auto& random = map.ctx.random;
  while (true) {
    co_await Seconds{random.Float(0.5f, 3.0f) / Speed()};
    if (!isAlive) co_return;
    // The last watched enemy counts as lost once it has left the map.
    const bool lostSight = prepEnemyObj == 0 || !map.FindCharacter(prepEnemyObj);
    if (lostSight && !Enemy() && currentTarget.type == TargetType::Idle && !agent.PathPending()) {
      // An absolute heading, not an offset from the present one.
      const int heading = random.Int(0, 89);
      TurnToHeading(static_cast<float>(heading), random.Float(0.5f, 1.5f) / Speed());
    }
  }
}

// --- goals

platform::Routine MapCharacterBehaviour::SetNewTarget() {
  auto& random = map.ctx.random;
  while (true) {
    co_await Seconds{random.Float(0.5f, 2.0f) / Speed()};
    if (!isAlive) co_return;
    // While a path is still being worked out the choice is left to a later pass.
    if (agent.PathPending()) continue;
    ChooseTarget();
  }
}

std::vector<Vec3> MapCharacterBehaviour::WaypointsByDistance(const Vec3& from) const {
  std::vector<Vec3> sorted = NavPos;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const Vec3& a, const Vec3& b) { return Distance(a, from) < Distance(b, from); });
  return sorted;
}

Vec3 MapCharacterBehaviour::Waypoint(const std::vector<Vec3>& sorted, size_t among) {
  // With 2 waypoints and among = 3 the draw is between the 2.
  return sorted[map.ctx.random.Index(std::min(among, sorted.size()))];
}

void MapCharacterBehaviour::ChooseTarget() {
  if (map.matchmaking.SelectedType() == MatchType::teamDeathmatch) {
    MapCharacterBehaviour* farthest = nullptr;
    // Starts below any distance, so even an enemy at distance 0 can be chosen.
    float best = -1;
    for (auto* c : map.playersObj) {
      if (c->team == team || !c->isAlive) continue;
      const float d = Distance(c->Position(), Position());
      if (d > best) {
        best = d;
        farthest = c;
      }
    }
    if (farthest) SetTarget(farthest->Position(), TargetType::Enemy);
    return;
  }
  if (team == Team::T) {
    ChooseTargetT();
  } else {
    ChooseTargetCT();
  }
}

// Goes through the bomb's states in order, so a later SetTarget replaces an earlier one. A
// character in a fight keeps its target, unless it carries the bomb.
void MapCharacterBehaviour::ChooseTargetT() {
  const bool fighting = Enemy() != nullptr;
  auto* bomb = map.bombObj.get();
  if (!fighting && bomb && bomb->isDropped) {
    if (Distance(bomb->position, Position()) < 0.2f) {
      bombEquipped = true;
      bomb->PickupBomb();
      // PickupBomb has destroyed the bomb, so the pointer is cleared before the tests below.
      bomb = nullptr;
    } else {
      SetTarget(bomb->position, TargetType::PickupBomb);
    }
  }
  if (!fighting && bomb && bomb->isPlanted) {
    const auto sorted = WaypointsByDistance(bomb->position);
    const bool atWaypoint = std::find(NavPos.begin(), NavPos.end(), currentTarget.target) != NavPos.end();
    // A terrorist already idling or bound for a waypoint stays with it; others go to one of the
    // three nearest the planted bomb.
    if (currentTarget.type != TargetType::Idle && !atWaypoint) SetTarget(Waypoint(sorted, 3), TargetType::Idle);
  }
  if (!fighting && bomb && bomb->isDefusing) SetTarget(bomb->position, TargetType::DefendTheBomb);
  if (bombEquipped) {
    const Vec3* site = nullptr;
    for (const auto& p : plantPoints)
      if (!site || Distance(p, Position()) < Distance(*site, Position())) site = &p;
    if (!site) return;
    if (Distance(*site, Position()) >= 0.25f) {
      SetTarget(*site, TargetType::PlantTheBomb);
    } else if (!plantingBomb) {
      plantingBomb = true;
      routines_.Start(PlantRoutine());
    }
    return;
  }
  if (fighting) return;
  if (bomb) {
    if (bomb->isDropped) SetTarget(bomb->position, TargetType::PickupBomb);
  } else {
    // With no bomb on the ground, wanders among the three waypoints nearest to itself.
    SetTarget(Waypoint(WaypointsByDistance(Position()), 3), TargetType::Idle);
  }
}

void MapCharacterBehaviour::ChooseTargetCT() {
  auto* bomb = map.bombObj.get();
  if (!bomb) {
    // Without a bomb on the ground the current destination stands.
    agent.isStopped = false;
    return;
  }
  if (bomb->isDropped) {
    SetTarget(Waypoint(WaypointsByDistance(bomb->position), 3), TargetType::DefendTheBomb);
    return;
  }
  if (!bomb->isPlanted) return;
  if (Distance(bomb->position, Position()) > 0.25f) {
    SetTarget(bomb->position, TargetType::DefuseTheBomb);
  } else if (bomb->isDefusing) {
    SetTarget(Waypoint(WaypointsByDistance(bomb->position), 3), TargetType::Idle);
  } else {
    routines_.Start(bomb->DefuseTheBomb());
    // ShootTheEnemy reads this flag and then leaves the agent stopped.
    defusingBomb = true;
    agent.isStopped = true;
  }
}

platform::Routine MapCharacterBehaviour::PlantRoutine() {
  co_await Seconds{3.0 / Speed()};
  if (!isAlive) co_return;
  map.PlantTheBomb(*this);
  // The bomb counts as carried until it is planted, so dying during the wait still drops it.
  bombEquipped = false;
  plantingBomb = false;
}

// --- commands, damage, HUD

void MapCharacterBehaviour::ReceiveCommand(CommandTypes command, const Vec3& object) {
  // Ignored before Start has enabled the agent, and by a character in a fight.
  if (!agent.enabled || Enemy()) return;
  switch (command) {
    case CommandTypes::BombSpotted:
      SetTarget(object, TargetType::Enemy);
      break;
    case CommandTypes::BombDropped:
      // A passing target: ChooseTargetT sends a free terrorist to the bomb itself on its next
      // pass.
      SetTarget(NavPos[map.ctx.random.Index(NavPos.size())], TargetType::DefendTheBomb);
      break;
    case CommandTypes::BombPlanted:
      SetTarget(object, TargetType::DefuseTheBomb);
      break;
    case CommandTypes::Spotted:
    case CommandTypes::Clear:
      break;
  }
}

void MapCharacterBehaviour::TakeDamage(int damage, const std::string& killerName, KillType killType) {
  health -= damage;
  // The isAlive test lets death happen once; further hits just lower the health.
  if (health <= 0 && isAlive) {
    // Cleared first, so the commands sent below pass this character over.
    isAlive = false;
    map.PlaceDeathMarker(*this);
    if (bombEquipped) map.DropTheBomb(*this);
    // The defuse routine dies with this character, so the flag is released for the next defuser.
    if (defusingBomb && map.bombObj) map.bombObj->isDefusing = false;
    map.matchmaking.PerformKill(nickname, killerName, killType);
    std::erase(map.playersObj, this);
    const bool local = map.playerObj == id_;
    if (local) map.matchmaking.SetBuyWindow(false);
    // The wait runs among the map's routines, so it survives this character.
    if (map.matchmaking.SelectedType() == MatchType::teamDeathmatch) map.SpawnPlayer(nickname);
    UpdatePlayerInfo();
    map.RemoveCharacter(*this);  // last: the character is freed on the next frame
    return;
  }
  UpdatePlayerInfo();
}

void MapCharacterBehaviour::UpdatePlayerInfo() {
  // The panel belongs to the selected character; calls from others change nothing.
  if (map.selectedPlayer != id_) return;
  auto& hud = map.hud;
  // Health can fall below zero: 20 less 100 is -80, shown as 0.
  const int shown = std::max(0, health);
  hud.nickname.text = nickname;
  hud.healthText.text = std::to_string(shown);
  hud.healthBar.fillAmount = static_cast<float>(shown) / 100.0f;
  hud.weaponImage.sprite = {"WeaponsHUD/", equippedWeapon.weaponName};
  const auto item = map.players.ReturnEquippedItem(nickname, equippedWeapon.weaponName);
  // An item with id 0 counts as none, and the plain weapon name is shown without an outline.
  if (item && item->id != 0) {
    hud.weaponText.text = map.items.GetItemName(*item, false, true, true);
    hud.weaponOutline = true;
    hud.outlineColor = map.items.GetRarityColor(*item);
  } else {
    hud.weaponText.text = equippedWeapon.weaponName;
    hud.weaponOutline = false;
  }
  view.visible = true;
}

}  // namespace match
