// Feeds arbitrary bytes to every decoder of the trade messages, as a hostile device would send
// them. A decoder may refuse the bytes; it must never crash, hang or allocate without bound. What it
// accepts must encode to bytes that decode and encode again to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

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
  (void)trading::DecodeDiscoveryRequest(bytes);
  return 0;
}
