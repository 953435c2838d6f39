#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Finding servers on the local network: seekers broadcast requests over UDP, servers answer each
// sender directly. Every datagram starts with a 64-bit number both sides hold as the same setting;
// datagrams with another number are ignored. Poll() once a frame; nothing blocks.
namespace platform::net {

// The largest datagram we send or read.
inline constexpr size_t kMaxDatagramBytes = 65507;

class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket() { Close(); }
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Binds (empty or "0.0.0.0": every interface; port 0: any); false with the reason in Error().
  bool Open(const std::string& bindHost, uint16_t port, bool broadcast);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  bool SendTo(const std::string& host, uint16_t port, std::span<const uint8_t> bytes);
  // One waiting datagram, or nothing.
  struct Datagram {
    std::vector<uint8_t> bytes;
    std::string host;
    uint16_t port = 0;
  };
  std::optional<Datagram> Receive();
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

// Prefixes a payload with the handshake; strips it from a datagram that carries ours.
std::vector<uint8_t> WithHandshake(uint64_t handshake, std::span<const uint8_t> payload);
std::optional<std::span<const uint8_t>> WithoutHandshake(uint64_t handshake, std::span<const uint8_t> datagram);

class DiscoveryServer {
 public:
  bool Start(const std::string& bindHost, uint16_t port, uint64_t handshake);
  void Stop() { socket_.Close(); }
  bool Active() const { return socket_.IsOpen(); }
  // Reads what waits (a bounded number a call) and answers every request.
  void Poll();
  const std::string& Error() const { return socket_.Error(); }

  // The answer to a request from that host; nothing sends no answer.
  std::function<std::optional<std::vector<uint8_t>>(std::span<const uint8_t> request, const std::string& from)>
      processRequest;

 private:
  UdpSocket socket_;
  uint64_t handshake_ = 0;
};

class DiscoveryClient {
 public:
  // Opens a socket that may broadcast; requests go to target:port (an IPv4 address, false
  // with the reason in Error() for anything else).
  bool Start(const std::string& target, uint16_t port, uint64_t handshake, const std::string& bindHost = {});
  void Stop() { socket_.Close(); }
  bool Active() const { return socket_.IsOpen(); }
  bool SendRequest(std::span<const uint8_t> payload);
  void Poll();
  const std::string& Error() const { return error_.empty() ? socket_.Error() : error_; }

  std::function<void(std::span<const uint8_t> response, const std::string& from)> processResponse;

 private:
  UdpSocket socket_;
  std::string error_;
  std::string target_;
  uint16_t port_ = 0;
  uint64_t handshake_ = 0;
};

}  // namespace platform::net
