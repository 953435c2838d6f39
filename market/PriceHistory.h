#pragma once
#include <unordered_map>
#include <vector>

#include "core/MarketRecords.h"

namespace market {

// The recent prices paid per market kind, in the order the kinds were first seen.
class PriceHistory {
 public:
  // Appends the price to the first history of the item's kind (keeping the last 4), or starts one.
  void Record(const core::Item& sold, float price);
  // The first history of the item's kind, or null.
  const core::PriceLastBuy* Find(const core::Item& reference) const;

  const std::vector<core::PriceLastBuy>& List() const { return list_; }
  void Assign(std::vector<core::PriceLastBuy> list);
  void Clear() { Assign({}); }

  // The key a new history gets: the id and, in this order, StatTrak and Souvenir marks without
  // value and the Condition text.
  static core::ItemPtr KeyOf(const core::Item& sold);

  static constexpr size_t kMaxPrices = 4;

 private:
  std::vector<core::PriceLastBuy> list_;
  std::unordered_map<int32_t, std::vector<size_t>> byId_;  // positions in list_, ascending
};

}  // namespace market
