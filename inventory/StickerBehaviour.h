#pragma once
#include <functional>

#include "core/Item.h"
#include "platform/ui/Widgets.h"

namespace inventory {

class ItemActionsBehaviour;

// One sticker to choose in the item actions panel.
class StickerBehaviour {
 public:
  core::ItemPtr sticker;
  platform::ui::Image image;  // 175 by 175
  ItemActionsBehaviour* ObjectInteraction = nullptr;

  // A tap on the choice.
  void OnClick() const;
};

}  // namespace inventory
