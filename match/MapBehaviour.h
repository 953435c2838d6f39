#pragma once
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/GameContext.h"
#include "items/ItemsManager.h"
#include "market/PlayersInstructor.h"
#include "match/MapBombBehaviour.h"
#include "match/MapCharacterBehaviour.h"
#include "match/MapIconBehaviour.h"
#include "match/MapLayout.h"
#include "match/MapTypes.h"
#include "platform/Physics.h"
#include "platform/nav/NavMesh.h"

namespace match {

// The selected character's panel.
struct MapHud {
  platform::ui::Text nickname;
  platform::ui::Text healthText;
  platform::ui::Image healthBar;    // fill = health / 100
  platform::ui::Image weaponImage;  // the weapon's HUD sprite
  platform::ui::Text weaponText;
  bool weaponOutline = false;  // on when an equipped item is shown, in its rarity colour
  platform::Color outlineColor;
};

// A shot as the view draws it: a short tracer for a moment.
struct ShotTrace {
  Vec3 from, to;
  core::Team team = core::Team::CT;
  double time = 0;
};

// The map of one running match: its ground, walls and points, the characters on it, the bomb and
// the death markers. It reports deaths and round ends to the match component.
// Navigation meshes already built, by map: a mesh only answers queries, so the maps of later
// matches on the same ground share it instead of building it again.
struct NavMeshCache {
  struct Entry {
    MapLayout layout;
    std::shared_ptr<const platform::NavMesh> mesh;
  };
  std::vector<Entry> entries;
};

class MapBehaviour {
 public:
  // Builds the navigation mesh (or takes it from `cache`, when given) and the walls of `layout`;
  // none, with the reason, when it cannot.
  static std::unique_ptr<MapBehaviour> Create(core::GameContext& ctx, market::PlayersInstructor& players,
                                              items::ItemsManager& items, MatchmakingLink& matchmaking,
                                              const MapLayout& layout, std::string& error,
                                              NavMeshCache* cache = nullptr);
  ~MapBehaviour();
  MapBehaviour(const MapBehaviour&) = delete;
  MapBehaviour& operator=(const MapBehaviour&) = delete;

  // (Re)creates every participant's character for the start of a match or round.
  void SpawnPlayers();
  // Team Deathmatch: brings a participant back after 3 seconds (divided by the speed).
  void SpawnPlayer(const std::string& nickname);
  // Tells every living character of `team` except the object itself.
  void SendCommand(const MapCharacterBehaviour& player, core::Team team, CommandTypes command);
  void SendCommand(const MapBombBehaviour& bomb, core::Team team, CommandTypes command);
  void DropTheBomb(const MapCharacterBehaviour& player);
  void PlantTheBomb(const MapCharacterBehaviour& player);
  void DefuseTheBomb();
  // The match clock ran out with the bomb planted.
  void DetonateTheBomb();

  // Tapping a character.
  void Select(uint64_t characterId);
  // The living character whose circle holds the ground point, or none.
  MapCharacterBehaviour* CharacterAt(const Vec3& point) const;
  // The match's speed multiplier changed.
  void OnSpeedChanged();
  // End of a Team Deathmatch match: every routine of the map and its characters stops, and so
  // does every character's movement.
  void StopAll();

  MapCharacterBehaviour* FindCharacter(uint64_t id) const;
  MapCharacterBehaviour* FindCharacter(const std::string& nickname) const;
  MapCharacterBehaviour* SelectedPlayer() const { return FindCharacter(selectedPlayer); }
  MapCharacterBehaviour* PlayerObj() const { return FindCharacter(playerObj); }
  bool IsLocalPlayer(const std::string& nickname) const { return players.ReturnPlayer(nickname); }
  PlayerMatch* Participant(const std::string& nickname) const;

  core::GameContext& ctx;
  market::PlayersInstructor& players;
  items::ItemsManager& items;
  MatchmakingLink& matchmaking;
  const MapLayout layout;
  Vec3 CTSpawn, TSpawn;
  std::vector<Vec3> TDSpawns;
  std::vector<Vec3> plantPoints;
  std::vector<Vec3> NavPos;
  std::vector<MapCharacterBehaviour*> playersObj;  // the living characters, in creation order
  std::unique_ptr<MapBombBehaviour> bombObj;
  float randomRange = 0.1f;
  // The HUD's character and the local player's character (0: none).
  uint64_t selectedPlayer = 0;
  uint64_t playerObj = 0;
  MapHud hud;
  std::list<MapIconBehaviour> deathMarkers;
  std::deque<ShotTrace> shots;
  static constexpr double kTraceSeconds = 0.12;
  static constexpr float kCharacterRadius = 0.18f;

  const platform::NavMesh& NavMesh() const { return *nav_; }
  platform::PhysicsWorld physics;
  // Called when a shot is fired, for the view's tracer.
  void AddShot(const MapCharacterBehaviour& shooter, const Vec3& at);
  // Removes a character from the map; it is freed on the next frame.
  void RemoveCharacter(MapCharacterBehaviour& character);
  void PlaceDeathMarker(const MapCharacterBehaviour& character);

 private:
  MapBehaviour(core::GameContext& ctx, market::PlayersInstructor& players, items::ItemsManager& items,
               MatchmakingLink& matchmaking, const MapLayout& layout, std::shared_ptr<const platform::NavMesh> nav);
  MapCharacterBehaviour& CreateCharacter(const PlayerMatch& participant, const Vec3& position);
  void RemoveAll();
  platform::Routine spawnPlayer(std::string nickname);
  platform::Routine Movement();
  // Walkers do not stand inside each other: overlapping ones step apart, at
  // most at twice the walking pace.
  void KeepApart(double dt);
  platform::Routine FadeMarker(std::list<MapIconBehaviour>::iterator marker);

  std::shared_ptr<const platform::NavMesh> nav_;
  std::vector<std::unique_ptr<MapCharacterBehaviour>> characters_;  // owns playersObj
  std::vector<std::unique_ptr<MapCharacterBehaviour>> removed_;     // freed on the next frame
  uint64_t nextId_ = 1;
  platform::RoutineGroup routines_;
  platform::RoutineHandle movement_;
};

}  // namespace match
