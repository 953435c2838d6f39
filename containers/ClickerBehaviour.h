#pragma once
#include "core/Data.h"
#include "items/ItemsManager.h"
#include "platform/ui/Widgets.h"

namespace containers {

// Money per tap, plus a bonus of a ten-thousandth of what the player has equipped.
class ClickerBehaviour {
 public:
  ClickerBehaviour(items::ItemsManager& items, core::Data& profile) : items_(items), profile_(profile) {
    tapArea.onClick = [this] { Click(); };
  }

  float clickCost = 0.01f;
  core::ItemList equippedItems;  // collected when the screen is shown

  platform::ui::Text balanceText;
  platform::ui::Text perClickText;
  platform::ui::Text bonusText;
  platform::ui::Button tapArea;

  void SetShown(bool shown);
  bool Shown() const { return shown_; }
  void Click();

 private:
  void ShowBalance();

  items::ItemsManager& items_;
  core::Data& profile_;
  bool shown_ = false;
};

}  // namespace containers
