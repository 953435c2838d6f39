// A browser sends no UDP: the LAN transport of the browser build starts nothing and says why.
#include "platform/net/NetTransport.h"

namespace platform::net {
namespace {
// Frame and Dispatch do the same work with or without a network: one puts a two-byte type ahead of
// the payload, the other reads it back to choose a handler. Both Start calls fail and leave this
// text in error_; the other server and client calls do nothing or report failure.
constexpr const char* kNoUdp = "no UDP in a browser: trading on the local network needs the desktop game";
}

bool MessageHandlers::Dispatch(ConnectionId from, std::span<const uint8_t> frame) const {
  // Guards the two reads below; a frame of exactly two bytes passes, and its handler gets an empty
  // payload.
  if (frame.size() < 2) return false;
  const auto type = static_cast<MessageType>(frame[0] | (frame[1] << 8));
  const auto it = handlers_.find(type);
  // An unknown type, an empty handler and a handler's own refusal all give the caller the same
  // false.
  if (it == handlers_.end() || !it->second) return false;
  // The payload is a view into the frame, so a handler must copy what it keeps.
  return it->second(from, frame.subspan(2));
}

std::vector<uint8_t> Frame(MessageType type, std::span<const uint8_t> payload) {
  std::vector<uint8_t> out;
  out.reserve(payload.size() + 2);
  // Low byte first, as Dispatch expects: type 0x0102 goes out as 02 01.
  out.push_back(static_cast<uint8_t>(type & 0xFF));
  out.push_back(static_cast<uint8_t>(type >> 8));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

NetServer::NetServer() = default;
NetServer::~NetServer() = default;
bool NetServer::Start(const std::string&, uint16_t, size_t) {
  error_ = kNoUdp;
  return false;
}
void NetServer::Stop() {}
void NetServer::Destroy() {}
_ENetPeer* NetServer::PeerOf(ConnectionId) const { return nullptr; }
void NetServer::Forget(ConnectionId) {}
void NetServer::Poll() {}
bool NetServer::Send(ConnectionId, MessageType, std::span<const uint8_t>) { return false; }
void NetServer::Disconnect(ConnectionId) {}
void NetServer::DisconnectLater(ConnectionId) {}
std::optional<std::string> NetServer::PeerAddress(ConnectionId) const { return std::nullopt; }

NetClient::NetClient() = default;
NetClient::~NetClient() = default;
bool NetClient::Start(const NetAddress&) {
  error_ = kNoUdp;
  return false;
}
void NetClient::Destroy() {}
void NetClient::Stop() {}
void NetClient::StopLater() {}
void NetClient::Poll() {}
bool NetClient::Send(MessageType, std::span<const uint8_t>) { return false; }

}  // namespace platform::net
