// Feeds arbitrary text to the bots' JSON reader. It may refuse the text; it must never throw,
// crash or hang. What it accepts must write without a fault and read back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "market/BotsJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<core::Data> bots;
  try {
    if (market::BotsFromJson(text, bots)) return 0;
    std::vector<const core::Data*> profiles;
    for (const auto& b : bots) profiles.push_back(&b);
    const std::string saved = market::BotsToJson(profiles);
    std::vector<core::Data> again;
    if (market::BotsFromJson(saved, again) || again.size() != bots.size()) std::abort();
    std::vector<const core::Data*> back;
    for (const auto& b : again) back.push_back(&b);
    if (market::BotsToJson(back) != saved) std::abort();
  } catch (...) {
    std::abort();  // no exception may leave the reader or the writer
  }
  return 0;
}
