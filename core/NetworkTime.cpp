/*
 * Fetches the current time from outside the device and returns it as local time. In a native build
 * GetNetworkTime sends one 48-byte UDP request, waits a limited time for the reply and hands two
 * words of it through ReadWord to FromTimestamp. In a browser build it takes a Date header instead
 * and lets FromHttpDate parse it. Both ways build a UTC value first and convert it to local time
 * last. A failed step is thrown as NetworkTimeError, and the Socket object closes its descriptor
 * on that way out too.
 */
#include "core/NetworkTime.h"

#include <algorithm>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace core {
#ifndef __EMSCRIPTEN__
namespace {

// Closes the socket on every way out.
class Socket {
 public:
  // A failed open leaves -1 in fd_ without a throw, so fd() has to be checked before its first
  // use.
  Socket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void Fail(const std::string& what, int err) {
  throw NetworkTimeError(what + ": " + std::strerror(err));
}

// The caller keeps offset + 4 within the 48 bytes; memcpy reads the word whatever its alignment.
uint32_t ReadWord(const std::array<uint8_t, 48>& b, size_t offset) {
  uint32_t raw;
  std::memcpy(&raw, b.data() + offset, 4);
  // The wire is big-endian; the swap turns it into the host's number.
  return NetworkTime::SwapEndianness(raw);
}

}  // namespace
#endif

// Each mask picks one byte and its shift moves it to the mirrored place. The four parts never
// overlap, so adding them equals or-ing them: 0x11223344 becomes 0x44332211.
uint32_t NetworkTime::SwapEndianness(uint64_t x) {
  return static_cast<uint32_t>(((x & 0x000000ff) << 24) + ((x & 0x0000ff00) << 8) + ((x & 0x00ff0000) >> 8) +
                               ((x & 0xff000000) >> 24));
}

platform::DateTime NetworkTime::FromTimestamp(uint32_t seconds, uint32_t fraction) {
  // Both factors are widened to 64 bits before multiplying, or the products would overflow. The
  // fraction counts 1/2^32 of a second, so 0x80000000 gives 500 ms; the shift rounds down.
  const uint64_t milliseconds = uint64_t{seconds} * 1000 + ((uint64_t{fraction} * 1000) >> 32);
  const auto epoch1900 = platform::DateTime::FromParts(1900, 1, 1, 0, 0, 0, 0, platform::DateTimeKind::Utc);
  const platform::DateTime utc{
      epoch1900.ticks + static_cast<int64_t>(milliseconds) * platform::DateTime::kTicksPerMillisecond,
      platform::DateTimeKind::Utc};
  return utc.ToLocalFromUtc();
}

std::optional<platform::DateTime> NetworkTime::FromHttpDate(std::string_view header) {
  // IMF-fixdate, the one form a server may send: "Www, DD Mon YYYY HH:MM:SS GMT".
  static constexpr std::string_view kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The length is tested first: the fixed positions used from here on all lie within 29
  // characters, so no later substr or index can run past the end.
  if (header.size() != 29 || header.substr(3, 2) != ", " || header.substr(25) != " GMT") return std::nullopt;
  if (std::find(std::begin(kDays), std::end(kDays), header.substr(0, 3)) == std::end(kDays)) return std::nullopt;
  // Accepts digits only, so a sign or a padding space makes the field empty instead of a wrong
  // number.
  auto number = [&](size_t at, size_t digits) -> std::optional<int> {
    int value = 0;
    for (size_t i = at; i < at + digits; ++i) {
      if (header[i] < '0' || header[i] > '9') return std::nullopt;
      value = value * 10 + (header[i] - '0');
    }
    return value;
  };
  const auto monthAt = std::find(std::begin(kMonths), std::end(kMonths), header.substr(8, 3));
  if (monthAt == std::end(kMonths) || header[7] != ' ' || header[11] != ' ' || header[16] != ' ' ||
      header[19] != ':' || header[22] != ':')
    return std::nullopt;
  // The table position counts from 0: "Nov" is found at 10 and becomes month 11.
  const int month = static_cast<int>(monthAt - std::begin(kMonths)) + 1;
  const auto day = number(5, 2), year = number(12, 4), hour = number(17, 2), minute = number(20, 2),
             second = number(23, 2);
  if (!day || !year || !hour || !minute || !second) return std::nullopt;
  // The order matters: DaysInMonth is asked only once the year is known to be 1900 or later, and
  // the month is 1 to 12 by then.
  if (*year < 1900 || *day < 1 || *day > platform::DateTime::DaysInMonth(*year, month) || *hour > 23 ||
      *minute > 59 || *second > 60)
    return std::nullopt;
  // A leap second reads as the last second of its minute.
  const auto utc = platform::DateTime::FromParts(*year, month, *day, *hour, *minute, std::min(*second, 59), 0,
                                                 platform::DateTimeKind::Utc);
  return utc.ToLocalFromUtc();
}

platform::DateTime NetworkTime::GetNetworkTime(const std::string& host, uint16_t port) {
#ifdef __EMSCRIPTEN__
  (void)host;
  (void)port;
  const auto header = PageHostDateHeader();
  if (!header) throw NetworkTimeError("the page's host sent no Date header");
  const auto time = FromHttpDate(*header);
  if (!time) throw NetworkTimeError("the page's host sent a Date header that is no date: \"" + *header + "\"");
  return *time;
#else
  // The request is zero but for its first byte, and the same buffer later takes the answer.
  std::array<uint8_t, 48> buffer{};
  buffer[0] = 0x1B;  // leap indicator 0, version 3, mode 3 (client)

  addrinfo hints{};
  // Asking for IPv4 only is what makes the copy into a sockaddr_in below fit.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0 || !found) {
    throw NetworkTimeError("cannot resolve the time server \"" + host + "\": " + ::gai_strerror(rc));
  }
  sockaddr_in address{};
  std::memcpy(&address, found->ai_addr, sizeof address);
  ::freeaddrinfo(found);

  const Socket socket;
  if (socket.fd() < 0) Fail("cannot open a UDP socket", errno);
  // On a UDP socket this sends nothing; it fixes the peer, so send and recv need no address and
  // datagrams from other senders are not delivered.
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    Fail("cannot reach the time server \"" + host + "\"", errno);
  }
  // A lost datagram would otherwise block recv forever. 3000 ms splits into 3 s and 0 µs.
  timeval timeout{kTimeoutMilliseconds / 1000, (kTimeoutMilliseconds % 1000) * 1000};
  if (::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) {
    Fail("cannot set the receive time-out", errno);
  }
  if (::send(socket.fd(), buffer.data(), buffer.size(), 0) != static_cast<ssize_t>(buffer.size())) {
    Fail("cannot send to the time server \"" + host + "\"", errno);
  }
  ssize_t received;
  // A signal can interrupt the wait before anything has arrived; that is no failure, so the call
  // is repeated.
  do {
    received = ::recv(socket.fd(), buffer.data(), buffer.size(), 0);
  } while (received < 0 && errno == EINTR);
  if (received < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      throw NetworkTimeError("the time server \"" + host + "\" did not answer within 3 seconds");
    }
    Fail("cannot receive from the time server \"" + host + "\"", errno);
  }
  // Bytes the answer did not fill would still hold the request's zeros and be read as part of the
  // time.
  if (received < static_cast<ssize_t>(buffer.size())) {
    throw NetworkTimeError("the time server \"" + host + "\" sent a short answer of " +
                           std::to_string(received) + " bytes");
  }
  return FromTimestamp(ReadWord(buffer, 40), ReadWord(buffer, 44));
#endif
}

}  // namespace core
