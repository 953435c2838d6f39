#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GameContext.h"
#include "market/PlayersInstructor.h"
#include "platform/net/Discovery.h"
#include "platform/ui/Widgets.h"
#include "trading/TradeMessages.h"
#include "trading/TradeOfferBehaviour.h"
#include "trading/TradeSettings.h"

namespace trading {

// Finding trade offers on the local network: a host answers requests with its profile and version,
// a seeker broadcasts requests and lists the latest host that answered.
class TradesNetworkDiscovery {
 public:
  enum class Mode { Off, Answering, Looking };

  TradesNetworkDiscovery(core::GameContext& ctx, market::PlayersInstructor& players, const core::Data& localProfile,
                         const TradeSettings& settings);
  TradesNetworkDiscovery(const TradesNetworkDiscovery&) = delete;
  TradesNetworkDiscovery& operator=(const TradesNetworkDiscovery&) = delete;

  // Bound to the create-offer button: starts the trade server, then answers requests.
  void CreateOffer();
  // Bound to the find-offers button: shows the offers panel and broadcasts requests until stopped.
  void FindOffers();
  // Bound to the offers panel's close button.
  void ExitFromFinding();

  bool StartAnswering();
  void StopAnswering();
  void StopLooking();
  Mode mode() const { return mode_; }

  // The host's answer: its profile and version, whatever the request held.
  std::optional<std::vector<uint8_t>> ProcessRequest();
  void ProcessResponse(DiscoveryResponse response, const std::string& endpoint);
  void ClearOffersList() { offersContent.Clear(); }
  // Reads what arrived and sends the next request when its time has come; once a frame.
  void Poll();

  platform::ui::Panel offersPanel;
  platform::ui::ScrollList<TradeOfferBehaviour> offersContent;
  platform::ui::Button createOfferButton;
  platform::ui::Button findOffersButton;
  platform::ui::Button closeOffersButton;

  // Set by the session: starts the trade server (false when it cannot), and connects to a host.
  std::function<bool()> startServer;
  std::function<void(const std::string& endpoint)> connectToOffer;
  // Why the last start failed, for the player and the log.
  std::string lastError;

 private:
  core::GameContext& ctx_;
  market::PlayersInstructor& players_;
  const core::Data& local_;
  const TradeSettings& settings_;
  platform::net::DiscoveryServer server_;
  platform::net::DiscoveryClient client_;
  Mode mode_ = Mode::Off;
  double nextRequestAt_ = 0;
};

}  // namespace trading
