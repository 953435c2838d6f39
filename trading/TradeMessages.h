#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/Data.h"
#include "platform/net/NetTransport.h"
#include "platform/net/Payload.h"

// What the two devices of a trade put into their datagrams: the discovery request and response,
// the session messages and the records they carry, in their byte form. Decoders refuse anything
// that is not exactly a well-formed record: short input, lengths past the end, unknown enumeration
// values, null entries in item lists, trailing bytes.
namespace trading {

struct DiscoveryRequest {};

struct DiscoveryResponse {
  core::Data traderProfile;
  std::string version;
};

// Message types of the session; their numbers are ours (the library frames them).
enum class TradeMessage : platform::net::MessageType {
  PrepareData = 1,
  SelectedItemsUpdate = 2,
  SendReadyState = 3,
  CompletionItems = 4,
  // Host to client, with the trade id, once the host has committed the trade: the client applies
  // it too.
  CompletionAccepted = 5,
  // Either way: this side will not go on with the trade, and why (shown to the other player).
  TradeRefused = 6,
  // Host to client, right before its CompletionItems: the trade's id and the host game's number.
  TradeTicket = 7,
  // Client to host, right after its CompletionItems, once its pending trade is on disk: the id and
  // the digest of both lists.
  CompletionVote = 8,
  // Client to host, with the trade id, once the client has applied it: the host drops its record.
  CompletionAcknowledged = 9,
  // Client to host, first on a connection while the client holds a pending trade: its id.
  TradeQuery = 10,
  // Host to client, the answer: the id, the host game's number and whether it committed that trade.
  TradeDecision = 11,
};

struct TradeTicket {
  uint64_t tradeId = 0;
  uint64_t hostDevice = 0;
  bool operator==(const TradeTicket&) const = default;
};

struct CompletionVote {
  uint64_t tradeId = 0;
  uint64_t digest = 0;
  bool operator==(const CompletionVote&) const = default;
};

struct TradeDecision {
  uint64_t tradeId = 0;
  uint64_t hostDevice = 0;
  bool committed = false;
  bool operator==(const TradeDecision&) const = default;
};

// A decoded value, or why the bytes are not one.
template <typename T>
struct Decoded {
  std::optional<T> value;
  std::string error;
  explicit operator bool() const { return value.has_value(); }
};

// --- records (with their presence byte)
void WriteItem(platform::net::PayloadWriter& w, const core::Item* item);
void WriteItemList(platform::net::PayloadWriter& w, const core::ItemList& items);
void WriteData(platform::net::PayloadWriter& w, const core::Data* data);
void WriteOperation(platform::net::PayloadWriter& w, const core::Operation* operation);

// Each returns false once the reader failed. A null record reads as nothing (item: null pointer).
bool ReadItem(platform::net::PayloadReader& r, core::ItemPtr& item);
// Null lists read as empty; null items inside a list are refused.
bool ReadItemList(platform::net::PayloadReader& r, core::ItemList& items);
bool ReadData(platform::net::PayloadReader& r, std::optional<core::Data>& data);
bool ReadOperation(platform::net::PayloadReader& r, std::optional<core::Operation>& operation);

// --- whole payloads; encoders give nothing when a text is too long to send
std::optional<std::vector<uint8_t>> EncodeDiscoveryRequest();
std::optional<std::vector<uint8_t>> EncodeDiscoveryResponse(const DiscoveryResponse& response);
std::optional<std::vector<uint8_t>> EncodeProfile(const core::Data& profile);  // PrepareData
std::optional<std::vector<uint8_t>> EncodeItems(const core::ItemList& items);  // SelectedItemsUpdate, CompletionItems
std::vector<uint8_t> EncodeReadyState(bool ready);                             // SendReadyState
// TradeRefused: the reason, cut to a length the other screen can show.
std::vector<uint8_t> EncodeRefusal(std::string_view reason);
// 64-bit numbers travel as two integers, the low half first.
std::vector<uint8_t> EncodeTicket(const TradeTicket& ticket);
std::vector<uint8_t> EncodeVote(const CompletionVote& vote);
std::vector<uint8_t> EncodeTradeId(uint64_t tradeId);  // CompletionAccepted, CompletionAcknowledged, TradeQuery
std::vector<uint8_t> EncodeDecision(const TradeDecision& decision);

bool DecodeDiscoveryRequest(std::span<const uint8_t> bytes);
Decoded<DiscoveryResponse> DecodeDiscoveryResponse(std::span<const uint8_t> bytes);
// A PrepareData whose profile is null is refused: a session needs the other side's profile.
Decoded<core::Data> DecodeProfile(std::span<const uint8_t> bytes);
Decoded<core::ItemList> DecodeItems(std::span<const uint8_t> bytes);
Decoded<bool> DecodeReadyState(std::span<const uint8_t> bytes);
// A refusal's reason: not null, at most kMaxRefusalBytes of valid UTF-8.
inline constexpr size_t kMaxRefusalBytes = 300;
Decoded<std::string> DecodeRefusal(std::span<const uint8_t> bytes);
Decoded<TradeTicket> DecodeTicket(std::span<const uint8_t> bytes);
Decoded<CompletionVote> DecodeVote(std::span<const uint8_t> bytes);
Decoded<uint64_t> DecodeTradeId(std::span<const uint8_t> bytes);
Decoded<TradeDecision> DecodeDecision(std::span<const uint8_t> bytes);

}  // namespace trading
