/*
 * Shows one item enlarged, either as a preview card or as a full inspection screen with a stats
 * panel and, for weapons, a collection panel. InspectItem stores the item and fills the main view;
 * the stats and collection buttons then work from that stored inspectionItem, each filling its own
 * panel and flipping its visibility. CloseInspectMenu hides the panels and, after a container
 * opening, finishes that opening too. Wear overlay and stickers come from the same helpers the
 * grid tiles use. Callbacks such as localItems and openingShown are optional and tested before
 * they are called.
 */
#include "inventory/ItemInspectionBehaviour.h"

#include "platform/Format.h"

namespace inventory {

using core::StatOptions;

namespace {

// Empty fields are kept, so positions stay fixed: "a::b" gives "a", "" and "b". Even an empty text
// yields one field, so the result is never empty.
std::vector<std::string> Fields(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(sep, from);
    out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 1;
  }
}

// An index past the end gives an empty string, so a stat text with too few fields prints a blank
// instead of reading out of range.
std::string Field(const std::vector<std::string>& f, size_t i) { return i < f.size() ? f[i] : std::string(); }

}  // namespace

void ItemPreviewBehaviour::UpdateInfo() {
  if (!item || isLoadout) return;  // the loadout mode belongs to the loadout screen
  const auto& items = services_.items;
  itemName.text = items.GetItemName(*item, false, true, true);
  itemImage.sprite = Sprite(items.GetItemImage(*item));
  itemRarity.sprite = {services_.db.allRarities.Folder(),
                       platform::Format("{0}Preview", core::EnumName(items.GetItemRarity(*item)))};
  if (!ApplyWearOverlay(*item, itemScratches)) itemScratches.visible = false;
  // The sticker panel's visibility follows from the list just filled, so this has to come first.
  FillStickers(*item, stickers, 50);
  StickerDisplay.visible = !stickers.empty();
  // The isNew stat carries a text as well as marking the item; only this exact text brings up the
  // operation marker and emblem.
  const bool operationDrop = item->StatText(StatOptions::isNew) == "Operation Drop";
  itemType.visible = operationDrop;
  operationIcon.visible = operationDrop;
  // The name is asked for at each refresh, and calling an unset std::function would throw.
  if (operationDrop && ongoingOperationName) {
    operationIcon.sprite = {services_.db.allCollection.Folder(), "The " + ongoingOperationName()};
  }
}

ItemInspectionBehaviour::ItemInspectionBehaviour(ItemViewServices services, platform::AudioPlayer& audio)
    : services_(services), audio_(audio) {
  screen.visible = false;
  ItemStatsMenu.visible = false;
  CollectionMenu.visible = false;
  colButton.visible = false;
  InspectStatsButton.label = "Stats";
  InspectStatsButton.onClick = [this] { InspectStatsMenu(); };
  colButton.onClick = [this] { InspectCollectionInfo(); };
}

void ItemInspectionBehaviour::InspectItem(const core::ItemPtr& item, bool isCaseState) {
  // A null item is ignored before anything changes, so a view that is already open stays as it
  // was.
  if (!item) return;
  // The item is shared, not copied, so the stat that CloseInspectMenu removes disappears from the
  // caller's item as well.
  inspectionItem = item;
  isCaseOpening = isCaseState;
  screen.visible = true;
  const auto& items = services_.items;
  const core::DBItem& entry = items.EntryOf(*item);
  ItemRarity.sprite = Sprite(items.GetRaritySprite(*item));
  ItemName.text = items.GetItemName(*item, false, true, true);
  ItemImage.sprite = Sprite(items.GetItemImage(*item));
  ItemImage.size = {935, entry.itemType == core::ItemType::Medal ? 465.0f : 665.0f};
  audio_.PlaySound("itemInspect");
  ButtonText.text = isCaseState ? "Accept" : "Close";
  // Offered when the item has wear, or is a medal with a coin or service stat. Other stats, such
  // as StatTrak, get rows in StatRows but do not bring up the button by themselves.
  InspectStatsButton.visible =
      item->HasStat(StatOptions::Wear) || (entry.itemType == core::ItemType::Medal &&
                                           (item->HasStat(StatOptions::OperationCoin) || item->HasStat(StatOptions::ServiceMedal)));
  if (!ApplyWearOverlay(*item, itemScratches)) itemScratches.visible = false;
  // Cleared for each item type, because only weapons refill the list below.
  stickers.clear();
  if (entry.itemType == core::ItemType::Weapon) {
    colButton.image.sprite = Sprite(items.GetCollectionSprite(*item));
    // This turns the collection button on; hiding it again is left to CloseInspectMenu.
    colButton.visible = true;
    FillStickers(*item, stickers, 125);
  }
}

// One stat may give no row, one or two. Stats without a case are skipped, and a stat without text
// is treated as an empty string.
std::vector<std::string> ItemInspectionBehaviour::StatRows(const core::Item& item) {
  std::vector<std::string> rows;
  for (const auto& s : item.itemStats) {
    const std::string v = s.statCapacity.value_or("");
    switch (s.statOption) {
      case StatOptions::Wear:
        // Drops the overlay angle: "0.07:45" becomes "Wear: 0.07".
        rows.push_back("Wear: " + Field(Fields(v, ':'), 0));
        break;
      case StatOptions::StatTrak:
        rows.push_back("StatTrak™: " + v);
        break;
      case StatOptions::Fade:
        rows.push_back("Fade: " + v + "%");
        break;
      case StatOptions::CaseHardened: {
        // This stat separates its fields with a comma, unlike the colon of the others: "30,10"
        // becomes "Blue: 30%, Gold: 10%".
        const auto f = Fields(v, ',');
        rows.push_back("Blue: " + Field(f, 0) + "%, Gold: " + Field(f, 1) + "%");
        break;
      }
      case StatOptions::Web:
        rows.push_back(v + " Webs");
        break;
      case StatOptions::Doppler:
      case StatOptions::GammaDoppler: {
        // The first field is the label itself: "Ruby:90" becomes "Ruby: 90%".
        const auto f = Fields(v, ':');
        rows.push_back(Field(f, 0) + ": " + Field(f, 1) + "%");
        break;
      }
      case StatOptions::OperationCoin: {
        const auto f = Fields(v, ':');
        // Field 0 is not shown. With fewer than two fields there is no mission count, so both rows
        // are left out; with exactly two, the second row has a blank value.
        if (f.size() < 2) break;
        rows.push_back("Missions Completed: " + Field(f, 1));
        rows.push_back("Coin Received: " + Field(f, 2));
        break;
      }
      case StatOptions::ServiceMedal: {
        const auto f = Fields(v, ':');
        rows.push_back("Level: " + Field(f, 0));
        rows.push_back("Coin Received: " + Field(f, 1));
        break;
      }
      default:
        break;
    }
  }
  return rows;
}

void ItemInspectionBehaviour::InspectStatsMenu() {
  // Rebuilt on each press, also the one that closes the panel, so rows neither pile up nor stay
  // from an earlier item.
  statRows.clear();
  if (inspectionItem) {
    for (auto& text : StatRows(*inspectionItem)) {
      platform::ui::Text row;
      row.text = std::move(text);
      row.align = platform::ui::Align::MiddleLeft;
      statRows.push_back(std::move(row));
    }
  }
  ItemStatsMenu.visible = !ItemStatsMenu.visible;
}

void ItemInspectionBehaviour::InspectCollectionInfo() {
  // The panel is flipped before the null check, so it still opens and closes without an item, with
  // its contents left as they were.
  CollectionMenu.visible = !CollectionMenu.visible;
  if (!inspectionItem) return;
  const auto& items = services_.items;
  const core::Item& item = *inspectionItem;
  const core::DBItem& entry = items.EntryOf(item);
  const std::string C = entry.StatText(core::DBStatOptions::Collection);
  colItemName.text = items.GetItemName(item, false, true, false);
  colRarity.text = std::string(core::EnumName(entry.itemRarity));
  colRarityImage.color = items.GetRarityColor(item);
  colImage.sprite = Sprite(items.GetCollectionSprite(item));

  // Cleared first, so an item that matches no weapon does not keep the previous one's team.
  colTeam.text.clear();
  for (const auto& w : services_.db.weaponList) {
    // A weapon matches when its name occurs anywhere in the item's name, and the first match in
    // weaponList order decides the team.
    if (entry.itemName.find(w.weaponName) == std::string::npos) continue;
    colTeam.text = w.side == core::Team::CT ? "Team: Counter-Terrorist"
                   : w.side == core::Team::T ? "Team: Terrorist"
                                             : "Team: Both";
    break;
  }
  colType.text.clear();
  if (const auto* w = items.GetWeaponByName(entry.itemName))
    colType.text = platform::Format("Type: {0}", core::EnumName(w->weaponType));
  colExterior.text = "Exterior: " + item.StatText(StatOptions::Condition);
  colName.text = C + " Collection";

  collectionRows.clear();
  const core::ItemList* owned = localItems ? &localItems() : nullptr;
  for (const auto& e : services_.db.dbItems) {
    if (e.itemType != core::ItemType::Weapon) continue;
    bool inCollection = false;
    // Any stat whose text equals the collection name counts, whatever its option. A stat without
    // text never equals a string.
    for (const auto& s : e.dbitemStats) inCollection = inCollection || s.statCapacity == C;
    if (!inCollection) continue;
    // A bare item with just the id is enough to ask the items manager for a name; it carries no
    // stats.
    core::Item probe;
    probe.id = e.id;
    platform::ui::Text row;
    row.text = items.GetItemName(probe, false, true, false);
    row.color = items.RarityColor(e.itemRarity);
    row.align = platform::ui::Align::MiddleLeft;
    bool has = false;
    // Ownership is decided by database id, so one copy in any condition is enough. Null entries
    // are skipped.
    if (owned)
      for (const auto& mine : *owned) has = has || (mine && mine->id == e.id);
    if (has) {
      row.text = "✓" + row.text;
      row.bold = true;
    }
    collectionRows.push_back(std::move(row));
  }
}

void ItemInspectionBehaviour::CloseInspectMenu() {
  screen.visible = false;
  ItemStatsMenu.visible = false;
  CollectionMenu.visible = false;
  colButton.visible = false;
  itemScratches.visible = false;
  // Runs only if the view was opened for a container opening whose screen is still shown.
  // Accepting the item removes its isNew stat and then hides that screen; a plain close changes no
  // item.
  if (isCaseOpening && openingShown && openingShown() && inspectionItem) {
    inspectionItem->RemoveStat(StatOptions::isNew);
    if (hideOpening) hideOpening();
  }
  stickers.clear();
}

}  // namespace inventory
