#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Weapon.h"
#include "match/MapTypes.h"
#include "platform/Physics.h"
#include "platform/Scheduler.h"
#include "platform/Tween.h"
#include "platform/nav/NavMesh.h"
#include "platform/ui/Widgets.h"

namespace match {

class MapBehaviour;
class MapBombBehaviour;

// One living character on the map: it walks its goals, looks for enemies in its view cone,
// turns to them, shoots, and carries, plants or defuses the bomb. Every character, the local
// player's included, is driven by these routines; they end when the character is removed.
class MapCharacterBehaviour {
 public:
  MapCharacterBehaviour(MapBehaviour& map, uint64_t id, std::string nickname, core::Weapon weapon, core::Team team,
                        const Vec3& position);
  ~MapCharacterBehaviour();
  MapCharacterBehaviour(const MapCharacterBehaviour&) = delete;
  MapCharacterBehaviour& operator=(const MapCharacterBehaviour&) = delete;

  // Runs the character's first frame on the next frame of the loop.
  void ScheduleStart();

  void TakeDamage(int damage, const std::string& killerName, KillType killType);
  void ReceiveCommand(CommandTypes command, const Vec3& object);
  void SetTarget(const Vec3& target, TargetType type);
  // Refreshes the HUD when this is the selected character.
  void UpdatePlayerInfo();
  // The base speeds times the match's speed multiplier.
  void ApplySpeed(int multiplier);
  // Ends every routine and turn of this character (removal, or the end of the match).
  void StopRoutines();
  // One look round: enemies in the view radius, the nearest turned to and, when it stands in the
  // view cone and nothing but a character is in the way within 3 units, fought.
  void CheckTheView();

  uint64_t Id() const { return id_; }
  const Vec3& Position() const { return agent.position; }
  float Heading() const { return agent.heading; }
  // The enemy being fought, if it is still alive on the map.
  MapCharacterBehaviour* Enemy() const;

  MapBehaviour& map;
  std::string nickname;
  core::Weapon equippedWeapon;
  std::vector<Vec3> plantPoints;
  std::vector<Vec3> NavPos;
  platform::NavAgent agent;
  platform::ui::Image circle;  // the side-coloured marker
  platform::ui::Image view;    // the view cone, shown for the selected character
  uint64_t enemyObj = 0;       // 0: none
  uint64_t prepEnemyObj = 0;   // 0: none ever seen
  core::Team team = core::Team::CT;
  float randomRange = 0.2f;
  float speed = 0, rotationSpeed = 0;
  float radius = 0, angle = 0;
  Target currentTarget;
  platform::RoutineHandle currentTween;
  int health = 100;
  bool isAlive = true;
  bool bombEquipped = false;
  bool plantingBomb = false;
  bool defusingBomb = false;
  platform::RoutineHandle shootTheEnemy, searchTheEnemy, idleRotating, setNewTarget, buyButtonTimer;
  platform::PhysicsWorld::Id collider = 0;

  // Fights with this weapon from now on (a purchase of the buy menu).
  void Equip(const core::Weapon& weapon);

 private:
  platform::Routine StartRoutine();
  void Start();
  void ReturnRandomWeapon();
  PlayerMatch* Participant() const;
  bool IsLocal() const;
  int Speed() const;

  platform::Routine ShootTheEnemy();
  platform::Routine SearchTheEnemy();
  platform::Routine IdleRotating();
  platform::Routine SetNewTarget();
  void ChooseTarget();
  void ChooseTargetT();
  void ChooseTargetCT();
  platform::Routine PlantRoutine();
  platform::Routine BuyWindow();

  void TurnToLookAt(const Vec3& point, double duration);
  void TurnToHeading(float heading, double duration);
  Vec3 Waypoint(const std::vector<Vec3>& sorted, size_t among);
  std::vector<Vec3> WaypointsByDistance(const Vec3& from) const;

  uint64_t id_;
  // Declared last: they go first, before the fields their routines use.
  platform::Tweener tweener_;
  platform::RoutineGroup routines_;
};

// Fire interval of a weapon in seconds, before the speed multiplier.
double FireInterval(const core::Weapon& weapon);

}  // namespace match
