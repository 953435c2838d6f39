/*
 * Turns the trade journal into bytes and back, and computes the digest that ties a trade's id to
 * its two item lists. The decoder reads the fields in the order the encoder writes them, so the
 * two must change together. A failed read or check is held by the reader, later steps run only
 * while it is Ok, and the end of decoding turns the failure into the returned reason.
 */
#include "trading/TradeJournal.h"

#include "core/SaveLimits.h"
#include "platform/net/Payload.h"
#include "trading/TradeMessages.h"

namespace trading {
namespace {

using platform::net::PayloadReader;
using platform::net::PayloadWriter;

constexpr uint8_t kMagic[4] = {'C', 'W', 'T', 'J'};
constexpr uint8_t kFormat = 1;
// Two 8-byte numbers and at least 2 bytes of text make 18, so 40 bytes left can hold no more than
// two records.
constexpr size_t kMinDecidedBytes = 8 + 8 + 2;

// Low half first: 0x100000002 goes out as 2, then 1.
void U64(PayloadWriter& w, uint64_t v) {
  w.Int(static_cast<int32_t>(static_cast<uint32_t>(v)));
  w.Int(static_cast<int32_t>(static_cast<uint32_t>(v >> 32)));
}

bool U64(PayloadReader& r, uint64_t& v) {
  int32_t lo = 0, hi = 0;
  if (!r.Int(lo) || !r.Int(hi)) return false;
  // Each half passes through uint32_t; a negative low half would otherwise extend its sign over
  // the high one.
  v = static_cast<uint64_t>(static_cast<uint32_t>(lo)) | (static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32);
  return true;
}

bool Text(PayloadReader& r, std::string& out) {
  std::optional<std::string> s;
  if (!r.String(s)) return false;
  out = s.value_or(std::string());
  return true;
}

bool Items(PayloadReader& r, core::ItemList& items) {
  if (!ReadItemList(r, items)) return false;
  // After this failure the loop below checks no ids. ReadItemList has already refused null items,
  // so `item->id` is sound.
  if (items.size() > core::limits::kMaxItemsPerProfile) r.Fail("more items than a profile holds");
  for (const auto& item : items)
    if (r.Ok() && !core::limits::IsCatalogId(item->id)) r.Fail("an item id outside the catalog's range");
  return r.Ok();
}

}  // namespace

std::string EncodeJournal(const TradeJournal& j) {
  PayloadWriter w;
  for (const auto b : kMagic) w.Byte(b);
  w.Byte(kFormat);
  U64(w, j.device);
  w.Bool(j.pending.has_value());
  if (j.pending) {
    const auto& p = *j.pending;
    U64(w, p.tradeId);
    U64(w, p.hostDevice);
    U64(w, p.digest);
    w.Text(p.hostNickname);
    w.Text(p.hostAddress);
    WriteItemList(w, p.gives);
    WriteItemList(w, p.receives);
  }
  w.Count(static_cast<int32_t>(j.decided.size()));
  for (const auto& d : j.decided) {
    U64(w, d.tradeId);
    U64(w, d.digest);
    w.Text(d.clientNickname);
  }
  const auto& bytes = w.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

std::optional<std::string> DecodeJournal(std::string_view bytes, TradeJournal& out) {
  PayloadReader r(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  for (const auto b : kMagic) {
    uint8_t got = 0;
    if (r.Byte(got) && got != b) r.Fail("not a trade journal");
  }
  uint8_t format = 0;
  if (r.Byte(format) && format != kFormat) r.Fail("a trade journal of format " + std::to_string(format));
  TradeJournal j;
  bool pending = false;
  if (r.Ok() && U64(r, j.device) && r.Bool(pending) && pending) {
    // Filled apart and moved in only when every field has been read.
    PendingTrade p;
    if (U64(r, p.tradeId) && U64(r, p.hostDevice) && U64(r, p.digest) && Text(r, p.hostNickname) &&
        Text(r, p.hostAddress) && Items(r, p.gives) && Items(r, p.receives))
      j.pending = std::move(p);
  }
  int32_t n = 0;
  if (r.Ok() && r.Count(n, kMinDecidedBytes)) {
    // A count past the limit stops the loop before its first record, since the loop tests Ok().
    if (n > static_cast<int32_t>(kMaxDecidedTrades)) r.Fail(std::to_string(n) + " trade records");
    for (int32_t i = 0; i < n && r.Ok(); ++i) {
      DecidedTrade d;
      if (U64(r, d.tradeId) && U64(r, d.digest) && Text(r, d.clientNickname)) j.decided.push_back(std::move(d));
    }
  }
  if (r.Ok() && r.Remaining() != 0) r.Fail(std::to_string(r.Remaining()) + " bytes after the journal");
  if (!r.Ok()) return *r.Failure();
  out = std::move(j);
  return std::nullopt;
}

uint64_t TradeDigest(uint64_t tradeId, std::span<const uint8_t> hostItems, std::span<const uint8_t> clientItems) {
  // FNV-1a: both sides only need to land on the same number for the same bytes.
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  auto number = [&mix](uint64_t v, int bytes) {
    // Lowest byte first by shifting, so the result does not depend on the machine's byte order.
    for (int i = 0; i < bytes; ++i) mix(static_cast<uint8_t>(v >> (8 * i)));
  };
  number(tradeId, 8);
  // The lengths mark where one list ends: without them, {1,2} with {3} and {1} with {2,3} would
  // feed the same bytes.
  number(hostItems.size(), 4);
  for (const auto b : hostItems) mix(b);
  number(clientItems.size(), 4);
  for (const auto b : clientItems) mix(b);
  return h;
}

}  // namespace trading
