#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Data.h"

// What a trade's two devices keep on disk so that its last step completes on both or on neither.
// The journal is a file of the save set, committed with the five files in one save, so that a
// profile and its journal never disagree.
namespace trading {

// The client's side of a trade it has voted for: its items are held here, out of the inventory,
// until the host's word settles it.
struct PendingTrade {
  uint64_t tradeId = 0;
  uint64_t hostDevice = 0;  // the host game's own number: only that game may settle it
  uint64_t digest = 0;      // of both lists as they travelled
  std::string hostNickname;
  std::string hostAddress;  // where to ask
  core::ItemList gives;     // held out of the inventory
  core::ItemList receives;  // taken as normalised when the trade completes
};

// The host's record of a trade it has committed, kept until the client says it applied it too.
struct DecidedTrade {
  uint64_t tradeId = 0;
  uint64_t digest = 0;
  std::string clientNickname;
};

struct TradeJournal {
  uint64_t device = 0;  // this game's own number as a host; 0 until it first needs one
  std::optional<PendingTrade> pending;
  std::vector<DecidedTrade> decided;
};

// A host keeps at most this many records of clients that never came back; the oldest goes first.
inline constexpr size_t kMaxDecidedTrades = 1'000;

std::string EncodeJournal(const TradeJournal& journal);
// Why the bytes are no journal this game wrote; `out` is left as it was then.
std::optional<std::string> DecodeJournal(std::string_view bytes, TradeJournal& out);

// Both devices compute it over the same bytes: the trade id, then the two lists as they were sent.
uint64_t TradeDigest(uint64_t tradeId, std::span<const uint8_t> hostItems, std::span<const uint8_t> clientItems);

}  // namespace trading
