/*
 * Keeps the accounts of container openings: what was paid, what came out, and how that compares
 * with the odds. Bought pools the purchase money by item id; Record draws from the pool when a
 * container is opened, charges that container's totals and keeps a copy of the won item. Summarise
 * derives its figures from these records without changing them. Encode and Decode carry the same
 * three collections to JSON and back, and Decode replaces its target only once the whole text has
 * passed.
 */
#include "containers/UnboxingStats.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace containers {

using nlohmann::json;

// Purchases of other item types are ignored. Amounts are summed per id, so individual prices are
// not kept apart.
void UnboxingStats::Bought(const items::ItemsManager& items, const core::Item& item, double price) {
  const auto type = items.EntryOf(item).itemType;
  if (type != core::ItemType::Container && type != core::ItemType::Key) return;
  Paid& p = paid[item.id];
  ++p.count;
  p.amount += price;
}

// Charges the average price of the copies still in the pool. With two bought at 2 and 4, the first
// call returns 3 and leaves one copy at 3; the second returns 3 and erases the entry. An id with
// no recorded purchase costs 0.
double UnboxingStats::TakePaid(int32_t id) {
  const auto it = paid.find(id);
  // The zero count matters too: Decode accepts one, and the division below would fail on it.
  if (it == paid.end() || it->second.count == 0) return 0;
  const double each = it->second.amount / it->second.count;
  if (--it->second.count == 0) {
    paid.erase(it);
  } else {
    it->second.amount -= each;
  }
  return each;
}

void UnboxingStats::Record(const items::ItemsManager& items, int32_t containerId, int32_t keyId,
                           const core::Item& won) {
  (void)items;
  // The first opening of a container creates its entry with the defaults, which the lines below
  // add to.
  Kind& kind = kinds[containerId];
  ++kind.opened;
  kind.spentOnContainers += TakePaid(containerId);
  // Key id 0 stands for an opening without a key, so nothing is drawn from the pool.
  if (keyId != 0) kind.spentOnKeys += TakePaid(keyId);
  // The mark is removed from a copy, so the caller's item keeps its own.
  core::Item copy = won;
  copy.RemoveStat(core::StatOptions::isNew);
  received.push_back(std::move(copy));
}

UnboxingStats::Summary UnboxingStats::Summarise(items::ItemsManager& items, size_t bestCount) const {
  Summary s;
  for (const auto& [id, kind] : kinds) {
    s.opened += kind.opened;
    s.spentOnContainers += kind.spentOnContainers;
    s.spentOnKeys += kind.spentOnKeys;
    const core::DBItem& entry = items.EntryOf(*core::MakeItem(id));
    const auto odds = items.OddsOfCollection(entry.StatText(core::DBStatOptions::Collection));
    // The expected value is per opening: 1.5 over 4 openings adds 6.
    s.expected += odds.expectedValue * kind.opened;
  }
  for (const auto& item : received) {
    // Items are priced at the time of the call, not at the price they had when won.
    const double value = items.GetItemPrice(item);
    s.received += value;
    s.best.push_back({item, value});
  }
  // Equal values keep the order they came in.
  std::stable_sort(s.best.begin(), s.best.end(), [](const Drop& a, const Drop& b) { return a.value > b.value; });
  // The cut comes after the sum and the sort, so the received total covers every item and the list
  // keeps the most valuable.
  if (s.best.size() > bestCount) s.best.resize(bestCount);
  // Received 9 against an expected 6 gives 1.5. With nothing expected, luck keeps its default and
  // the division is skipped.
  if (s.expected > 0) s.luck = s.received / s.expected;
  return s;
}

std::string UnboxingStats::Encode() const {
  json file = json::object();
  file["version"] = 1;
  json list = json::array();
  for (const auto& [id, kind] : kinds)
    list.push_back({{"container", id},
                    {"opened", kind.opened},
                    {"spentOnContainers", kind.spentOnContainers},
                    {"spentOnKeys", kind.spentOnKeys}});
  file["kinds"] = std::move(list);
  json items = json::array();
  for (const auto& item : received) {
    json stats = json::array();
    // Each property is a pair of option number and text; null marks a property without text, which
    // keeps it distinct from an empty one.
    for (const auto& s : item.itemStats)
      stats.push_back({static_cast<int32_t>(s.statOption), s.statCapacity ? json(*s.statCapacity) : json(nullptr)});
    items.push_back({{"id", item.id}, {"stats", std::move(stats)}});
  }
  file["received"] = std::move(items);
  json bought = json::array();
  for (const auto& [id, p] : paid) bought.push_back({{"id", id}, {"count", p.count}, {"amount", p.amount}});
  file["paid"] = std::move(bought);
  return file.dump(1);
}

namespace {

// The parser stores only non-negative whole numbers as unsigned, so -1 and 2.5 fail the first
// test, and the limit keeps the later conversion to 32 bits exact.
bool IsCount(const json& v) { return v.is_number_unsigned() && v.get<uint64_t>() <= UINT32_MAX; }
bool IsMoney(const json& v) { return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0; }
bool IsId(const json& v) {
  return v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
}

}  // namespace

// Returns nothing on success, otherwise the reason for the refusal, naming the list and index of
// the faulty entry.
std::optional<std::string> UnboxingStats::Decode(std::string_view bytes, UnboxingStats& out) {
  // The false argument makes bad syntax yield a discarded value instead of an exception.
  const json file = json::parse(bytes, nullptr, false);
  if (file.is_discarded() || !file.is_object()) return "it is not a JSON object";
  const auto version = file.find("version");
  if (version == file.end() || *version != 1) return "it has no version 1";
  const auto kindsAt = file.find("kinds");
  const auto receivedAt = file.find("received");
  if (kindsAt == file.end() || !kindsAt->is_array()) return "\"kinds\" is not a list";
  if (receivedAt == file.end() || !receivedAt->is_array()) return "\"received\" is not a list";

  UnboxingStats read;
  for (size_t i = 0; i < kindsAt->size(); ++i) {
    const json& k = (*kindsAt)[i];
    const std::string where = "kinds[" + std::to_string(i) + "]";
    // The contains test must come first: reading a missing key from a const JSON object is
    // undefined.
    if (!k.is_object() || !k.contains("container") || !IsId(k["container"])) return where + " has no container id";
    if (!k.contains("opened") || !IsCount(k["opened"])) return where + " has no count of openings";
    for (const char* money : {"spentOnContainers", "spentOnKeys"})
      if (!k.contains(money) || !IsMoney(k[money])) return where + " has no sum " + money;
    const int32_t id = k["container"].get<int32_t>();
    // A repeat is refused because storing it would overwrite the totals already read for that
    // container.
    if (read.kinds.contains(id)) return where + " repeats container " + std::to_string(id);
    read.kinds[id] = {k["opened"].get<uint32_t>(), k["spentOnContainers"].get<double>(), k["spentOnKeys"].get<double>()};
  }
  for (size_t i = 0; i < receivedAt->size(); ++i) {
    const json& r = (*receivedAt)[i];
    const std::string where = "received[" + std::to_string(i) + "]";
    if (!r.is_object() || !r.contains("id") || !IsId(r["id"])) return where + " has no item id";
    if (!r.contains("stats") || !r["stats"].is_array()) return where + " has no list of properties";
    core::Item item;
    item.id = r["id"].get<int32_t>();
    for (const json& s : r["stats"]) {
      // The option number is range-checked before the cast below, so no value outside 0 to
      // ServiceMedal becomes a property.
      if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || s[0].get<int64_t>() < 0 ||
          s[0].get<int64_t>() > static_cast<int64_t>(core::StatOptions::ServiceMedal) ||
          !(s[1].is_string() || s[1].is_null()))
        return where + " has a property that cannot be read";
      item.itemStats.push_back({static_cast<core::StatOptions>(s[0].get<int32_t>()),
                                s[1].is_null() ? std::nullopt : std::optional<std::string>(s[1].get<std::string>())});
    }
    read.received.push_back(std::move(item));
  }
  // Files written before purchases were kept have no "paid" list.
  if (const auto paidAt = file.find("paid"); paidAt != file.end()) {
    if (!paidAt->is_array()) return "\"paid\" is not a list";
    for (size_t i = 0; i < paidAt->size(); ++i) {
      const json& p = (*paidAt)[i];
      const std::string where = "paid[" + std::to_string(i) + "]";
      if (!p.is_object() || !p.contains("id") || !IsId(p["id"])) return where + " has no item id";
      if (!p.contains("count") || !IsCount(p["count"])) return where + " has no count";
      if (!p.contains("amount") || !IsMoney(p["amount"])) return where + " has no sum paid";
      const int32_t id = p["id"].get<int32_t>();
      if (read.paid.contains(id)) return where + " repeats item " + std::to_string(id);
      read.paid[id] = {p["count"].get<uint32_t>(), p["amount"].get<double>()};
    }
  }
  // Every refusal returns before this line, so a failed read leaves the caller's statistics as
  // they were.
  out = std::move(read);
  return std::nullopt;
}

}  // namespace containers
