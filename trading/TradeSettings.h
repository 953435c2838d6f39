#pragma once
#include <cstdint>
#include <string>

#ifndef GAME_VERSION_TEXT
#define GAME_VERSION_TEXT "0.0.0"
#endif

namespace trading {

// The network settings of trading. Both devices must hold the same handshake and ports.
struct TradeSettings {
  uint64_t handshake = 0x4B524F5745534143;  // "CASEWORK" read as little-endian bytes
  uint16_t discoveryPort = 47777;           // where hosts listen for requests
  double broadcastInterval = 1.0;           // seconds between requests while looking
  // Where requests go: the broadcast address, or one host.
  std::string broadcastAddress = "255.255.255.255";
  // Where this device listens as a host (discovery and session); every interface by default.
  std::string bindAddress = "0.0.0.0";
  uint16_t sessionPort = 7777;  // the port every client connects to
  std::string version = GAME_VERSION_TEXT;
};

}  // namespace trading
