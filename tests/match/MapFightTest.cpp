// Seeing, turning to and fighting enemies; shooting at the weapon's pace; dying and coming back.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/match/MapFixture.h"

namespace match {
namespace {

using core::Team;
using core::WeaponType;
using platform::Vec3;

// Checks how characters see, turn to and shoot enemies, how they die and return, and what the HUD
// shows of it. The first test calls FireInterval on bare weapons; the others play small matches
// through the fixture on a manual clock. Fights are staged in two ways: CheckTheView is called on
// a frozen character to test a single look, or enemyObj is set by hand on one whose radius is 0,
// so that its own looking cannot replace the target. enemyObj is the enemy being fought,
// prepEnemyObj the one being turned to, and both hold character ids, with 0 for none.
TEST(FireIntervalTest, WholeSecondsOfThreeHundredFiftyOverTheRateElseTheTypesPace) {
  struct Case {
    WeaponType type;
    int fireRate;
    double seconds;
  };
  const Case cases[] = {
      {WeaponType::Rifle, 100, 3},      // 350 / 100 = 3 in whole numbers, not 3.5
      {WeaponType::Shotgun, 175, 2},    // exactly 2
      {WeaponType::Pistol, 350, 1},     // the last rate with a whole second
      {WeaponType::Pistol, 351, 0.15},  // below one second: the type decides
      {WeaponType::Shotgun, 400, 0.05}, {WeaponType::Heavy, 700, 0.1},     {WeaponType::SMG, 900, 0.1},
      {WeaponType::Rifle, 600, 0.1},    {WeaponType::SniperRifle, 500, 0},  // fires on every pass
      {WeaponType::Pistol, 0, 0.15},                                        // no rate at all is no division by zero
  };
  for (const auto& c : cases) {
    // Only type and rate are set, as the interval depends on nothing else. A Heavy at 700 gives
    // 350 / 700 = 0 in whole numbers, so its type's 0.1 applies.
    core::Weapon w;
    w.weaponType = c.type;
    w.fireRate = c.fireRate;
    EXPECT_DOUBLE_EQ(FireInterval(w), c.seconds) << "rate " << c.fireRate;
  }
}

using MapFightTest = MapFixture;

// Being turned to needs only the view radius of 5, whatever the direction or obstacle; being
// fought also needs the 55 degree half angle and a clear ray of 3 units.
TEST_F(MapFightTest, OnlyAnEnemyInTheConeAndWithinTheRayIsFought) {
  struct Case {
    const char* what;
    Vec3 enemyAt;
    bool fought;
    bool turnedTo;  // looked at, even if not fought
  };
  // The CT looks along +x (heading 90) from (5, 5); a half view angle is 55 degrees.
  const Case cases[] = {
      {"in front, 2.5 away", {7.5f, 0, 5}, true, true},
      {"ahead to the side, 50 degrees off", {5 + 2 * 0.6428f, 0, 5 + 2 * 0.7660f}, true, true},
      {"60 degrees off: outside the cone", {5 + 2 * 0.5f, 0, 5 + 2 * 0.8660f}, false, true},
      {"right behind, 1 away", {4, 0, 5}, false, true},
      {"in front but 3.5 away: beyond the 3-unit ray", {8.5f, 0, 5}, false, true},
      {"beyond the view radius", {5, 0, 10.5f}, false, false},
      {"behind the crate", {14.5f, 0, 7}, false, true},
  };
  // Every case starts a new match, so no enemy or heading is carried over from the previous look.
  for (const auto& c : cases) {
    Play(MatchType::teamDeathmatch, {"Bot0", "Bot1"});
    auto& ct = Character("Bot0");
    auto& t = Character("Bot1");
    const bool crate = c.enemyAt.x > 14;
    // In the crate case the CT stands at (12, 7), 2.5 from the enemy and facing it. Cone and ray
    // length are both satisfied, so only the crate from x 13 to 14 can prevent the fight.
    Freeze(ct, crate ? Vec3{12, 0, 7} : Vec3{5, 0, 5});
    Freeze(t, c.enemyAt);
    ct.agent.heading = 90;
    // Freeze has stopped the character's routines, so this is the only look it takes.
    ct.CheckTheView();
    EXPECT_EQ(ct.enemyObj == t.Id(), c.fought) << c.what;
    EXPECT_EQ(ct.prepEnemyObj == t.Id(), c.turnedTo) << c.what;
    EXPECT_EQ(ct.agent.updateRotation, !c.turnedTo) << c.what << ": automatic facing off while an enemy is in sight";
  }
}

TEST_F(MapFightTest, AnEnemyBehindIsTurnedToAndFoughtOnTheNextLook) {
  Play(MatchType::teamDeathmatch, {"Bot0", "Bot1"});
  auto& ct = Character("Bot0");
  auto& t = Character("Bot1");
  Freeze(ct, {5, 0, 5});
  Freeze(t, {4, 0, 5});
  ct.agent.heading = 90;
  ct.CheckTheView();
  // The first look finds the enemy outside the cone, so it starts a turn but no fight.
  EXPECT_EQ(ct.enemyObj, 0u);
  // The turn starts after Freeze has stopped the routines, so advancing the clock still carries it
  // through.
  ctx.Advance(0.5);  // the turn lasts at most half a second
  // Straight along -x is heading -90; DeltaAngle makes 270 count as the same direction.
  EXPECT_NEAR(std::abs(platform::DeltaAngle(ct.Heading(), -90)), 0, 0.01);
  ct.CheckTheView();
  EXPECT_EQ(ct.enemyObj, t.Id());
}

TEST_F(MapFightTest, AShooterStandsAndHitsAtTheWeaponsPaceThenWalksOnWhenTheEnemyIsGone) {
  Play(MatchType::teamDeathmatch, {"Me", "Bot1", "Bot2"});
  auto& me = Character("Me");
  auto& shooter = Character("Bot1");
  Freeze(me, {18, 0, 9});
  Freeze(Character("Bot2"), {1, 0, 9});
  // Enough health to outlast the whole test, since a death would remove the target.
  me.health = 100000;
  shooter.radius = 0;  // its own look-round must not change the enemy we give it
  // A shotgun of 175 a minute waits 2 seconds between shots; the pace is read before each pass.
  shooter.equippedWeapon = W("Hollis Pump", WeaponType::Shotgun, Team::T, 10, 175, 1300);
  ctx.Advance(0.1);
  shooter.enemyObj = me.Id();
  // Cleared after the settling time, so the counts below hold only shots at this enemy.
  match.sounds.clear();
  ctx.Advance(0.05);
  EXPECT_TRUE(shooter.agent.isStopped);
  EXPECT_EQ(match.sounds.size(), 1u);
  // The first shot may miss, so its damage is remembered, not assumed, and the next check only
  // asks that nothing was added.
  const int firstShot = 100000 - me.health;
  ctx.Advance(1.9);
  EXPECT_EQ(100000 - me.health, firstShot) << "no second shot before 2 seconds";
  ctx.Advance(20);
  // Eleven shots in 22 seconds, about two in three hitting for 10 each.
  const int hits = (100000 - me.health) / 10;
  // Shots fall at about 0, 2, 4 and so on up to 20 seconds, which makes eleven; 21.95 seconds have
  // passed, so the twelfth is not due yet.
  EXPECT_EQ(match.sounds.size(), 11u);
  // Hits are random, so the bounds are wide around the seven or so expected.
  EXPECT_GE(hits, 4);
  EXPECT_LE(hits, 11);
  // Beyond 10 units from the local character the sound's name gets the suffix "distant". The
  // shooter's place was not fixed, so the expected name follows from the measured distance.
  const bool distant = Distance(shooter.Position(), me.Position()) > 10;
  EXPECT_EQ(match.sounds.back(), distant ? "Hollis Pumpdistant" : "Hollis Pump");
  shooter.enemyObj = 0;
  ctx.Advance(2.1);  // the rest of the wait after its last shot
  EXPECT_FALSE(shooter.agent.isStopped) << "no enemy left: it walks again";
}

TEST_F(MapFightTest, ShotsFarFromTheLocalPlayersCharacterSoundDistantAndNoneWithoutIt) {
  Play(MatchType::teamDeathmatch, {"Me", "Bot1", "Bot2", "Bot3"});
  auto& me = Character("Me");
  auto& near = Character("Bot1");
  auto& far = Character("Bot3");
  auto& target = Character("Bot2");
  Freeze(me, {1, 0, 1});
  Freeze(target, {10, 0, 6});
  target.health = 100000;
  // Bot1 is about 2.2 from the local character and Bot3 about 16.6, so one falls on each side of
  // the 10 units that separate near from distant sounds.
  for (auto [c, at] : {std::pair{&near, Vec3{3, 0, 2}}, {&far, Vec3{16, 0, 8}}}) {
    c->agent.Warp(at);
    c->radius = 0;
    c->equippedWeapon = W("Karst AR", WeaponType::Rifle, Team::T, 1, 100, 0);  // one shot in 3 seconds
  }
  ctx.Advance(0.1);
  near.enemyObj = far.enemyObj = target.Id();
  match.sounds.clear();
  ctx.Advance(0.05);
  std::vector<std::string> heard(match.sounds.begin(), match.sounds.end());
  // The two shots may come in either order; sorting puts the plain name first, as it is a prefix
  // of the other.
  std::sort(heard.begin(), heard.end());
  ASSERT_EQ(heard.size(), 2u) << ::testing::PrintToString(heard);
  EXPECT_EQ(heard[0], "Karst AR");
  EXPECT_EQ(heard[1], "Karst ARdistant");

  me.TakeDamage(1000, "Bot1", KillType::player);
  match.sounds.clear();
  ctx.Advance(2.9);  // before the respawn
  EXPECT_TRUE(match.sounds.empty()) << "no local character, no shots heard: " << ::testing::PrintToString(match.sounds);
}

TEST_F(MapFightTest, ADeathLeavesAFadingMarkerAndReportsTheKill) {
  Play(MatchType::teamDeathmatch, {"Bot0", "Bot1"});
  auto& victim = Character("Bot1");
  const Vec3 fell = victim.Position();
  // 60 of the 100 health leaves 40, so the first hit must neither kill nor report anything; the
  // second takes more than is left.
  victim.TakeDamage(60, "Bot0", KillType::player);
  EXPECT_TRUE(victim.isAlive);
  EXPECT_TRUE(match.kills.empty());
  victim.TakeDamage(60, "Bot0", KillType::player);
  ASSERT_EQ(match.kills.size(), 1u);
  EXPECT_EQ(match.kills[0].victim, "Bot1");
  EXPECT_EQ(match.kills[0].killer, "Bot0");
  EXPECT_EQ(match.playerList[0].kills, 1);
  EXPECT_EQ(match.playerList[1].deaths, 1);
  EXPECT_EQ(Map().FindCharacter("Bot1"), nullptr);
  ASSERT_EQ(Map().deathMarkers.size(), 1u);
  const auto& marker = Map().deathMarkers.front();
  // The marker keeps the ground position of the fall but lies at height 4.
  EXPECT_EQ(marker.position, (Vec3{fell.x, 4, fell.z}));
  EXPECT_EQ(marker.icon.color, kTColor);
  EXPECT_FLOAT_EQ(marker.icon.scale.x, 0.05f);
  ctx.Advance(2.5);
  // Halfway through a fade of 5 seconds; the wide limits only rule out a marker that has not begun
  // to fade or has already vanished.
  const float alpha = Map().deathMarkers.front().icon.color.a;
  EXPECT_GT(alpha, 0.05f) << "half way through the fade";
  EXPECT_LT(alpha, 0.95f) << "half way through the fade";
  // 5.1 seconds after the death the marker is gone, so the reference taken above must not be used
  // from here on.
  ctx.Advance(2.6);
  EXPECT_TRUE(Map().deathMarkers.empty());
}

TEST_F(MapFightTest, TeamDeathmatchBringsTheDeadBackAtASpawnPointAfterThreeSecondsOverTheSpeed) {
  Play(MatchType::teamDeathmatch, {"Bot0", "Bot1", "Bot2"});
  match.ChangeSpeedMultiplier();  // 2: the respawn takes 1.5 seconds
  auto& victim = Character("Bot1");
  const int money = match.playerList[1].money;
  victim.TakeDamage(100, "Bot0", KillType::player);
  EXPECT_TRUE(match.playerList[1].deathState);
  // Just short of 3 / 2 = 1.5 seconds; the next advance brings the total to 1.51.
  ctx.Advance(1.45);
  EXPECT_EQ(Map().FindCharacter("Bot1"), nullptr);
  ctx.Advance(0.06);  // it may walk a little on its first frames
  // Looked up again by name, because the victim's character left the map when it died.
  auto* back = Map().FindCharacter("Bot1");
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(match.playerList[1].deathState);
  EXPECT_EQ(back->health, 100);
  EXPECT_EQ(back->team, Team::T);
  const bool atSpawn = std::any_of(Map().TDSpawns.begin(), Map().TDSpawns.end(),
                                   [&](const Vec3& s) { return GroundDistance(s, back->Position()) < 0.25f; });
  EXPECT_TRUE(atSpawn);
  ctx.Advance(0.02);  // its first frame: a new free weapon of its side
  const auto side = back->equippedWeapon.side;
  EXPECT_TRUE(side == Team::T || side == Team::All) << back->equippedWeapon.weaponName;
  // The weapon of a new life in Team Deathmatch costs nothing.
  EXPECT_EQ(match.playerList[1].money, money);
  // A character made after the speed change takes the current multiplier, 2 times the base of 2.
  EXPECT_EQ(back->agent.speed, 2 * 2.0f);
}

TEST_F(MapFightTest, TheLocalPlayersBoughtWeaponComesBackWithEveryLifeAndTheBuyWindowLastsFiveSeconds) {
  // Set before the match begins, because the weapon is handed out at the start.
  match.lastEquipped = "Pell MP";
  Play(MatchType::teamDeathmatch, {"Me", "Bot1"});
  auto& me = Character("Me");
  me.radius = Character("Bot1").radius = 0;  // no fight, so no death, ends the window early
  EXPECT_EQ(me.equippedWeapon.weaponName, "Pell MP");
  EXPECT_EQ(match.playerList[0].equippedWeapon.weaponName, "Pell MP");
  EXPECT_TRUE(match.buyWindowOpen);
  match.ChangeSpeedMultiplier();
  match.ChangeSpeedMultiplier();  // 3: the buy window still lasts 5 seconds
  // Play has already run 0.01 seconds, so the window is looked at after 4.91 and then after 5.11.
  ctx.Advance(4.9);
  EXPECT_TRUE(match.buyWindowOpen);
  ctx.Advance(0.2);
  EXPECT_FALSE(match.buyWindowOpen);
  EXPECT_EQ(Map().hud.nickname.text, "Me");
  EXPECT_EQ(Map().hud.weaponText.text, "Pell MP");
  EXPECT_EQ(Map().hud.weaponImage.sprite.name, "Pell MP");
}

TEST_F(MapFightTest, TheHudFollowsTheSelectedCharacterAndShowsNoHealthBelowZero) {
  Play(MatchType::teamDeathmatch, {"Me", "Bot1", "Bot2"});
  auto& me = Character("Me");
  EXPECT_EQ(Map().selectedPlayer, me.Id());
  EXPECT_TRUE(me.view.visible);
  auto& other = Character("Bot2");
  Freeze(other, {17, 0, 2});
  // The point is about 0.11 off the character's centre, so a click need not be exact.
  Map().Select(Map().CharacterAt({17.1f, 0, 2.05f})->Id());
  EXPECT_FALSE(me.view.visible);
  EXPECT_TRUE(other.view.visible);
  EXPECT_EQ(Map().hud.nickname.text, "Bot2");
  other.TakeDamage(30, "Bot1", KillType::player);
  EXPECT_EQ(Map().hud.healthText.text, "70");
  EXPECT_FLOAT_EQ(Map().hud.healthBar.fillAmount, 0.7f);
  // 70 - 95 would be -25; text and bar both stop at 0.
  other.TakeDamage(95, "Bot1", KillType::player);
  EXPECT_EQ(Map().hud.healthText.text, "0");
  EXPECT_FLOAT_EQ(Map().hud.healthBar.fillAmount, 0);
  EXPECT_EQ(Map().CharacterAt({17.1f, 0, 2.05f}), nullptr);
}

TEST_F(MapFightTest, TheHudNamesTheEquippedFinishOfTheWeaponWithItsRarityOutline) {
  auto plain = core::MakeItem(400);  // a Marlin-9 finish, not equipped
  auto equipped = core::MakeItem(200);
  equipped->AddStat(core::StatOptions::Equipped, "CT");
  // Only the finish that is not equipped is owned at first, so the HUD must keep the plain weapon
  // name.
  local.items = {plain};
  Play(MatchType::teamDeathmatch, {"Me", "Bot1"});
  auto& me = Character("Me");
  me.equippedWeapon = *items.GetWeaponByName("Marlin-9");
  me.UpdatePlayerInfo();
  EXPECT_EQ(Map().hud.weaponText.text, "Marlin-9");
  EXPECT_FALSE(Map().hud.weaponOutline);
  // The items are read anew on each update, so the added finish shows without restarting the
  // match.
  local.items.push_back(equipped);
  me.UpdatePlayerInfo();
  EXPECT_EQ(Map().hud.weaponText.text, items.GetItemName(*equipped, false, true, true));
  EXPECT_NE(Map().hud.weaponText.text, "Marlin-9");
  EXPECT_TRUE(Map().hud.weaponOutline);
  EXPECT_EQ(Map().hud.outlineColor, items.GetRarityColor(*equipped));
  EXPECT_EQ(Map().hud.weaponImage.sprite.name, "Marlin-9");
}

TEST_F(MapFightTest, ACharacterFightingIgnoresCommandsAndOthersHeadForTheSpottedCarrier) {
  Play(MatchType::competitive, {"Bot0", "Bot1", "Bot2", "Bot3"});
  auto& busy = Character("Bot0");
  auto& free = Character("Bot2");
  auto& enemy = Character("Bot1");
  // Having an enemy is what makes a character deaf to commands; its full target before the command
  // is kept for comparison.
  busy.enemyObj = enemy.Id();
  const Target before = busy.currentTarget;
  Map().SendCommand(enemy, Team::CT, CommandTypes::BombSpotted);
  EXPECT_EQ(busy.currentTarget.type, before.type);
  EXPECT_EQ(free.currentTarget.type, TargetType::Enemy);
  // The destination is the carrier's position when the command was sent; no time passes in
  // between.
  EXPECT_EQ(free.currentTarget.target, enemy.Position());
  // Spotted and Clear mean nothing.
  const Target now = free.currentTarget;
  Map().SendCommand(enemy, Team::CT, CommandTypes::Clear);
  Map().SendCommand(enemy, Team::CT, CommandTypes::Spotted);
  EXPECT_EQ(free.currentTarget.target, now.target);
}

TEST_F(MapFightTest, WalkersStepApartButNeverShoveOneStandingStill) {
  Play(MatchType::teamDeathmatch, {"Bot0", "Bot1", "Bot2", "Bot3"});
  for (auto* c : Map().playersObj) c->radius = 0;
  auto& a = Character("Bot0");
  auto& b = Character("Bot2");
  for (auto* c : {&a, &b}) {
    // Both stand on the same spot and are sent to that same spot, so only the stepping apart can
    // separate them.
    c->agent.Warp({5, 0, 5});
    c->agent.SetDestination({5, 0, 5});
  }
  ctx.Advance(0.3);
  const float apart = 2 * MapBehaviour::kCharacterRadius;
  // Two radii is the distance at which the circles just touch; 0.01 is allowed for small overlaps.
  EXPECT_GE(GroundDistance(a.Position(), b.Position()), apart - 0.01f);
  EXPECT_LT(GroundDistance(a.Position(), b.Position()), apart + 0.05f) << "no further than needed";

  auto& still = Character("Bot1");
  auto& walker = Character("Bot3");
  Freeze(still, {12, 0, 2});
  // Starting 0.1 away with the frozen character's own place as destination, the walker keeps
  // pressing into it, and it alone has to give way.
  walker.agent.Warp({12.1f, 0, 2});
  walker.agent.SetDestination({12, 0, 2});
  ctx.Advance(0.3);
  // The height is compared with itself, so only the ground position has to be unchanged, and
  // exactly so.
  EXPECT_EQ(still.Position(), (Vec3{12, still.Position().y, 2}));
  EXPECT_GE(GroundDistance(still.Position(), walker.Position()), apart - 0.01f)
      << "a walker heading into one standing is held off";
}

TEST_F(MapFightTest, ASpeedChangeScalesEveryLivingCharactersBaseSpeeds) {
  Play(MatchType::teamDeathmatch, {"Bot0", "Bot1"});
  match.ChangeSpeedMultiplier();
  match.ChangeSpeedMultiplier();
  for (auto* c : Map().playersObj) {
    EXPECT_FLOAT_EQ(c->agent.speed, 3 * 2.0f);
    EXPECT_FLOAT_EQ(c->agent.angularSpeed, 3 * 360.0f);
  }
  // The multiplier goes from 1 to 2 to 3 and back to 1, so this third change restores the base
  // speed. Speeds are worked out from the base, not from the previous value.
  match.ChangeSpeedMultiplier();
  for (auto* c : Map().playersObj) EXPECT_FLOAT_EQ(c->agent.speed, 2.0f);
}

}  // namespace
}  // namespace match
