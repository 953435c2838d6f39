#pragma once
#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

#include "core/Item.h"

namespace core {

// Where items come into the world and where they leave it, by rule: a drop, a payout or a bought
// container enters; an opened container, a used key or a lost stake leaves. Moving an item between
// owners is neither. The counts by rule are always kept; with `Record(true)` every item and rule is
// kept in order too (the items stay alive, so no address is reused), which the headless run's census
// replays against the world it finds at the end.
class ItemFlow {
 public:
  struct Event {
    ItemPtr item;
    std::string_view rule;  // a literal of the rule's own code
    bool entered = false;
  };

  void Entered(const ItemPtr& item, std::string_view rule) { Note(item, rule, true); }
  void Left(const ItemPtr& item, std::string_view rule) { Note(item, rule, false); }
  void Entered(const ItemList& items, std::string_view rule) {
    for (const auto& i : items) Note(i, rule, true);
  }
  void Left(const ItemList& items, std::string_view rule) {
    for (const auto& i : items) Note(i, rule, false);
  }

  // Starts a new record, or ends it and lets its items go.
  void Record(bool on) {
    recording_ = on;
    events_.clear();
    events_.shrink_to_fit();
  }
  const std::vector<Event>& Events() const { return events_; }
  const std::map<std::string_view, size_t>& EnteredBy() const { return entered_; }
  const std::map<std::string_view, size_t>& LeftBy() const { return left_; }

 private:
  void Note(const ItemPtr& item, std::string_view rule, bool entered) {
    if (!item) return;
    ++(entered ? entered_ : left_)[rule];
    if (recording_) events_.push_back({item, rule, entered});
  }

  bool recording_ = false;
  std::vector<Event> events_;
  std::map<std::string_view, size_t> entered_, left_;
};

}  // namespace core
