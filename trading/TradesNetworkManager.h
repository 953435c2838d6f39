#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Data.h"
#include "core/GameContext.h"
#include "items/ItemsManager.h"
#include "market/PlayersInstructor.h"
#include "platform/net/NetTransport.h"
#include "platform/ui/Widgets.h"
#include "trading/TradeItemBehaviour.h"
#include "trading/TradeJournal.h"
#include "trading/TradeMessages.h"
#include "trading/TradeSettings.h"
#include "trading/TradesNetworkDiscovery.h"

namespace trading {

enum class OfferType : int32_t { Client = 0, Server = 1 };

// How a session ended, for the player's log and the headless mode.
struct TradeOutcome {
  bool completed = false;
  bool pending = false;  // the client voted and waits for the host's word; its items are held
  core::ItemList given;
  core::ItemList received;
  std::string reason;  // why it did not complete
};

// The trade session of either role. The host's copy of the ready flags decides completion. The
// other device is not trusted: an exchange is applied only when every received item, normalised,
// names a tradeable catalog entry, the received list is exactly the offer this player saw when they
// readied and the profile stays within its save bounds; otherwise the trade is cancelled on both
// sides. Messages that are garbage or come out of order end the connection.
//
// The last step completes on both devices or on neither, through the trade journal of each save
// set: the client puts its offered items and the trade on disk before it votes, the host commits
// its new inventory with a record of the decision before it says so, the client applies and
// acknowledges, and only then does the host drop its record. A client left holding a pending trade
// asks that host on its next start or contact; no timeout settles it.
class TradesNetworkManager {
 public:
  TradesNetworkManager(core::GameContext& ctx, items::ItemsManager& items, market::PlayersInstructor& players,
                       core::Data& localProfile, TradesNetworkDiscovery& discovery, const TradeSettings& settings);
  TradesNetworkManager(const TradesNetworkManager&) = delete;
  TradesNetworkManager& operator=(const TradesNetworkManager&) = delete;

  // Delivers what arrived on the network, in arrival order; once a frame.
  void Poll();

  // Starts the trade server (the create-offer button goes through discovery); false when the port
  // cannot be had.
  bool StartServer();
  // An offer tile's enter button: connects to that host on the session port.
  void ConnectToOffer(const std::string& endpoint);
  void ReadyButton();
  void LoadPlayerInventory();
  void LoadTraderInventory();
  void CancelTradeOffer();
  // Called whenever an offer switch of the own inventory changes.
  void SelectItem();

  bool InSession() const { return server_.Active() || client_.Active(); }
  bool Connected() const { return offerType == OfferType::Server ? connClient.has_value() : client_.Connected(); }
  bool OtherProfileArrived() const { return clientProfile.has_value(); }

  OfferType offerType = OfferType::Client;
  std::optional<core::Data> clientProfile;
  std::optional<platform::net::ConnectionId> connClient;
  std::array<bool, 2> readyStates{false, false};  // host, client
  core::ItemList selectedItems;

  platform::ui::Panel tradePanel;
  platform::ui::Panel HostPanel;
  platform::ui::ScrollList<TradeItemBehaviour> HostItemsContent;
  platform::ui::Text HostNickname;
  platform::ui::Text HostReminder;
  platform::ui::Image HostAvatar;
  platform::ui::Panel ClientPanel;
  platform::ui::ScrollList<TradeItemBehaviour> ClientItemsContent;
  platform::ui::Text ClientNickname;
  platform::ui::Text ClientReminder;
  platform::ui::Image ClientAvatar;
  platform::ui::ScrollList<TradeItemBehaviour> inventoriesContent;
  platform::ui::Button readyButton;
  platform::ui::Button clientInvButton;
  platform::ui::Button playerInvButton;
  platform::ui::Button cancelButton;
  platform::ui::Text GameVersionText;

  // Saves the whole save set, journal included, in one commit (the game wires it); why it could
  // not. The trade goes on only once its step is on disk.
  std::function<std::optional<std::string>()> requestSave;
  // The journal's file content for the game's save, and reading it back at start (why not).
  std::string EncodeJournal() const;
  std::optional<std::string> LoadJournal(std::string_view bytes);
  const TradeJournal& journal() const { return journal_; }
  // "Pending trade with NAME: ...", empty when nothing waits.
  platform::ui::Text pendingText;
  // Every session that ends, completed or not.
  std::function<void(const TradeOutcome&)> onTradeEnded;
  std::optional<TradeOutcome> lastOutcome;

  // Where the session stands in completing a trade.
  enum class Phase {
    Choosing,
    CompletionSent,      // host: its ticket and items went out, the client's are awaited
    AwaitingVote,        // host: the client's items are in, its vote is awaited
    AwaitingAck,         // host: committed; the client's acknowledgement is awaited
    AwaitingAcceptance,  // client: pending trade on disk, items and vote sent, the host's word awaited
    Querying,            // client: asked the host about the pending trade
    Done,
  };
  Phase phase() const { return phase_; }

 private:
  void OnServerStarted();
  void OnServerStopped();
  void OnClientConnectedToServer(platform::net::ConnectionId id);
  void OnClientDisconnectedFromServer(platform::net::ConnectionId id);
  void OnClientStarted();
  void OnClientStopped();
  void OnConnected();
  void OnDisconnected();
  void RegisterServerHandlers();
  void RegisterClientHandlers();

  // Host handlers: false refuses the message and ends the connection.
  bool HostPrepareData(platform::net::ConnectionId from, std::span<const uint8_t> bytes);
  bool HostReadyState(platform::net::ConnectionId from, std::span<const uint8_t> bytes);
  bool HostSelectedItems(platform::net::ConnectionId from, std::span<const uint8_t> bytes);
  bool HostCompletionItems(platform::net::ConnectionId from, std::span<const uint8_t> bytes);
  bool ClientPrepareData(std::span<const uint8_t> bytes);
  bool ClientSelectedItems(std::span<const uint8_t> bytes);
  bool ClientCompletionItems(std::span<const uint8_t> bytes);
  bool ClientCompletionAccepted(std::span<const uint8_t> bytes);
  bool ClientTicket(std::span<const uint8_t> bytes);
  bool ClientDecision(std::span<const uint8_t> bytes);
  bool HostCompletionVote(platform::net::ConnectionId from, std::span<const uint8_t> bytes);
  bool HostAcknowledged(platform::net::ConnectionId from, std::span<const uint8_t> bytes);
  bool HostQuery(platform::net::ConnectionId from, std::span<const uint8_t> bytes);

  void SetReadyStates(bool host, bool client);
  void CompletionCheck();
  // The session's end without an exchange: tells the player why (once).
  bool Refuse(std::string reason);
  // Ends the trade for a reason the player is told, and the other side too (or `toOther`, where
  // the reason reads otherwise from there); the connection ends once that is delivered. A
  // handler returns what this returns.
  bool Reject(std::string reason, std::optional<std::string> toOther = std::nullopt);
  void Tell(const TradeOutcome& outcome);
  void TellCompleted(const core::ItemList& given, const core::ItemList& received);
  void TellPending();
  // Client: applies (committed) or undoes the pending trade and drops it, in one save; false
  // when that save failed, and nothing changed.
  bool Settle(bool committed, const std::string& undone = {});
  // Host: forgets the record of a trade the client acknowledged; false when there is none.
  bool DropDecided(uint64_t tradeId);
  std::optional<std::string> Save();
  void ShowPending();
  uint64_t RandomNumber();
  uint64_t DeviceNumber();
  // Normalises received items in place; why they cannot be taken (or would overfill this
  // profile), or nothing.
  std::optional<std::string> TakeReceived(core::ItemList& received) const;
  // The other side's TradeRefused: the player is told its reason.
  bool OtherRefused(std::span<const uint8_t> bytes);
  bool StillOwned(const core::ItemList& items) const;
  void ShowOtherProfile(const core::Data& profile);
  void FillHalf(platform::ui::ScrollList<TradeItemBehaviour>& half, const core::ItemList& items);
  void ResetSession();
  void Notify(const std::string& text);
  void SendToOther(TradeMessage type, std::span<const uint8_t> payload);

  core::GameContext& ctx_;
  items::ItemsManager& items_;
  market::PlayersInstructor& players_;
  core::Data& local_;
  TradesNetworkDiscovery& discovery_;
  const TradeSettings& settings_;
  platform::net::NetServer server_;
  platform::net::NetClient client_;
  Phase phase_ = Phase::Choosing;
  core::ItemList othersOffer_;                   // the other side's offer as last received
  std::optional<core::ItemList> seenWhenReady_;  // that offer when this player readied
  TradeJournal journal_;
  std::optional<TradeTicket> ticket_;   // the trade being completed
  std::vector<uint8_t> sentItems_;      // host: its CompletionItems as sent
  std::vector<uint8_t> receivedItems_;  // host: the client's CompletionItems as received
  core::ItemList receivedList_;         // host: the same, normalised
  std::string connectedTo_;             // client: the host's address
  bool told_ = false;                   // this session's outcome was given
  bool askAtStart_ = false;             // a pending trade was read from disk: ask its host once
  bool stoppingServer_ = false;
};

}  // namespace trading
