#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Item.h"
#include "items/ItemsManager.h"

namespace containers {

// Our own file beside the five save files; they stay as they are.
inline constexpr std::string_view kUnboxingStatsFile = "/unboxingStats.json";

// What the player got out of containers, kept across restarts. Money spent is what was paid for
// the container and key opened (nothing for one given free); what was received and what was to
// be expected are valued at today's prices when asked.
class UnboxingStats {
 public:
  struct Kind {
    uint32_t opened = 0;
    double spentOnContainers = 0;
    double spentOnKeys = 0;
    bool operator==(const Kind&) const = default;
  };
  // By the container's catalog id.
  std::map<int32_t, Kind> kinds;
  // Every item received, as it came out (id and properties, without the new mark).
  std::vector<core::Item> received;
  // Containers and keys bought and not yet opened or used, by catalog id: how many, and what they
  // cost together. An opening takes one at their mean price; one given free costs nothing.
  struct Paid {
    uint32_t count = 0;
    double amount = 0;
    bool operator==(const Paid&) const = default;
  };
  std::map<int32_t, Paid> paid;

  // One container or key bought, at the price charged; other items are not counted.
  void Bought(const items::ItemsManager& items, const core::Item& item, double price);

  // One opening: the container's and key's ids (key 0 for none) and the item won.
  void Record(const items::ItemsManager& items, int32_t containerId, int32_t keyId, const core::Item& won);

  struct Drop {
    core::Item item;
    double value = 0;
  };
  struct Summary {
    uint32_t opened = 0;
    double spentOnContainers = 0, spentOnKeys = 0;
    double received = 0;  // today's value of every item received
    double expected = 0;  // today's expected value of what was opened, from the containers' odds
    std::optional<double> luck;  // received / expected; nothing before any opening with a value
    std::vector<Drop> best;      // the most valuable drops today, best first
  };
  Summary Summarise(items::ItemsManager& items, size_t bestCount = 5) const;

  std::string Encode() const;
  // Replaces `out` only when the whole file reads; otherwise says why and leaves it untouched.
  static std::optional<std::string> Decode(std::string_view bytes, UnboxingStats& out);

  bool operator==(const UnboxingStats&) const = default;

 private:
  double TakePaid(int32_t id);
};

}  // namespace containers
