#pragma once
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/MarketRecords.h"

namespace market {

// The lots for sale in listing order, indexed so that the questions the market asks all the time
// (the cheapest lot of an id, the lot holding a given item, the k-th lot) cost a logarithm rather
// than a scan. Every answer is the one a scan of the list in order would give.
class LotList {
 public:
  void Append(core::ItemLot lot);
  // Removes the first lot (in listing order) holding this very item object.
  bool RemoveItem(const core::Item* item);
  void Clear();

  size_t Size() const { return alive_; }
  bool Empty() const { return alive_ == 0; }
  // The k-th lot in listing order, 0 <= k < Size().
  const core::ItemLot& At(size_t k) const;
  // The first lot in listing order holding this item object, or null.
  const core::ItemLot* FindByItem(const core::Item* item) const;
  // The cheapest lot of a catalog id, the earliest listed among equal prices; null when none.
  const core::ItemLot* CheapestOf(int32_t id) const;

  template <typename F>
  void ForEach(F&& f) const {
    for (const auto& s : slots_)
      if (s.alive) f(s.lot);
  }
  template <typename F>
  void ForEachMutable(F&& f) {
    for (auto& s : slots_)
      if (s.alive) f(s.lot);
  }
  std::vector<core::ItemLot> Snapshot() const;

 private:
  struct Slot {
    core::ItemLot lot;
    bool alive = true;
  };
  // Orders prices totally (a NaN from a damaged file sorts last) and then by listing order.
  struct PriceOrder {
    bool operator()(const std::pair<float, size_t>& a, const std::pair<float, size_t>& b) const;
  };

  void FenwickAdd(size_t slot, int delta);
  void RebuildIndexes();
  void CompactIfSparse();

  std::vector<Slot> slots_;
  std::vector<int> fenwick_;  // alive counts, 1-based, sized to slots_.capacity()
  size_t alive_ = 0;
  std::unordered_map<const core::Item*, std::vector<size_t>> byItem_;
  std::unordered_map<int32_t, std::set<std::pair<float, size_t>, PriceOrder>> byId_;
};

}  // namespace market
