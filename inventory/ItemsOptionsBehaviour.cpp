/*
 * Decides which actions a pop-up offers for one item, then performs them or passes them on. Open
 * stores the selection and UpdateItemOptions turns on the buttons that suit its catalog entry, its
 * stats and what the player owns. The constructor binds the buttons to handlers, which hide the
 * menu and, except for inspecting and buying, go on only if the player still holds the item.
 * Equipping edits the Equipped stat directly, whose text is written here as "CT", "T" or "CT:T",
 * and then raises onNewItemsUpdate so that listeners can catch up.
 */
#include "inventory/ItemsOptionsBehaviour.h"

#include <vector>

#include "inventory/ItemInspectionBehaviour.h"

namespace inventory {

using core::ItemType;
using core::StatOptions;

namespace {

// The sides an item is equipped for: its Equipped text split at ":".
std::vector<std::string> Sides(const core::Item& item) {
  std::vector<std::string> sides;
  const auto* stat = item.FindStat(StatOptions::Equipped);
  // No Equipped stat gives an empty list, whereas a stat without text gives one empty string;
  // neither matches "CT" or "T".
  if (!stat) return sides;
  const std::string text = stat->statCapacity.value_or("");
  size_t from = 0;
  for (;;) {
    // For "CT:T" the first pass finds ":" at 2 and stores "CT", the second starts at 3, finds
    // none, stores "T" and returns.
    const size_t at = text.find(':', from);
    sides.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return sides;
    from = at + 1;
  }
}

// Compares whole parts, so an item equipped for "CT" does not count as equipped for "T", although
// the text contains that letter.
bool HasSide(const core::Item& item, const std::string& side) {
  for (const auto& s : Sides(item))
    if (s == side) return true;
  return false;
}

// Takes an owned item out of one side's loadout.
void Displace(core::Item& item, const std::string& side) {
  auto* stat = item.FindStat(StatOptions::Equipped);
  if (!stat) return;
  const std::string text = stat->statCapacity.value_or("");
  // When this was the item's only side the stat goes away entirely, because other code takes the
  // mere presence of Equipped as being equipped.
  if (text == side) {
    item.RemoveStat(StatOptions::Equipped);
  } else if (text == "CT:T") {
    // Leaves the opposite side in place: "CT:T" displaced from "CT" becomes "T". A text that names
    // just the other side meets neither condition and stays as it is.
    stat->statCapacity = side == "CT" ? "T" : "CT";
  }
}

// A stat option can occur several times on one item, once per sticker for instance, so the entries
// are counted where HasStat would only tell whether there is one.
size_t CountStats(const core::Item& item, StatOptions option) {
  size_t n = 0;
  for (const auto& s : item.itemStats) n += s.statOption == option ? 1 : 0;
  return n;
}

}  // namespace

ItemsOptionsBehaviour::ItemsOptionsBehaviour(core::GameContext& ctx, const items::ItemsManager& items,
                                             core::Data& profile)
    : ctx_(ctx), items_(items), profile_(profile) {
  menu.name = "ItemOptionsMenu";
  menu.visible = false;
  // The labels are matched to buttons by position, so their order must follow ButtonIndex; a new
  // button needs its index, its label and its handler added together.
  static constexpr std::array<const char*, kButtonCount> kLabels{
      "Open",     "Inspect", "Trade Up",     "Apply Sticker",   "Scrape Sticker", "Buy",    "Sell",
      "Equip CT", "Equip T", "Add Name Tag", "Remove Name Tag", "Activate Pass",  "Convert"};
  for (size_t i = 0; i < kButtonCount; ++i) {
    Buttons[i].label = kLabels[i];
    Buttons[i].visible = false;
  }
  // The handlers capture this, so the object must stay at one address for as long as its buttons
  // can be clicked; the deleted copy operations keep a copy from carrying handlers that point at
  // another object.
  Buttons[kOpenContainer].onClick = [this] { OpenCaseMenu(); };
  Buttons[kInspect].onClick = [this] { InspectItem(); };
  Buttons[kTradeUp].onClick = [this] { OpenTradeUp(); };
  Buttons[kApplySticker].onClick = [this] { ApplySticker(); };
  Buttons[kScrapeSticker].onClick = [this] { ScrapeSticker(); };
  Buttons[kBuy].onClick = [this] { BuyItem(); };
  Buttons[kSell].onClick = [this] { SellItem(); };
  Buttons[kEquipCT].onClick = [this] { EquipItem("CT"); };
  Buttons[kEquipT].onClick = [this] { EquipItem("T"); };
  Buttons[kAddNameTag].onClick = [this] { RenameItem(); };
  Buttons[kRemoveNameTag].onClick = [this] { UnnameItem(); };
  Buttons[kActivatePass].onClick = [this] { ActivatePass(); };
  Buttons[kConvert].onClick = [this] { ConvertItem(); };
}

std::optional<int32_t> ItemsOptionsBehaviour::NameTagId(const core::Database& db) {
  for (const auto& e : db.dbItems)
    if (e.itemType == ItemType::Utility && e.itemName == "Name Tag") return e.id;
  return std::nullopt;
}

// Looks up the catalog type of the player's items one by one, skipping null entries, and stops at
// the first match.
bool ItemsOptionsBehaviour::OwnsType(ItemType type) const {
  for (const auto& item : profile_.items)
    if (item && items_.GetItemType(*item) == type) return true;
  return false;
}

// Compares pointers and not catalog ids, so owning a second copy of the same item does not count
// as still owning the selected one.
bool ItemsOptionsBehaviour::SelectedOwned() const {
  if (!selectedItem) return false;
  for (const auto& item : profile_.items)
    if (item == selectedItem) return true;
  return false;
}

// A null item is ignored and leaves an already open menu and its selection untouched.
void ItemsOptionsBehaviour::Open(const core::ItemPtr& item, platform::ui::Vec2 at) {
  if (!item) return;
  selectedItem = item;
  menu.visible = true;
  menu.position = at;
  // Passing false keeps Buy hidden, since an item opened this way is not being offered for sale; a
  // caller that offers one calls UpdateItemOptions with true after the item is selected.
  UpdateItemOptions(false);
}

// Recomputes the whole button set from the current selection. Everything is hidden first, so a
// missing selection shows no buttons and the name tag button, set in one branch only, cannot keep
// an old state.
void ItemsOptionsBehaviour::UpdateItemOptions(bool buying) {
  for (auto& b : Buttons) b.visible = false;
  if (!selectedItem) return;
  const core::Item& item = *selectedItem;
  // Points into the catalog and does not own the entry, so it holds only until the catalog is
  // replaced or the selection changes.
  dbItem = &items_.EntryOf(item);
  const ItemType type = dbItem->itemType;
  const bool weapon = type == ItemType::Weapon;
  const bool wearable = weapon || type == ItemType::Knife || type == ItemType::Gloves;
  const bool coinOrMedal =
      item.HasStat(StatOptions::OperationCoin) || item.HasStat(StatOptions::ServiceMedal);
  const size_t stickers = CountStats(item, StatOptions::Sticker);

  Buttons[kOpenContainer].visible = type == ItemType::Container;
  Buttons[kInspect].visible =
      wearable || type == ItemType::Sticker || (type == ItemType::Medal && coinOrMedal);
  // The callback comes last in the chain, so it runs only for weapons that are not souvenirs, and
  // an unset callback hides the button.
  Buttons[kTradeUp].visible =
      weapon && !item.HasStat(StatOptions::Souvenir) && checkCollection && checkCollection(item.id);
  // Four stickers are the limit. With none, only applying can be offered; with one to three, both
  // applying and scraping; with four, only scraping. Applying also needs a sticker among the
  // player's items.
  Buttons[kApplySticker].visible = weapon && stickers < 4 && OwnsType(ItemType::Sticker);
  Buttons[kScrapeSticker].visible = weapon && stickers >= 1;
  Buttons[kBuy].visible = type == ItemType::Key && buying;
  Buttons[kSell].visible = dbItem->isSellable;

  // Team::All opens both sides, and HasSide then removes those already taken: a knife equipped as
  // "CT" offers only Equip T, and one equipped as "CT:T" offers neither.
  const core::Team team = CheckLoadout();
  const bool ctTeam = team == core::Team::CT || team == core::Team::All;
  const bool tTeam = team == core::Team::T || team == core::Team::All;
  Buttons[kEquipCT].visible = ctTeam && !HasSide(item, "CT");
  Buttons[kEquipT].visible = tTeam && !HasSide(item, "T");

  // Adding a tag needs an item without one and a name tag in the inventory, found by its catalog
  // id; if the catalog has no such entry the button stays hidden. Removing is the opposite case,
  // so the two buttons never show together.
  if (wearable && !item.HasStat(StatOptions::Nametag)) {
    const auto tag = NameTagId(ctx_.database);
    bool ownsTag = false;
    if (tag)
      for (const auto& mine : profile_.items) ownsTag = ownsTag || (mine && mine->id == *tag);
    Buttons[kAddNameTag].visible = ownsTag;
  }
  Buttons[kRemoveNameTag].visible = wearable && item.HasStat(StatOptions::Nametag);
  Buttons[kActivatePass].visible =
      type == ItemType::Utility && dbItem->itemName.find("Access Pass") != std::string::npos;
  Buttons[kConvert].visible = coinOrMedal;
}

// A weapon takes its side from the weapon list by its catalog name. An unlisted weapon, like a
// type that cannot be equipped, gives None, which hides both equip buttons.
core::Team ItemsOptionsBehaviour::CheckLoadout() const {
  if (!selectedItem) return core::Team::None;
  const core::DBItem& entry = items_.EntryOf(*selectedItem);
  switch (entry.itemType) {
    case ItemType::Weapon: {
      const core::Weapon* w = items_.GetWeaponByName(entry.itemName);
      return w ? w->side : core::Team::None;
    }
    case ItemType::Knife:
    case ItemType::Gloves:
      return core::Team::All;
    default:
      return core::Team::None;
  }
}

// Keeps selectedItem, which is why the handlers can close the menu first and still act on the
// selection afterwards.
void ItemsOptionsBehaviour::CloseOptions() {
  menu.visible = false;
  for (auto& b : Buttons) b.visible = false;
}

void ItemsOptionsBehaviour::OpenCaseMenu() {
  CloseOptions();
  if (!SelectedOwned()) return;
  // Souvenir packages are told apart by the Collection value of their catalog entry and go to
  // their own opener; other containers go to the case screen.
  if (items_.EntryOf(*selectedItem).StatText(core::DBStatOptions::Collection) == "All Souvenirs") {
    if (OpeningPackagesMenu) OpeningPackagesMenu(selectedItem);
  } else if (OpeningCaseMenu) {
    OpeningCaseMenu(selectedItem);
  }
}

// Needs a selection but no ownership, so an item that the player does not hold can be inspected
// too.
void ItemsOptionsBehaviour::InspectItem() {
  CloseOptions();
  if (ItemInspectMenu && selectedItem) ItemInspectMenu->InspectItem(selectedItem, false);
}

void ItemsOptionsBehaviour::OpenTradeUp() {
  CloseOptions();
  if (TradeUpPanel && SelectedOwned()) TradeUpPanel(selectedItem);
}

// Shared route of the seven actions that the item actions panel performs; they differ only in the
// purpose passed on.
void ItemsOptionsBehaviour::OpenActions(ActionType purpose) {
  CloseOptions();
  // Buying offers a shop item, which nobody owns; every other action needs the item in hand.
  if (!ItemActionsPanel || !selectedItem) return;
  if (purpose != ActionType::Buying && !SelectedOwned()) return;
  ItemActionsPanel->OpenActionsMenu(selectedItem, purpose);
}

void ItemsOptionsBehaviour::ApplySticker() { OpenActions(ActionType::Applying); }
void ItemsOptionsBehaviour::ScrapeSticker() { OpenActions(ActionType::Scraping); }
void ItemsOptionsBehaviour::BuyItem() { OpenActions(ActionType::Buying); }
void ItemsOptionsBehaviour::SellItem() { OpenActions(ActionType::Selling); }
void ItemsOptionsBehaviour::RenameItem() { OpenActions(ActionType::Renaming); }
void ItemsOptionsBehaviour::UnnameItem() { OpenActions(ActionType::Unnaming); }
void ItemsOptionsBehaviour::ConvertItem() { OpenActions(ActionType::Converting); }

// The event is raised after the callback, so listeners see the inventory as the activation left
// it.
void ItemsOptionsBehaviour::ActivatePass() {
  CloseOptions();
  if (!SelectedOwned()) return;
  if (operations) operations(selectedItem);
  ctx_.events.onNewItemsUpdate();
}

// Puts the selected item on one side in two steps: first clear that side of whatever competes with
// the item, then write the item's own stat. If another knife holds "CT:T" and the selected one is
// equipped for "T", the other keeps "CT" and the selected one gets "T".
void ItemsOptionsBehaviour::EquipItem(const std::string& side) {
  if (!SelectedOwned()) {
    CloseOptions();
    return;
  }
  const core::DBItem& selected = items_.EntryOf(*selectedItem);
  const ItemType type = selected.itemType;
  if (type == ItemType::Gloves || type == ItemType::Knife) {
    // One pair of gloves and one knife per side: the selected one is displaced too, and put back below.
    for (const auto& owned : profile_.items) {
      // Competition is by type alone here, so any knife displaces any other knife, whatever their
      // names; weapons below compete only with weapons of the same catalog name.
      if (owned && owned->HasStat(StatOptions::Equipped) && items_.GetItemType(*owned) == type)
        Displace(*owned, side);
    }
  } else if (type == ItemType::Weapon) {
    // Substring on purpose: for "T" this also takes items equipped "CT", which Displace leaves alone.
    for (const auto& owned : profile_.items) {
      // The selected weapon is skipped so that its own stat survives until the step after the
      // loops, which extends it.
      if (!owned || owned == selectedItem) continue;
      if (owned->StatText(StatOptions::Equipped).find(side) == std::string::npos ||
          !owned->HasStat(StatOptions::Equipped))
        continue;
      const core::DBItem& entry = items_.EntryOf(*owned);
      if (entry.itemType == ItemType::Weapon && entry.itemName == selected.itemName) Displace(*owned, side);
    }
  }
  // For knives and gloves, a stat that is still here belongs to the other side, because Displace
  // has already cleared this one. A knife on "CT" equipped for "T" therefore ends as "CT:T", while
  // one on "T" lost its stat and gets "T" again.
  if (auto* equipped = selectedItem->FindStat(StatOptions::Equipped)) {
    equipped->statCapacity = "CT:T";
  } else {
    selectedItem->AddStat(StatOptions::Equipped, side);
  }
  // Raised once both the displaced items and the selected one are final, so listeners never see
  // the side half changed.
  ctx_.events.onNewItemsUpdate();
  CloseOptions();
}

}  // namespace inventory
