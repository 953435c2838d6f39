#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/DateTime.h"

namespace core {

// A failed time query: the host did not resolve, a socket call failed, or no answer came in time.
class NetworkTimeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The time query of the daily reward: one SNTP request over UDP, no retry.
class NetworkTime {
 public:
  static constexpr uint16_t kPort = 123;
  static constexpr int kTimeoutMilliseconds = 3000;

  // The current local date and time read from the time server `host`. Blocks until the answer
  // or the time-out; every failure is thrown as NetworkTimeError. The port is fixed for the game;
  // tests aim it at servers of their own.
  static platform::DateTime GetNetworkTime(const std::string& host, uint16_t port = kPort);

  // The low 32 bits of x with their byte order reversed.
  static uint32_t SwapEndianness(uint64_t x);

  // The local time that an answer's transmit timestamp (seconds and fraction since 1900) means.
  static platform::DateTime FromTimestamp(uint32_t seconds, uint32_t fraction);
};

}  // namespace core
