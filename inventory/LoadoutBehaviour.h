#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/Database.h"
#include "items/ItemsManager.h"
#include "platform/ui/Widgets.h"

namespace inventory {

// A slot candidate: a weapon name of the catalog, or "CTKnife", "TKnife", "CTGloves", "TGloves".
struct LoadoutWeapon {
  std::string defaultName;
  std::string side;  // "CT", "T" or "All"
};

// One slot of the loadout: its candidates (the first is the slot's default) and what it shows.
struct LoadoutSlot {
  std::vector<LoadoutWeapon> loadouts;
  std::string pickedSide = "T";
  std::string panel;    // the tab the slot sits on
  bool visible = true;  // false when no candidate plays on the side shown
  core::ItemPtr item;   // the equipped item shown, or null for the default
  platform::ui::Text name;
  platform::ui::Image picture;
  platform::ui::Image frame;
};

// Which of the player's items are equipped in each slot, for one side at a time, and what all
// equipped items are worth. Equipping goes through the inventory's options, which keep the rules.
class LoadoutBehaviour {
 public:
  LoadoutBehaviour(const core::Database& db, const items::ItemsManager& items, const core::Data& profile);

  platform::ui::Text sideText;
  platform::ui::Text totalCostText;
  platform::ui::Image sideImage;
  std::string currentSide = "Terrorists";
  std::vector<LoadoutSlot> AllWeapons;
  std::vector<platform::ui::Panel> menuPanels;

  // The slot whose candidates are offered, and the player's items that fit it on the side shown.
  int pickedSlot = -1;
  core::ItemList slotCandidates;

  // Equips an item for a side ("CT" or "T") through the inventory's options.
  std::function<void(const core::ItemPtr&, const std::string&)> equipItem;
  // Called when the screen closes itself.
  std::function<void()> onClosed;

  void SetShown(bool shown);
  bool Shown() const { return shown_; }
  void UpdateWeapons();
  void UpdateTotal();
  void SwitchSide();
  void EnterToMenu(const std::string& menuName);
  void CloseLoadout();
  // Offers the items that fit a slot; Equip puts one of them in it for the side shown.
  void PickSlot(size_t slot);
  void Equip(const core::ItemPtr& item);

  static const std::vector<std::string>& PanelNames();

 private:
  std::string Side() const { return currentSide == "Counter Terrorists" ? "CT" : "T"; }
  bool Fits(const core::Item& item, const LoadoutWeapon& candidate) const;
  static bool EquippedFor(const core::Item& item, const std::string& side);
  void FillSlot(LoadoutSlot& slot);

  const core::Database& db_;
  const items::ItemsManager& items_;
  const core::Data& profile_;
  bool shown_ = false;
};

}  // namespace inventory
