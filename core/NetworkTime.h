#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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

  // Where no time server can be reached (a browser sends no UDP), the page's own host tells the
  // time: the local time an HTTP Date header ("Sun, 06 Nov 1994 08:49:37 GMT") means, or none
  // when the header is not of that form.
  static std::optional<platform::DateTime> FromHttpDate(std::string_view header);
};

#ifdef __EMSCRIPTEN__
// The Date header of a request to the page's host; none when it gave none.
std::optional<std::string> PageHostDateHeader();
#endif

}  // namespace core
