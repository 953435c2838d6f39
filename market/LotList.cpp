/*
 * Keeps lots in numbered slots, in listing order, with indexes from item and catalog id to slot
 * numbers and a Fenwick tree counting the alive slots. Removal only marks a slot dead, so the
 * other slot numbers stay valid. Once dead slots pile up they are dropped, and the indexes are
 * rebuilt from the slots.
 */
#include "market/LotList.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace market {

bool LotList::PriceOrder::operator()(const std::pair<float, size_t>& a, const std::pair<float, size_t>& b) const {
  const bool an = std::isnan(a.first), bn = std::isnan(b.first);
  // A NaN compares false with everything, which would break the strict order std::set needs, so it
  // is ranked before any price comparison.
  if (an != bn) return bn;
  if (!an && a.first != b.first) return a.first < b.first;
  return a.second < b.second;
}

void LotList::FenwickAdd(size_t slot, int delta) {
  // i & (~i + 1) is the lowest set bit of i. For slot 4 the walk updates 5, 6, 8, 16 and so on.
  for (size_t i = slot + 1; i < fenwick_.size(); i += i & (~i + 1)) fenwick_[i] += delta;
}

void LotList::Append(core::ItemLot lot) {
  const size_t slot = slots_.size();
  // Index 0 of the tree is unused, so 16 entries cover 15 slots; the 16th append rebuilds with 64.
  const bool grow = slot + 1 >= fenwick_.size();
  const core::Item* item = lot.sellingItem.get();
  const int32_t id = item ? item->id : 0;
  const float price = lot.Price;
  slots_.push_back(Slot{std::move(lot), true});
  ++alive_;
  if (grow) {
    RebuildIndexes();
    return;
  }
  FenwickAdd(slot, 1);
  byItem_[item].push_back(slot);
  byId_[id].insert({price, slot});
}

bool LotList::RemoveItem(const core::Item* item) {
  const auto it = byItem_.find(item);
  if (it == byItem_.end() || it->second.empty()) return false;
  const size_t slot = it->second.front();
  it->second.erase(it->second.begin());
  if (it->second.empty()) byItem_.erase(it);
  Slot& s = slots_[slot];
  const int32_t id = s.lot.sellingItem ? s.lot.sellingItem->id : 0;
  auto& prices = byId_[id];
  // The key must match the one inserted, so price and id are read before the lot is reset below.
  prices.erase({s.lot.Price, slot});
  if (prices.empty()) byId_.erase(id);
  s.alive = false;
  s.lot = {};
  --alive_;
  FenwickAdd(slot, -1);
  CompactIfSparse();
  return true;
}

void LotList::Clear() {
  slots_.clear();
  fenwick_.clear();
  byItem_.clear();
  byId_.clear();
  alive_ = 0;
}

const core::ItemLot& LotList::At(size_t k) const {
  if (k >= alive_) throw std::out_of_range("LotList::At");
  // Descend the Fenwick tree to the slot holding the (k+1)-th alive lot.
  size_t pos = 0;
  size_t step = 1;
  while (step * 2 < fenwick_.size()) step *= 2;
  size_t remaining = k + 1;
  // With slots 0 and 2 alive and slot 1 dead, At(1) looks for the 2nd alive lot: step 2 skips two
  // slots holding one lot, step 1 skips nothing, and pos is 2. The strict < is what carries the
  // search past dead slots.
  for (; step > 0; step /= 2) {
    const size_t next = pos + step;
    if (next < fenwick_.size() && static_cast<size_t>(fenwick_[next]) < remaining) {
      pos = next;
      remaining -= static_cast<size_t>(fenwick_[next]);
    }
  }
  return slots_[pos].lot;
}

const core::ItemLot* LotList::FindByItem(const core::Item* item) const {
  const auto it = byItem_.find(item);
  return it == byItem_.end() || it->second.empty() ? nullptr : &slots_[it->second.front()].lot;
}

const core::ItemLot* LotList::CheapestOf(int32_t id) const {
  const auto it = byId_.find(id);
  return it == byId_.end() || it->second.empty() ? nullptr : &slots_[it->second.begin()->second].lot;
}

std::vector<core::ItemLot> LotList::Snapshot() const {
  std::vector<core::ItemLot> out;
  out.reserve(alive_);
  ForEach([&](const core::ItemLot& l) { out.push_back(l); });
  return out;
}

void LotList::RebuildIndexes() {
  size_t size = 16;
  while (size < slots_.size() * 2 + 2) size *= 2;
  fenwick_.assign(size, 0);
  byItem_.clear();
  byId_.clear();
  for (size_t slot = 0; slot < slots_.size(); ++slot) {
    const Slot& s = slots_[slot];
    if (!s.alive) continue;
    // Linear-time Fenwick build: add own count, then push it to the parent.
    fenwick_[slot + 1] += 1;
    byItem_[s.lot.sellingItem.get()].push_back(slot);
    byId_[s.lot.sellingItem ? s.lot.sellingItem->id : 0].insert({s.lot.Price, slot});
  }
  // A parent's index is higher than its child's, so going upwards each count is complete before it
  // is passed on.
  for (size_t i = 1; i < fenwick_.size(); ++i) {
    const size_t parent = i + (i & (~i + 1));
    if (parent < fenwick_.size()) fenwick_[parent] += fenwick_[i];
  }
}

void LotList::CompactIfSparse() {
  const size_t dead = slots_.size() - alive_;
  if (dead < 4096 || dead < alive_) return;
  // This renumbers the slots but keeps their order, so every stored slot number is stale until the
  // rebuild.
  std::erase_if(slots_, [](const Slot& s) { return !s.alive; });
  RebuildIndexes();
}

}  // namespace market
