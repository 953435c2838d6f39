#include "platform/net/NetAddress.h"

#include <charconv>

namespace platform::net {

std::optional<NetAddress> NetAddress::Parse(std::string_view uri) {
  constexpr std::string_view kPrefix = "kcp://";
  if (!uri.starts_with(kPrefix)) return std::nullopt;
  uri.remove_prefix(kPrefix.size());
  NetAddress a;
  const auto colon = uri.rfind(':');
  std::string_view host = uri;
  if (colon != std::string_view::npos) {
    host = uri.substr(0, colon);
    const auto port = uri.substr(colon + 1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The number must reach the end of the text, so "7777x", an empty port, 0 and 65536 are all
    // refused.
    if (ec != std::errc{} || end != port.data() + port.size() || value == 0 || value > 65535) return std::nullopt;
    a.port = static_cast<uint16_t>(value);
  }
  if (host.empty() || host.find_first_of("/?#@ ") != std::string_view::npos) return std::nullopt;
  a.host = std::string(host);
  return a;
}

}  // namespace platform::net
