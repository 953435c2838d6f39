#include "trading/TradesNetworkManager.h"

#include "trading/ReceivedItems.h"

namespace trading {
namespace {

constexpr const char* kCompleted = "Trade is completed:Check your Inventory!";
constexpr const char* kLose = "These are the items you will lose in the trade.";
constexpr const char* kReceive = "These are the items you will receive in the trade.";
constexpr const char* kCancelled = "Trade is cancelled:";
constexpr const char* kGarbled = "The other player sent something this game cannot accept.";
constexpr const char* kChanged = "The other player's items changed after you were ready.";
constexpr const char* kLost = "The connection was lost before the trade completed.";
constexpr const char* kGone = "Your offered items are no longer all in your inventory.";
constexpr const char* kYouChanged = "Your offer changed after the other player was ready.";
constexpr const char* kTheirsGone = "The other player's offered items are no longer all in their inventory.";
constexpr const char* kTheyRefused = "The other player's game refused the trade: ";

using platform::net::ConnectionId;

platform::net::MessageType Type(TradeMessage m) { return static_cast<platform::net::MessageType>(m); }

bool SameItems(const core::ItemList& a, const core::ItemList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!a[i] || !b[i] || !(*a[i] == *b[i])) return false;
  return true;
}

}  // namespace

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
}

void TradesNetworkManager::Notify(const std::string& text) {
  ctx_.events.onNotificationCall(core::IconType::Success, text);
}

void TradesNetworkManager::SendToOther(TradeMessage type, std::span<const uint8_t> payload) {
  if (offerType == OfferType::Server) {
    if (connClient) server_.Send(*connClient, Type(type), payload);
  } else {
    client_.Send(Type(type), payload);
  }
}

// --- starting and stopping

bool TradesNetworkManager::StartServer() {
  if (client_.Active()) return false;
  if (!server_.Start(settings_.bindAddress, settings_.sessionPort)) {
    discovery_.lastError = "The trade cannot be offered: " + server_.Error();
    ctx_.Log(discovery_.lastError);
    return false;
  }
  return true;
}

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
  platform::net::NetAddress address;
  address.host = endpoint;
  address.port = settings_.sessionPort;
  discovery_.StopLooking();
  if (!client_.Start(address)) {
    discovery_.lastError = "Cannot connect to the offer: " + client_.Error();
    ctx_.Log(discovery_.lastError);
  }
}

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
  clientInvButton.interactable = readyButton.interactable = true;
  connClient = id;
  phase_ = Phase::Choosing;
  if (const auto bytes = EncodeProfile(local_)) SendToOther(TradeMessage::PrepareData, *bytes);
  discovery_.StopAnswering();
}

void TradesNetworkManager::OnConnected() {
  tradePanel.visible = true;
  ClientPanel.visible = true;
  clientInvButton.interactable = readyButton.interactable = true;
  phase_ = Phase::Choosing;
  if (const auto bytes = EncodeProfile(local_)) SendToOther(TradeMessage::PrepareData, *bytes);
  LoadPlayerInventory();
  discovery_.ClearOffersList();
}

void TradesNetworkManager::OnClientDisconnectedFromServer(ConnectionId id) {
  if (!connClient || *connClient != id) return;
  if (phase_ == Phase::CompletionSent) Refuse(kLost);
  ClientPanel.visible = false;
  clientInvButton.interactable = readyButton.interactable = false;
  readyButton.label = "Ready";
  readyStates = {false, false};
  clientProfile.reset();
  connClient.reset();
  ClientItemsContent.Clear();
  othersOffer_.clear();
  seenWhenReady_.reset();
  phase_ = Phase::Choosing;
  if (!stoppingServer_ && server_.Active()) discovery_.StartAnswering();
}

void TradesNetworkManager::OnDisconnected() {
  if (phase_ == Phase::AwaitingAcceptance) {
    Refuse(kLost);
  } else if (clientProfile) {
    Refuse("The other player left the trade.");
  } else {
    Refuse("The connection to the other player ended before the trade began.");
  }
  client_.Stop();
}

void TradesNetworkManager::ResetSession() {
  tradePanel.visible = false;
  ClientPanel.visible = false;
  clientInvButton.interactable = readyButton.interactable = false;
  readyButton.label = "Ready";
  readyStates = {false, false};
  selectedItems.clear();
  othersOffer_.clear();
  seenWhenReady_.reset();
  pendingReceived_.clear();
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
  ResetSession();
}

void TradesNetworkManager::CancelTradeOffer() {
  if (offerType == OfferType::Client) {
    client_.Stop();
  } else {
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

void TradesNetworkManager::SelectItem() {
  if (offerType == OfferType::Client && readyStates[1]) return;
  if (offerType == OfferType::Server && (!connClient || readyStates[0])) return;
  if (phase_ != Phase::Choosing) return;
  selectedItems.clear();
  for (const auto& tile : inventoriesContent)
    if (tile->useToggle.visible && tile->useToggle.IsOn() && tile->item) selectedItems.push_back(tile->item);
  FillHalf(offerType == OfferType::Server ? HostItemsContent : ClientItemsContent, selectedItems);
  if (const auto bytes = EncodeItems(selectedItems)) SendToOther(TradeMessage::SelectedItemsUpdate, *bytes);
}

void TradesNetworkManager::ReadyButton() {
  if (phase_ != Phase::Choosing) return;
  readyButton.label = readyButton.label == "Ready" ? "Unready" : "Ready";
  const size_t own = offerType == OfferType::Server ? 0 : 1;
  const bool nowReady = !readyStates[own];
  // What this player agrees to receive is what they see now.
  if (nowReady) {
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

void TradesNetworkManager::CompletionCheck() {
  if (offerType != OfferType::Server || !connClient || phase_ != Phase::Choosing) return;
  if (!readyStates[0] || !readyStates[1]) return;
  std::optional<std::string> why;
  if (!StillOwned(selectedItems)) why = kGone;
  if (!why) why = CheckProfileAfterTrade(local_, selectedItems.size(), othersOffer_);
  const auto bytes = EncodeItems(selectedItems);
  if (!why && !bytes) why = "Your items cannot be sent.";
  if (why) {
    Reject(*why, *why == kGone ? std::optional<std::string>(kTheirsGone) : std::nullopt);
    return;
  }
  phase_ = Phase::CompletionSent;
  SendToOther(TradeMessage::CompletionItems, *bytes);
}

// --- safety

bool TradesNetworkManager::Refuse(std::string reason) {
  // A trade ends once: whatever comes after a completed or cancelled one changes nothing.
  if (phase_ == Phase::Done) return false;
  Notify(kCancelled + reason);
  TradeOutcome outcome;
  outcome.reason = std::move(reason);
  lastOutcome = outcome;
  phase_ = Phase::Done;
  if (onTradeEnded) onTradeEnded(outcome);
  return false;
}

bool TradesNetworkManager::Reject(std::string reason, std::optional<std::string> toOther) {
  if (phase_ == Phase::Done) return false;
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

std::optional<std::string> TradesNetworkManager::TakeReceived(core::ItemList& received) const {
  if (auto why = NormaliseReceivedItems(ctx_.database, received)) return why;
  return CheckProfileAfterTrade(local_, selectedItems.size(), received);
}

bool TradesNetworkManager::OtherRefused(std::span<const uint8_t> bytes) {
  const auto reason = DecodeRefusal(bytes);
  if (!reason) return false;
  Refuse(kTheyRefused + *reason.value);
  return false;  // ends the connection, quietly now
}

bool TradesNetworkManager::StillOwned(const core::ItemList& list) const {
  for (const auto& item : list) {
    bool owned = false;
    for (const auto& mine : local_.items) owned = owned || mine == item;
    if (!owned) return false;
  }
  return true;
}

void TradesNetworkManager::Applied(const core::ItemList& given, const core::ItemList& received) {
  players_.RemoveItems(given, local_.nickname);
  players_.AddItems(received, local_.nickname);
  // The other device is another world: what went there left ours, what came from it entered.
  ctx_.itemFlow.Left(given, "traded away");
  ctx_.itemFlow.Entered(received, "traded in");
  Notify(kCompleted);
  if (requestSave) requestSave();
  TradeOutcome outcome{true, given, received, {}};
  lastOutcome = outcome;
  phase_ = Phase::Done;
  if (onTradeEnded) onTradeEnded(outcome);
}

void TradesNetworkManager::ShowOtherProfile(const core::Data& profile) {
  auto& nickname = offerType == OfferType::Server ? ClientNickname : HostNickname;
  auto& avatar = offerType == OfferType::Server ? ClientAvatar : HostAvatar;
  nickname.text = profile.nickname + "'s items:";
  avatar.sprite = {ctx_.database.allAvatars.Folder(), std::to_string(profile.avatarID)};
}

// --- host handlers

void TradesNetworkManager::RegisterServerHandlers() {
  server_.handlers.Clear();
  server_.handlers.Register(Type(TradeMessage::PrepareData),
                            [this](ConnectionId from, auto bytes) { return HostPrepareData(from, bytes); });
  server_.handlers.Register(Type(TradeMessage::SendReadyState),
                            [this](ConnectionId from, auto bytes) { return HostReadyState(from, bytes); });
  server_.handlers.Register(Type(TradeMessage::SelectedItemsUpdate),
                            [this](ConnectionId from, auto bytes) { return HostSelectedItems(from, bytes); });
  server_.handlers.Register(Type(TradeMessage::CompletionItems),
                            [this](ConnectionId from, auto bytes) { return HostCompletionItems(from, bytes); });
  server_.handlers.Register(Type(TradeMessage::TradeRefused),
                            [this](ConnectionId from, auto bytes) { return from == connClient && OtherRefused(bytes); });
}

bool TradesNetworkManager::HostPrepareData(ConnectionId from, std::span<const uint8_t> bytes) {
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

bool TradesNetworkManager::HostCompletionItems(ConnectionId from, std::span<const uint8_t> bytes) {
  if (from != connClient || phase_ != Phase::CompletionSent) return false;
  auto received = DecodeItems(bytes);
  if (!received) return false;
  if (auto why = TakeReceived(*received.value)) return Reject(*why);
  if (!seenWhenReady_ || !SameItems(*received.value, *seenWhenReady_)) return Reject(kChanged, kYouChanged);
  if (!StillOwned(selectedItems)) return Reject(kGone, kTheirsGone);
  const core::ItemList given = selectedItems;
  Applied(given, *received.value);
  server_.Send(*connClient, Type(TradeMessage::CompletionAccepted), {});
  // The client goes once the acceptance is delivered; then the server stops.
  stoppingServer_ = true;
  server_.Stop();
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
  if (!clientProfile || phase_ != Phase::Choosing) return false;
  auto offered = DecodeItems(bytes);
  if (!offered) return false;
  if (auto why = TakeReceived(*offered.value)) return Reject(*why);
  othersOffer_ = std::move(*offered.value);
  FillHalf(HostItemsContent, othersOffer_);
  return true;
}

bool TradesNetworkManager::ClientCompletionItems(std::span<const uint8_t> bytes) {
  // The host completes only when both are ready.
  if (!clientProfile || phase_ != Phase::Choosing || !readyStates[1]) return false;
  auto received = DecodeItems(bytes);
  if (!received) return false;
  if (auto why = TakeReceived(*received.value)) return Reject(*why);
  if (!seenWhenReady_ || !SameItems(*received.value, *seenWhenReady_)) return Reject(kChanged, kYouChanged);
  if (!StillOwned(selectedItems)) return Reject(kGone, kTheirsGone);
  const auto mine = EncodeItems(selectedItems);
  if (!mine) return Reject("Your items cannot be sent.");
  pendingReceived_ = std::move(*received.value);
  phase_ = Phase::AwaitingAcceptance;
  SendToOther(TradeMessage::CompletionItems, *mine);
  return true;
}

bool TradesNetworkManager::ClientCompletionAccepted(std::span<const uint8_t> bytes) {
  if (phase_ != Phase::AwaitingAcceptance || !bytes.empty()) return false;
  if (!StillOwned(selectedItems)) {
    // The host has applied its side already; give what is still here rather than nothing.
    ctx_.Log("Trade: some offered items left the inventory before the trade was accepted");
  }
  const core::ItemList given = selectedItems;
  const core::ItemList received = std::move(pendingReceived_);
  pendingReceived_.clear();
  Applied(given, received);
  return true;
}

}  // namespace trading
