// Feeds arbitrary bytes to every save-file reader. A reader may refuse the bytes; it must never
// crash, hang or allocate without bound. What it accepts must save and read back the same, and its
// texts are UTF-8 (the bots' JSON writer is handed them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/SaveRecords.h"
#include "platform/Utf8.h"

namespace {

template <typename T, typename Decode, typename Encode>
void Check(std::string_view bytes, Decode decode, Encode encode) {
  T value{};
  if (decode(bytes, value)) return;
  const std::string saved = encode(value);
  T again{};
  if (decode(saved, again) || encode(again) != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check<core::Data>(bytes, core::DecodeData, core::EncodeData);
  Check<core::GameStateData>(bytes, core::DecodeGameState, core::EncodeGameState);
  Check<std::vector<core::ItemLot>>(bytes, core::DecodeItemLots, core::EncodeItemLots);
  Check<std::vector<core::PriceLastBuy>>(bytes, core::DecodePriceHistory, core::EncodePriceHistory);
  Check<std::string>(bytes, core::DecodeText, [](const std::string& s) { return core::EncodeText(s); });
  std::string text;
  if (!core::DecodeText(bytes, text) && !platform::IsValidUtf8(text)) std::abort();
  core::Data profile;
  if (!core::DecodeData(bytes, profile) && !platform::IsValidUtf8(profile.nickname)) std::abort();
  return 0;
}
