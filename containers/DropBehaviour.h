#pragma once
#include <functional>
#include <string>

#include "core/Item.h"
#include "items/ItemsManager.h"
#include "market/PlayersInstructor.h"
#include "platform/ui/Widgets.h"

namespace containers {

// One tile of the end-of-match drop panel: who got what.
class DropBehaviour {
 public:
  DropBehaviour(const items::ItemsManager& items, market::PlayersInstructor& players)
      : items_(items), players_(players) {}

  core::ItemPtr item;
  platform::ui::Image avatar;
  platform::ui::Image rarity;
  platform::ui::Image itemImage;
  platform::ui::Text itemName;
  platform::ui::Text ownerName;
  platform::ui::Panel operationMarker;
  platform::ui::Image operationImage;
  // The running operation's name, for the emblem of operation drops.
  std::function<std::string()> ongoingOperationName;

  // Fills the tile for the drop of the player registered as `owner`.
  void UpdateInfo(const std::string& owner);

 private:
  const items::ItemsManager& items_;
  market::PlayersInstructor& players_;
};

}  // namespace containers
