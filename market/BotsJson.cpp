/*
 * Turns the simulated players' profiles into JSON text and back. Writing walks from profile to
 * items, stats and missions, building ordered objects so that keys keep the order they are
 * assigned in. Reading goes down the same tree through JsonRecord, which collects a fault per
 * object; the fault is handed up with a path such as "profile 3, item 12". Profiles are gathered
 * aside and reach the caller only when all of them were read.
 */
#include "market/BotsJson.h"

#include <nlohmann/json.hpp>

#include "core/JsonRecord.h"
#include "core/SaveLimits.h"

namespace market {
namespace {

using ordered = nlohmann::ordered_json;

// A null item becomes JSON null. ItemFromJson turns that back into a null pointer, which is how a
// mission without a reward survives the round trip.
ordered ItemToJson(const core::ItemPtr& item) {
  if (!item) return nullptr;
  ordered stats = ordered::array();
  for (const auto& s : item->itemStats) {
    ordered st;
    st["statOption"] = static_cast<int32_t>(s.statOption);
    // An absent capacity is written as null and not left out, so the key is present in each stat.
    st["statCapacity"] = s.statCapacity ? ordered(*s.statCapacity) : ordered(nullptr);
    stats.push_back(std::move(st));
  }
  ordered o;
  o["id"] = item->id;
  o["itemStats"] = std::move(stats);
  return o;
}

ordered ProfileToJson(const core::Data& d) {
  ordered missions = ordered::array();
  for (const auto& m : d.operation.missionsList) {
    ordered mj;
    mj["missionType"] = static_cast<int32_t>(m.missionType);
    // A braced list of two numbers becomes a JSON array, for example [2, 5].
    mj["objective"] = {m.objective[0], m.objective[1]};
    mj["description"] = m.description;
    mj["reward"] = ItemToJson(m.reward);
    mj["isCompleted"] = m.isCompleted;
    missions.push_back(std::move(mj));
  }
  ordered op;
  op["completedMissions"] = d.operation.completedMissions;
  op["stars"] = d.operation.stars;
  op["missionsList"] = std::move(missions);
  op["activated"] = d.operation.activated;

  ordered items = ordered::array();
  // Null entries are written as null here, but ProfileFromJson drops them, so the positions of
  // later items can shift after a reload.
  for (const auto& item : d.items) items.push_back(ItemToJson(item));

  ordered o;
  o["id"] = d.id;
  o["nickname"] = d.nickname;
  o["avatarID"] = d.avatarID;
  o["dollars"] = d.dollars;
  o["rank"] = {d.rank[0], d.rank[1]};
  o["skillXP"] = d.skillXP;
  o["competitiveWins"] = d.competitiveWins;
  o["items"] = std::move(items);
  o["operation"] = std::move(op);
  o["lastOnline"] = d.lastOnline.ToIso8601();
  return o;
}

// Reads a JSON value that must be an array (or null/missing, giving nothing).
const nlohmann::json* ArrayField(core::JsonRecord& r, std::string_view key) {
  // A null result means either that there is nothing to read or that the record has failed;
  // callers tell the two apart by asking the record's Ok() afterwards.
  const auto* v = r.Find(key);
  if (!v || v->is_null() || !r.Ok()) return nullptr;
  if (!v->is_array()) {
    r.Fail(key, "expected an array");
    return nullptr;
  }
  return v;
}

// Leaves `out` at its default when the key is missing or null, and also when the pair is refused,
// so half a pair is never stored.
void IntPair(core::JsonRecord& r, std::string_view key, std::array<int32_t, 2>& out) {
  const auto* v = ArrayField(r, key);
  if (!v) return;
  const auto whole = [](const nlohmann::json& e) {
    // The unsigned test has to come before the signed reads: 18446744073709551615 taken as int64_t
    // would wrap to -1 and pass the range check.
    return e.is_number_integer() && !(e.is_number_unsigned() && e.get<uint64_t>() > INT32_MAX) &&
           e.get<int64_t>() >= INT32_MIN && e.get<int64_t>() <= INT32_MAX;
  };
  // The size is tested first because indexing a const JSON array past its end is undefined.
  if (v->size() != 2 || !whole((*v)[0]) || !whole((*v)[1])) {
    r.Fail(key, "expected two whole numbers of 32 bits");
    return;
  }
  out = {static_cast<int32_t>((*v)[0].get<int64_t>()), static_cast<int32_t>((*v)[1].get<int64_t>())};
}

// On a fault `error` is set and the partly filled item is still returned, so callers must look at
// `error` and not at the pointer. `where` names the item's place in the file for the message.
core::ItemPtr ItemFromJson(const nlohmann::json& j, const std::string& where, std::optional<std::string>& error) {
  if (j.is_null()) return nullptr;
  core::JsonRecord r(j, where);
  auto item = core::MakeItem(0);
  r.Int("id", item->id);
  if (const auto* stats = ArrayField(r, "itemStats")) {
    for (size_t k = 0; k < stats->size() && r.Ok(); ++k) {
      core::JsonRecord s((*stats)[k], where + ", stat " + std::to_string(k));
      core::ItemStats stat;
      int32_t option = 0;
      s.Int("statOption", option);
      stat.statOption = static_cast<core::StatOptions>(option);
      s.Text("statCapacity", stat.statCapacity);
      // The stat has its own record, so its fault is copied to the item's record; that also ends
      // the loop through r.Ok().
      if (!s.Ok()) r.Fail("itemStats", *s.Error());
      item->itemStats.push_back(std::move(stat));
    }
  }
  if (!r.Ok()) error = r.Error();
  return item;
}

// Fills `d` in place over the defaults it arrives with, so a missing key keeps its default. Faults
// gather in two places: `r` holds those of the profile's own fields, `error` those of nested items
// and the operation. On a fault `d` is left partly filled and must be discarded.
std::optional<std::string> ProfileFromJson(const nlohmann::json& j, const std::string& where, core::Data& d) {
  core::JsonRecord r(j, where);
  r.Int("id", d.id);
  r.Text("nickname", d.nickname);
  r.Int("avatarID", d.avatarID);
  r.Float("dollars", d.dollars);
  IntPair(r, "rank", d.rank);
  r.Int("skillXP", d.skillXP);
  r.Int("competitiveWins", d.competitiveWins);
  std::optional<std::string> error;
  if (const auto* items = ArrayField(r, "items")) {
    // The count is checked before any item is built, so an oversized list costs no item
    // allocations.
    if (items->size() > core::limits::kMaxItemsPerProfile)
      return where + ": " + std::to_string(items->size()) + " items, more than " +
             std::to_string(core::limits::kMaxItemsPerProfile);
    for (size_t k = 0; k < items->size() && !error; ++k) {
      auto item = ItemFromJson((*items)[k], where + ", item " + std::to_string(k), error);
      if (item) d.items.push_back(std::move(item));
    }
  }
  // Skipped once something has failed, since the result will be thrown away and a later fault
  // would only hide the first.
  if (const auto* op = r.Find("operation"); op && !op->is_null() && r.Ok() && !error) {
    core::JsonRecord o(*op, where + ", operation");
    o.Int("completedMissions", d.operation.completedMissions);
    o.Int("stars", d.operation.stars);
    o.Bool("activated", d.operation.activated);
    if (const auto* missions = ArrayField(o, "missionsList")) {
      for (size_t k = 0; k < missions->size() && o.Ok() && !error; ++k) {
        const std::string mw = where + ", mission " + std::to_string(k);
        core::JsonRecord m((*missions)[k], mw);
        core::Mission mission;
        int32_t type = 0;
        m.Int("missionType", type);
        mission.missionType = static_cast<core::MissionType>(type);
        IntPair(m, "objective", mission.objective);
        m.Text("description", mission.description);
        m.Bool("isCompleted", mission.isCompleted);
        // A null reward is a valid value and gives a null pointer; a fault inside the reward lands
        // in `error` under the mission's path.
        if (const auto* reward = m.Find("reward"); reward && m.Ok()) mission.reward = ItemFromJson(*reward, mw, error);
        if (!m.Ok()) error = m.Error();
        d.operation.missionsList.push_back(std::move(mission));
      }
    }
    if (!o.Ok()) error = o.Error();
  }
  std::string when;
  r.Text("lastOnline", when);
  // Without a text the time already in `d` stands, which BotsFromJson has set by creating the
  // profile at `now`.
  if (r.Ok() && !error && !when.empty() && !platform::DateTime::TryParseIso8601(when, d.lastOnline))
    r.Fail("lastOnline", "\"" + when + "\" is not a date and time");
  if (!r.Ok()) return r.Error();
  return error;
}

}  // namespace

// The pointers are dereferenced unchecked, so none may be null. The text is compact, on a single
// line.
std::string BotsToJson(const std::vector<const core::Data*>& profiles) {
  ordered array = ordered::array();
  for (const auto* p : profiles) array.push_back(ProfileToJson(*p));
  // Texts are mended when read, but a writer must never throw: anything left is replaced.
  return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> BotsFromJson(const std::string& text, std::vector<core::Data>& out,
                                        const platform::DateTime& now) {
  std::string error;
  const auto json = core::ParseJson(text, error);
  if (!json) return "not JSON: " + error;
  if (!json->is_array()) return "not JSON: expected an array of profiles";
  if (json->size() > core::limits::kMaxBots)
    return std::to_string(json->size()) + " profiles, more than " + std::to_string(core::limits::kMaxBots);
  std::vector<core::Data> profiles;
  profiles.reserve(json->size());
  try {
    for (size_t i = 0; i < json->size(); ++i) {
      // A fresh profile for each entry supplies the defaults for missing keys and keeps one
      // entry's values from leaking into the next.
      core::Data d = core::Data::Create(now);
      if (auto fault = ProfileFromJson((*json)[i], "profile " + std::to_string(i), d)) return fault;
      profiles.push_back(std::move(d));
    }
  } catch (const nlohmann::json::exception& e) {
    // Every value is checked before it is taken; this is the net under a check missed.
    return std::string("not readable: ") + e.what();
  }
  // The only write to `out`; every fault has returned before this point.
  out = std::move(profiles);
  return std::nullopt;
}

}  // namespace market
