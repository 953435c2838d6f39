#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/Data.h"
#include "core/Enums.h"
#include "core/GameContext.h"
#include "core/Item.h"
#include "inventory/ItemBehaviour.h"
#include "inventory/ItemInspectionBehaviour.h"
#include "inventory/ItemsOptionsBehaviour.h"
#include "items/ItemsManager.h"
#include "platform/ui/Widgets.h"

namespace inventory {

// The player's items as a paged grid of tiles, filtered by type and rarity and optionally sorted,
// with the strip of items not yet acknowledged above it.
class InventoryBehaviour {
 public:
  static constexpr int kPageSize = 24;
  static constexpr int kNewItemsPageSize = 12;
  // Indexes of `sortingToggles`.
  enum SortToggle : size_t {
    kByRarity = 0,
    kLowestWear = 1,
    kHighestWear = 2,
    kShowStatTrak = 3,
    kShowSouvenir = 4
  };

  InventoryBehaviour(core::GameContext& ctx, const items::ItemsManager& items, core::Data& profile,
                     ItemViewServices services, ItemsOptionsBehaviour& options);
  ~InventoryBehaviour();
  InventoryBehaviour(const InventoryBehaviour&) = delete;
  InventoryBehaviour& operator=(const InventoryBehaviour&) = delete;

  std::function<void()> playerPanel;  // refreshes the player's summary panel on this screen
  platform::ui::Panel NewItemsPanel;
  platform::ui::ScrollList<ItemPreviewBehaviour> NewItemsContent;
  platform::ui::Button newnextPage, newprevPage, acceptButton;
  int32_t currentNewItemsPage = 0;
  platform::ui::Panel LoadoutPanel;
  ItemsOptionsBehaviour& ItemOptionsMenu;
  platform::ui::Panel FilterMenu;
  platform::ui::Button filterButton, loadoutButton;
  std::array<platform::ui::Toggle, core::EnumCount<core::ItemType>()> typeToggles;
  std::array<platform::ui::Toggle, core::EnumCount<core::ItemRarity>()> rarityToggles;
  std::array<platform::ui::Toggle, 5> sortingToggles;
  platform::ui::Text PageText;
  platform::ui::ScrollList<ItemBehaviour> InventoryContent;
  platform::ui::Button nextPage, prevPage;
  int32_t currentPage = 0;
  // The running operation's name, for the emblem on operation drops in the strip.
  std::function<std::string()> ongoingOperationName;

  // Showing and hiding the screen (its panel's activation).
  void SetShown(bool shown);
  bool Shown() const { return shown_; }

  core::ItemList GetSortedPlayerItems() const;
  void UpdateInventory();
  void ForceUpdateInventory();
  void UpdateNewItemsContent();
  void LoadNextPage();
  void LoadPrevPage();
  void LoadNewItemsNextPage();
  void LoadNewItemsPrevPage();
  void AcceptNewItems();
  void FilterMenuInteraction();
  void OpenLoadout();
  void TapBackground();

 private:
  void OnShow();
  void OnHide();
  void FillTiles(const core::ItemList& sorted);

  core::GameContext& ctx_;
  const items::ItemsManager& items_;
  core::Data& profile_;
  ItemViewServices services_;
  bool shown_ = false;
  platform::Event<>::Token subscription_ = 0;
};

}  // namespace inventory
