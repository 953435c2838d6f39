#pragma once
#include "core/Item.h"
#include "items/ItemsManager.h"
#include "platform/ui/Widgets.h"

namespace trading {

// One item tile of the trade screen: in the own inventory with its offer switch, elsewhere without.
class TradeItemBehaviour {
 public:
  core::ItemPtr item;
  platform::ui::Image itemImage;
  platform::ui::Image outline;    // the frame's colour marks souvenirs, StatTrak and knives or gloves
  platform::ui::Image scratches;  // the wear overlay
  platform::ui::Text itemName;
  platform::ui::Toggle useToggle;  // puts the item into the offer

  static constexpr platform::Color kTemplateOutline{0.35f, 0.38f, 0.45f, 1};
  void UpdateInfo(const items::ItemsManager& items);
};

}  // namespace trading
