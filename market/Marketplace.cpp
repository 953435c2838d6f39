#include "market/Marketplace.h"

#include "market/PlayersInstructor.h"

namespace market {

bool Marketplace::IsSellable(const core::Item& item) const {
  const core::DBItem* entry = db_.FindItem(item.id);
  return entry && entry->isSellable;
}

bool Marketplace::SellItem(core::ItemPtr sellingItem, float Price, const std::string& Seller) {
  if (!sellingItem || !IsSellable(*sellingItem)) return false;
  MarketItems.Append(core::ItemLot{std::move(sellingItem), Price, Seller});
  ++listedCount;
  return true;
}

bool Marketplace::BuyItem(const core::ItemLot& lot, const std::string& buyer) {
  // Copies: the lot the caller passes may live inside the list that changes below.
  const core::ItemPtr item = lot.sellingItem;
  const float price = lot.Price;
  const core::ItemLot* listed = item ? MarketItems.FindByItem(item.get()) : nullptr;
  // The seller as listed now: a tile is a snapshot, and its seller may have renamed himself since,
  // which would turn cancelling one's own lot into buying it from nobody.
  const std::string seller = listed ? listed->Seller : lot.Seller;
  bool transferred = false;
  if (listed && players && players->BuyItemOperation(item, price, buyer, seller)) {
    MarketItems.RemoveItem(item.get());
    transferred = true;
    if (buyer != seller) {
      ++soldCount;
      if (onSold) onSold(*item, price, buyer);
    }
  }
  if (item) priceHistoryList.Record(*item, price);
  return transferred;
}

}  // namespace market
