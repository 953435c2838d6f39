/*
 * Runs the panel where a player ticks items to stake or upgrade. OpenInteraction reads the purpose
 * and limit, Show lists the candidates as tiles, and each tick runs UpdateSelection, which brings
 * selectedItems, the info text and the Confirm button in line with the toggles. ConfirmItems hands
 * the selection to the receiver for the purpose and closes the panel. The tile toggles are the
 * source of truth and selectedItems follows them, adding the order of ticking.
 */
#include "inventory/ItemsInteractionBehaviour.h"

#include <algorithm>

#include "platform/Format.h"

namespace inventory {

// ItemsContent is declared before services_ and so is built first. The factory therefore captures
// the parameter by value, not the member, which is not yet initialised at that point.
ItemsInteractionBehaviour::ItemsInteractionBehaviour(ItemViewServices services, const core::Data& profile)
    : ItemsContent([services] { return std::make_unique<ItemBehaviour>(services); }),
      services_(services),
      profile_(profile) {
  panel.visible = false;
  ConfirmButton.label = "Confirm";
  ConfirmButton.interactable = false;
  ConfirmButton.onClick = [this] { ConfirmItems(); };
  CloseButton.label = "Close";
  CloseButton.onClick = [this] { ClosePanel(); };
  SelectAllButton.label = "Select all";
  SelectAllButton.onClick = [this] { SelectingItems(true); };
  SelectNoneButton.label = "Select none";
  SelectNoneButton.onClick = [this] { SelectingItems(false); };
  priceSort.label = "Price";
  raritySort.label = "Rarity";
  priceSort.onValueChanged.Subscribe([this](bool) { SortItems(); });
  raritySort.onValueChanged.Subscribe([this](bool) { SortItems(); });
  SelectedInfoText.text = "Selected Items: 0\n$0.00";
}

// "Upgrading:1" gives purpose "Upgrading" and count 1; "JackpotBetting:-1" sets no limit. The text
// is checked before anything changes, so an unreadable one leaves an open panel and its selection
// alone.
void ItemsInteractionBehaviour::OpenInteraction(const std::string& _purpose) {
  const auto colon = _purpose.find(':');
  if (colon == std::string::npos) return;
  const auto limit = platform::ParseInt(std::string_view(_purpose).substr(colon + 1));
  if (!limit) return;
  // Reopening goes through Hide first, so ticks and sort toggles from the earlier purpose do not
  // carry over.
  if (Shown()) Hide();
  purpose = _purpose.substr(0, colon);
  count = *limit;
  Show();
}

void ItemsInteractionBehaviour::Show() {
  panel.visible = true;
  const bool upgrading = purpose == "Upgrading";
  TabText.text = upgrading ? "Select a Item" : "Place a Bet";
  // A separate list of shared pointers: sorting it leaves the order in the profile alone.
  items.clear();
  for (const auto& item : profile_.items)
    if (services_.items.CheckItemInternalAccess(*item)) items.push_back(item);
  MakeTiles();
  SelectedInfoText.text = count == -1 ? platform::Format("Selected Items: {0}\n$0.00", selectedItems.size())
                                      : platform::Format("Selected Items: {0}/{1}\n$0.00", selectedItems.size(), count);
  UpdateSelection();
}

void ItemsInteractionBehaviour::MakeTiles() {
  ItemsContent.Clear();
  ItemsContent.scrollPosition = 0;
  for (const auto& item : items) {
    auto& tile = ItemsContent.Add();
    tile.item = item;
    // Switches off the tile's options menu, so a tap cannot open it while items are being picked.
    tile.AllowOptions = false;
    tile.UseToggle.visible = true;
    // Set silently and before subscribing, so building the tiles does not run UpdateSelection on a
    // half-filled list.
    tile.UseToggle.SetIsOnWithoutNotify(false);
    tile.UseToggle.onValueChanged.Subscribe([this](bool) { UpdateSelection(); });
    tile.UpdateInfo();
  }
}

// Newly ticked items go to the back, so the front is the oldest tick. With count 2 and A, B
// ticked, ticking C gives A, B, C; A is switched off, the nested run erases it, and the outer run
// goes on to price B, C. A limit of 0, or a negative one other than -1, lets no tick stay.
void ItemsInteractionBehaviour::UpdateSelection() {
  for (auto& tile : ItemsContent) {
    const auto at = std::find(selectedItems.begin(), selectedItems.end(), tile->item);
    const bool listed = at != selectedItems.end();
    if (!listed && tile->UseToggle.IsOn()) selectedItems.push_back(tile->item);
    if (listed && !tile->UseToggle.IsOn()) selectedItems.erase(at);
  }
  if (count != -1 && selectedItems.size() > static_cast<size_t>(std::max(count, 0)) && !selectedItems.empty()) {
    // A new tick beyond the limit drops the oldest; switching it off runs this again.
    const auto oldest = selectedItems.front();
    // oldest is a copy because the nested run erases the front element while this loop is still
    // comparing. The break stops after one tile.
    for (auto& tile : ItemsContent) {
      if (tile->item == oldest) {
        tile->UseToggle.SetIsOn(false);
        break;
      }
    }
  }
  const float value = services_.items.GetItemListPrice(selectedItems);
  SelectedInfoText.text =
      count == -1 ? platform::Format("{0} selected Items\n${1:0.00}", selectedItems.size(), value)
                  : platform::Format("{0}/{1} selected Items\n${2:0.00}", selectedItems.size(), count, value);
  ConfirmButton.interactable = !selectedItems.empty();
}

// Each toggle that changes applies the limit at once. With limit 2 and tiles A, B, C, ticking C
// pushes out A, so the last two in display order stay ticked.
void ItemsInteractionBehaviour::SelectingItems(bool selecting) {
  for (auto& tile : ItemsContent) tile->UseToggle.SetIsOn(selecting);
  UpdateSelection();
}

// The rarity sort runs second and is stable, so with both toggles on, items are grouped by highest
// rarity and ordered by highest price within it. Switching both off keeps the current order.
void ItemsInteractionBehaviour::SortItems() {
  if (priceSort.IsOn()) {
    std::stable_sort(items.begin(), items.end(), [this](const core::ItemPtr& a, const core::ItemPtr& b) {
      return services_.items.GetItemPrice(*a) > services_.items.GetItemPrice(*b);
    });
  }
  if (raritySort.IsOn()) {
    std::stable_sort(items.begin(), items.end(), [this](const core::ItemPtr& a, const core::ItemPtr& b) {
      return services_.items.GetItemRarity(*a) > services_.items.GetItemRarity(*b);
    });
  }
  // The new tiles start unticked, so the UpdateSelection that follows empties the selection:
  // sorting clears the ticks.
  MakeTiles();
  UpdateSelection();
}

void ItemsInteractionBehaviour::ConfirmItems() {
  if (selectedItems.empty()) return;
  const std::string& nickname = profile_.nickname;
  // A receiver is called only if the purpose matches and it is set; otherwise the panel just
  // closes. Receivers get a reference to selectedItems, so the list is cleared only after they
  // return.
  if (purpose == "MatchBetting" && tournaments) {
    tournaments(selectedItems, nickname, std::string());
  } else if (purpose == "CrashBetting" && crash) {
    crash(selectedItems, nickname);
  } else if (purpose == "JackpotBetting" && jackpot) {
    jackpot(selectedItems, nickname);
  } else if (purpose == "Upgrading" && upgrader) {
    // Upgrading takes a single item, the oldest tick.
    upgrader(selectedItems.front());
  }
  selectedItems.clear();
  ClosePanel();
}

void ItemsInteractionBehaviour::ClosePanel() {
  if (Shown()) Hide();
}

void ItemsInteractionBehaviour::Hide() {
  panel.visible = false;
  ItemsContent.Clear();
  // Reset silently, because a notification would run SortItems and build tiles again in the closed
  // panel.
  priceSort.SetIsOnWithoutNotify(false);
  raritySort.SetIsOnWithoutNotify(false);
  selectedItems.clear();
  SelectedInfoText.text = "Selected Items: 0\n$0.00";
  ConfirmButton.interactable = false;
}

}  // namespace inventory
