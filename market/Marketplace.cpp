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
  const std::string seller = lot.Seller;
  bool transferred = false;
  if (item && MarketItems.FindByItem(item.get()) && players &&
      players->BuyItemOperation(item, price, buyer, seller)) {
    MarketItems.RemoveItem(item.get());
    transferred = true;
    if (buyer != seller) ++soldCount;
  }
  if (item) priceHistoryList.Record(*item, price);
  return transferred;
}

}  // namespace market
