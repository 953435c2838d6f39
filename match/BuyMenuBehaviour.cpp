/*
 * Keeps the state of the local player's buy menu and carries out purchases. SlotsFromCatalog lays
 * down the slots, OpenBuyMenu settles the side, and UpdateSlots then works out from that side, the
 * equipped items and the player's money what a slot displays. BuyWeapon writes to the match's own
 * player record and to the character on the map, and closes the menu through ContinueButton.
 */
#include "match/BuyMenuBehaviour.h"

#include "match/MapCharacterBehaviour.h"

namespace match {

BuyMenuBehaviour::BuyMenuBehaviour(MatchmakingBehaviour& matchmaking, items::ItemsManager& items,
                                   market::PlayersInstructor& players)
    : matchmaking_(matchmaking), items_(items), players_(players) {}

const char* BuyMenuBehaviour::GroupName(core::WeaponType type) {
  switch (type) {
    case core::WeaponType::Pistol: return "Pistols";
    case core::WeaponType::Shotgun: return "Shotguns";
    case core::WeaponType::Heavy: return "Heavy";
    case core::WeaponType::SMG: return "SMGs";
    case core::WeaponType::Rifle: return "Rifles";
    case core::WeaponType::SniperRifle: return "Sniper rifles";
  }
  // Reached just for a value outside the cases above; it is filed under the pistols.
  return "Pistols";
}

void BuyMenuBehaviour::SlotsFromCatalog(const std::vector<core::Weapon>& weapons) {
  weaponPanels.clear();
  for (const auto& w : weapons) {
    const char* s = w.side == core::Team::CT ? "CT" : w.side == core::Team::T ? "T" : "All";
    BuyWeaponSlot slot;
    slot.group = w.weaponType;
    slot.loadouts = {{w.weaponName, s}};
    weaponPanels.push_back(std::move(slot));
  }
}

// Returns a pointer into the match's player list, so BuyWeapon changes the real record; null when
// no participant is the local player.
PlayerMatch* BuyMenuBehaviour::Local() {
  for (auto& p : matchmaking_.PlayerList())
    if (players_.ReturnPlayer(p.nickname)) return &p;
  return nullptr;
}

void BuyMenuBehaviour::OpenBuyMenu() {
  const PlayerMatch* me = Local();
  if (!me || !matchmaking_.buyWindowOpen) return;
  side = me->side == 1 ? "T" : "CT";
  shown = true;
  UpdateSlots();
}

void BuyMenuBehaviour::UpdateSlots() {
  const PlayerMatch* me = Local();
  const auto& owned = players_.ReturnProfile(players_.localProfile.nickname).items;
  for (auto& slot : weaponPanels) {
    slot.visible = false;
    std::string first;
    for (const auto& alt : slot.loadouts) {
      if (alt.side != side && alt.side != "All") continue;
      if (first.empty()) first = alt.defaultName;
      slot.visible = true;
      // The last alternative decides: shown when equipped for this side, else the first one.
      slot.weaponName = first;
      for (const auto& item : owned) {
        if (!item->HasStat(core::StatOptions::Equipped)) continue;
        const std::string sides = item->StatText(core::StatOptions::Equipped);
        if (sides.find(side) == std::string::npos) continue;
        if (items_.EntryOf(*item).itemName == alt.defaultName) slot.weaponName = alt.defaultName;
      }
    }
    slot.weaponCost.clear();
    slot.affordable = true;
    // Hidden slots, and modes without prices, keep the empty cost and count as affordable.
    if (!slot.visible || matchmaking_.SelectedType() != MatchType::competitive) continue;
    const auto* w = items_.GetWeaponByName(slot.weaponName);
    const int cost = w ? w->cost : 0;
    slot.weaponCost = "$" + std::to_string(cost);
    // Having exactly the price is enough: 2700 for a $2700 weapon leaves 0.
    slot.affordable = me && me->money >= cost;
  }
}

void BuyMenuBehaviour::SelectWeaponType(const std::string& weaponType) {
  activePanel = weaponType == "Back" ? "TypePanel" : weaponType;
  backButton = weaponType != "Back";
}

void BuyMenuBehaviour::BuyWeapon(const std::string& weaponName) {
  PlayerMatch* me = Local();
  const auto* weapon = items_.GetWeaponByName(weaponName);
  if (me && weapon) {
    bool give = true;
    if (matchmaking_.SelectedType() == MatchType::competitive) {
      give = me->money >= weapon->cost;
      if (give) me->money -= weapon->cost;
    } else {
      // Costs nothing here; the name is kept outside the character, which does not survive its
      // death.
      matchmaking_.lastEquipped = weaponName;
    }
    if (give) {
      // The record is updated even with no character on the map, because CreateCharacter arms a
      // new character from it.
      me->equippedWeapon = *weapon;
      if (matchmaking_.mapObject)
        if (auto* c = matchmaking_.mapObject->FindCharacter(me->nickname)) {
          c->Equip(*weapon);
          c->UpdatePlayerInfo();
        }
    }
  }
  // Runs after a refused purchase too: the menu closes either way.
  matchmaking_.UpdateStatsTab();
  ContinueButton();
}

void BuyMenuBehaviour::ContinueButton() {
  shown = false;
  // The menu reopens on the group chooser.
  activePanel = "TypePanel";
  backButton = false;
}

}  // namespace match
