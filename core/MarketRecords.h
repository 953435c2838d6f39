#pragma once
#include <string>
#include <vector>

#include "core/Item.h"

namespace core {

// One lot for sale; while listed the item belongs to nobody's inventory.
struct ItemLot {
  ItemPtr sellingItem;
  float Price = 0;
  std::string Seller;
};

// The recent prices of one market kind, keyed by an item that holds only what tells kinds apart.
struct PriceLastBuy {
  ItemPtr item;
  std::vector<float> prices;  // oldest first, at most 4
};

}  // namespace core
