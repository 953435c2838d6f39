#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"
#include "match/MapBehaviour.h"
#include "match/MapLayout.h"
#include "match/PracticeMatch.h"

namespace match {

// A 20 x 10 arena: a wall from x 9 to 10 (z 0 to 4) and a crate at x 13..14, z 6..8. Sites in two
// corners, a Team Deathmatch spawn at each end.
inline constexpr const char* kArena = R"({
  "size": [20, 10],
  "walls": [[9, 0, 10, 4], [13, 6, 14, 8]],
  "CTSpawn": [18, 5], "TSpawn": [2, 5],
  "TDSpawns": [[2, 2], [18, 8]],
  "plantPoints": [[4, 8.5], [16, 1.5]],
  "NavPos": [[3, 2], [6, 5], [8, 8], [12, 5], [15, 4], [17, 8]],
  "radius": 5, "angle": 110, "speed": 2, "rotationSpeed": 360
})";

// A registry of the local player "Me" and bots Bot0..Bot9 over the small items fixture, our own
// weapons, and a practice match to play maps with, on a manual clock.
struct MapFixture : ::testing::Test {
  static core::GameOptions Options() {
    core::GameOptions o;
    o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/items";
    o.dataDir = std::string(GAME_TEST_BINARY_DIR) + "/match-test-data-" + std::to_string(::getpid());
    o.manualClock = true;
    o.seeded = true;
    o.seed = 21;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
    return o;
  }
  static core::Weapon W(const char* name, core::WeaponType type, core::Team side, int damage, int fireRate, int cost) {
    return core::Weapon{name, type, side, damage, fireRate, cost, 300};
  }

  core::GameContext ctx{Options()};
  bool loaded = [this] {
    const auto error = core::LoadCatalog(ctx.resources, ctx.database);
    EXPECT_EQ(error, std::nullopt);
    using core::Team;
    using core::WeaponType;
    ctx.database.weaponList = {
        W("Quill SP", WeaponType::Pistol, Team::CT, 27, 400, 200),
        W("Marlin-9", WeaponType::Pistol, Team::CT, 26, 400, 200),
        W("Rusk 18", WeaponType::Pistol, Team::T, 22, 450, 200),
        W("Vanta P9", WeaponType::Pistol, Team::All, 29, 400, 300),
        W("Karst AR", WeaponType::Rifle, Team::T, 36, 600, 2700),
        W("Pell MP", WeaponType::SMG, Team::CT, 24, 850, 1250),
        W("Strix SMG", WeaponType::SMG, Team::All, 22, 900, 1200),
    };
    return !error;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local = core::Data::Create(ctx.Now());
  market::Marketplace marketplace{ctx.database};
  market::PlayersInstructor players{ctx, items, local, marketplace};
  bool populated = [this] {
    local.nickname = "Me";
    players.botsCount = 0;
    std::vector<core::Data> saved;
    for (int i = 0; i < 10; ++i) {
      auto d = core::Data::Create(ctx.Now());
      d.nickname = "Bot" + std::to_string(i);
      saved.push_back(std::move(d));
    }
    players.CreatePopulation(std::move(saved));
    return true;
  }();
  PracticeMatch match{ctx, players, items};

  ~MapFixture() override {
    std::error_code ec;
    std::filesystem::remove_all(ctx.dataDir, ec);
  }

  static MapLayout Arena() {
    std::string error;
    auto layout = ParseMapLayout("Arena", kArena, error);
    EXPECT_TRUE(layout) << error;
    return *layout;
  }
  // Starts a match of these participants (even positions CT, odd T) and runs their first frame.
  MapBehaviour& Play(MatchType type, const std::vector<std::string>& nicknames, bool runClock = false,
                     const MapLayout& layout = Arena()) {
    match.Setup(type, nicknames);
    std::string error;
    EXPECT_TRUE(match.Begin(layout, error, runClock)) << error;
    ctx.Advance(0.01);
    return *match.mapObject;
  }
  MapBehaviour& Map() { return *match.mapObject; }
  MapCharacterBehaviour& Character(const std::string& nickname) {
    auto* c = Map().FindCharacter(nickname);
    EXPECT_NE(c, nullptr) << nickname;
    return *c;
  }
  // Stands a character still at a point: none of its routines run any more.
  void Freeze(MapCharacterBehaviour& c, const platform::Vec3& at) {
    c.StopRoutines();
    c.agent.Warp(at);
    c.agent.isStopped = true;
    Map().physics.MoveCircle(c.collider, c.Position());
  }
  // Advances in small steps until `done` or `seconds` have passed; whether it came true.
  template <typename F>
  bool RunUntil(F done, double seconds, double step = 0.05) {
    for (double t = 0; t < seconds; t += step) {
      if (done()) return true;
      ctx.Advance(step);
    }
    return done();
  }
};

}  // namespace match
