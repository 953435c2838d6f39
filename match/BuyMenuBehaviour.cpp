/*
 * Runs the in-match buy menu, from the catalog to the weapon in the player's hands.
 * SlotsFromCatalog turns the weapon list into slots that may serve both sides, so it has to run
 * before a menu can show anything. OpenBuyMenu fixes the local player's side, and UpdateSlots uses
 * that side, the equipped items and the match type to choose each slot's weapon and price.
 * BuyWeapon then charges and equips by weapon name, and closes the menu through ContinueButton.
 */
#include "match/BuyMenuBehaviour.h"

#include <algorithm>
#include <string_view>

#include "match/MapCharacterBehaviour.h"

namespace match {
namespace {

// "CT", "T" or "CT:T": the sides are the parts between the colons ("T" is no part of "CT").
bool EquippedFor(std::string_view sides, std::string_view side) {
  // For "CT:T" and side "T", the first pass compares "CT" and cuts it off with its colon, and the
  // second compares "T" and matches. Without a colon, substr takes the whole rest, so the last
  // part is compared before giving up.
  while (true) {
    const size_t colon = sides.find(':');
    if (sides.substr(0, colon) == side) return true;
    if (colon == std::string_view::npos) return false;
    sides.remove_prefix(colon + 1);
  }
}

}  // namespace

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
  // Reached only by a value outside the cases above.
  return "Pistols";
}

void BuyMenuBehaviour::SlotsFromCatalog(const std::vector<core::Weapon>& weapons) {
  weaponPanels.clear();
  std::vector<core::WeaponType> groups;
  // Groups keep the order in which their first weapon appears in the catalog.
  for (const auto& w : weapons)
    if (std::find(groups.begin(), groups.end(), w.weaponType) == groups.end()) groups.push_back(w.weaponType);
  for (const auto group : groups) {
    // (first catalog position, slot): slots are listed in the order their weapons come.
    std::vector<std::pair<size_t, BuyWeaponSlot>> slots;
    std::vector<size_t> ct, t;
    for (size_t i = 0; i < weapons.size(); ++i) {
      if (weapons[i].weaponType != group) continue;
      if (weapons[i].side == core::Team::CT) {
        ct.push_back(i);
      } else if (weapons[i].side == core::Team::T) {
        t.push_back(i);
      } else {
        BuyWeaponSlot slot;
        slot.group = group;
        slot.loadouts = {{weapons[i].weaponName, "All"}};
        slots.push_back({i, std::move(slot)});
      }
    }
    // The i-th weapon of each side shares a slot; the side with more weapons in the group puts its
    // extra ones into its last slot as variants, shown when equipped in the loadout.
    const size_t paired = std::min(ct.size(), t.size());
    // With 3 CT and 2 T weapons, paired is 2 and so is count: CT weapons 0, 1, 2 go to slots 0, 1,
    // 1 and T weapons 0, 1 to slots 0, 1. With one side empty, paired is 0 and each weapon gets a
    // slot of its own, which also keeps paired - 1 from wrapping around.
    const size_t count = paired == 0 ? ct.size() + t.size() : paired;
    std::vector<std::vector<size_t>> members(count);
    if (paired == 0) {
      for (size_t k = 0; k < ct.size(); ++k) members[k].push_back(ct[k]);
      for (size_t k = 0; k < t.size(); ++k) members[ct.size() + k].push_back(t[k]);
    } else {
      for (const auto* side : {&ct, &t})
        for (size_t k = 0; k < side->size(); ++k) members[std::min(k, paired - 1)].push_back((*side)[k]);
    }
    for (auto& m : members) {
      BuyWeaponSlot slot;
      slot.group = group;
      for (const size_t i : m)
        slot.loadouts.push_back({weapons[i].weaponName, weapons[i].side == core::Team::CT ? "CT" : "T"});
      // Every member list holds at least one weapon, so min_element has something to point at. The
      // slot sorts by its earliest weapon, whichever side that belongs to.
      slots.push_back({*std::min_element(m.begin(), m.end()), std::move(slot)});
    }
    std::stable_sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [at, slot] : slots) weaponPanels.push_back(std::move(slot));
  }
}

// The match's own record of the local player, so changes through the pointer reach the match; null
// when the local player is not in the list.
PlayerMatch* BuyMenuBehaviour::Local() {
  for (auto& p : matchmaking_.PlayerList())
    if (players_.ReturnPlayer(p.nickname)) return &p;
  return nullptr;
}

void BuyMenuBehaviour::OpenBuyMenu() {
  const PlayerMatch* me = Local();
  if (!me || !matchmaking_.buyWindowOpen) return;
  // Set before UpdateSlots, which filters the loadouts by it.
  side = me->side == 1 ? "T" : "CT";
  shown = true;
  UpdateSlots();
}

void BuyMenuBehaviour::UpdateSlots() {
  const PlayerMatch* me = Local();
  const auto& owned = players_.ReturnProfile(players_.localProfile.nickname).items;
  for (auto& slot : weaponPanels) {
    // Stays hidden unless some loadout below fits the current side or is for "All".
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
        if (!EquippedFor(item->StatText(core::StatOptions::Equipped), side)) continue;
        if (items_.EntryOf(*item).itemName == alt.defaultName) slot.weaponName = alt.defaultName;
      }
    }
    slot.weaponCost.clear();
    slot.affordable = true;
    // Outside competitive matches the price stays blank and the slot affordable, because BuyWeapon
    // charges nothing there.
    if (!slot.visible || matchmaking_.SelectedType() != MatchType::competitive) continue;
    // Looked up by the name chosen above, so an equipped variant shows its own price; a name
    // without a weapon costs 0.
    const auto* w = items_.GetWeaponByName(slot.weaponName);
    const int cost = w ? w->cost : 0;
    slot.weaponCost = "$" + std::to_string(cost);
    slot.affordable = me && me->money >= cost;
  }
}

void BuyMenuBehaviour::SelectWeaponType(const std::string& weaponType) {
  // "Back" returns to the group chooser, where the back button is hidden; any other value is
  // itself the name of the panel to open.
  activePanel = weaponType == "Back" ? "TypePanel" : weaponType;
  backButton = weaponType != "Back";
}

void BuyMenuBehaviour::BuyWeapon(const std::string& weaponName) {
  PlayerMatch* me = Local();
  const auto* weapon = items_.GetWeaponByName(weaponName);
  if (me && weapon) {
    bool give = true;
    if (matchmaking_.SelectedType() == MatchType::competitive) {
      // Having exactly the price is enough: 1000 against a cost of 1000 buys and leaves 0. When
      // the money falls short, neither money nor weapon changes.
      give = me->money >= weapon->cost;
      if (give) me->money -= weapon->cost;
    } else {
      matchmaking_.lastEquipped = weaponName;
    }
    if (give) {
      // The match record takes its own copy of the weapon, and the character on the map, if there
      // is one, is equipped separately so both agree.
      me->equippedWeapon = *weapon;
      if (matchmaking_.mapObject)
        if (auto* c = matchmaking_.mapObject->FindCharacter(me->nickname)) {
          c->Equip(*weapon);
          c->UpdatePlayerInfo();
        }
    }
  }
  // Runs after a refused purchase too, so the menu closes either way.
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
