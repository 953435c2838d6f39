#pragma once
#include <memory>
#include <vector>

#include "core/MarketRecords.h"
#include "platform/ui/Widgets.h"

namespace market {

class MarketplaceBehaviour;

// One tile of the marketplace screen: a group of alike lots (its group face) or a single lot
// (its buying face, in the listing view and the own listings).
class ItemLotBehaviour {
 public:
  explicit ItemLotBehaviour(MarketplaceBehaviour& panel) : MarketplacePanel(panel) {}

  core::ItemLot Item;                                         // for a group tile: the group's first lot
  std::shared_ptr<const std::vector<core::ItemLot>> Listing;  // the group's lots; unset on own listings
  MarketplaceBehaviour& MarketplacePanel;
  platform::ui::Panel LotInMarket, LotBuying;
  platform::ui::Image ItemImage;
  platform::ui::Text ItemName;
  platform::ui::Image ItemPlace;  // the frame whose outline is coloured
  platform::ui::Image itemScratches;
  platform::ui::Text LotQuantity;
  platform::ui::Text ItemPrice;
  platform::ui::Text SellerName;
  platform::ui::Button BuyingButton;
  platform::ui::Text BuyingButtonText;
  platform::ui::Button InspectButton;

  void UpdateInfo(bool inMarket);
  // The buy or cancel button: buys the lot and removes this tile (the tile is gone afterwards).
  void BuyItem();
  void InspectItem();
  // A tap on the group face opens the group's lots.
  void Tap();
};

}  // namespace market
