/*
 * Writes and reads the messages two trading devices exchange, from single flags up to whole
 * profiles. Each reader takes its fields in the order its writer puts them, so a change to one
 * needs the same change in the other. Objects that may be absent start with a presence byte, and
 * the Read functions nest the way the data does, returning false as soon as something is wrong
 * while the reader keeps the reason. The Decode functions end by passing that reader to Finish,
 * which gives out either the value or the reason. The exceptions are the one-byte discovery
 * request, which is compared directly, and an early return for a failed discovery response.
 */
#include "trading/TradeMessages.h"

#include <algorithm>

#include "core/Enums.h"
#include "platform/Utf8.h"

namespace trading {
namespace {

using platform::net::PayloadReader;
using platform::net::PayloadWriter;

// The fewest bytes one element of each list can take, so that a count is checked against the
// bytes left before anything is made for it.
// Lists refuse null elements, so an element is at least its fields' smallest forms.
constexpr size_t kMinItemBytes = 1 + 4 + 4;                 // presence, id, statistics count
constexpr size_t kMinStatBytes = 1 + 4 + 2;                 // presence, option, text count
// A missing reward is only its presence byte, hence the single 1. These minimums must not exceed
// the smallest real form, or good messages would be turned away.
constexpr size_t kMinMissionBytes = 1 + 4 + 4 + 2 + 1 + 1;  // presence, type, objective count, text, reward, flag
constexpr size_t kMinIntBytes = 4;
// Highest values the readers accept. An enum value added after either of these is refused on
// arrival until the constant follows.
constexpr int kLastStatOption = static_cast<int>(core::StatOptions::ServiceMedal);
constexpr int kLastMissionType = static_cast<int>(core::MissionType::TradeUp);

void WriteIntArray(PayloadWriter& w, std::span<const int32_t> values) {
  w.Count(static_cast<int32_t>(values.size()));
  for (const auto v : values) w.Int(v);
}

// The game's arrays of two: exactly two elements are accepted.
bool ReadPair(PayloadReader& r, std::array<int32_t, 2>& out, const char* what) {
  int32_t n = 0;
  if (!r.Count(n, kMinIntBytes)) return false;
  if (n != 2) {
    r.Fail(std::string(what) + " has " + std::to_string(n) + " numbers, not 2");
    return false;
  }
  return r.Int(out[0]) && r.Int(out[1]);
}

// Takes only 0 and 1. The position in the message is one less than the reader's, because the byte
// has already been read.
bool ReadPresence(PayloadReader& r, bool& present, const char* what) {
  uint8_t b = 0;
  if (!r.Byte(b)) return false;
  if (b > 1) {
    r.Fail(std::string("the presence byte of ") + what + " at byte " + std::to_string(r.Position() - 1) + " is " +
           std::to_string(b));
    return false;
  }
  present = b == 1;
  return true;
}

// A null text and an empty one both come out empty. Statistics do not use this, since for them a
// missing text has to stay distinct.
bool ReadText(PayloadReader& r, std::string& out) {
  std::optional<std::string> s;
  if (!r.String(s)) return false;
  out = s.value_or(std::string());
  return true;
}

void WriteStats(PayloadWriter& w, const std::vector<core::ItemStats>& stats) {
  w.Count(static_cast<int32_t>(stats.size()));
  for (const auto& s : stats) {
    // Statistics are held by value and cannot be null, but the reader expects a presence byte
    // before each one.
    w.Byte(1);
    w.Int(static_cast<int32_t>(s.statOption));
    w.String(s.statCapacity);
  }
}

bool ReadStats(PayloadReader& r, std::vector<core::ItemStats>& stats) {
  int32_t n = 0;
  if (!r.Count(n, kMinStatBytes)) return false;
  stats.clear();
  // The guard keeps a count below 1 out of the cast, where a negative number would become a huge
  // size.
  if (n > 0) stats.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    bool present = false;
    if (!ReadPresence(r, present, "a statistic")) return false;
    if (!present) {
      r.Fail("a null statistic in an item");
      return false;
    }
    int32_t option = 0;
    if (!r.Int(option)) return false;
    // Checked while still a plain number, so that no value outside the enum's known range gets
    // into an item.
    if (option < 0 || option > kLastStatOption) {
      r.Fail("unknown statistic " + std::to_string(option));
      return false;
    }
    core::ItemStats s;
    s.statOption = static_cast<core::StatOptions>(option);
    if (!r.String(s.statCapacity)) return false;
    stats.push_back(std::move(s));
  }
  return true;
}

// The objective goes out as a counted array although its size is fixed; ReadPair expects that
// count to be 2.
void WriteMission(PayloadWriter& w, const core::Mission& m) {
  w.Byte(1);
  w.Int(static_cast<int32_t>(m.missionType));
  WriteIntArray(w, m.objective);
  w.Text(m.description);
  WriteItem(w, m.reward.get());
  w.Bool(m.isCompleted);
}

bool ReadMission(PayloadReader& r, core::Mission& m) {
  bool present = false;
  if (!ReadPresence(r, present, "a mission")) return false;
  if (!present) {
    r.Fail("a null mission in an operation");
    return false;
  }
  int32_t type = 0;
  if (!r.Int(type)) return false;
  if (type < 0 || type > kLastMissionType) {
    r.Fail("unknown mission type " + std::to_string(type));
    return false;
  }
  m.missionType = static_cast<core::MissionType>(type);
  // The && chain reads strictly left to right, which is the order on the wire, and stops at the
  // first failure. The reward may be null here, unlike an item in a list.
  return ReadPair(r, m.objective, "a mission's objective") && ReadText(r, m.description) && ReadItem(r, m.reward) &&
         r.Bool(m.isCompleted);
}

// Every byte must belong to the record.
template <typename T>
Decoded<T> Finish(PayloadReader& r, std::optional<T> value) {
  // Leftover bytes are looked for only when all else went well, so an earlier failure keeps its
  // own reason.
  if (r.Ok() && r.Remaining() != 0) r.Fail(std::to_string(r.Remaining()) + " bytes after the message");
  if (!r.Ok()) return {std::nullopt, *r.Failure()};
  return {std::move(value), {}};
}

// Gives nothing when the writer has recorded a failure, so a broken message is not handed on as
// bytes.
std::optional<std::vector<uint8_t>> Done(PayloadWriter& w) {
  if (w.Failure()) return std::nullopt;
  return w.Take();
}

}  // namespace

void WriteItem(PayloadWriter& w, const core::Item* item) {
  if (!item) {
    w.Byte(0);
    return;
  }
  w.Byte(1);
  w.Int(item->id);
  WriteStats(w, item->itemStats);
}

void WriteItemList(PayloadWriter& w, const core::ItemList& items) {
  w.Count(static_cast<int32_t>(items.size()));
  // A null pointer would go out as a lone 0 byte, which ReadItemList refuses: a list to be sent
  // must hold no nulls.
  for (const auto& item : items) WriteItem(w, item.get());
}

void WriteOperation(PayloadWriter& w, const core::Operation* op) {
  if (!op) {
    w.Byte(0);
    return;
  }
  w.Byte(1);
  w.Int(op->completedMissions);
  w.Int(op->stars);
  w.Count(static_cast<int32_t>(op->missionsList.size()));
  for (const auto& m : op->missionsList) WriteMission(w, m);
  w.Bool(op->activated);
}

void WriteData(PayloadWriter& w, const core::Data* d) {
  if (!d) {
    w.Byte(0);
    return;
  }
  w.Byte(1);
  w.Int(d->id);
  w.Text(d->nickname);
  w.Int(d->avatarID);
  w.Float(d->dollars);
  WriteIntArray(w, d->rank);
  w.Int(d->skillXP);
  w.Int(d->competitiveWins);
  WriteItemList(w, d->items);
  // Taken by address, so the operation is written as present for every profile, even an empty one.
  WriteOperation(w, &d->operation);
}

// A true result does not promise an item: a presence byte of 0 succeeds and leaves the pointer
// null. Callers that need an item must test for it, as ReadItemList does.
bool ReadItem(PayloadReader& r, core::ItemPtr& item) {
  bool present = false;
  if (!ReadPresence(r, present, "an item")) return false;
  if (!present) {
    item.reset();
    return true;
  }
  // Filled before it is handed over, so a failure part way leaves the caller's pointer as it was.
  auto made = std::make_shared<core::Item>();
  if (!r.Int(made->id) || !ReadStats(r, made->itemStats)) return false;
  item = std::move(made);
  return true;
}

bool ReadItemList(PayloadReader& r, core::ItemList& items) {
  int32_t n = 0;
  if (!r.Count(n, kMinItemBytes)) return false;
  // The old contents go once the count is accepted. After a later failure the list holds the items
  // read so far, so callers must go by the result.
  items.clear();
  if (n > 0) items.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    core::ItemPtr item;
    if (!ReadItem(r, item)) return false;
    if (!item) {
      r.Fail("a null item in a list of items");
      return false;
    }
    items.push_back(std::move(item));
  }
  return true;
}

bool ReadOperation(PayloadReader& r, std::optional<core::Operation>& op) {
  bool present = false;
  if (!ReadPresence(r, present, "an operation")) return false;
  // Cleared before the absent case returns, so success with an empty optional means that none was
  // sent.
  op.reset();
  if (!present) return true;
  core::Operation o;
  int32_t n = 0;
  if (!r.Int(o.completedMissions) || !r.Int(o.stars) || !r.Count(n, kMinMissionBytes)) return false;
  if (n > 0) o.missionsList.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    core::Mission m;
    if (!ReadMission(r, m)) return false;
    o.missionsList.push_back(std::move(m));
  }
  if (!r.Bool(o.activated)) return false;
  op = std::move(o);
  return true;
}

bool ReadData(PayloadReader& r, std::optional<core::Data>& data) {
  bool present = false;
  if (!ReadPresence(r, present, "a profile")) return false;
  data.reset();
  if (!present) return true;
  core::Data d;  // the last-online date is not sent: it stays the earliest date
  // Read into an optional of its own, because the profile's operation is a plain member that
  // cannot show absence.
  std::optional<core::Operation> op;
  if (!r.Int(d.id) || !ReadText(r, d.nickname) || !r.Int(d.avatarID) || !r.Float(d.dollars) ||
      !ReadPair(r, d.rank, "a rank") || !r.Int(d.skillXP) || !r.Int(d.competitiveWins) || !ReadItemList(r, d.items) ||
      !ReadOperation(r, op))
    return false;
  // A profile without an operation is one that has none running: an empty, inactive one.
  d.operation = op.value_or(core::Operation{});
  data = std::move(d);
  return true;
}

// The request has no fields: this one byte is the whole message, and the decoder takes exactly
// that.
std::optional<std::vector<uint8_t>> EncodeDiscoveryRequest() { return std::vector<uint8_t>{1}; }

std::optional<std::vector<uint8_t>> EncodeDiscoveryResponse(const DiscoveryResponse& response) {
  PayloadWriter w;
  // Presence of the response itself. WriteData adds another for the profile, so the message begins
  // with 1, 1.
  w.Byte(1);
  WriteData(w, &response.traderProfile);
  w.Text(response.version);
  return Done(w);
}

std::optional<std::vector<uint8_t>> EncodeProfile(const core::Data& profile) {
  PayloadWriter w;
  WriteData(w, &profile);
  return Done(w);
}

std::optional<std::vector<uint8_t>> EncodeItems(const core::ItemList& items) {
  PayloadWriter w;
  WriteItemList(w, items);
  return Done(w);
}

std::vector<uint8_t> EncodeReadyState(bool ready) { return {static_cast<uint8_t>(ready ? 1 : 0)}; }

std::vector<uint8_t> EncodeRefusal(std::string_view reason) {
  std::string text = platform::MendUtf8(reason);
  // Cut at the start of a character, so what goes out is still text.
  size_t end = std::min(text.size(), kMaxRefusalBytes);
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  // If the limit falls on the third byte of a three-byte character, `end` has stepped back two
  // places and the whole character is dropped. Text within the limit skips the loop and stays
  // whole.
  text.resize(end);
  PayloadWriter w;
  w.Text(text);
  auto bytes = Done(w);
  // The return type has no room for a failure, so a fixed two-byte message stands in.
  return bytes ? *bytes : std::vector<uint8_t>{1, 0};
}

bool DecodeDiscoveryRequest(std::span<const uint8_t> bytes) { return bytes.size() == 1 && bytes[0] == 1; }

Decoded<DiscoveryResponse> DecodeDiscoveryResponse(std::span<const uint8_t> bytes) {
  PayloadReader r(bytes);
  bool present = false;
  std::optional<core::Data> profile;
  std::string version;
  // `present` also stays false when the read itself fails, so the && keeps that case from being
  // reported as a null response.
  if (ReadPresence(r, present, "the response") && !present) r.Fail("a null response");
  if (r.Ok() && ReadData(r, profile) && !profile) r.Fail("a response without a profile");
  if (r.Ok()) ReadText(r, version);
  // Finish would report the failure too, but its argument dereferences `profile`, which can be
  // empty after one.
  if (!r.Ok()) return {std::nullopt, *r.Failure()};
  return Finish(r, std::optional<DiscoveryResponse>(DiscoveryResponse{std::move(*profile), std::move(version)}));
}

Decoded<core::Data> DecodeProfile(std::span<const uint8_t> bytes) {
  PayloadReader r(bytes);
  std::optional<core::Data> profile;
  if (ReadData(r, profile) && !profile) r.Fail("a null profile");
  return Finish(r, std::move(profile));
}

Decoded<core::ItemList> DecodeItems(std::span<const uint8_t> bytes) {
  PayloadReader r(bytes);
  core::ItemList items;
  // The result can be ignored: a failure stays in the reader, and Finish then discards the partly
  // filled list.
  ReadItemList(r, items);
  return Finish(r, std::optional<core::ItemList>(std::move(items)));
}

Decoded<bool> DecodeReadyState(std::span<const uint8_t> bytes) {
  PayloadReader r(bytes);
  bool ready = false;
  r.Bool(ready);
  return Finish(r, std::optional<bool>(ready));
}

Decoded<std::string> DecodeRefusal(std::span<const uint8_t> bytes) {
  PayloadReader r(bytes);
  std::optional<std::string> reason;
  if (r.String(reason)) {
    if (!reason) {
      r.Fail("a null reason");
    } else if (reason->size() > kMaxRefusalBytes || !platform::IsValidUtf8(*reason)) {
      r.Fail("a reason that is too long or not text");
    }
  }
  return Finish(r, std::move(reason));
}

namespace {

// Two 32-bit halves, low one first, because the writer is used here with 32-bit numbers. ReadU64
// puts them together in the same order.
void WriteU64(PayloadWriter& w, uint64_t v) {
  w.Int(static_cast<int32_t>(static_cast<uint32_t>(v)));
  w.Int(static_cast<int32_t>(static_cast<uint32_t>(v >> 32)));
}

bool ReadU64(PayloadReader& r, uint64_t& v) {
  int32_t lo = 0, hi = 0;
  if (!r.Int(lo) || !r.Int(hi)) return false;
  v = static_cast<uint64_t>(static_cast<uint32_t>(lo)) | (static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32);
  return true;
}

// A flag written by this game is 0 or 1; the session's new messages take nothing else.
bool ReadFlag(PayloadReader& r, bool& v) {
  uint8_t b = 0;
  if (!r.Byte(b)) return false;
  // A bad byte still sets `v` to false, so callers must go by the return value or the reader's
  // state.
  if (b > 1) r.Fail("a flag of " + std::to_string(b));
  v = b == 1;
  return r.Ok();
}

}  // namespace

// Always 16 bytes, two numbers of 8. Finish on the other end refuses anything longer, and the
// reads fail on anything shorter.
std::vector<uint8_t> EncodeTicket(const TradeTicket& t) {
  PayloadWriter w;
  WriteU64(w, t.tradeId);
  WriteU64(w, t.hostDevice);
  return w.Take();
}

std::vector<uint8_t> EncodeVote(const CompletionVote& v) {
  PayloadWriter w;
  WriteU64(w, v.tradeId);
  WriteU64(w, v.digest);
  return w.Take();
}

std::vector<uint8_t> EncodeTradeId(uint64_t tradeId) {
  PayloadWriter w;
  WriteU64(w, tradeId);
  return w.Take();
}

std::vector<uint8_t> EncodeDecision(const TradeDecision& d) {
  PayloadWriter w;
  WriteU64(w, d.tradeId);
  WriteU64(w, d.hostDevice);
  w.Bool(d.committed);
  return w.Take();
}

Decoded<TradeTicket> DecodeTicket(std::span<const uint8_t> bytes) {
  PayloadReader r(bytes);
  TradeTicket t;
  if (ReadU64(r, t.tradeId)) ReadU64(r, t.hostDevice);
  return Finish(r, std::optional<TradeTicket>(t));
}

// A vote has the same size and layout as a ticket, so the bytes alone cannot tell them apart; the
// caller must already know which message it holds.
Decoded<CompletionVote> DecodeVote(std::span<const uint8_t> bytes) {
  PayloadReader r(bytes);
  CompletionVote v;
  if (ReadU64(r, v.tradeId)) ReadU64(r, v.digest);
  return Finish(r, std::optional<CompletionVote>(v));
}

Decoded<uint64_t> DecodeTradeId(std::span<const uint8_t> bytes) {
  PayloadReader r(bytes);
  uint64_t id = 0;
  ReadU64(r, id);
  return Finish(r, std::optional<uint64_t>(id));
}

Decoded<TradeDecision> DecodeDecision(std::span<const uint8_t> bytes) {
  PayloadReader r(bytes);
  TradeDecision d;
  // The flag is read only after both numbers, so a short message fails at the first field it
  // lacks. In all, a decision takes 8 + 8 + 1 = 17 bytes.
  if (ReadU64(r, d.tradeId) && ReadU64(r, d.hostDevice)) ReadFlag(r, d.committed);
  return Finish(r, std::optional<TradeDecision>(d));
}

}  // namespace trading
