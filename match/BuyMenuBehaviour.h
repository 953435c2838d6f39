#pragma once
#include <string>
#include <vector>

#include "core/Enums.h"
#include "items/ItemsManager.h"
#include "match/MatchmakingBehaviour.h"

namespace match {

// One weapon a slot can offer: its catalog name and the side it is for ("CT", "T" or "All").
struct LoadoutWeapon {
  std::string defaultName;
  std::string side;
};

// One slot of the buy menu, as drawn for the side and mode the menu was opened with.
struct BuyWeaponSlot {
  std::vector<LoadoutWeapon> loadouts;
  core::WeaponType group = core::WeaponType::Pistol;
  // Drawn:
  bool visible = false;      // the slot has an alternative for the side
  std::string weaponName;    // the shown alternative
  std::string weaponCost;    // "$2700"; empty in Team Deathmatch
  bool affordable = true;    // green and enabled, or red and disabled
};

// The local player's buy menu during the buy window: groups of weapon slots for the player's
// side, prices in match money in Competitive, free weapons in Team Deathmatch.
class BuyMenuBehaviour {
 public:
  BuyMenuBehaviour(MatchmakingBehaviour& matchmaking, items::ItemsManager& items, market::PlayersInstructor& players);

  // The slots of each weapon group, groups in catalog order: the i-th CT weapon and the i-th T
  // weapon of a group share a slot, the extra weapons of the side with more join that side's last
  // slot as variants, and every weapon for both sides has a slot of its own.
  void SlotsFromCatalog(const std::vector<core::Weapon>& weapons);

  void OpenBuyMenu();
  void SelectWeaponType(const std::string& weaponType);  // a group's name, or "Back"
  void BuyWeapon(const std::string& weaponName);
  void ContinueButton();
  void UpdateSlots();

  static const char* GroupName(core::WeaponType type);

  std::vector<BuyWeaponSlot> weaponPanels;
  std::string side = "CT";
  std::string activePanel = "TypePanel";  // the group shown, or the chooser
  bool backButton = false;
  bool shown = false;

 private:
  PlayerMatch* Local();

  MatchmakingBehaviour& matchmaking_;
  items::ItemsManager& items_;
  market::PlayersInstructor& players_;
};

}  // namespace match
