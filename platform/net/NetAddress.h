#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

// Where a session server listens, in the URI form the game shows and builds ("kcp://host:7777").
// The scheme names the reliable datagram transport; ours maps it to ENet.
struct NetAddress {
  std::string scheme = "kcp";
  std::string host;
  uint16_t port = 7777;

  std::string Uri() const { return scheme + "://" + host + ":" + std::to_string(port); }
  // "kcp://host:port" or "kcp://host" (port 7777); other schemes and malformed text give nothing.
  static std::optional<NetAddress> Parse(std::string_view uri);
  bool operator==(const NetAddress&) const = default;
};

}  // namespace platform::net
