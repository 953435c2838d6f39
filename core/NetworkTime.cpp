#include "core/NetworkTime.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace core {
namespace {

// Closes the socket on every way out.
class Socket {
 public:
  Socket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void Fail(const std::string& what, int err) {
  throw NetworkTimeError(what + ": " + std::strerror(err));
}

uint32_t ReadWord(const std::array<uint8_t, 48>& b, size_t offset) {
  uint32_t raw;
  std::memcpy(&raw, b.data() + offset, 4);
  // The wire is big-endian; the swap turns it into the host's number.
  return NetworkTime::SwapEndianness(raw);
}

}  // namespace

uint32_t NetworkTime::SwapEndianness(uint64_t x) {
  return static_cast<uint32_t>(((x & 0x000000ff) << 24) + ((x & 0x0000ff00) << 8) + ((x & 0x00ff0000) >> 8) +
                               ((x & 0xff000000) >> 24));
}

platform::DateTime NetworkTime::FromTimestamp(uint32_t seconds, uint32_t fraction) {
  const uint64_t milliseconds = uint64_t{seconds} * 1000 + ((uint64_t{fraction} * 1000) >> 32);
  const auto epoch1900 = platform::DateTime::FromParts(1900, 1, 1, 0, 0, 0, 0, platform::DateTimeKind::Utc);
  const platform::DateTime utc{
      epoch1900.ticks + static_cast<int64_t>(milliseconds) * platform::DateTime::kTicksPerMillisecond,
      platform::DateTimeKind::Utc};
  return utc.ToLocalFromUtc();
}

platform::DateTime NetworkTime::GetNetworkTime(const std::string& host, uint16_t port) {
  std::array<uint8_t, 48> buffer{};
  buffer[0] = 0x1B;  // leap indicator 0, version 3, mode 3 (client)

  addrinfo hints{};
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
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    Fail("cannot reach the time server \"" + host + "\"", errno);
  }
  timeval timeout{kTimeoutMilliseconds / 1000, (kTimeoutMilliseconds % 1000) * 1000};
  if (::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) {
    Fail("cannot set the receive time-out", errno);
  }
  if (::send(socket.fd(), buffer.data(), buffer.size(), 0) != static_cast<ssize_t>(buffer.size())) {
    Fail("cannot send to the time server \"" + host + "\"", errno);
  }
  ssize_t received;
  do {
    received = ::recv(socket.fd(), buffer.data(), buffer.size(), 0);
  } while (received < 0 && errno == EINTR);
  if (received < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      throw NetworkTimeError("the time server \"" + host + "\" did not answer within 3 seconds");
    }
    Fail("cannot receive from the time server \"" + host + "\"", errno);
  }
  if (received < static_cast<ssize_t>(buffer.size())) {
    throw NetworkTimeError("the time server \"" + host + "\" sent a short answer of " +
                           std::to_string(received) + " bytes");
  }
  return FromTimestamp(ReadWord(buffer, 40), ReadWord(buffer, 44));
}

}  // namespace core
