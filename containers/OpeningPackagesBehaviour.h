#pragma once
#include <functional>
#include <string>

#include "core/Data.h"
#include "core/GameContext.h"
#include "core/Item.h"
#include "inventory/ItemInspectionBehaviour.h"
#include "items/ItemsManager.h"
#include "platform/Scheduler.h"
#include "platform/ui/Widgets.h"

namespace containers {

// The souvenir package opener: a short countdown, then a souvenir of any collection.
class OpeningPackagesBehaviour {
 public:
  static constexpr int kCountdownFrom = 5;
  static constexpr double kStepSeconds = 0.6;

  OpeningPackagesBehaviour(core::GameContext& ctx, items::ItemsManager& items, core::Data& profile,
                           inventory::ItemInspectionBehaviour& inspection);
  OpeningPackagesBehaviour(const OpeningPackagesBehaviour&) = delete;
  OpeningPackagesBehaviour& operator=(const OpeningPackagesBehaviour&) = delete;

  platform::ui::Panel panel;  // the opener itself
  core::ItemPtr package;
  int timer = 0;   // whole seconds left on the countdown
  int second = 1;  // what one step takes off
  platform::ui::Text title;
  platform::ui::Image image;
  platform::ui::Panel ReminderPanel;
  platform::ui::Text ReminderText;
  platform::ui::Button OpenButton, CloseButton;
  platform::ui::Panel TimerPanel;
  platform::ui::Text TimerText;

  // What the inventory's open button does for a package: select it, show the opener, fill it.
  void Open(const core::ItemPtr& item);
  void UpdateInfo();
  void OpenPackage();
  void ClosePanel();
  bool CountingDown() const;

 private:
  platform::Routine Countdown();

  core::GameContext& ctx_;
  items::ItemsManager& items_;
  core::Data& profile_;
  inventory::ItemInspectionBehaviour& inspection_;
  platform::RoutineHandle countdown_;
  platform::RoutineGroup routines_;
};

}  // namespace containers
