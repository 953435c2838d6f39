#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "match/MapLayout.h"
#include "tests/match/MapFixture.h"

namespace matchgame {

namespace fs = std::filesystem;

// Our own names for the 18 skill groups and 40 private levels.
inline std::vector<core::Rank> GroupNames() {
  std::vector<core::Rank> out;
  for (int g = 1; g <= 18; ++g) out.push_back({g, "Group " + std::to_string(g)});
  return out;
}
inline std::vector<core::Rank> LevelNames() {
  std::vector<core::Rank> out;
  for (int l = 1; l <= 40; ++l) out.push_back({l, "Level " + std::to_string(l)});
  return out;
}

// A whole game over the small items catalog with its 200 simulated players, the local player
// "Me", on a manual clock, saving into its own folder; maps are the test arena under any name.
struct CompetitiveGame {
  fs::path dir;
  explicit CompetitiveGame(const std::string& name)
      : dir(fs::path(GAME_TEST_BINARY_DIR) / ("competitive-" + std::to_string(::getpid()) + "-" + name)) {
    fs::remove_all(dir);
  }
  ~CompetitiveGame() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  std::unique_ptr<game::Game> Make(uint64_t seed, platform::DateTime now = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0)) {
    core::GameOptions o;
    o.assetsDir = fs::path(GAME_FIXTURES_DIR) / "items";
    o.dataDir = dir;
    o.manualClock = true;
    o.seeded = true;
    o.seed = seed;
    o.startNow = now;
    o.newProfileNickname = "Me";
    o.logLine = [](const std::string&) {};
    auto g = std::make_unique<game::Game>(o);
    auto steps = g->StartupSteps();
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].run(), std::nullopt) << steps[i].label;
      if (i > 0) continue;
      g->ctx.database.skillGroupNames = GroupNames();
      g->ctx.database.privateRankNames = LevelNames();
      g->matchFlow.mapLookup = [](const std::string& name, std::string& error) {
        return match::ParseMapLayout(name, match::kArena, error);
      };
    }
    g->Frame();
    return g;
  }

  template <typename F>
  static bool RunUntil(game::Game& g, F done, double seconds, double step = 0.05) {
    for (double t = 0; t < seconds; t += step) {
      if (done()) return true;
      g.Advance(step);
    }
    return done();
  }

  // The player searches a Competitive match on `map` and accepts once the bots have filled it.
  static bool SearchAndAccept(game::Game& g, const std::string& map) {
    g.matchFlow.SelectType("Competitive");
    g.matchFlow.SelectMap(map);
    if (!RunUntil(g, [&] { return g.matchFlow.matchFound; }, 600)) return false;
    g.matchFlow.AcceptMatch();
    return g.matchFlow.matchStarted;
  }

  // A Competitive match without the map, each round decided by the deaths of one side: Me's team
  // takes every round when `meWins`, the other team otherwise. Runs until the match is left.
  static bool PlayWithoutMap(game::Game& g, const std::string& map, bool meWins) {
    g.matchFlow.withoutMap = true;
    if (!SearchAndAccept(g, map)) return false;
    auto& list = g.matchmaking.playerList;
    while (!g.matchmaking.matchEnded) {
      int mine = 0;
      for (const auto& p : list)
        if (p.nickname == "Me") mine = p.side;
      const int loser = meWins ? 1 - mine : mine;
      std::string killer;
      for (const auto& p : list)
        if (p.side != loser && !p.deathState) killer = p.nickname;
      std::vector<std::string> victims;
      for (const auto& p : list)
        if (p.side == loser && !p.deathState) victims.push_back(p.nickname);
      for (const auto& v : victims) g.matchFlow.PerformKill(v, killer, match::KillType::player);
      if (!RunUntil(g, [&] { return !g.matchFlow.roundEnded || g.matchmaking.matchEnded; }, 10)) return false;
    }
    return RunUntil(g, [&] { return !g.matchFlow.matchStarted; }, 60);
  }
};

}  // namespace matchgame
