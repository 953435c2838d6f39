#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/Game.h"

namespace game {

// The headless trading modes for scripts and tests. The host offers a trade, readies once the
// client is ready and accepts whatever completes under the session's rules; the client looks for
// offers at `joinTarget` (a broadcast address or one host), connects to the first of its version,
// offers the first owned item of each id in `give` and readies. Both print what they gave and
// received.
struct TradeCliOptions {
  bool host = false;
  std::string joinTarget;
  std::vector<int32_t> give;
  double timeoutSeconds = 60;
};

// "5,12,12" into ids; an error text for anything else.
std::optional<std::string> ParseIdList(std::string_view text, std::vector<int32_t>& ids);

// Runs a started game (on the real clock) until the trade ends, `stop` says so or the time is up.
// Returns 0 when a trade completed, 1 otherwise.
int RunTrade(Game& game, const TradeCliOptions& options, std::ostream& out, const std::function<bool()>& stop);

}  // namespace game
