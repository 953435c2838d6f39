#pragma once
#include <functional>
#include <optional>
#include <string>

#include "core/Data.h"
#include "core/Database.h"
#include "platform/ui/Widgets.h"

namespace trading {

// One answering host in the offers list.
class TradeOfferBehaviour {
 public:
  std::optional<core::Data> profile;  // none for a host of another version
  std::string endpoint;               // the host's network address

  platform::ui::Image avatar;
  platform::ui::Image privateRank;
  platform::ui::Image skillGroup;
  platform::ui::Text nickname;
  platform::ui::Button enterButton;

  // Draws the host's avatar, nickname, private rank and skill group; a tile without a profile
  // shows only its disabled button.
  void UpdateInfo(const core::Database& db, int skillID);
  // Bound to the enter button.
  void ConnectToOffer() {
    if (connect) connect(endpoint);
  }
  std::function<void(const std::string& endpoint)> connect;
};

}  // namespace trading
