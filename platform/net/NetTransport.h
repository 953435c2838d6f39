#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/net/NetAddress.h"

struct _ENetHost;
struct _ENetPeer;

// A small client/server layer over a reliable datagram transport (ENet): typed messages with one
// handler per type, and the lifecycle callbacks the game listens to. Nothing runs on its own:
// Poll() (once a frame) delivers what arrived, one event at a time, on the caller's thread.
namespace platform::net {

using ConnectionId = uint32_t;
using MessageType = uint16_t;

// The largest message either side accepts; larger ones end the connection.
inline constexpr size_t kMaxMessageBytes = 4 * 1024 * 1024;

// A handler returns false when the message is unacceptable (garbage, out of order): the sender is
// then disconnected.
using MessageHandler = std::function<bool(ConnectionId, std::span<const uint8_t>)>;

class MessageHandlers {
 public:
  void Register(MessageType type, MessageHandler handler) { handlers_[type] = std::move(handler); }
  void Clear() { handlers_.clear(); }
  bool Empty() const { return handlers_.empty(); }
  // Unknown types and frames too short to name a type count as unacceptable.
  bool Dispatch(ConnectionId from, std::span<const uint8_t> frame) const;

 private:
  std::map<MessageType, MessageHandler> handlers_;
};

// A frame: the 2-byte type, then the payload.
std::vector<uint8_t> Frame(MessageType type, std::span<const uint8_t> payload);

class NetServer {
 public:
  NetServer();
  ~NetServer();
  NetServer(const NetServer&) = delete;
  NetServer& operator=(const NetServer&) = delete;

  // Listens on bindHost ("0.0.0.0" for every interface) and the port; false with Error() set when
  // the port cannot be had.
  bool Start(const std::string& bindHost, uint16_t port, size_t maxClients = 4);
  // Disconnects every client once what is queued for it is delivered, then stops (within a few
  // seconds at most); onServerStopped follows from Poll().
  void Stop();
  bool Active() const { return host_ != nullptr; }
  void Poll();
  bool Send(ConnectionId to, MessageType type, std::span<const uint8_t> payload);
  // Drops the client at once; onClientDisconnected runs before this returns.
  void Disconnect(ConnectionId client);
  // Lets the client go once what is queued for it is delivered.
  void DisconnectLater(ConnectionId client);
  const std::string& Error() const { return error_; }
  std::optional<std::string> PeerAddress(ConnectionId client) const;

  MessageHandlers handlers;
  std::function<void()> onServerStarted;
  std::function<void()> onServerStopped;
  std::function<void(ConnectionId)> onClientConnected;
  std::function<void(ConnectionId)> onClientDisconnected;
  // A message was refused; the client is disconnected right after.
  std::function<void(ConnectionId)> onRefused;

 private:
  _ENetPeer* PeerOf(ConnectionId id) const;
  void Forget(ConnectionId id);
  void Destroy();
  _ENetHost* host_ = nullptr;
  std::map<ConnectionId, _ENetPeer*> peers_;
  ConnectionId nextId_ = 1;
  bool stopping_ = false;
  uint32_t stopDeadline_ = 0;
  std::string error_;
};

class NetClient {
 public:
  NetClient();
  ~NetClient();
  NetClient(const NetClient&) = delete;
  NetClient& operator=(const NetClient&) = delete;

  // Starts connecting; onClientStarted runs at once, onConnected when the server answers.
  bool Start(const NetAddress& address);
  // Ends the connection at once; onClientStopped runs before this returns.
  void Stop();
  // Ends the connection once what was sent is delivered; onDisconnected follows from Poll().
  void StopLater();
  bool Active() const { return host_ != nullptr; }
  bool Connected() const { return connected_; }
  void Poll();
  bool Send(MessageType type, std::span<const uint8_t> payload);
  const std::string& Error() const { return error_; }

  MessageHandlers handlers;
  std::function<void()> onClientStarted;
  std::function<void()> onClientStopped;
  std::function<void()> onConnected;
  std::function<void()> onDisconnected;
  // A message was refused; the client stops right after.
  std::function<void()> onRefused;

 private:
  void Destroy();
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  std::string error_;
};

}  // namespace platform::net
