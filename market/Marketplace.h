#pragma once
#include <functional>
#include <string>

#include "core/Database.h"
#include "core/MarketRecords.h"
#include "market/LotList.h"
#include "market/PriceHistory.h"

namespace market {

class PlayersInstructor;

// The one market of a game: the lots for sale and the price histories.
class Marketplace {
 public:
  explicit Marketplace(const core::Database& db) : db_(db) {}

  // Lists an item; an item whose catalog entry is not sellable is refused. The caller takes the
  // item out of the seller's inventory.
  bool SellItem(core::ItemPtr sellingItem, float Price, const std::string& Seller);
  // Whether SellItem would take this item: its catalog entry is known and sellable.
  bool IsSellable(const core::Item& item) const;
  // Buys (or, with the seller as buyer, cancels) the lot holding lot.sellingItem. Whatever
  // happens, the lot's price is recorded in the history. Returns whether the item changed hands.
  bool BuyItem(const core::ItemLot& lot, const std::string& buyer);
  // After a lot changed hands (not a seller's own cancel): the item, its price and the buyer.
  std::function<void(const core::Item&, float price, const std::string& buyer)> onSold;

  LotList MarketItems;
  PriceHistory priceHistoryList;
  PlayersInstructor* players = nullptr;  // set by the registry when it is made

  // Counters for the simulator's report.
  size_t listedCount = 0;
  size_t soldCount = 0;

 private:
  const core::Database& db_;
};

}  // namespace market
