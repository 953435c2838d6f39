#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GameContext.h"
#include "core/MarketRecords.h"
#include "items/ItemsManager.h"
#include "market/ItemLotBehaviour.h"
#include "market/Marketplace.h"
#include "platform/LineChart.h"
#include "platform/ui/Widgets.h"

namespace market {

// One group of alike lots, one tile of the group list (never saved).
struct ItemListing {
  int32_t id = 0;
  std::vector<core::ItemLot> itemListing;
};

// The marketplace screen: the lots grouped into one tile per market kind, filtered, sorted and
// paged; the lots of one kind cheapest first with the prices last paid; the player's own lots.
class MarketplaceBehaviour {
 public:
  static constexpr int kPageSize = 20;
  // Indexes of `sortToggles`.
  enum SortToggle : size_t {
    kHighestPriceUp = 0,
    kLowestPriceDown = 1,
    kOnlyStatTrak = 2,
    kOnlySouvenir = 3
  };
  // The types `typeToggles` can exclude, by index.
  static constexpr std::array<core::ItemType, 5> kFilteredTypes{
      core::ItemType::Weapon, core::ItemType::Knife, core::ItemType::Gloves, core::ItemType::Container,
      core::ItemType::Sticker};

  MarketplaceBehaviour(core::GameContext& ctx, const items::ItemsManager& items, Marketplace& marketplace,
                       core::Data& profile);
  MarketplaceBehaviour(const MarketplaceBehaviour&) = delete;
  MarketplaceBehaviour& operator=(const MarketplaceBehaviour&) = delete;

  int32_t currentPageLs = 0;
  int32_t currentPageL = 0;
  std::vector<core::ItemLot> CurrentListing;
  platform::ui::Panel MarketPanel;
  platform::ui::Image Avatar;
  platform::ui::Text Nickname;
  platform::ui::Text playerBalance;
  platform::ui::ScrollList<ItemLotBehaviour> lotsContent;
  std::array<platform::ui::Toggle, 6> rarityToggles;
  std::array<platform::ui::Toggle, 4> sortToggles;
  std::array<platform::ui::Toggle, 5> typeToggles;
  platform::ui::TextInput nameSort;
  platform::ui::Button NextPageLs, PrevPageLs;
  platform::ui::Text PageTextLs;
  platform::ui::Panel ListingInspectionPanel;
  platform::ui::ScrollList<ItemLotBehaviour> listingContent;
  platform::ui::Text ListingItemName, ListingCount;
  platform::ui::Image ListingItemImage;
  platform::ui::Button NextPageL, PrevPageL, closeListingButton;
  platform::ui::Text PageTextL;
  platform::LineChart priceHistory;
  platform::ui::Text PriceNotFoundText;
  platform::ui::Panel PlayerListingsPanel;
  platform::ui::ScrollList<ItemLotBehaviour> PlayerListingsContent;
  platform::ui::Text PlayerListingsText;
  platform::ui::Button playerListingsButton;

  // The inspection screen, opened on a lot's item.
  std::function<void(const core::ItemPtr&)> InLotItemInspection;

  void SetShown(bool shown);
  bool Shown() const { return shown_; }

  // Buys (or cancels) a lot for `buyer`; the wallet line follows a transfer. True when it took place.
  bool BuyItem(const core::ItemLot& lot, const std::string& buyer);
  // Whether the lot's item is still for sale.
  bool Listed(const core::ItemLot& lot) const;
  void ApplyFilters();
  void NextPageListings(const std::string& lotType);
  void PrevPageListings(const std::string& lotType);
  void OpenListing();
  void CloseListing();
  void ShowPlayerListingsPanel();
  void UpdateListings();
  void UpdateListing();

  // The groups of the current filters, in display order (what the group list pages through).
  std::vector<ItemListing> FilteredGroups() const;

  // For the tiles.
  void RemoveTile(const ItemLotBehaviour* tile);
  const items::ItemsManager& Items() const { return items_; }
  const core::Data& Profile() const { return profile_; }

 private:
  void OnShow();
  void OnHide();
  bool PassesFilters(const core::Item& item, const core::DBItem& entry) const;

  core::GameContext& ctx_;
  const items::ItemsManager& items_;
  Marketplace& marketplace_;
  core::Data& profile_;
  bool shown_ = false;
};

}  // namespace market
