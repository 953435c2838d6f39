// Feeds arbitrary bytes to every decoder of the trade messages and to the trade journal's reader,
// as a hostile device (or a damaged file) would hand them over. A decoder may refuse the bytes; it must never crash, hang or allocate without bound. What it
// accepts must encode to bytes that decode and encode again to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "trading/TradeJournal.h"
#include "trading/TradeMessages.h"

namespace {

template <typename Decode, typename Encode>
void Check(std::span<const uint8_t> bytes, Decode decode, Encode encode) {
  auto first = decode(bytes);
  if (!first) return;
  const auto saved = encode(*first.value);
  if (!saved) std::abort();
  auto again = decode(*saved);
  if (!again) std::abort();
  const auto resaved = encode(*again.value);
  if (!resaved || *resaved != *saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  Check(bytes, trading::DecodeProfile, [](const core::Data& d) { return trading::EncodeProfile(d); });
  Check(bytes, trading::DecodeItems, [](const core::ItemList& items) { return trading::EncodeItems(items); });
  Check(bytes, trading::DecodeDiscoveryResponse,
        [](const trading::DiscoveryResponse& r) { return trading::EncodeDiscoveryResponse(r); });
  Check(bytes, trading::DecodeReadyState,
        [](bool ready) { return std::optional<std::vector<uint8_t>>(trading::EncodeReadyState(ready)); });
  Check(bytes, trading::DecodeRefusal,
        [](const std::string& reason) { return std::optional<std::vector<uint8_t>>(trading::EncodeRefusal(reason)); });
  const auto bytesOf = [](auto encode) {
    return [encode](const auto& v) { return std::optional<std::vector<uint8_t>>(encode(v)); };
  };
  Check(bytes, trading::DecodeTicket, bytesOf(trading::EncodeTicket));
  Check(bytes, trading::DecodeVote, bytesOf(trading::EncodeVote));
  Check(bytes, trading::DecodeTradeId, bytesOf(trading::EncodeTradeId));
  Check(bytes, trading::DecodeDecision, bytesOf(trading::EncodeDecision));
  // The journal is read back from disk, where a damaged file is as arbitrary as a hostile peer.
  trading::TradeJournal journal;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!trading::DecodeJournal(text, journal)) {
    const auto saved = trading::EncodeJournal(journal);
    trading::TradeJournal again;
    if (trading::DecodeJournal(saved, again) || trading::EncodeJournal(again) != saved) std::abort();
  }
  (void)trading::DecodeDiscoveryRequest(bytes);
  return 0;
}
