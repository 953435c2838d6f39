/*
 * Announces this device's offer to others, or looks for theirs, with mode_ telling which of the
 * two is going on. Poll must be called regularly: it serves the answering side and, while looking,
 * sends a request each time one is due and collects the answers. An answer is decoded, becomes a
 * tile in the offers list, and the tile's button passes the host's address to connectToOffer.
 */
#include "trading/TradesNetworkDiscovery.h"

namespace trading {

TradesNetworkDiscovery::TradesNetworkDiscovery(core::GameContext& ctx, market::PlayersInstructor& players,
                                               const core::Data& localProfile, const TradeSettings& settings)
    : ctx_(ctx), players_(players), local_(localProfile), settings_(settings) {
  offersPanel.name = "OffersPanel";
  offersPanel.visible = false;
  createOfferButton.label = "Create Offer";
  // The handlers here and below capture this, so the object must not be moved or copied while they
  // can be called.
  createOfferButton.onClick = [this] { CreateOffer(); };
  findOffersButton.label = "Find Offers";
  findOffersButton.onClick = [this] { FindOffers(); };
  closeOffersButton.label = "Close";
  closeOffersButton.onClick = [this] { ExitFromFinding(); };
  server_.processRequest = [this](std::span<const uint8_t> request, const std::string&) {
    (void)request;  // every request is answered; its content is not examined
    return ProcessRequest();
  };
  client_.processResponse = [this](std::span<const uint8_t> bytes, const std::string& from) {
    auto response = DecodeDiscoveryResponse(bytes);
    // Bytes that do not decode are dropped without a message, and the search goes on.
    if (response) ProcessResponse(std::move(*response.value), from);
  };
}

void TradesNetworkDiscovery::CreateOffer() {
  // Looking ends before the server is started, so if that start fails the mode is left at Off.
  if (mode_ == Mode::Looking) StopLooking();
  if (!startServer || !startServer()) return;
  StartAnswering();
}

bool TradesNetworkDiscovery::StartAnswering() {
  if (!server_.Start(settings_.bindAddress, settings_.discoveryPort, settings_.handshake)) {
    lastError = "Offers cannot be announced: " + server_.Error();
    ctx_.Log(lastError);
    return false;
  }
  mode_ = Mode::Answering;
  return true;
}

void TradesNetworkDiscovery::StopAnswering() {
  server_.Stop();
  // The mode is changed only if it was Answering, so a call made while looking does not end the
  // search.
  if (mode_ == Mode::Answering) mode_ = Mode::Off;
}

void TradesNetworkDiscovery::FindOffers() {
  offersPanel.visible = true;
  if (mode_ == Mode::Answering) return;  // a host does not look for others
  if (!client_.Start(settings_.broadcastAddress, settings_.discoveryPort, settings_.handshake)) {
    lastError = "Offers cannot be looked for: " + client_.Error();
    ctx_.Log(lastError);
    return;
  }
  mode_ = Mode::Looking;
  // Makes the first request due at once, and the Poll below sends it without waiting an interval.
  nextRequestAt_ = ctx_.clock->Seconds();
  Poll();
}

void TradesNetworkDiscovery::StopLooking() {
  client_.Stop();
  if (mode_ == Mode::Looking) mode_ = Mode::Off;
}

void TradesNetworkDiscovery::ExitFromFinding() {
  StopLooking();
  offersPanel.visible = false;
}

std::optional<std::vector<uint8_t>> TradesNetworkDiscovery::ProcessRequest() {
  DiscoveryResponse response{local_, settings_.version};
  auto bytes = EncodeDiscoveryResponse(response);
  // The items come again with the session's first message; a profile too big for one datagram is
  // announced without them.
  if (!bytes || bytes->size() + 8 > platform::net::kMaxDatagramBytes) {
    response.traderProfile.items.clear();
    bytes = EncodeDiscoveryResponse(response);
  }
  return bytes;
}

void TradesNetworkDiscovery::ProcessResponse(DiscoveryResponse response, const std::string& endpoint) {
  ClearOffersList();
  auto& tile = offersContent.Add();
  tile.endpoint = endpoint;
  tile.connect = [this](const std::string& host) {
    if (connectToOffer) connectToOffer(host);
  };
  // The handler refers to the tile itself, so the tile must stay at its address as long as its
  // button can be pressed.
  tile.enterButton.onClick = [&tile] { tile.ConnectToOffer(); };
  tile.enterButton.label = "Enter";
  if (response.version != settings_.version) {
    tile.enterButton.interactable = false;
    tile.enterButton.label = "Different Game Version";
  } else {
    tile.profile = std::move(response.traderProfile);
  }
  // A host of another version has no profile to rate; the 0 is never drawn, as UpdateInfo leaves
  // early.
  const int skill = tile.profile ? players_.GetPlayerSkillID("", *tile.profile) : 0;
  tile.UpdateInfo(ctx_.database, skill);
}

void TradesNetworkDiscovery::Poll() {
  server_.Poll();
  if (mode_ != Mode::Looking) return;
  const double now = ctx_.clock->Seconds();
  if (now >= nextRequestAt_) {
    if (const auto request = EncodeDiscoveryRequest()) client_.SendRequest(*request);
    // Counted from now and not from the missed time: due at 10.0 but polled at 13.5 with an
    // interval of 1.0, the next request goes at 14.5, with no burst to catch up.
    nextRequestAt_ = now + settings_.broadcastInterval;
  }
  client_.Poll();
}

}  // namespace trading
