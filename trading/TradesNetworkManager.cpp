/*
 * Runs one trade between two devices, in the host's or the client's role, from connection to
 * settled inventory. While phase_ is Choosing, both sides exchange profiles and offers; once both
 * are ready the host sends a ticket and its items. The client saves the trade as pending, with its
 * offered items held out, before it answers with its items and a vote. The host then saves the
 * swap together with its decision, reports acceptance, and the client settles and acknowledges.
 * phase_ decides which message may come next, and told_ silences later refusals. A pending trade
 * restored by LoadJournal is taken to its host from Poll.
 */
#include "trading/TradesNetworkManager.h"

#include <algorithm>

#include "trading/ReceivedItems.h"
#include "trading/TradeMessages.h"

namespace trading {
namespace {

constexpr const char* kCompleted = "Trade is completed:Check your Inventory!";
constexpr const char* kLose = "These are the items you will lose in the trade.";
constexpr const char* kReceive = "These are the items you will receive in the trade.";
constexpr const char* kCancelled = "Trade is cancelled:";
constexpr const char* kGarbled = "The other player sent something this game cannot accept.";
constexpr const char* kChanged = "The other player's items changed after you were ready.";
constexpr const char* kLost = "The connection was lost before the trade completed.";
// kGone and kTheirsGone tell one event from each side, as do kChanged and kYouChanged: one text is
// shown here, the other goes to the other device. CompletionCheck also compares its reason with
// kGone to choose what to send, so the text doubles as a marker.
constexpr const char* kGone = "Your offered items are no longer all in your inventory.";
constexpr const char* kYouChanged = "Your offer changed after the other player was ready.";
constexpr const char* kTheirsGone = "The other player's offered items are no longer all in their inventory.";
constexpr const char* kTheyRefused = "The other player's game refused the trade: ";
constexpr const char* kPending = "Trade is pending:";
constexpr const char* kNotSaved = "This game could not save the trade: ";

using platform::net::ConnectionId;

platform::net::MessageType Type(TradeMessage m) { return static_cast<platform::net::MessageType>(m); }

// Compares by value and by position: [A, B] against [B, A] is a mismatch, and a null entry matches
// nothing, not even another null. Two empty lists are the same.
bool SameItems(const core::ItemList& a, const core::ItemList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!a[i] || !b[i] || !(*a[i] == *b[i])) return false;
  return true;
}

}  // namespace

// Every callback holds a plain pointer to this object, so it must stay at one address, and
// discovery_, which is only referenced, must not call startServer or connectToOffer after it is
// gone. Message handlers are not registered here but when a role starts, because host and client
// accept different messages.
TradesNetworkManager::TradesNetworkManager(core::GameContext& ctx, items::ItemsManager& items,
                                           market::PlayersInstructor& players, core::Data& localProfile,
                                           TradesNetworkDiscovery& discovery, const TradeSettings& settings)
    : ctx_(ctx), items_(items), players_(players), local_(localProfile), discovery_(discovery), settings_(settings) {
  tradePanel.name = "TradePanel";
  tradePanel.visible = false;
  HostPanel.name = "HostPanel";
  ClientPanel.name = "ClientPanel";
  ClientPanel.visible = false;
  readyButton.label = "Ready";
  readyButton.interactable = false;
  readyButton.onClick = [this] { ReadyButton(); };
  clientInvButton.label = "Their Inventory";
  clientInvButton.interactable = false;
  clientInvButton.onClick = [this] { LoadTraderInventory(); };
  playerInvButton.label = "My Inventory";
  playerInvButton.onClick = [this] { LoadPlayerInventory(); };
  cancelButton.label = "Cancel";
  cancelButton.onClick = [this] { CancelTradeOffer(); };
  GameVersionText.text = "Game Version: " + settings_.version;

  discovery_.startServer = [this] { return StartServer(); };
  discovery_.connectToOffer = [this](const std::string& endpoint) { ConnectToOffer(endpoint); };

  server_.onServerStarted = [this] { OnServerStarted(); };
  server_.onServerStopped = [this] { OnServerStopped(); };
  server_.onClientConnected = [this](ConnectionId id) { OnClientConnectedToServer(id); };
  server_.onClientDisconnected = [this](ConnectionId id) { OnClientDisconnectedFromServer(id); };
  // When the trade has already ended, Refuse returns early, so this general text does not follow a
  // more precise reason the player was already given.
  server_.onRefused = [this](ConnectionId) { Refuse(kGarbled); };
  client_.onClientStarted = [this] { OnClientStarted(); };
  client_.onClientStopped = [this] { OnClientStopped(); };
  client_.onConnected = [this] { OnConnected(); };
  client_.onDisconnected = [this] { OnDisconnected(); };
  client_.onRefused = [this] { Refuse(kGarbled); };
}

void TradesNetworkManager::Poll() {
  discovery_.Poll();
  server_.Poll();
  client_.Poll();
  // A trade left pending by the last run is settled with its host as soon as it can be asked.
  if (askAtStart_ && !InSession()) {
    // Cleared before connecting, so a loaded journal leads to one attempt of its own. If that
    // fails, the trade stays pending until the player connects to the host again. While a session
    // is running the flag stays set and the question waits.
    askAtStart_ = false;
    if (journal_.pending) ConnectToOffer(journal_.pending->hostAddress);
  }
}

std::string TradesNetworkManager::EncodeJournal() const { return trading::EncodeJournal(journal_); }

// Returns nothing on success, otherwise the reason the journal was not accepted. The items still
// to be received pass the same normalisation as items that come over the network, so Settle can
// add them later without checking again.
std::optional<std::string> TradesNetworkManager::LoadJournal(std::string_view bytes) {
  if (auto why = DecodeJournal(bytes, journal_)) return why;
  if (journal_.pending) {
    if (auto why = NormaliseReceivedItems(ctx_.database, journal_.pending->receives)) {
      journal_ = {};
      return why;
    }
    core::DropUnknownItems(ctx_.database, journal_.pending->gives);
  }
  ShowPending();
  askAtStart_ = journal_.pending.has_value();
  return std::nullopt;
}

// Returns the reason of a failure, or nothing on success. With no requestSave set, saving counts
// as successful, and the callers go on as if the state were on disk.
std::optional<std::string> TradesNetworkManager::Save() {
  if (!requestSave) return std::nullopt;
  return requestSave();
}

void TradesNetworkManager::ShowPending() {
  if (!journal_.pending) {
    pendingText.text.clear();
    return;
  }
  const auto& p = *journal_.pending;
  pendingText.text = "Pending trade with " + p.hostNickname + ": " + std::to_string(p.gives.size()) +
                     " of your items wait for " + p.hostNickname + "'s game";
}

void TradesNetworkManager::Notify(const std::string& text) {
  ctx_.events.onNotificationCall(core::IconType::Success, text);
}

// The role picks the transport. As host with nobody connected the message is dropped silently, so
// callers need not check for a client first.
void TradesNetworkManager::SendToOther(TradeMessage type, std::span<const uint8_t> payload) {
  if (offerType == OfferType::Server) {
    if (connClient) server_.Send(*connClient, Type(type), payload);
  } else {
    client_.Send(Type(type), payload);
  }
}

// --- starting and stopping

bool TradesNetworkManager::StartServer() {
  // One device cannot hold both roles: offerType, phase_ and the panels are shared by them.
  // ConnectToOffer makes the matching check from the other direction.
  if (client_.Active()) return false;
  if (!server_.Start(settings_.bindAddress, settings_.sessionPort)) {
    discovery_.lastError = "The trade cannot be offered: " + server_.Error();
    ctx_.Log(discovery_.lastError);
    return false;
  }
  return true;
}

// The Host widgets stand for the host's half on both devices, so here they show the local player,
// and on a client they show the other one. That is why the lose and receive reminders are swapped
// in OnClientStarted.
void TradesNetworkManager::OnServerStarted() {
  stoppingServer_ = false;
  tradePanel.visible = true;
  HostAvatar.sprite = {ctx_.database.allAvatars.Folder(), std::to_string(local_.avatarID)};
  HostNickname.text = local_.nickname + "'s items:";
  HostReminder.text = kLose;
  ClientReminder.text = kReceive;
  offerType = OfferType::Server;
  HostItemsContent.Clear();
  ClientItemsContent.Clear();
  RegisterServerHandlers();
  LoadPlayerInventory();
}

void TradesNetworkManager::ConnectToOffer(const std::string& endpoint) {
  if (server_.Active() || client_.Active()) return;
  // Kept for the pending trade, which stores it as hostAddress so that the host can be found again
  // after a restart.
  connectedTo_ = endpoint;
  platform::net::NetAddress address;
  address.host = endpoint;
  address.port = settings_.sessionPort;
  discovery_.StopLooking();
  if (!client_.Start(address)) {
    discovery_.lastError = "Cannot connect to the offer: " + client_.Error();
    ctx_.Log(discovery_.lastError);
  }
}

// Runs when the client starts, before OnConnected. The host's name and avatar are left blank until
// its PrepareData arrives, and the ready button stays disabled until the connection stands.
void TradesNetworkManager::OnClientStarted() {
  tradePanel.visible = true;
  ClientPanel.visible = true;
  ClientNickname.text = local_.nickname + "'s items:";
  ClientAvatar.sprite = {ctx_.database.allAvatars.Folder(), std::to_string(local_.avatarID)};
  HostReminder.text = kReceive;
  ClientReminder.text = kLose;
  offerType = OfferType::Client;
  HostItemsContent.Clear();
  ClientItemsContent.Clear();
  HostNickname.text.clear();
  HostAvatar.sprite = {};
  RegisterClientHandlers();
}

void TradesNetworkManager::OnClientConnectedToServer(ConnectionId id) {
  // One trader at a time; a second connection is turned away.
  if (connClient || stoppingServer_) {
    server_.Disconnect(id);
    return;
  }
  ClientPanel.visible = true;
  // As host, the player can browse the inventory before this point, but SelectItem ignores changes
  // while connClient is empty.
  clientInvButton.interactable = readyButton.interactable = true;
  connClient = id;
  phase_ = Phase::Choosing;
  // Opens a new trade for reporting: without this, the ending of an earlier trade would silence
  // every refusal on this connection.
  told_ = false;
  if (const auto bytes = EncodeProfile(local_)) SendToOther(TradeMessage::PrepareData, *bytes);
  discovery_.StopAnswering();
}

void TradesNetworkManager::OnConnected() {
  tradePanel.visible = true;
  ClientPanel.visible = true;
  told_ = false;
  discovery_.ClearOffersList();
  // The profile is deliberately not sent on this path: HostQuery accepts a query only while it has
  // no profile from this client. The buttons also stay disabled, since the connection serves only
  // to settle the old trade.
  if (journal_.pending) {
    // Nothing else happens on this connection until the pending trade is settled.
    phase_ = Phase::Querying;
    SendToOther(TradeMessage::TradeQuery, EncodeTradeId(journal_.pending->tradeId));
    return;
  }
  clientInvButton.interactable = readyButton.interactable = true;
  phase_ = Phase::Choosing;
  if (const auto bytes = EncodeProfile(local_)) SendToOther(TradeMessage::PrepareData, *bytes);
  LoadPlayerInventory();
  discovery_.ClearOffersList();
}

// A connection that was turned away also ends here, and the id check keeps it from disturbing the
// current trader. The order matters: the phase has to be read for the refusal and for committed
// before it is set back to Choosing.
void TradesNetworkManager::OnClientDisconnectedFromServer(ConnectionId id) {
  if (!connClient || *connClient != id) return;
  // Before the host commits, a lost client means no trade; after, the record waits for it.
  if (phase_ == Phase::CompletionSent || phase_ == Phase::AwaitingVote) Refuse(kLost);
  const bool committed = phase_ == Phase::AwaitingAck;
  ClientPanel.visible = false;
  clientInvButton.interactable = readyButton.interactable = false;
  readyButton.label = "Ready";
  readyStates = {false, false};
  clientProfile.reset();
  connClient.reset();
  ClientItemsContent.Clear();
  othersOffer_.clear();
  seenWhenReady_.reset();
  ticket_.reset();
  phase_ = Phase::Choosing;
  // The trade is already saved and reported, so the offer is over. The entry in journal_.decided
  // remains and answers the client's TradeQuery on a later connection.
  if (committed) {
    stoppingServer_ = true;
    server_.Stop();
    return;
  }
  // With the server still running, the host becomes visible to seekers again. stoppingServer_
  // prevents that while a shutdown is dropping its clients.
  if (!stoppingServer_ && server_.Active()) discovery_.StartAnswering();
}

// In the two waiting phases the outcome is the host's to tell, so the trade is reported as pending
// and not as cancelled. In the others clientProfile tells a trade that had begun from one that had
// not. If an ending was already reported, both paths stay silent.
void TradesNetworkManager::OnDisconnected() {
  if (phase_ == Phase::AwaitingAcceptance || phase_ == Phase::Querying) {
    TellPending();
  } else if (clientProfile) {
    Refuse("The other player left the trade.");
  } else {
    Refuse("The connection to the other player ended before the trade began.");
  }
  client_.Stop();
}

// Clears what belongs to one session on either role. The journal, told_ and lastOutcome are left
// alone: a pending trade and the last result outlive the connection.
void TradesNetworkManager::ResetSession() {
  tradePanel.visible = false;
  ClientPanel.visible = false;
  clientInvButton.interactable = readyButton.interactable = false;
  readyButton.label = "Ready";
  readyStates = {false, false};
  selectedItems.clear();
  othersOffer_.clear();
  seenWhenReady_.reset();
  ticket_.reset();
  clientProfile.reset();
  HostItemsContent.Clear();
  ClientItemsContent.Clear();
  inventoriesContent.Clear();
  phase_ = Phase::Choosing;
  discovery_.offersPanel.visible = false;
}

void TradesNetworkManager::OnServerStopped() {
  server_.handlers.Clear();
  connClient.reset();
  stoppingServer_ = false;
  discovery_.StopAnswering();
  ResetSession();
}

void TradesNetworkManager::OnClientStopped() {
  client_.handlers.Clear();
  // The player's Cancel while the host's word is awaited settles nothing.
  if (phase_ == Phase::AwaitingAcceptance || phase_ == Phase::Querying) TellPending();
  ResetSession();
}

void TradesNetworkManager::CancelTradeOffer() {
  if (offerType == OfferType::Client) {
    client_.Stop();
  } else {
    // Set before Stop, so that a client disconnected by the shutdown does not make
    // OnClientDisconnectedFromServer start answering requests again.
    stoppingServer_ = true;
    discovery_.StopAnswering();
    server_.Stop();
  }
}

// --- the player's choices

void TradesNetworkManager::LoadPlayerInventory() {
  inventoriesContent.Clear();
  for (const auto& item : local_.items) {
    if (!item || !items_.CheckItemInternalAccess(*item)) continue;
    auto& tile = inventoriesContent.Add();
    tile.item = item;
    tile.useToggle.visible = true;
    // The switches show the offer as it stands, so coming back from the other side's inventory
    // and moving one switch keeps the rest of the offer.
    bool offered = false;
    for (const auto& chosen : selectedItems) offered = offered || chosen == item;
    // Set without notifying and before subscribing: SelectItem rebuilds the offer from the tiles
    // in the list, and running it now, with the list half filled, would drop the offered items
    // whose tiles are still to come.
    tile.useToggle.SetIsOnWithoutNotify(offered);
    tile.useToggle.onValueChanged.Subscribe([this](bool) { SelectItem(); });
    tile.UpdateInfo(items_);
  }
}

void TradesNetworkManager::LoadTraderInventory() {
  inventoriesContent.Clear();
  if (!clientProfile) return;  // nothing to show before the other side's profile arrives
  for (const auto& item : clientProfile->items) {
    if (!item || !items_.CheckItemInternalAccess(*item)) continue;
    auto& tile = inventoriesContent.Add();
    tile.item = item;
    // The hidden switch also marks the tile as not the player's own, since SelectItem takes only
    // tiles with a visible switch.
    tile.useToggle.visible = false;
    tile.UpdateInfo(items_);
  }
}

void TradesNetworkManager::FillHalf(platform::ui::ScrollList<TradeItemBehaviour>& half, const core::ItemList& list) {
  half.Clear();
  for (const auto& item : list) {
    auto& tile = half.Add();
    tile.item = item;
    tile.useToggle.visible = false;
    tile.UpdateInfo(items_);
  }
}

// Rebuilds the whole offer from the switches instead of applying one change, so the tiles' order
// becomes the order of the offer, which SameItems later relies on. A ready player's offer is fixed
// on either side; for the client this matters doubly, as HostSelectedItems refuses an update from
// a ready client.
void TradesNetworkManager::SelectItem() {
  if (offerType == OfferType::Client && (readyStates[1] || journal_.pending)) return;
  if (offerType == OfferType::Server && (!connClient || readyStates[0])) return;
  if (phase_ != Phase::Choosing) return;
  selectedItems.clear();
  for (const auto& tile : inventoriesContent)
    if (tile->useToggle.visible && tile->useToggle.IsOn() && tile->item) selectedItems.push_back(tile->item);
  FillHalf(offerType == OfferType::Server ? HostItemsContent : ClientItemsContent, selectedItems);
  if (const auto bytes = EncodeItems(selectedItems)) SendToOther(TradeMessage::SelectedItemsUpdate, *bytes);
}

// Only the client sends its ready state. The host keeps its own to itself and checks both, so a
// trade is always completed from the host's side, whichever player was ready last.
void TradesNetworkManager::ReadyButton() {
  if (phase_ != Phase::Choosing || (offerType == OfferType::Client && journal_.pending)) return;
  readyButton.label = readyButton.label == "Ready" ? "Unready" : "Ready";
  // readyStates holds the host at index 0 and the client at index 1, on both devices.
  const size_t own = offerType == OfferType::Server ? 0 : 1;
  const bool nowReady = !readyStates[own];
  // What this player agrees to receive is what they see now.
  if (nowReady) {
    // A copy, not a reference: later offers replace othersOffer_, while this stays what the player
    // agreed to. If the other side offers [A], this player gets ready and the offer then becomes
    // [B], the completion list [B] differs from the stored [A] and the trade is rejected.
    seenWhenReady_ = othersOffer_;
  } else {
    seenWhenReady_.reset();
  }
  if (offerType == OfferType::Server) {
    SetReadyStates(nowReady, readyStates[1]);
  } else {
    readyStates[1] = nowReady;
    SendToOther(TradeMessage::SendReadyState, EncodeReadyState(nowReady));
  }
}

void TradesNetworkManager::SetReadyStates(bool host, bool client) {
  readyStates = {host, client};
  CompletionCheck();
}

// Host only; runs after each change of either ready state and does nothing until both are set.
// Every check that can fail here is made before the ticket goes out, so a rejection at this point
// leaves both inventories untouched.
void TradesNetworkManager::CompletionCheck() {
  if (offerType != OfferType::Server || !connClient || phase_ != Phase::Choosing) return;
  if (!readyStates[0] || !readyStates[1]) return;
  std::optional<std::string> why;
  if (!StillOwned(selectedItems)) why = kGone;
  if (!why) why = CheckProfileAfterTrade(local_, selectedItems.size(), othersOffer_);
  const auto bytes = EncodeItems(selectedItems);
  if (!why && !bytes) why = "Your items cannot be sent.";
  if (why) {
    // Only the kGone text needs turning round for the other player; any other reason is sent as it
    // is shown here.
    Reject(*why, *why == kGone ? std::optional<std::string>(kTheirsGone) : std::nullopt);
    return;
  }
  if (journal_.device == 0) {
    // The number this game answers queries with must outlive it: on disk before it goes out.
    DeviceNumber();
    if (auto error = Save()) {
      // Back to zero, which means no number yet, so the next attempt tries to save again and does
      // not hand out a number that is not on disk.
      journal_.device = 0;
      Reject(kNotSaved + *error, "The other player's game could not save the trade.");
      return;
    }
  }
  ticket_ = TradeTicket{RandomNumber(), DeviceNumber()};
  // The exact bytes are kept because the digest covers the encoded lists; HostCompletionVote
  // computes it again from them.
  sentItems_ = *bytes;
  phase_ = Phase::CompletionSent;
  // The ticket must go first: ClientCompletionItems refuses a list while it holds no ticket.
  SendToOther(TradeMessage::TradeTicket, EncodeTicket(*ticket_));
  SendToOther(TradeMessage::CompletionItems, *bytes);
}

// Joins three draws of up to 31 bits each. Shifted by 33 a draw covers bits 33 to 63, shifted by 2
// it covers bits 2 to 32, and unshifted bits 0 to 30, so together they reach all 64 bits.
uint64_t TradesNetworkManager::RandomNumber() {
  const auto half = [this] { return static_cast<uint64_t>(static_cast<uint32_t>(ctx_.random.Int(0, 0x7FFFFFFF))); };
  return (half() << 33) ^ (half() << 2) ^ half();
}

// Returns this game's lasting number, making it on first use. It is only set in memory here;
// CompletionCheck saves it before putting it into a ticket.
uint64_t TradesNetworkManager::DeviceNumber() {
  if (journal_.device == 0) {
    // Two games seeded alike must still be two hosts: the folder and the hour set them apart.
    uint64_t h = RandomNumber() ^ static_cast<uint64_t>(ctx_.Now().ticks);
    for (const char c : ctx_.dataDir.string()) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    // Zero is reserved for a number not yet made, and ClientTicket refuses a host that sends it,
    // so a hash of zero becomes 1.
    journal_.device = h == 0 ? 1 : h;
  }
  return journal_.device;
}

// --- safety

bool TradesNetworkManager::Refuse(std::string reason) {
  // A trade ends once: whatever comes after a completed or cancelled one changes nothing.
  if (told_) return false;
  Notify(kCancelled + reason);
  TradeOutcome outcome;
  outcome.reason = std::move(reason);
  Tell(outcome);
  return false;
}

// Records and reports an ending. In AwaitingAck the phase is kept, because the host still has to
// recognise the client's acknowledgement or its loss; in the others Done makes the phase checks
// turn further trade messages away.
void TradesNetworkManager::Tell(const TradeOutcome& outcome) {
  told_ = true;
  lastOutcome = outcome;
  if (phase_ != Phase::AwaitingAck) phase_ = Phase::Done;
  if (onTradeEnded) onTradeEnded(outcome);
}

// Reports that the trade is neither completed nor cancelled. The journal is not touched, so the
// held items stay out of the inventory until Settle succeeds.
void TradesNetworkManager::TellPending() {
  if (told_ || !journal_.pending) return;
  const auto& host = journal_.pending->hostNickname;
  TradeOutcome outcome;
  outcome.pending = true;
  outcome.reason =
      "The trade with " + host + " waits for " + host + "'s game; your items are held until the two games meet again.";
  Notify(kPending + outcome.reason);
  ShowPending();
  Tell(outcome);
}

// Ends the trade with a reason for each side; without toOther both players read the same one. It
// returns true when it has done so, which lets a message handler pass the result on and keep the
// connection open until the reason is delivered. False means the trade had already ended.
bool TradesNetworkManager::Reject(std::string reason, std::optional<std::string> toOther) {
  if (told_) return false;
  // Must come before Refuse, which takes reason by move.
  SendToOther(TradeMessage::TradeRefused, EncodeRefusal(toOther.value_or(reason)));
  Refuse(std::move(reason));
  // Cut at once, the connection would take the reason with it: it goes once that is delivered.
  if (offerType == OfferType::Server) {
    if (connClient) server_.DisconnectLater(*connClient);
  } else {
    client_.StopLater();
  }
  return true;
}

// Normalises the list in place, then checks what the profile would look like after giving the
// selected items and taking these. Nothing means acceptable. Since offers and completion lists
// both pass through here, SameItems compares lists in the same normalised form.
std::optional<std::string> TradesNetworkManager::TakeReceived(core::ItemList& received) const {
  if (auto why = NormaliseReceivedItems(ctx_.database, received)) return why;
  return CheckProfileAfterTrade(local_, selectedItems.size(), received);
}

// Settle reports the cancellation itself when it succeeds, so the Refuse at the end is then
// silent; it speaks in the other phases, where nothing is held. If the items cannot be saved back,
// the trade stays pending.
bool TradesNetworkManager::OtherRefused(std::span<const uint8_t> bytes) {
  const auto reason = DecodeRefusal(bytes);
  if (!reason) return false;
  // A host refusing the vote it was waiting for has not committed, and never will on this
  // connection: the held items come back.
  if (offerType == OfferType::Client && phase_ == Phase::AwaitingAcceptance &&
      !Settle(false, kTheyRefused + *reason.value)) {
    TellPending();
    return false;
  }
  Refuse(kTheyRefused + *reason.value);
  return false;  // ends the connection, quietly now
}

// Compares pointers, not contents: an equal copy elsewhere in the inventory does not count as the
// offered item. An empty list is owned.
bool TradesNetworkManager::StillOwned(const core::ItemList& list) const {
  for (const auto& item : list) {
    bool owned = false;
    for (const auto& mine : local_.items) owned = owned || mine == item;
    if (!owned) return false;
  }
  return true;
}

void TradesNetworkManager::TellCompleted(const core::ItemList& given, const core::ItemList& received) {
  Notify(kCompleted);
  TradeOutcome outcome;
  outcome.completed = true;
  outcome.given = given;
  outcome.received = received;
  Tell(outcome);
}

// Closes the pending trade, which must exist: committed adds the received items, otherwise the
// held ones return. False means the save failed and everything is as before, still pending; the
// player has not been told, so callers follow with TellPending. An empty undone gives the general
// cancellation text.
bool TradesNetworkManager::Settle(bool committed, const std::string& undone) {
  auto pending = std::move(*journal_.pending);
  const auto before = local_.items;
  journal_.pending.reset();
  // Copies go in, so that a failed save leaves the journal's items as they were.
  core::ItemList in;
  if (committed) {
    for (const auto& item : pending.receives) in.push_back(core::CloneItem(*item));
    players_.AddItems(in, local_.nickname);
  } else {
    local_.items.insert(local_.items.end(), pending.gives.begin(), pending.gives.end());
    ctx_.events.onNewItemsUpdate();
  }
  // One save takes the items in and drops the journal's record.
  if (auto why = Save()) {
    // Together with the next line this restores the state from before the call. The pending record
    // is still whole because its items were cloned or copied from it, not moved out.
    local_.items = before;
    journal_.pending = std::move(pending);
    ctx_.events.onNewItemsUpdate();
    ctx_.Log(kNotSaved + *why);
    return false;
  }
  ShowPending();
  if (committed) {
    ctx_.itemFlow.Entered(in, "traded in");
    TellCompleted(pending.gives, in);
  } else {
    // The other device is another world: what was held for it is back in ours.
    ctx_.itemFlow.Entered(pending.gives, "trade undone");
    Refuse(undone.empty() ? "The other player's game did not complete the trade; your items are back." : undone);
  }
  return true;
}

void TradesNetworkManager::ShowOtherProfile(const core::Data& profile) {
  auto& nickname = offerType == OfferType::Server ? ClientNickname : HostNickname;
  auto& avatar = offerType == OfferType::Server ? ClientAvatar : HostAvatar;
  nickname.text = profile.nickname + "'s items:";
  avatar.sprite = {ctx_.database.allAvatars.Folder(), std::to_string(profile.avatarID)};
}

// --- host handlers

void TradesNetworkManager::RegisterServerHandlers() {
  // Emptied first, so that starting the server again does not register on top of an earlier set.
  server_.handlers.Clear();
  server_.handlers.Register(Type(TradeMessage::PrepareData),
                            [this](ConnectionId from, auto bytes) { return HostPrepareData(from, bytes); });
  server_.handlers.Register(Type(TradeMessage::SendReadyState),
                            [this](ConnectionId from, auto bytes) { return HostReadyState(from, bytes); });
  server_.handlers.Register(Type(TradeMessage::SelectedItemsUpdate),
                            [this](ConnectionId from, auto bytes) { return HostSelectedItems(from, bytes); });
  server_.handlers.Register(Type(TradeMessage::CompletionItems),
                            [this](ConnectionId from, auto bytes) { return HostCompletionItems(from, bytes); });
  server_.handlers.Register(Type(TradeMessage::TradeRefused), [this](ConnectionId from, auto bytes) {
    return from == connClient && OtherRefused(bytes);
  });
  server_.handlers.Register(Type(TradeMessage::CompletionVote),
                            [this](ConnectionId from, auto bytes) { return HostCompletionVote(from, bytes); });
  server_.handlers.Register(Type(TradeMessage::CompletionAcknowledged),
                            [this](ConnectionId from, auto bytes) { return HostAcknowledged(from, bytes); });
  server_.handlers.Register(Type(TradeMessage::TradeQuery),
                            [this](ConnectionId from, auto bytes) { return HostQuery(from, bytes); });
}

bool TradesNetworkManager::HostPrepareData(ConnectionId from, std::span<const uint8_t> bytes) {
  // connClient is optional and an empty one equals no id, so this check also refuses messages when
  // no trader is accepted. The profile may come once; other handlers take its presence as the sign
  // that the trade has begun.
  if (from != connClient || clientProfile) return false;
  auto profile = DecodeProfile(bytes);
  if (!profile) return false;
  clientProfile = std::move(*profile.value);
  ShowOtherProfile(*clientProfile);
  return true;
}

bool TradesNetworkManager::HostReadyState(ConnectionId from, std::span<const uint8_t> bytes) {
  if (from != connClient || !clientProfile || phase_ != Phase::Choosing) return false;
  const auto ready = DecodeReadyState(bytes);
  if (!ready) return false;
  // This may complete the trade at once, if the host was ready already.
  SetReadyStates(readyStates[0], *ready.value);
  return true;
}

bool TradesNetworkManager::HostSelectedItems(ConnectionId from, std::span<const uint8_t> bytes) {
  // A ready client has fixed its offer.
  if (from != connClient || !clientProfile || phase_ != Phase::Choosing || readyStates[1]) return false;
  auto offered = DecodeItems(bytes);
  if (!offered) return false;
  if (auto why = TakeReceived(*offered.value)) return Reject(*why);
  othersOffer_ = std::move(*offered.value);
  FillHalf(ClientItemsContent, othersOffer_);
  return true;
}

// Takes the client's answer to the completion. The list must equal what the host saw when getting
// ready, and the host's own items must still be there. The raw bytes are kept beside the decoded
// list, because the digest is computed over the bytes.
bool TradesNetworkManager::HostCompletionItems(ConnectionId from, std::span<const uint8_t> bytes) {
  if (from != connClient || phase_ != Phase::CompletionSent) return false;
  auto received = DecodeItems(bytes);
  if (!received) return false;
  if (auto why = TakeReceived(*received.value)) return Reject(*why);
  if (!seenWhenReady_ || !SameItems(*received.value, *seenWhenReady_)) return Reject(kChanged, kYouChanged);
  if (!StillOwned(selectedItems)) return Reject(kGone, kTheirsGone);
  // Nothing moves before the client's vote says its side is on its disk.
  receivedItems_.assign(bytes.begin(), bytes.end());
  receivedList_ = std::move(*received.value);
  phase_ = Phase::AwaitingVote;
  return true;
}

// The host's point of decision. The vote must name this ticket, and its digest must match one made
// from the bytes sent and received, host's list first, as the client computes it. Up to the save a
// failure still undoes everything; after it the trade stands even if the client is never reached.
bool TradesNetworkManager::HostCompletionVote(ConnectionId from, std::span<const uint8_t> bytes) {
  if (from != connClient || phase_ != Phase::AwaitingVote || !ticket_) return false;
  const auto vote = DecodeVote(bytes);
  if (!vote || vote.value->tradeId != ticket_->tradeId) return false;
  const uint64_t digest = TradeDigest(ticket_->tradeId, sentItems_, receivedItems_);
  if (vote.value->digest != digest) return Reject("The two games do not agree on what is traded.");
  if (!StillOwned(selectedItems)) return Reject(kGone, kTheirsGone);
  const core::ItemList given = selectedItems;
  const auto before = local_.items;
  players_.RemoveItems(given, local_.nickname);
  players_.AddItems(receivedList_, local_.nickname);
  journal_.decided.push_back({ticket_->tradeId, digest, clientProfile ? clientProfile->nickname : std::string()});
  if (journal_.decided.size() > kMaxDecidedTrades) journal_.decided.erase(journal_.decided.begin());
  // The new inventory and the record of the decision go to disk in one save, before the client
  // hears of it: from here on the trade has happened.
  if (auto why = Save()) {
    // Undoes the swap and the new entry in memory, so they match what is on disk before the client
    // is told that the trade failed.
    local_.items = before;
    journal_.decided.pop_back();
    ctx_.events.onNewItemsUpdate();
    return Reject(kNotSaved + *why, "The other player's game could not save the trade.");
  }
  ctx_.itemFlow.Left(given, "traded away");
  ctx_.itemFlow.Entered(receivedList_, "traded in");
  // Set before TellCompleted: Tell leaves only this phase unchanged, and HostAcknowledged and the
  // disconnect handler need it to know that the trade was committed.
  phase_ = Phase::AwaitingAck;
  TellCompleted(given, receivedList_);
  SendToOther(TradeMessage::CompletionAccepted, EncodeTradeId(ticket_->tradeId));
  return true;
}

// Forgets a decision the client no longer needs. An unknown id gives false, so HostAcknowledged
// refuses an acknowledgement for a trade without a record.
bool TradesNetworkManager::DropDecided(uint64_t tradeId) {
  const auto it = std::find_if(journal_.decided.begin(), journal_.decided.end(),
                               [tradeId](const DecidedTrade& d) { return d.tradeId == tradeId; });
  if (it == journal_.decided.end()) return false;
  journal_.decided.erase(it);
  // Should this save fail, the record stays on disk and answers "committed" once more: harmless.
  if (auto why = Save()) ctx_.Log(kNotSaved + *why);
  return true;
}

bool TradesNetworkManager::HostAcknowledged(ConnectionId from, std::span<const uint8_t> bytes) {
  if (from != connClient) return false;
  const auto id = DecodeTradeId(bytes);
  if (!id || !DropDecided(*id.value)) return false;
  // An acknowledgement can also belong to an earlier trade, settled through a query. That one only
  // drops its record, and the server keeps running for other traders.
  if (phase_ == Phase::AwaitingAck && ticket_ && ticket_->tradeId == *id.value) {
    // The client goes once what is queued for it is delivered; then the server stops.
    stoppingServer_ = true;
    server_.Stop();
  }
  return true;
}

bool TradesNetworkManager::HostQuery(ConnectionId from, std::span<const uint8_t> bytes) {
  // Asked first on a connection, before any trade of its own.
  if (from != connClient || clientProfile || phase_ != Phase::Choosing) return false;
  const auto id = DecodeTradeId(bytes);
  if (!id) return false;
  // An id without a record is answered as not committed, which returns the held items to the
  // client. This works because the host saves its record before it sends any acceptance. The
  // device number goes along so that the client can tell whether this is the game it traded with.
  bool committed = false;
  for (const auto& d : journal_.decided) committed = committed || d.tradeId == *id.value;
  SendToOther(TradeMessage::TradeDecision, EncodeDecision({*id.value, DeviceNumber(), committed}));
  return true;
}

// --- client handlers

void TradesNetworkManager::RegisterClientHandlers() {
  client_.handlers.Clear();
  client_.handlers.Register(Type(TradeMessage::PrepareData),
                            [this](ConnectionId, auto bytes) { return ClientPrepareData(bytes); });
  client_.handlers.Register(Type(TradeMessage::SelectedItemsUpdate),
                            [this](ConnectionId, auto bytes) { return ClientSelectedItems(bytes); });
  client_.handlers.Register(Type(TradeMessage::CompletionItems),
                            [this](ConnectionId, auto bytes) { return ClientCompletionItems(bytes); });
  client_.handlers.Register(Type(TradeMessage::CompletionAccepted),
                            [this](ConnectionId, auto bytes) { return ClientCompletionAccepted(bytes); });
  client_.handlers.Register(Type(TradeMessage::TradeRefused),
                            [this](ConnectionId, auto bytes) { return OtherRefused(bytes); });
  client_.handlers.Register(Type(TradeMessage::TradeTicket),
                            [this](ConnectionId, auto bytes) { return ClientTicket(bytes); });
  client_.handlers.Register(Type(TradeMessage::TradeDecision),
                            [this](ConnectionId, auto bytes) { return ClientDecision(bytes); });
}

bool TradesNetworkManager::ClientPrepareData(std::span<const uint8_t> bytes) {
  if (clientProfile) return false;
  auto profile = DecodeProfile(bytes);
  if (!profile) return false;
  clientProfile = std::move(*profile.value);
  ShowOtherProfile(*clientProfile);
  return true;
}

bool TradesNetworkManager::ClientSelectedItems(std::span<const uint8_t> bytes) {
  if (phase_ == Phase::Querying) return true;  // no trade here before the pending one is settled
  if (!clientProfile || phase_ != Phase::Choosing) return false;
  auto offered = DecodeItems(bytes);
  if (!offered) return false;
  if (auto why = TakeReceived(*offered.value)) return Reject(*why);
  // Still accepted when this player is ready, but seenWhenReady_ keeps the earlier offer, so a
  // real change leads to a rejection when the completion list arrives.
  othersOffer_ = std::move(*offered.value);
  FillHalf(HostItemsContent, othersOffer_);
  return true;
}

// Taken once, after the client has declared itself ready and before the host's list. It is held in
// memory only; ClientCompletionItems writes its numbers into the pending trade.
bool TradesNetworkManager::ClientTicket(std::span<const uint8_t> bytes) {
  if (!clientProfile || phase_ != Phase::Choosing || !readyStates[1] || ticket_) return false;
  const auto ticket = DecodeTicket(bytes);
  if (!ticket || ticket.value->hostDevice == 0) return false;
  ticket_ = *ticket.value;
  return true;
}

bool TradesNetworkManager::ClientCompletionItems(std::span<const uint8_t> bytes) {
  // The host completes only when both are ready, and names the trade first.
  if (!clientProfile || phase_ != Phase::Choosing || !readyStates[1] || !ticket_) return false;
  auto received = DecodeItems(bytes);
  if (!received) return false;
  if (auto why = TakeReceived(*received.value)) return Reject(*why);
  if (!seenWhenReady_ || !SameItems(*received.value, *seenWhenReady_)) return Reject(kChanged, kYouChanged);
  if (!StillOwned(selectedItems)) return Reject(kGone, kTheirsGone);
  const auto mine = EncodeItems(selectedItems);
  if (!mine) return Reject("Your items cannot be sent.");
  // The pending trade goes to disk with the offered items held out of the inventory, in one save,
  // before this side votes: whatever happens next, they are in one place.
  PendingTrade pending;
  pending.tradeId = ticket_->tradeId;
  pending.hostDevice = ticket_->hostDevice;
  // The host's bytes come first and the client's second, the same order as in HostCompletionVote.
  // Swapped on one side only, the digests would differ and the trade would be rejected.
  pending.digest = TradeDigest(ticket_->tradeId, bytes, *mine);
  pending.hostNickname = clientProfile->nickname;
  pending.hostAddress = connectedTo_;
  pending.gives = selectedItems;
  pending.receives = std::move(*received.value);
  const auto before = local_.items;
  players_.RemoveItems(pending.gives, local_.nickname);
  journal_.pending = std::move(pending);
  if (auto why = Save()) {
    // With nothing on disk and no vote sent, the host cannot commit, so the items can simply go
    // back and the trade be rejected.
    local_.items = before;
    journal_.pending.reset();
    ctx_.events.onNewItemsUpdate();
    return Reject(kNotSaved + *why, "The other player's game could not save the trade.");
  }
  ctx_.itemFlow.Left(journal_.pending->gives, "traded away");
  ShowPending();
  phase_ = Phase::AwaitingAcceptance;
  // The list goes before the vote, since the host accepts a vote only after it has stored the
  // list. The phase is already set, so the host's answer finds this side waiting for it.
  SendToOther(TradeMessage::CompletionItems, *mine);
  SendToOther(TradeMessage::CompletionVote, EncodeVote({journal_.pending->tradeId, journal_.pending->digest}));
  return true;
}

// The host has committed. Settling comes before the acknowledgement because the host drops its
// record on receiving it, and that record is the only answer to a later query.
bool TradesNetworkManager::ClientCompletionAccepted(std::span<const uint8_t> bytes) {
  if (phase_ != Phase::AwaitingAcceptance || !journal_.pending) return false;
  const auto id = DecodeTradeId(bytes);
  if (!id || *id.value != journal_.pending->tradeId) return false;
  if (!Settle(true)) {
    TellPending();  // not on disk: no acknowledgement, the host keeps its record for next time
    return false;
  }
  SendToOther(TradeMessage::CompletionAcknowledged, EncodeTradeId(*id.value));
  return true;
}

// Settles a trade left over from an earlier connection, by the host's answer to TradeQuery. Each
// accepted answer ends the connection, whether or not the trade could be settled; a new trade
// needs a new connection.
bool TradesNetworkManager::ClientDecision(std::span<const uint8_t> bytes) {
  if (phase_ != Phase::Querying || !journal_.pending) return false;
  const auto decision = DecodeDecision(bytes);
  if (!decision || decision.value->tradeId != journal_.pending->tradeId) return false;
  if (decision.value->hostDevice != journal_.pending->hostDevice) {
    // Only the game the trade was made with may settle it.
    TellPending();
    client_.StopLater();
    return true;
  }
  // Copied now, because a successful Settle empties journal_.pending and the acknowledgement still
  // needs the id.
  const uint64_t id = journal_.pending->tradeId;
  if (!Settle(decision.value->committed)) {
    TellPending();
    client_.StopLater();
    return true;
  }
  // Sent only for a committed trade: for any other the host has no record to drop and would refuse
  // the message.
  if (decision.value->committed) SendToOther(TradeMessage::CompletionAcknowledged, EncodeTradeId(id));
  client_.StopLater();
  return true;
}

}  // namespace trading
