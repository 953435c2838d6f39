/*
 * Keeps a running record of container openings, values it on request and turns it into JSON and
 * back. Record adds to the per-container sums and to the list of items won. Summarise reads both,
 * asking ItemsManager for the current prices and odds. Encode and Decode must agree on the layout,
 * since Decode refuses a file that departs from what it expects and fills its result only at the
 * end.
 */
#include "containers/UnboxingStats.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace containers {

using nlohmann::json;

// The sums grow by the price at this moment, so later price changes do not touch them. Two
// openings of a container at $2.50, one of them with a $2.00 key, leave opened 2,
// spentOnContainers 5.00 and spentOnKeys 2.00.
void UnboxingStats::Record(const items::ItemsManager& items, int32_t containerId, int32_t keyId,
                           const core::Item& won) {
  Kind& kind = kinds[containerId];
  ++kind.opened;
  kind.spentOnContainers += items.GetItemPrice(*core::MakeItem(containerId));
  if (keyId != 0) kind.spentOnKeys += items.GetItemPrice(*core::MakeItem(keyId));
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
    // Three openings of a container whose odds are worth 1.20 each add 3.60.
    s.expected += odds.expectedValue * kind.opened;
  }
  for (const auto& item : received) {
    const double value = items.GetItemPrice(item);
    s.received += value;
    s.best.push_back({item, value});
  }
  // Equal values keep the order they came in.
  std::stable_sort(s.best.begin(), s.best.end(), [](const Drop& a, const Drop& b) { return a.value > b.value; });
  // Without the test, resize would pad a short list with empty drops.
  if (s.best.size() > bestCount) s.best.resize(bestCount);
  // Items worth 9 against 12 expected give a luck of 0.75. With nothing expected the field stays
  // empty, which also avoids dividing by zero.
  if (s.expected > 0) s.luck = s.received / s.expected;
  return s;
}

std::string UnboxingStats::Encode() const {
  json file = json::object();
  file["version"] = 1;
  // Starting from an explicit array makes an empty record write [] and not null, which Decode
  // would refuse.
  json list = json::array();
  for (const auto& [id, kind] : kinds)
    list.push_back({{"container", id},
                    {"opened", kind.opened},
                    {"spentOnContainers", kind.spentOnContainers},
                    {"spentOnKeys", kind.spentOnKeys}});
  file["kinds"] = std::move(list);
  json items = json::array();
  for (const auto& item : received) {
    // Each property becomes a pair such as [3, "text"], or [3, null] when it has no capacity, so a
    // missing text and an empty one stay distinct.
    json stats = json::array();
    for (const auto& s : item.itemStats)
      stats.push_back({static_cast<int32_t>(s.statOption), s.statCapacity ? json(*s.statCapacity) : json(nullptr)});
    items.push_back({{"id", item.id}, {"stats", std::move(stats)}});
  }
  file["received"] = std::move(items);
  return file.dump(1);
}

namespace {

// The parser stores whole numbers from 0 up as unsigned, so -1 and 2.5 both fail. The upper limit
// keeps the later read into uint32_t from cutting the value.
bool IsCount(const json& v) { return v.is_number_unsigned() && v.get<uint64_t>() <= UINT32_MAX; }
bool IsMoney(const json& v) { return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0; }
// The comparison is made in 64 bits, before narrowing: 3000000000 is refused instead of wrapping
// to a negative id.
bool IsId(const json& v) {
  return v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
}

}  // namespace

std::optional<std::string> UnboxingStats::Decode(std::string_view bytes, UnboxingStats& out) {
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // line tests.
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
    // k is const, and operator[] on a const json requires the key to exist, so contains has to
    // come first in these tests.
    if (!k.is_object() || !k.contains("container") || !IsId(k["container"])) return where + " has no container id";
    if (!k.contains("opened") || !IsCount(k["opened"])) return where + " has no count of openings";
    for (const char* money : {"spentOnContainers", "spentOnKeys"})
      if (!k.contains(money) || !IsMoney(k[money])) return where + " has no sum " + money;
    const int32_t id = k["container"].get<int32_t>();
    // A second entry for the same container would overwrite the sums of the first.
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
      // ServiceMedal is the upper bound for the cast below; an option with a higher number needs
      // this bound raised, or files holding it will not load.
      if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || s[0].get<int64_t>() < 0 ||
          s[0].get<int64_t>() > static_cast<int64_t>(core::StatOptions::ServiceMedal) ||
          !(s[1].is_string() || s[1].is_null()))
        return where + " has a property that cannot be read";
      item.itemStats.push_back({static_cast<core::StatOptions>(s[0].get<int32_t>()),
                                s[1].is_null() ? std::nullopt : std::optional<std::string>(s[1].get<std::string>())});
    }
    read.received.push_back(std::move(item));
  }
  out = std::move(read);
  return std::nullopt;
}

}  // namespace containers
