#pragma once
#include "match/MapTypes.h"
#include "platform/Scheduler.h"

namespace match {

class MapBehaviour;

// The bomb on the ground: dropped by a fallen carrier or planted at a site. At most one exists.
class MapBombBehaviour {
 public:
  MapBombBehaviour(MapBehaviour& map, const Vec3& position) : map(map), position(position) {}

  // A T character takes the dropped bomb: it leaves the map (this object ends).
  void PickupBomb();
  // The clock ran out with the bomb planted: everybody within 3 units dies.
  void DetonateTheBomb();
  // Runs as the defuser's routine, so the defuse ends with the defuser's death.
  platform::Routine DefuseTheBomb();

  MapBehaviour& map;
  Vec3 position;
  bool isDropped = false;
  bool isPlanted = false;
  bool isDefusing = false;
};

}  // namespace match
