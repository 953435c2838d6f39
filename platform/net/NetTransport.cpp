/*
 * Carries typed messages over ENet between one server and its clients, framing each as a 2-byte
 * type plus payload on a single reliable channel. Outgoing data goes through Frame and SendTo;
 * incoming data surfaces in Poll, which copies the packet and hands it to the registered handler,
 * and a refusal ends that connection. The server ties ENet peers to ids through both its peer map
 * and the peer's data pointer, so the two must change together. Callbacks run inside these calls
 * and may stop the host, so loops recheck it.
 */
#include "platform/net/NetTransport.h"

#include <arpa/inet.h>
#include <enet/enet.h>

namespace platform::net {
namespace {

// ENet keeps no state of its own on this platform; initialising it once per user is harmless.
bool InitEnet() { return enet_initialize() == 0; }

// Lowers ENet's own per-packet and per-peer waiting limits to the message limit, so oversized data
// is stopped before it reaches Poll.
void Limit(ENetHost* host) {
  host->maximumPacketSize = kMaxMessageBytes;
  host->maximumWaitingData = kMaxMessageBytes;
}

std::vector<uint8_t> Copy(const ENetPacket* packet) {
  return std::vector<uint8_t>(packet->data, packet->data + packet->dataLength);
}

// The 2 added bytes are the type, so the largest payload is kMaxMessageBytes - 2. True means
// queued, not delivered.
bool SendTo(ENetPeer* peer, MessageType type, std::span<const uint8_t> payload) {
  if (!peer || payload.size() + 2 > kMaxMessageBytes) return false;
  const auto frame = Frame(type, payload);
  ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
  if (!packet) return false;
  if (enet_peer_send(peer, 0, packet) != 0) {
    // ENet takes ownership of a packet only when the send succeeds; after a failure it is still
    // ours to free.
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

constexpr uint32_t kStopGraceMs = 3000;

}  // namespace

// The type is read low byte first: bytes 02 01 give 258. A frame of exactly 2 bytes is valid and
// reaches its handler with an empty payload.
bool MessageHandlers::Dispatch(ConnectionId from, std::span<const uint8_t> frame) const {
  if (frame.size() < 2) return false;
  const auto type = static_cast<MessageType>(frame[0] | (frame[1] << 8));
  const auto it = handlers_.find(type);
  if (it == handlers_.end() || !it->second) return false;
  return it->second(from, frame.subspan(2));
}

std::vector<uint8_t> Frame(MessageType type, std::span<const uint8_t> payload) {
  std::vector<uint8_t> out;
  out.reserve(payload.size() + 2);
  out.push_back(static_cast<uint8_t>(type & 0xFF));
  out.push_back(static_cast<uint8_t>(type >> 8));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// --- server

NetServer::NetServer() { InitEnet(); }
NetServer::~NetServer() { Destroy(); }

// When already listening this returns true and ignores the arguments. bindHost must be a numeric
// address, as names are not looked up.
bool NetServer::Start(const std::string& bindHost, uint16_t port, size_t maxClients) {
  if (host_) return true;
  error_.clear();
  ENetAddress address{};
  address.port = port;
  if (bindHost.empty() || bindHost == "0.0.0.0") {
    address.host = ENET_HOST_ANY;
  } else if (enet_address_set_host_ip(&address, bindHost.c_str()) != 0) {
    error_ = "\"" + bindHost + "\" is not an address to listen on";
    return false;
  }
  host_ = enet_host_create(&address, maxClients, 1, 0, 0);
  if (!host_) {
    error_ = "cannot listen on " + bindHost + ":" + std::to_string(port);
    return false;
  }
  Limit(host_);
  stopping_ = false;
  if (onServerStarted) onServerStarted();
  return true;
}

void NetServer::Stop() {
  if (!host_ || stopping_) return;
  stopping_ = true;
  stopDeadline_ = enet_time_get() + kStopGraceMs;
  // Peers stay in the map until their disconnect events arrive in Poll, which is how Poll knows
  // when the last one has left.
  for (const auto& [id, peer] : peers_) enet_peer_disconnect_later(peer, 0);
  if (peers_.empty()) {
    Destroy();
    stopping_ = false;
    if (onServerStopped) onServerStopped();
  }
}

// Runs no callbacks; callers report the stop themselves. Destroying the host frees its peers, so
// the map's pointers must go with it.
void NetServer::Destroy() {
  if (!host_) return;
  enet_host_flush(host_);
  enet_host_destroy(host_);
  host_ = nullptr;
  peers_.clear();
}

ENetPeer* NetServer::PeerOf(ConnectionId id) const {
  const auto it = peers_.find(id);
  return it == peers_.end() ? nullptr : it->second;
}

// Clearing the data pointer makes later events from this peer read as id 0, which Poll skips.
void NetServer::Forget(ConnectionId id) {
  if (auto* peer = PeerOf(id)) peer->data = nullptr;
  peers_.erase(id);
}

void NetServer::Poll() {
  ENetEvent event;
  while (host_ && enet_host_service(host_, &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        if (stopping_) {
          enet_peer_reset(event.peer);
          break;
        }
        // Ids start at 1, leaving 0 to mean a peer that has no id.
        const ConnectionId id = nextId_++;
        event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
        peers_[id] = event.peer;
        if (onClientConnected) onClientConnected(id);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const auto id = static_cast<ConnectionId>(reinterpret_cast<uintptr_t>(event.peer->data));
        if (id == 0 || !peers_.count(id)) break;
        Forget(id);
        if (onClientDisconnected) onClientDisconnected(id);
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        const auto id = static_cast<ConnectionId>(reinterpret_cast<uintptr_t>(event.peer->data));
        const auto frame = Copy(event.packet);
        enet_packet_destroy(event.packet);
        if (id == 0 || !peers_.count(id) || stopping_) break;
        if (!handlers.Dispatch(id, frame)) {
          if (onRefused) onRefused(id);
          Disconnect(id);
        }
        break;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  // The signed difference survives the 32-bit millisecond clock wrapping. Stopping at 4294966296
  // puts the deadline at 2000; the difference is then -3000, so waiting goes on until the clock
  // reads 2000.
  if (host_ && stopping_ && (peers_.empty() || static_cast<int32_t>(enet_time_get() - stopDeadline_) >= 0)) {
    Destroy();
    stopping_ = false;
    if (onServerStopped) onServerStopped();
  }
}

bool NetServer::Send(ConnectionId to, MessageType type, std::span<const uint8_t> payload) {
  return host_ && SendTo(PeerOf(to), type, payload);
}

void NetServer::Disconnect(ConnectionId client) {
  ENetPeer* peer = PeerOf(client);
  if (!peer) return;
  // Forgotten first, so a callback that sends to or disconnects this client again finds nothing.
  // ENet raises no event for an immediate disconnect, hence the direct call below.
  Forget(client);
  enet_peer_disconnect_now(peer, 0);
  if (onClientDisconnected) onClientDisconnected(client);
}

void NetServer::DisconnectLater(ConnectionId client) {
  if (ENetPeer* peer = PeerOf(client)) enet_peer_disconnect_later(peer, 0);
}

std::optional<std::string> NetServer::PeerAddress(ConnectionId client) const {
  const ENetPeer* peer = PeerOf(client);
  if (!peer) return std::nullopt;
  char text[64] = {};
  if (enet_address_get_host_ip(&peer->address, text, sizeof text) != 0) return std::nullopt;
  return std::string(text);
}

// --- client

NetClient::NetClient() { InitEnet(); }
NetClient::~NetClient() { Destroy(); }

bool NetClient::Start(const NetAddress& address) {
  if (host_) return true;
  error_.clear();
  if (address.scheme != "kcp") {
    error_ = "unknown transport \"" + address.scheme + "\"";
    return false;
  }
  ENetAddress to{};
  to.port = address.port;
  // Unlike the server's bind address, this may be a host name, and the lookup can block the
  // caller.
  if (enet_address_set_host(&to, address.host.c_str()) != 0) {
    error_ = "cannot find the host \"" + address.host + "\"";
    return false;
  }
  host_ = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!host_) {
    error_ = "cannot open a connection";
    return false;
  }
  Limit(host_);
  // Only begins the handshake; the outcome arrives as an event in Poll, and Send returns false
  // until then.
  peer_ = enet_host_connect(host_, &to, 1, 0);
  if (!peer_) {
    Destroy();
    error_ = "cannot connect to " + address.Uri();
    return false;
  }
  connected_ = false;
  if (onClientStarted) onClientStarted();
  return true;
}

void NetClient::Destroy() {
  if (!host_) return;
  if (peer_) enet_peer_disconnect_now(peer_, 0);
  enet_host_flush(host_);
  enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  connected_ = false;
}

void NetClient::Stop() {
  if (!host_) return;
  Destroy();
  if (onClientStopped) onClientStopped();
}

// Without an established connection nothing can be awaiting delivery, so it stops at once and
// onClientStopped runs instead of onDisconnected.
void NetClient::StopLater() {
  if (!peer_ || !connected_) {
    Stop();
    return;
  }
  enet_peer_disconnect_later(peer_, 0);
}

void NetClient::Poll() {
  ENetEvent event;
  while (host_ && enet_host_service(host_, &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        connected_ = true;
        if (onConnected) onConnected();
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        // A refused or timed-out attempt ends here too.
        connected_ = false;
        // The host stays open, so Active() remains true until Stop(); the null peer keeps Destroy
        // from disconnecting it again.
        peer_ = nullptr;
        if (onDisconnected) onDisconnected();
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        const auto frame = Copy(event.packet);
        enet_packet_destroy(event.packet);
        if (!connected_) break;
        // The server is the only sender here, so handlers get id 0. Stopping after a refusal
        // clears host_, which ends the loop.
        if (!handlers.Dispatch(0, frame)) {
          if (onRefused) onRefused();
          Stop();
        }
        break;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
}

bool NetClient::Send(MessageType type, std::span<const uint8_t> payload) {
  return host_ && connected_ && SendTo(peer_, type, payload);
}

}  // namespace platform::net
