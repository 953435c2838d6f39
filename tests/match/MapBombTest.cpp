// Competitive rounds on the map: spawning, the bomb carried, dropped, picked up, planted, defused
// and exploding, bought weapons, and whole matches played out.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/match/MapFixture.h"

namespace match {
namespace {

using core::Team;
using platform::Vec3;

using MapBombTest = MapFixture;

// All ten names come from MapFixture's registry. Even positions play CT and odd ones T, so this
// list makes five a side.
const std::vector<std::string> kTen{"Bot0", "Bot1", "Bot2", "Bot3", "Bot4", "Bot5", "Bot6", "Bot7", "Bot8", "Bot9"};
const std::vector<std::string> kFour{"Bot0", "Bot1", "Bot2", "Bot3"};  // CT, T, CT, T

// The T character holding the bomb at the start of the round.
MapCharacterBehaviour& Carrier(MapBehaviour& map) {
  for (auto* c : map.playersObj)
    if (c->bombEquipped) return *c;
  // ADD_FAILURE records the failure without stopping the test. A reference must still be returned,
  // so the first character stands in, which needs a non-empty playersObj.
  ADD_FAILURE() << "no carrier";
  return *map.playersObj.front();
}

// Searches the whole deque, so a sound counts even when others were played after it.
bool Has(const std::deque<std::string>& sounds, const std::string& name) {
  return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
}

TEST_F(MapBombTest, ACompetitiveRoundStartsAtTheSpawnsWithOneCarrierHeadingForASite) {
  // Setup and Begin are called directly because Play also runs the first frame, and the positions
  // have to be read before anybody walks.
  match.Setup(MatchType::competitive, kTen);
  std::string error;
  ASSERT_TRUE(match.Begin(Arena(), error, false)) << error;
  auto& map = Map();
  ASSERT_EQ(map.playersObj.size(), 10u);
  // Where they are made, before their first frame (when they start walking and stepping apart).
  for (auto* c : map.playersObj) {
    const Vec3 spawn = c->team == Team::CT ? map.CTSpawn : map.TSpawn;
    // Each axis may lie up to 0.1 from the spawn, so a CT around (18, 5) has an x between 17.9 and
    // 18.1. The extra 1e-4 absorbs float rounding.
    EXPECT_LE(std::abs(c->Position().x - spawn.x), 0.1f + 1e-4f) << c->nickname;
    EXPECT_LE(std::abs(c->Position().z - spawn.z), 0.1f + 1e-4f) << c->nickname;
  }
  ctx.Advance(0.01);
  int carriers = 0;
  // Filled only when a carrier is found. The ASSERT on the carrier count keeps the checks below
  // from using an unset site.
  Vec3 site;
  for (auto* c : map.playersObj) {
    if (c->bombEquipped) {
      ++carriers;
      EXPECT_EQ(c->team, Team::T);
      EXPECT_EQ(c->currentTarget.type, TargetType::PlantTheBomb);
      site = c->currentTarget.target;
    }
  }
  ASSERT_EQ(carriers, 1);
  // The target must equal a plant point exactly, which in the arena is (4, 8.5) or (16, 1.5).
  EXPECT_NE(std::find(map.plantPoints.begin(), map.plantPoints.end(), site), map.plantPoints.end());
  // The other T characters wait at one of the five waypoints nearest to that site.
  std::vector<Vec3> near = map.NavPos;
  // The arena has six waypoints, so cutting to five leaves out just the farthest one. For the site
  // at (4, 8.5) that is (17, 8), about 13 away; for (16, 1.5) it is (3, 2).
  std::stable_sort(near.begin(), near.end(), [&](auto& a, auto& b) { return Distance(a, site) < Distance(b, site); });
  near.resize(5);
  for (auto* c : map.playersObj) {
    if (c->bombEquipped) continue;
    EXPECT_EQ(c->currentTarget.type, TargetType::Idle) << c->nickname;
    // Only the T side is tied to the site. A CT may have picked any waypoint of the map.
    const auto& pool = c->team == Team::T ? near : map.NavPos;
    EXPECT_NE(std::find(pool.begin(), pool.end(), c->currentTarget.target), pool.end()) << c->nickname;
  }
  EXPECT_FALSE(match.bombPlanted);
}

TEST_F(MapBombTest, AFallenCarrierDropsTheBombWhereItFellAndTheFirstTWithinReachTakesIt) {
  auto& map = Play(MatchType::competitive, kFour);
  for (auto* c : map.playersObj) c->radius = 0;  // nobody fights
  // Both CTs stand in corners at the far right edge, away from the way the surviving T has to
  // walk.
  Freeze(Character("Bot0"), {19.5f, 0, 9.5f});
  Freeze(Character("Bot2"), {19.5f, 0, 0.5f});
  auto& carrier = Character(Character("Bot1").bombEquipped ? "Bot1" : "Bot3");
  auto& mate = Character(carrier.nickname == "Bot1" ? "Bot3" : "Bot1");
  // The wall at x 9 to 10 stands between this point and the mate's. The straight line is already
  // about 11.8 long, roughly 6 seconds at speed 2, so the 30 seconds allowed below leave room for
  // the detour.
  carrier.agent.Warp({11.5f, 0, 2});
  mate.agent.Warp({2, 0, 9});  // far from it: it has to walk there
  // Copied before the fatal damage, so that the later checks don't read the position from a fallen
  // character.
  const Vec3 fell = carrier.Position();
  carrier.TakeDamage(100, "Bot0", KillType::player);
  ASSERT_TRUE(map.bombObj);
  EXPECT_TRUE(map.bombObj->isDropped);
  EXPECT_EQ(map.bombObj->position, fell);
  // No time has passed since the kill, so the new target must be set within the TakeDamage call
  // itself. The change to PickupBomb may take some frames.
  EXPECT_EQ(mate.currentTarget.type, TargetType::DefendTheBomb) << "told the bomb is down";
  EXPECT_TRUE(RunUntil([&] { return mate.currentTarget.type == TargetType::PickupBomb; }, 3));
  EXPECT_EQ(mate.currentTarget.target, fell);
  // The bomb object disappears when it is picked up. The fine step matters for the distance check:
  // at speed 2 a character moves 0.01 in 0.005 seconds, hence the tolerance of 0.011 over the
  // reach of 0.2.
  ASSERT_TRUE(RunUntil([&] { return !map.bombObj; }, 30, 0.005));
  EXPECT_TRUE(mate.bombEquipped);
  EXPECT_LT(GroundDistance(mate.Position(), fell), 0.2f + 0.011f) << "taken from within 0.2";
  // With the bomb it heads for the nearest site.
  EXPECT_TRUE(RunUntil([&] { return mate.currentTarget.type == TargetType::PlantTheBomb; }, 3));
}

TEST_F(MapBombTest, ACarrierAtASitePlantsAfterThreeSecondsAndTheCTsHeadForTheBomb) {
  auto& map = Play(MatchType::competitive, kFour);
  for (auto* c : map.playersObj) c->radius = 0;
  auto& carrier = Character(Character("Bot1").bombEquipped ? "Bot1" : "Bot3");
  carrier.agent.Warp(map.plantPoints[1]);
  // The small step means the start of planting is noticed at most about 0.01 seconds late, which
  // the margins around the three seconds below allow for.
  ASSERT_TRUE(RunUntil([&] { return carrier.plantingBomb; }, 3, 0.01));
  const Vec3 at = carrier.Position();
  // After 2.95 seconds the plant must still be pending, and after 3.05 it must be done. The two
  // checks enclose the three seconds from both sides.
  ctx.Advance(2.95);
  EXPECT_FALSE(map.bombObj);
  ctx.Advance(0.1);
  ASSERT_TRUE(map.bombObj);
  EXPECT_TRUE(map.bombObj->isPlanted);
  EXPECT_LT(GroundDistance(map.bombObj->position, at), 0.01f);
  EXPECT_TRUE(match.bombPlanted);
  // Play was called without the round clock, so the timer still shows the full value the plant
  // gave it.
  EXPECT_EQ(match.timer, 35);
  EXPECT_TRUE(Has(match.sounds, "bombPlanted"));
  EXPECT_FALSE(carrier.bombEquipped);
  EXPECT_FALSE(carrier.plantingBomb);
  for (const char* ct : {"Bot0", "Bot2"}) {
    EXPECT_EQ(Character(ct).currentTarget.type, TargetType::DefuseTheBomb) << ct;
    EXPECT_EQ(Character(ct).currentTarget.target, map.bombObj->position) << ct;
  }
}

TEST_F(MapBombTest, ADefuserDyingMidDefuseLeavesTheBombForAnotherWhoFinishesIn5Seconds) {
  auto& map = Play(MatchType::competitive, kFour);
  for (auto* c : map.playersObj) c->radius = 0;
  auto& planter = Carrier(map);
  planter.agent.Warp({8, 0, 8});
  // Called directly, past the carrier's own planting routine and its three seconds. That is why
  // the test takes the bomb off the planter itself on the next line.
  map.PlantTheBomb(planter);
  planter.bombEquipped = false;
  Freeze(Character("Bot1"), {1, 0, 1});
  Freeze(Character("Bot3"), {1, 0, 9});
  // Looks both CTs up by name on each call instead of keeping a pointer, because one of them dies
  // during the test and FindCharacter then returns null for it.
  auto defuser = [&]() -> MapCharacterBehaviour* {
    for (const char* ct : {"Bot0", "Bot2"})
      if (auto* c = map.FindCharacter(ct); c && c->defusingBomb) return c;
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return defuser() != nullptr; }, 40, 0.01));
  const double firstStart = ctx.scheduler.Now();
  EXPECT_TRUE(map.bombObj->isDefusing);
  EXPECT_TRUE(defuser()->agent.isStopped);
  const std::string first = defuser()->nickname;
  // Four of the five seconds pass, so the defuse is well under way but not finished when its owner
  // dies.
  ctx.Advance(4);
  defuser()->TakeDamage(100, "Bot3", KillType::player);
  EXPECT_FALSE(map.bombObj->isDefusing);
  ASSERT_TRUE(RunUntil([&] { return defuser() != nullptr; }, 40, 0.01));
  EXPECT_NE(defuser()->nickname, first);
  const double secondStart = ctx.scheduler.Now();
  // Moves the clock to 5.2 seconds after the first start. A defuse that had survived its owner
  // would have ended the round by then.
  ctx.Advance(firstStart + 5.2 - secondStart);
  EXPECT_TRUE(match.roundWinners.empty()) << "the abandoned defuse never finishes";
  // Now counted from the second start: nothing at 4.9 seconds, and the CT win by 5.1. The new
  // defuser needs the full five seconds and inherits no progress.
  ctx.Advance(secondStart + 4.9 - ctx.scheduler.Now());
  EXPECT_TRUE(match.roundWinners.empty());
  ctx.Advance(0.2);
  EXPECT_EQ(match.roundWinners, std::vector<Team>{Team::CT});
  EXPECT_FALSE(map.bombObj);
  EXPECT_TRUE(Has(match.sounds, "bombDefused"));
}

TEST_F(MapBombTest, TheLastTDyingWithTheBombPlantedEndsNothingUntilTheBombExplodes) {
  // The round clock has to run here, since the explosion comes when the 35 seconds set by the
  // plant are over.
  auto& map = Play(MatchType::competitive, kFour, /*runClock=*/true);
  for (auto* c : map.playersObj) c->radius = 0;
  auto& planter = Carrier(map);
  planter.agent.Warp({8, 0, 8});
  map.PlantTheBomb(planter);
  planter.bombEquipped = false;
  const Vec3 bomb = map.bombObj->position;
  // The two distances enclose the reach of the blast: 2.9 must kill and 3.3 must not. Both CTs are
  // frozen so that they neither defuse nor walk out of place.
  Freeze(Character("Bot0"), {bomb.x + 2.9f, 0, bomb.z});  // within the blast
  Freeze(Character("Bot2"), {bomb.x + 3.3f, 0, bomb.z});  // just outside it
  Character("Bot1").TakeDamage(100, "Bot0", KillType::player);
  Character("Bot3").TakeDamage(100, "Bot2", KillType::player);
  // With both Ts dead the round would otherwise be decided. At 34.5 seconds it is still open, and
  // one second later the 35 have run out.
  ctx.Advance(34.5);
  EXPECT_TRUE(match.roundWinners.empty());
  EXPECT_EQ(map.playersObj.size(), 2u);
  ctx.Advance(1);
  EXPECT_EQ(match.roundWinners, std::vector<Team>{Team::T});
  EXPECT_TRUE(Has(match.sounds, "bombExploded"));
  // The two T deaths come first, so the bomb's victim is entry 2.
  ASSERT_EQ(match.kills.size(), 3u);
  EXPECT_EQ(match.kills[2].victim, "Bot0");
  EXPECT_EQ(match.kills[2].killer, "Bomb");
  EXPECT_EQ(match.kills[2].type, KillType::entity);
  // This is the one kill Bot0 made on Bot1. The explosion neither adds to it nor takes it away.
  EXPECT_EQ(match.playerList[0].kills, 1) << "nobody is credited with a bomb kill";
  EXPECT_NE(map.FindCharacter("Bot2"), nullptr);
}

TEST_F(MapBombTest, ComputerDrivenCharactersBuyOnlyOverAPistolAndWithinTheirMoney) {
  match.Setup(MatchType::competitive, kFour);
  auto& list = match.playerList;
  // Money is set after Setup, which fills the player list, and before the first frame, in which
  // the characters buy.
  list[0].money = 5000;  // CT, rich: always buys
  list[1].money = 150;   // T: nothing costs that little
  list[2].money = 5000;  // CT already holding an SMG
  list[2].equippedWeapon = *items.GetWeaponByName("Pell MP");
  list[3].money = 1000;  // T above 800: always buys
  std::string error;
  ASSERT_TRUE(match.Begin(Arena(), error, false)) << error;
  ctx.Advance(0.01);
  for (size_t i : {0u, 3u}) {
    const auto& w = list[i].equippedWeapon;
    const auto side = static_cast<Team>(list[i].side);
    EXPECT_TRUE(w.side == side || w.side == Team::All) << w.weaponName;
    const int before = i == 0 ? 5000 : 1000;
    // This also proves that a purchase took place. The T with 1000 can afford Rusk 18 at 200 or
    // Vanta P9 at 300, leaving 800 or 700; had it bought nothing, its money would still be 1000
    // and the check would fail.
    EXPECT_EQ(list[i].money, before - w.cost) << w.weaponName;
    EXPECT_LE(w.cost, before);
    // The weapon is held both in the player list and by the character on the map, and the two must
    // agree.
    EXPECT_EQ(Character(list[i].nickname).equippedWeapon.weaponName, w.weaponName);
  }
  EXPECT_EQ(list[1].equippedWeapon.weaponName, "Rusk 18");
  // The cheapest weapon costs 200, so 150 stays untouched and the starting pistol is kept.
  EXPECT_EQ(list[1].money, 150);
  EXPECT_EQ(list[2].equippedWeapon.weaponName, "Pell MP");
  EXPECT_EQ(list[2].money, 5000);
}

TEST_F(MapBombTest, ASurvivorKeepsItsBoughtWeaponIntoTheNextRoundAndTheFallenStartOverWithAPistol) {
  auto& map = Play(MatchType::competitive, kFour);
  for (auto* c : map.playersObj) c->radius = 0;
  const auto& smg = *items.GetWeaponByName("Pell MP");
  // Both copies of the weapon are replaced, the one in the player list and the one on the map
  // character, so that they agree going into the next round.
  match.playerList[0].equippedWeapon = smg;
  Character("Bot0").equippedWeapon = smg;
  // Read after Play has run the first frame, so purchases of the first round are already taken
  // off.
  const int survivorMoney = match.playerList[0].money, fallenMoney = match.playerList[2].money;
  Character("Bot2").TakeDamage(100, "Bot1", KillType::player);
  match.StartNewRound(Team::CT);
  // Just past the pause of three seconds between rounds, when the next round has begun and its
  // first purchases are made.
  ctx.Advance(3.05);
  ASSERT_EQ(map.playersObj.size(), 4u) << "everybody is back for the next round";
  EXPECT_EQ(match.playerList[0].equippedWeapon.weaponName, "Pell MP");
  EXPECT_EQ(match.playerList[0].money, survivorMoney + 2700) << "no pistol, so nothing bought";
  // The fallen CT came back with the pistol and, with more than 800, bought at once.
  const auto& fallen = match.playerList[2];
  // The 2700 of the won round alone exceeds 800, so a purchase is certain and its cost is
  // subtracted.
  EXPECT_EQ(fallen.money, fallenMoney + 2700 - fallen.equippedWeapon.cost);
  EXPECT_EQ(Character("Bot0").equippedWeapon.weaponName, "Pell MP");
}

TEST_F(MapBombTest, TheEndOfATeamDeathmatchStopsEveryoneAndEveryPendingRespawn) {
  auto& map = Play(MatchType::teamDeathmatch, kFour, /*runClock=*/true);
  ctx.Advance(89);
  // Nobody is disarmed in this test, so Bot1 may already be dead and waiting to respawn at this
  // moment. FindCharacter then returns null and the kill is skipped.
  if (auto* c = map.FindCharacter("Bot1")) c->TakeDamage(1000, "Bot0", KillType::player);
  ctx.Advance(1.5);  // the clock's last second: the respawn would come at 92
  EXPECT_TRUE(match.matchEnded);
  std::vector<Vec3> at;
  for (auto* c : map.playersObj) at.push_back(c->Position());
  const size_t living = map.playersObj.size();
  const size_t killsThen = match.kills.size();
  // Ten more seconds go well past 92, when the pending respawn would have come.
  ctx.Advance(10);
  EXPECT_EQ(map.playersObj.size(), living) << "no respawn after the end";
  EXPECT_EQ(match.kills.size(), killsThen);
  // Comparing by index relies on playersObj keeping its order once the match has ended.
  for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(map.playersObj[i]->Position(), at[i]);
}

TEST_F(MapBombTest, AWholeCompetitiveMatchOnOurMapsPlaysToTheEnd) {
  const platform::Resources resources(GAME_ASSETS_DIR);
  std::set<std::string> seen;
  for (const char* name : {"Saltworks", "Canalside"}) {
    std::string error;
    const auto layout = LoadMapLayout(resources, name, error);
    ASSERT_TRUE(layout) << error;
    // Each map gets a match of its own next to the fixture's, on the same clock and registry.
    PracticeMatch full(ctx, players, items);
    full.Setup(MatchType::competitive, kTen);
    full.ChangeSpeedMultiplier();
    full.ChangeSpeedMultiplier();
    ASSERT_TRUE(full.Begin(*layout, error)) << error;
    // Steps one second at a time. The limit of 700 turns a match that never finishes into a failed
    // assertion instead of an endless loop.
    for (int i = 0; i < 700 && !full.matchEnded; ++i) ctx.Advance(1);
    ASSERT_TRUE(full.matchEnded) << name;
    const auto [ct, t] = std::pair{full.score[0], full.score[1]};
    // A match ends when a team reaches 8 rounds, or at 7-7 after fourteen.
    EXPECT_TRUE(ct == 8 || t == 8 || (ct == 7 && t == 7)) << name << " " << ct << ":" << t;
    EXPECT_EQ(static_cast<int>(full.roundWinners.size()), ct + t);
    int deaths = 0, kills = 0;
    for (const auto& p : full.playerList) {
      deaths += p.deaths;
      kills += p.kills;
    }
    // Each entry of the kill list is one death. The kills summed from the players can be fewer,
    // since a death by the bomb is credited to nobody.
    EXPECT_EQ(static_cast<size_t>(deaths), full.kills.size());
    EXPECT_GT(kills, 20) << name << ": the characters meet and fight";
    for (const auto& k : full.kills) seen.insert(k.killer);
  }
  // Over both maps, either the bomb killed somebody or at least six different characters made a
  // kill.
  EXPECT_TRUE(seen.count("Bomb") || seen.size() > 5);
}

}  // namespace
}  // namespace match
