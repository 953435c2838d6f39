#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Item.h"

namespace core {

// Where items come into the world and where they leave it, by rule: a drop, a payout or a bought
// container enters; an opened container, a used key or a lost stake leaves. Moving an item between
// owners is neither. The counts by rule are always kept; with `Record(true)` each item's events are
// also folded, as they come, into what they make of it, which the headless run's census judges
// against the world it finds at the end.
class ItemFlow {
 public:
  // What an item's events made of it, from either start: [0] not in the world, [1] in it (the
  // census picks by the world at the start). The record holds an item only while its events put
  // it in the world from outside, so no address it holds is reused; the caller keeps the start's
  // items alive for the same reason. An item whose events took it out again may be freed, and its
  // address reused by a later item, whose events then go on from where the first one's left it:
  // from outside, as a new item's do.
  struct Track {
    struct Path {
      bool in = false;
      std::string_view rule;  // the rule that last brought it in ("" for the start)
      uint32_t enteredTwice = 0, leftUnheld = 0;
    };
    ItemPtr held;
    std::array<Path, 2> path;
  };
  struct Fault {
    const Item* item;
    int start;  // the path it belongs to
    std::string text;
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
    tracks_ = {};
    faults_ = {};
    recordedEntered_.clear();
    recordedLeft_.clear();
  }
  const std::unordered_map<const Item*, Track>& Tracks() const { return tracks_; }
  const std::vector<Fault>& Faults() const { return faults_; }
  // The record's events by rule.
  const std::map<std::string_view, size_t>& RecordedEnteredBy() const { return recordedEntered_; }
  const std::map<std::string_view, size_t>& RecordedLeftBy() const { return recordedLeft_; }
  const std::map<std::string_view, size_t>& EnteredBy() const { return entered_; }
  const std::map<std::string_view, size_t>& LeftBy() const { return left_; }

 private:
  void Note(const ItemPtr& item, std::string_view rule, bool entered) {
    if (!item) return;
    ++(entered ? entered_ : left_)[rule];
    if (!recording_) return;
    ++(entered ? recordedEntered_ : recordedLeft_)[rule];
    auto [it, fresh] = tracks_.try_emplace(item.get());
    Track& t = it->second;
    if (fresh) t.path[1].in = true;
    for (int start = 0; start < 2; ++start) {
      auto& p = t.path[static_cast<size_t>(start)];
      if (entered && !p.in) {
        p.in = true;
        p.rule = rule;
      } else if (!entered && p.in) {
        p.in = false;
      } else {
        ++(entered ? p.enteredTwice : p.leftUnheld);
        faults_.push_back({item.get(), start,
                           std::string(entered ? "entered twice" : "left unheld") + ": item " +
                               std::to_string(item->id) + " (" + std::string(rule) + ")"});
      }
    }
    if (t.path[0].in) {
      t.held = item;
    } else {
      t.held.reset();
    }
  }

  bool recording_ = false;
  std::unordered_map<const Item*, Track> tracks_;
  std::vector<Fault> faults_;
  std::map<std::string_view, size_t> entered_, left_;
  std::map<std::string_view, size_t> recordedEntered_, recordedLeft_;
};

}  // namespace core
