/*
 * Shows what the player has equipped in each slot for one side at a time and offers fitting items
 * for the slot picked. The constructor builds the slots from the weapon list, and SetShown fills
 * them when the screen appears. UpdateWeapons is the common refresh: it copies the current side
 * into the slots, fills them through FillSlot and rebuilds the candidates of the picked slot.
 * Equip hands the change to a callback and then reads the result back from the profile, since this
 * class holds the profile as read-only.
 */
#include "inventory/LoadoutBehaviour.h"

#include <algorithm>

#include "inventory/ItemBehaviour.h"
#include "platform/Format.h"

namespace inventory {

namespace {

// These names mark the slot candidates built in the constructor; real knives and gloves are
// recognised by their catalog type in Fits.
bool IsKnife(const std::string& name) { return name == "CTKnife" || name == "TKnife"; }
bool IsGloves(const std::string& name) { return name == "CTGloves" || name == "TGloves"; }

// The returned names must equal entries of PanelNames, or the slot would sit on a tab that does
// not exist. "Gear" is missing here because the knife and glove slots set it themselves.
std::string TabOf(core::WeaponType type) {
  switch (type) {
    case core::WeaponType::Pistol:
      return "Pistols";
    case core::WeaponType::SMG:
      return "SMGs";
    case core::WeaponType::Rifle:
    case core::WeaponType::SniperRifle:
      return "Rifles";
    case core::WeaponType::Shotgun:
    case core::WeaponType::Heavy:
      return "Heavy";
  }
  // Reached only by a value outside the cases above, so that such a weapon still lands on a tab.
  return "Rifles";
}

}  // namespace

const std::vector<std::string>& LoadoutBehaviour::PanelNames() {
  static const std::vector<std::string> names{"Pistols", "SMGs", "Rifles", "Heavy", "Gear"};
  return names;
}

LoadoutBehaviour::LoadoutBehaviour(const core::Database& db, const items::ItemsManager& items,
                                   const core::Data& profile)
    : db_(db), items_(items), profile_(profile) {
  // One slot per weapon name of the weapon list (its entries of every side), then knife and gloves.
  for (const auto& w : db_.weaponList) {
    // Looked up afresh for each weapon, because emplace_back may move the slots and leave an
    // earlier pointer dangling. A weapon listed once for CT and once for T yields one slot with
    // two candidates.
    LoadoutSlot* slot = nullptr;
    for (auto& s : AllWeapons)
      if (s.loadouts.front().defaultName == w.weaponName) slot = &s;
    if (!slot) {
      slot = &AllWeapons.emplace_back();
      slot->panel = TabOf(w.weaponType);
    }
    slot->loadouts.push_back({w.weaponName, std::string(core::EnumName(w.side))});
  }
  // The fields are filled in declaration order: the candidates, the side shown and the tab.
  AllWeapons.push_back({{{"CTKnife", "CT"}, {"TKnife", "T"}}, "T", "Gear"});
  AllWeapons.push_back({{{"CTGloves", "CT"}, {"TGloves", "T"}}, "T", "Gear"});
  for (const auto& name : PanelNames()) {
    auto& p = menuPanels.emplace_back();
    p.name = name;
    p.visible = name == PanelNames().front();
  }
  // Text, colour and picture must agree with the initial currentSide, as SwitchSide changes the
  // three together.
  sideText.text = currentSide;
  sideText.color = {1, 0.9019608f, 0.50980395f, 1};
  sideImage.sprite = {db_.otherGUI.Folder(), "T"};
}

// Refreshes only on the change from hidden to shown; a repeated call with the same value does
// nothing, so changes made while the screen is open need UpdateWeapons and UpdateTotal.
void LoadoutBehaviour::SetShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  if (!shown) return;
  UpdateWeapons();
  UpdateTotal();
}

// Sums over both sides whatever side is shown, and an item equipped as "CT:T" counts once because
// it is one entry. SwitchSide therefore need not call this.
void LoadoutBehaviour::UpdateTotal() {
  float total = 0;
  for (const auto& item : profile_.items)
    if (item->HasStat(core::StatOptions::Equipped)) total += items_.GetItemPrice(*item);
  totalCostText.text = platform::Format("Total \xD0\xA1ost of Equipped Items: ${0:0.00}", total);
}

bool LoadoutBehaviour::EquippedFor(const core::Item& item, const std::string& side) {
  const auto* stat = item.FindStat(core::StatOptions::Equipped);
  if (!stat || !stat->statCapacity) return false;
  const std::string& text = *stat->statCapacity;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(':', start);
    // Compares the whole part between colons. In "CT:T" a search for "T" rejects "CT" at 0, moves
    // to 3 and matches there, while "CT" alone never matches "T".
    if (text.compare(start, at == std::string::npos ? std::string::npos : at - start, side) == 0) return true;
    if (at == std::string::npos) return false;
    start = at + 1;
  }
}

// Any knife fits both knife candidates and any gloves both glove candidates, so the side plays no
// part here; callers filter by side first. Weapons need the exact catalog name.
bool LoadoutBehaviour::Fits(const core::Item& item, const LoadoutWeapon& candidate) const {
  const core::DBItem& entry = items_.EntryOf(item);
  if (IsKnife(candidate.defaultName)) return entry.itemType == core::ItemType::Knife;
  if (IsGloves(candidate.defaultName)) return entry.itemType == core::ItemType::Gloves;
  return entry.itemType == core::ItemType::Weapon && entry.itemName == candidate.defaultName;
}

void LoadoutBehaviour::UpdateWeapons() {
  for (auto& slot : AllWeapons) {
    slot.pickedSide = Side();
    FillSlot(slot);
  }
  // The candidates depend on the side and the inventory, either of which may have changed, so the
  // open pick is computed again.
  if (pickedSlot >= 0) PickSlot(static_cast<size_t>(pickedSlot));
}

// Looks for an equipped item among the candidates of the shown side and falls back to the default
// look. The first match in inventory order wins and ends the search.
void LoadoutBehaviour::FillSlot(LoadoutSlot& slot) {
  const auto& first = slot.loadouts.front();
  // Cleared first, so a slot with no candidate on this side ends hidden and without an item from
  // the previous side.
  slot.item = nullptr;
  slot.visible = false;
  for (const auto& candidate : slot.loadouts) {
    if (candidate.side != slot.pickedSide && candidate.side != "All") continue;
    slot.visible = true;
    for (const auto& item : profile_.items) {
      if (!EquippedFor(*item, slot.pickedSide) || !Fits(*item, candidate)) continue;
      slot.item = item;
      slot.name.text = items_.GetItemName(*item, false, true, true);
      slot.picture.sprite = Sprite(items_.GetItemImage(*item));
      slot.frame.sprite = {db_.allRarities.Folder(),
                           platform::Format("{0}Preview", core::EnumName(items_.GetItemRarity(*item)))};
      return;
    }
    // Default look for a candidate with nothing equipped. The loop goes on, so a later candidate
    // with an equipped item still overwrites it.
    slot.name.text = IsKnife(candidate.defaultName)    ? "Knife"
                     : IsGloves(candidate.defaultName) ? "Gloves"
                                                       : first.defaultName;
    slot.picture.sprite = {db_.weaponsImages.Folder(), first.defaultName};
    slot.frame.sprite = {db_.allRarities.Folder(), "defaultPreview"};
  }
}

void LoadoutBehaviour::SwitchSide() {
  if (currentSide == "Terrorists") {
    currentSide = "Counter Terrorists";
    sideText.color = {0.54901963f, 0.627451f, 0.7058824f, 1};
    sideImage.sprite = {db_.otherGUI.Folder(), "CT"};
  } else {
    currentSide = "Terrorists";
    sideText.color = {1, 0.9019608f, 0.50980395f, 1};
    sideImage.sprite = {db_.otherGUI.Folder(), "T"};
  }
  sideText.text = currentSide;
  // Has to follow the change of currentSide, from which Side() derives the "CT" or "T" used in the
  // refresh.
  UpdateWeapons();
}

// A name that matches no panel hides them all. The pick is dropped because its slot may sit on the
// tab being left.
void LoadoutBehaviour::EnterToMenu(const std::string& menuName) {
  for (auto& p : menuPanels) p.visible = p.name == menuName;
  pickedSlot = -1;
  slotCandidates.clear();
}

void LoadoutBehaviour::CloseLoadout() {
  SetShown(false);
  pickedSlot = -1;
  slotCandidates.clear();
  // Called last, so the callback finds the screen already hidden and the pick cleared.
  if (onClosed) onClosed();
}

// The old candidates go first, so an index past the end leaves nothing picked and nothing offered.
void LoadoutBehaviour::PickSlot(size_t slot) {
  slotCandidates.clear();
  if (slot >= AllWeapons.size()) {
    pickedSlot = -1;
    return;
  }
  pickedSlot = static_cast<int>(slot);
  const auto& s = AllWeapons[slot];
  for (const auto& item : profile_.items) {
    for (const auto& candidate : s.loadouts) {
      if (candidate.side != Side() && candidate.side != "All") continue;
      if (!Fits(*item, candidate)) continue;
      slotCandidates.push_back(item);
      // One fitting candidate is enough; without the break an item could be listed twice in a slot
      // that has entries for both "All" and the shown side.
      break;
    }
  }
}

void LoadoutBehaviour::Equip(const core::ItemPtr& item) {
  // Accepts only an item offered for the picked slot, which rejects one that does not fit it or
  // was listed before the pick changed.
  const bool offered = std::find(slotCandidates.begin(), slotCandidates.end(), item) != slotCandidates.end();
  if (!item || !offered || !equipItem) return;
  equipItem(item, Side());
  // Rebuilds slotCandidates, into which the item reference may point, so item must not be used
  // after this call.
  UpdateWeapons();
  UpdateTotal();
}

}  // namespace inventory
