/*
 * Sends and receives IPv4 datagrams without blocking, and builds a request and response exchange
 * on top of that. A client puts an 8-byte number before its payload; the server's Poll() checks
 * and strips it, passes the rest to processRequest and sends any answer, prefixed the same way, to
 * the address and port the request came from. The client's Poll() makes the same check before
 * processResponse. Callbacks run inside Poll(), which does nothing until Start() has opened the
 * socket.
 */
#include "platform/net/Discovery.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::net {
namespace {

// Enough to drain a busy frame without letting a flood take the frame.
constexpr int kDatagramsPerPoll = 64;

// Takes numeric IPv4 text only: inet_pton looks up no names, so this cannot wait on a resolver.
// Empty text becomes the wildcard address.
bool ToAddress(const std::string& host, uint16_t port, sockaddr_in& out) {
  std::memset(&out, 0, sizeof out);
  out.sin_family = AF_INET;
  out.sin_port = htons(port);
  if (host.empty() || host == "0.0.0.0") {
    out.sin_addr.s_addr = htonl(INADDR_ANY);
    return true;
  }
  return inet_pton(AF_INET, host.c_str(), &out.sin_addr) == 1;
}

}  // namespace

bool UdpSocket::Open(const std::string& bindHost, uint16_t port, bool broadcast) {
  Close();
  error_.clear();
  sockaddr_in address;
  if (!ToAddress(bindHost, port, address)) {
    error_ = "\"" + bindHost + "\" is not an IPv4 address";
    return false;
  }
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    error_ = std::string("cannot open a UDP socket: ") + std::strerror(errno);
    return false;
  }
  const int on = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (broadcast) ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // The message is built before Close(), whose system call could overwrite errno.
    error_ = "cannot listen on " + (bindHost.empty() ? std::string("0.0.0.0") : bindHost) + ":" + std::to_string(port) +
             ": " + std::strerror(errno);
    Close();
    return false;
  }
  return true;
}

void UdpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool UdpSocket::SendTo(const std::string& host, uint16_t port, std::span<const uint8_t> bytes) {
  if (fd_ < 0 || bytes.size() > kMaxDatagramBytes) return false;
  sockaddr_in to;
  if (!ToAddress(host, port, to)) return false;
  const auto sent = ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  return sent == static_cast<ssize_t>(bytes.size());
}

std::optional<UdpSocket::Datagram> UdpSocket::Receive() {
  if (fd_ < 0) return std::nullopt;
  Datagram d;
  // Sized to the limit because recvfrom discards whatever does not fit; shrunk to the real length
  // below.
  d.bytes.resize(kMaxDatagramBytes);
  sockaddr_in from{};
  socklen_t fromLen = sizeof from;
  const auto n = ::recvfrom(fd_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
  // Nothing waiting and a real error both end here. A count of 0 is a valid empty datagram and
  // goes on.
  if (n < 0) return std::nullopt;
  d.bytes.resize(static_cast<size_t>(n));
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
  d.host = text;
  d.port = ntohs(from.sin_port);
  return d;
}

std::vector<uint8_t> WithHandshake(uint64_t handshake, std::span<const uint8_t> payload) {
  std::vector<uint8_t> out;
  out.reserve(8 + payload.size());
  // Lowest byte first on any host: 0x0102 goes out as 02 01 and six zero bytes.
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(handshake >> (8 * i)));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::optional<std::span<const uint8_t>> WithoutHandshake(uint64_t handshake, std::span<const uint8_t> datagram) {
  if (datagram.size() < 8) return std::nullopt;
  uint64_t number = 0;
  for (int i = 0; i < 8; ++i) number |= static_cast<uint64_t>(datagram[static_cast<size_t>(i)]) << (8 * i);
  if (number != handshake) return std::nullopt;
  // A view into the caller's bytes, not a copy. Both Poll() methods keep the datagram alive until
  // their callback has returned.
  return datagram.subspan(8);
}

// If the socket is already open it keeps its binding and the new host and port are ignored; only
// the handshake changes.
bool DiscoveryServer::Start(const std::string& bindHost, uint16_t port, uint64_t handshake) {
  handshake_ = handshake;
  return socket_.IsOpen() || socket_.Open(bindHost, port, false);
}

void DiscoveryServer::Poll() {
  // The socket is tested on each round because a callback may call Stop().
  for (int i = 0; i < kDatagramsPerPoll && socket_.IsOpen(); ++i) {
    auto d = socket_.Receive();
    if (!d) return;
    const auto request = WithoutHandshake(handshake_, d->bytes);
    if (!request || !processRequest) continue;
    if (auto response = processRequest(*request, d->host)) {
      socket_.SendTo(d->host, d->port, WithHandshake(handshake_, *response));
    }
  }
}

bool DiscoveryClient::Start(const std::string& target, uint16_t port, uint64_t handshake, const std::string& bindHost) {
  sockaddr_in probe;
  error_.clear();
  // Empty text is refused here since ToAddress would accept it as the wildcard address.
  if (target.empty() || !ToAddress(target, port, probe)) {
    error_ = "\"" + target + "\" is not an IPv4 address to send requests to";
    return false;
  }
  target_ = target;
  port_ = port;
  handshake_ = handshake;
  // Port 0 lets the system pick a local port. The server answers to the sender's port, so
  // responses arrive on this same socket.
  return socket_.IsOpen() || socket_.Open(bindHost, 0, true);
}

bool DiscoveryClient::SendRequest(std::span<const uint8_t> payload) {
  return socket_.SendTo(target_, port_, WithHandshake(handshake_, payload));
}

void DiscoveryClient::Poll() {
  for (int i = 0; i < kDatagramsPerPoll && socket_.IsOpen(); ++i) {
    auto d = socket_.Receive();
    if (!d) return;
    const auto response = WithoutHandshake(handshake_, d->bytes);
    if (response && processResponse) processResponse(*response, d->host);
  }
}

}  // namespace platform::net
