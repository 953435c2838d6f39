/*
 * Stores recent sale prices per market kind and finds them by item. The list keeps the order,
 * while byId_ narrows a search to entries with the same id before SameMarketKind decides, so both
 * must change together.
 */
#include "market/PriceHistory.h"

#include "market/MarketKind.h"

namespace market {

using core::StatOptions;

core::ItemPtr PriceHistory::KeyOf(const core::Item& sold) {
  auto key = core::MakeItem(sold.id);
  if (sold.HasStat(StatOptions::StatTrak)) key->AddStat(StatOptions::StatTrak);
  if (sold.HasStat(StatOptions::Souvenir)) key->AddStat(StatOptions::Souvenir);
  if (const auto* c = sold.FindStat(StatOptions::Condition)) key->AddStat(StatOptions::Condition, c->statCapacity);
  return key;
}

const core::PriceLastBuy* PriceHistory::Find(const core::Item& reference) const {
  const auto it = byId_.find(reference.id);
  if (it == byId_.end()) return nullptr;
  for (const size_t i : it->second) {
    const auto& h = list_[i];
    if (h.item && SameMarketKind(reference, *h.item)) return &h;
  }
  return nullptr;
}

void PriceHistory::Record(const core::Item& sold, float price) {
  if (auto* found = const_cast<core::PriceLastBuy*>(Find(sold))) {
    // The oldest price sits at the front and is dropped first: 1, 2, 3, 4 followed by 5 leaves 2,
    // 3, 4, 5.
    found->prices.push_back(price);
    while (found->prices.size() > kMaxPrices) found->prices.erase(found->prices.begin());
    return;
  }
  byId_[sold.id].push_back(list_.size());
  list_.push_back({KeyOf(sold), {price}});
}

void PriceHistory::Assign(std::vector<core::PriceLastBuy> list) {
  list_ = std::move(list);
  byId_.clear();
  for (size_t i = 0; i < list_.size(); ++i) {
    // An entry without an item stays in the list but cannot be found.
    if (list_[i].item) byId_[list_[i].item->id].push_back(i);
  }
}

}  // namespace market
