/*
 * Carries out what can happen to the bomb: it is picked up, explodes or is defused, through the
 * map that owns it.
 */
#include "match/MapBombBehaviour.h"

#include "match/MapBehaviour.h"

namespace match {

void MapBombBehaviour::PickupBomb() {
  if (map.bombObj.get() == this) map.bombObj.reset();  // last: this object ends here
}

void MapBombBehaviour::DetonateTheBomb() {
  // Ids are collected first, because TakeDamage takes circles and characters off the map during
  // the second loop.
  std::vector<uint64_t> hit;
  for (const auto* c : map.physics.OverlapSphere(position, 3))
    if (c->tag == "Player") hit.push_back(c->owner);
  auto& matchmaking = map.matchmaking;
  for (const uint64_t id : hit)
    if (auto* character = map.FindCharacter(id)) character->TakeDamage(100, "Bomb", KillType::entity);
  matchmaking.PlaySound("bombExploded");
}

platform::Routine MapBombBehaviour::DefuseTheBomb() {
  // A second defuser ends here at once.
  if (isDefusing) co_return;
  isDefusing = true;
  MapBehaviour& m = map;
  co_await platform::Seconds{5.0 / m.matchmaking.SpeedMultiplier()};
  m.DefuseTheBomb();  // removes this bomb: nothing of it is touched after
}

}  // namespace match
