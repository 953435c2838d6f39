/*
 * Shows a profile's items as a paged grid, with a separate paged panel for those still marked new.
 * GetSortedPlayerItems filters and sorts by the toggles, and FillTiles reads its result from the
 * back, so the sort order is the reverse of what is seen. UpdateInventory rebuilds the grid after
 * paging or filtering, while ForceUpdateInventory answers the new items event and reuses the
 * tiles. Both page fields are item offsets that move by a page size, not page numbers. Nothing is
 * drawn while the screen is hidden, as OnShow builds it afresh.
 */
#include "inventory/InventoryBehaviour.h"

#include <algorithm>
#include <vector>

#include "platform/Format.h"

namespace inventory {

using core::StatOptions;

namespace {

// Which members of an enumeration have their toggle on; toggles are found by their name, as the
// screen names them after the members.
template <typename E, size_t N>
std::array<bool, N> OnByName(const std::array<platform::ui::Toggle, N>& toggles) {
  // Indexed by the member's value, so the members have to run from 0 to N - 1, while the toggles
  // may stand in any order. A member without a matching toggle stays false and its items are
  // filtered out.
  std::array<bool, N> on{};
  for (size_t m = 0; m < N; ++m) {
    const std::string_view name = core::EnumName(static_cast<E>(m));
    for (const auto& t : toggles) {
      if (t.name == name) {
        on[m] = t.IsOn();
        break;
      }
    }
  }
  return on;
}

// A value outside the array counts as off, so an item with an unexpected type or rarity is hidden
// instead of reading past the end.
template <typename E, size_t N>
bool IsOn(const std::array<bool, N>& on, E member) {
  const auto i = static_cast<size_t>(member);
  return i < N && on[i];
}

}  // namespace

InventoryBehaviour::InventoryBehaviour(core::GameContext& ctx, const items::ItemsManager& items,
                                       core::Data& profile, ItemViewServices services,
                                       ItemsOptionsBehaviour& options)
    : ItemOptionsMenu(options), ctx_(ctx), items_(items), profile_(profile), services_(services) {
  NewItemsPanel.name = "NewItemsPanel";
  NewItemsPanel.visible = false;
  NewItemsContent.SetTemplate([this] {
    auto preview = std::make_unique<ItemPreviewBehaviour>(services_);
    // Looked up when the preview asks, so the hook may be set after this constructor has run.
    preview->ongoingOperationName = [this] {
      return ongoingOperationName ? ongoingOperationName() : std::string();
    };
    return preview;
  });
  InventoryContent.SetTemplate([this] {
    auto tile = std::make_unique<ItemBehaviour>(services_);
    // The tiles share one options menu, which is why opening it goes through this screen.
    tile->openOptions = [this](const core::ItemPtr& item, platform::ui::Vec2 at) {
      ItemOptionsMenu.Open(item, at);
    };
    return tile;
  });
  LoadoutPanel.name = "LoadoutPanel";
  LoadoutPanel.visible = false;
  FilterMenu.name = "FilterMenu";
  FilterMenu.visible = false;
  for (size_t i = 0; i < typeToggles.size(); ++i) {
    // OnByName finds a toggle by this name, so it has to be exactly the enumeration's own; a
    // changed label would do no harm.
    typeToggles[i].name = typeToggles[i].label = std::string(core::EnumName(static_cast<core::ItemType>(i)));
    typeToggles[i].SetIsOnWithoutNotify(true);
  }
  for (size_t i = 0; i < rarityToggles.size(); ++i) {
    rarityToggles[i].name = rarityToggles[i].label =
        std::string(core::EnumName(static_cast<core::ItemRarity>(i)));
    rarityToggles[i].SetIsOnWithoutNotify(true);
  }
  // The order has to follow the index constants such as kByRarity and kShowStatTrak, because the
  // labels are assigned by position.
  static constexpr std::array<const char*, 5> kSortLabels{
      "By rarity", "Lowest wear first", "Highest wear first", "Show StatTrak™", "Show Souvenir"};
  for (size_t i = 0; i < sortingToggles.size(); ++i) sortingToggles[i].label = kSortLabels[i];
  sortingToggles[kShowStatTrak].SetIsOnWithoutNotify(true);
  sortingToggles[kShowSouvenir].SetIsOnWithoutNotify(true);

  PageText.text = "Page: 1";
  nextPage.label = ">";
  prevPage.label = "<";
  prevPage.visible = false;
  nextPage.visible = false;
  newnextPage.label = ">";
  newprevPage.label = "<";
  newnextPage.visible = false;
  newprevPage.visible = false;
  acceptButton.label = "Accept";
  filterButton.label = "Filters";
  loadoutButton.label = "Loadout";
  nextPage.onClick = [this] { LoadNextPage(); };
  prevPage.onClick = [this] { LoadPrevPage(); };
  newnextPage.onClick = [this] { LoadNewItemsNextPage(); };
  newprevPage.onClick = [this] { LoadNewItemsPrevPage(); };
  acceptButton.onClick = [this] { AcceptNewItems(); };
  filterButton.onClick = [this] { FilterMenuInteraction(); };
  loadoutButton.onClick = [this] { OpenLoadout(); };

  // The callback captures this, so the destructor has to unsubscribe it before the object goes
  // away.
  subscription_ = ctx_.events.onNewItemsUpdate.Subscribe([this] { ForceUpdateInventory(); });
}

InventoryBehaviour::~InventoryBehaviour() { ctx_.events.onNewItemsUpdate.Unsubscribe(subscription_); }

void InventoryBehaviour::SetShown(bool shown) {
  // Repeated calls with the same state are ignored, so the tiles are not built or cleared twice.
  if (shown == shown_) return;
  shown_ = shown;
  if (shown)
    OnShow();
  else
    OnHide();
}

void InventoryBehaviour::OnShow() {
  UpdateNewItemsContent();
  UpdateInventory();
}

void InventoryBehaviour::OnHide() {
  ItemOptionsMenu.CloseOptions();  // the menu is part of this screen
  InventoryContent.Clear();
  NewItemsContent.Clear();
  // These two go back to on, while the sort order, the type and rarity filters and the page
  // survive until the next visit.
  sortingToggles[kShowStatTrak].SetIsOnWithoutNotify(true);
  sortingToggles[kShowSouvenir].SetIsOnWithoutNotify(true);
}

core::ItemList InventoryBehaviour::GetSortedPlayerItems() const {
  const auto types = OnByName<core::ItemType>(typeToggles);
  const auto rarities = OnByName<core::ItemRarity>(rarityToggles);
  const bool byRarity = sortingToggles[kByRarity].IsOn();
  const bool lowest = sortingToggles[kLowestWear].IsOn();
  const bool highest = sortingToggles[kHighestWear].IsOn();
  const bool byWear = lowest || highest;  // the lowest-wear toggle wins when both are on

  // Keys taken once per item, so the sort compares plain values.
  struct Keyed {
    core::ItemPtr item;
    core::ItemRarity rarity;
    // Points at the text inside the item's own stat, which `item` keeps alive, or at the static
    // kNoWear.
    const std::string* wear;
  };
  static const std::string kNoWear;
  std::vector<Keyed> kept;
  kept.reserve(profile_.items.size());
  for (const auto& item : profile_.items) {
    if (!item) continue;
    const core::DBItem& entry = items_.EntryOf(*item);
    if (!IsOn(types, entry.itemType) || !IsOn(rarities, entry.itemRarity)) continue;
    const auto* wear = item->FindStat(StatOptions::Wear);
    // A sort by wear drops the items that have no wear stat, rather than placing them at one end.
    if (byWear && !wear) continue;
    kept.push_back({item, entry.itemRarity, wear && wear->statCapacity ? &*wear->statCapacity : &kNoWear});
  }

  if (byRarity || byWear) {
    // Written in reverse of the display: with lowest wear first, "0.15" sorts before "0.07" and
    // FillTiles then shows 0.07 on top. Wear is compared as text, which follows the numbers as
    // long as they have equally many digits before the point. With rarity on as well, wear only
    // orders items of the same rarity. The stable sort keeps ties in profile order.
    std::stable_sort(kept.begin(), kept.end(), [&](const Keyed& a, const Keyed& b) {
      if (byRarity && a.rarity != b.rarity) return a.rarity < b.rarity;
      if (!byWear) return false;
      return lowest ? *a.wear > *b.wear : *a.wear < *b.wear;
    });
  }

  const bool showStatTrak = sortingToggles[kShowStatTrak].IsOn();
  const bool showSouvenir = sortingToggles[kShowSouvenir].IsOn();
  core::ItemList sorted;
  sorted.reserve(kept.size());
  for (auto& k : kept) {
    if (!showStatTrak && k.item->HasStat(StatOptions::StatTrak)) continue;
    if (!showSouvenir && k.item->HasStat(StatOptions::Souvenir)) continue;
    sorted.push_back(std::move(k.item));
  }
  return sorted;
}

void InventoryBehaviour::FillTiles(const core::ItemList& sorted) {
  const int count = static_cast<int>(sorted.size());
  for (size_t k = 0; k < InventoryContent.Count(); ++k) {
    // With 45 items and an offset of 20, the first tile takes index 45 - 1 - 20 = 24 and the next
    // one 23. Tiles past the start of the list are given no item.
    const int index = count - 1 - currentPage - static_cast<int>(k);
    auto& tile = InventoryContent[k];
    tile.item = index >= 0 ? sorted[static_cast<size_t>(index)] : nullptr;
    tile.UpdateInfo();
  }
}

void InventoryBehaviour::UpdateInventory() {
  if (playerPanel) playerPanel();
  PageText.text = platform::Format("Page: {0}", currentPage / kPageSize + 1);
  // The menu may belong to a tile that is about to be destroyed, so it closes before the list is
  // cleared.
  ItemOptionsMenu.CloseOptions();
  InventoryContent.Clear();
  const core::ItemList sorted = GetSortedPlayerItems();
  const int count = static_cast<int>(sorted.size());
  // True when at least one item lies beyond this page; a page that is exactly full offers no next
  // one.
  nextPage.visible = count >= currentPage + kPageSize + 1;
  // If the filters leave fewer items than the offset, the clamp gives an empty page instead of a
  // negative count.
  const int tiles = std::clamp(count - currentPage, 0, kPageSize);
  for (int k = 0; k < tiles; ++k) InventoryContent.Add();
  FillTiles(sorted);
  // Hides the button on the first page; LoadNextPage is what makes it visible.
  if (currentPage == 0) prevPage.visible = false;
}

void InventoryBehaviour::ForceUpdateInventory() {
  // Safe to skip while hidden, since OnShow reads the profile again.
  if (!shown_) return;
  if (playerPanel) playerPanel();
  // New items go back to their first page, while the main grid stays on the page the player was
  // reading.
  currentNewItemsPage = 0;
  newprevPage.visible = false;
  UpdateNewItemsContent();
  const core::ItemList sorted = GetSortedPlayerItems();
  const int count = static_cast<int>(sorted.size());
  nextPage.visible = count >= currentPage + kPageSize + 1;
  const size_t needed = static_cast<size_t>(std::clamp(count - currentPage, 0, kPageSize));
  while (InventoryContent.Count() > needed) InventoryContent.RemoveAt(0);
  while (InventoryContent.Count() < needed) InventoryContent.Add();
  // Which tiles were removed or added does not matter, because this assigns an item to each of
  // them again.
  FillTiles(sorted);
  if (currentPage == 0) prevPage.visible = false;
}

void InventoryBehaviour::UpdateNewItemsContent() {
  core::ItemList fresh;
  for (const auto& item : profile_.items)
    if (item && item->HasStat(StatOptions::isNew)) fresh.push_back(item);
  // With nothing new the panel is left as it stands; AcceptNewItems is what closes it.
  if (fresh.empty()) return;
  NewItemsPanel.visible = true;
  NewItemsContent.Clear();
  const int count = static_cast<int>(fresh.size());
  newnextPage.visible = count >= currentNewItemsPage + kNewItemsPageSize + 1;
  // Unlike the main grid, this runs forwards, so the previews follow the order of the profile.
  for (int i = currentNewItemsPage; i < currentNewItemsPage + kNewItemsPageSize && i < count; ++i) {
    if (i < 0) continue;
    auto& preview = NewItemsContent.Add();
    preview.item = fresh[static_cast<size_t>(i)];
    preview.UpdateInfo();
  }
  if (currentNewItemsPage == 0) newprevPage.visible = false;
}

void InventoryBehaviour::LoadNextPage() {
  currentPage += kPageSize;
  prevPage.visible = true;
  UpdateInventory();
}

void InventoryBehaviour::LoadPrevPage() {
  // There is no lower bound here: the method relies on the button being hidden at offset 0.
  currentPage -= kPageSize;
  UpdateInventory();
}

void InventoryBehaviour::LoadNewItemsNextPage() {
  currentNewItemsPage += kNewItemsPageSize;
  newprevPage.visible = true;
  UpdateNewItemsContent();
}

void InventoryBehaviour::LoadNewItemsPrevPage() {
  currentNewItemsPage -= kNewItemsPageSize;
  UpdateNewItemsContent();
}

void InventoryBehaviour::AcceptNewItems() {
  NewItemsContent.Clear();
  NewItemsPanel.visible = false;
  // Clears the mark from the whole profile, including new items on pages the player has not
  // opened.
  for (const auto& item : profile_.items)
    if (item) item->RemoveStat(StatOptions::isNew);
}

void InventoryBehaviour::FilterMenuInteraction() {
  if (FilterMenu.visible) {
    // Closing the menu is what applies the filters. The offset returns to 0 first, because the
    // filtered list may be shorter than the old one.
    currentPage = 0;
    UpdateInventory();
  }
  FilterMenu.visible = !FilterMenu.visible;
}

void InventoryBehaviour::OpenLoadout() { LoadoutPanel.visible = true; }

void InventoryBehaviour::TapBackground() { ItemOptionsMenu.CloseOptions(); }

}  // namespace inventory
