/*
 * Opens a souvenir package after a countdown. Open selects the package and shows the panel,
 * OpenPackage swaps the buttons for the timer, and the Countdown routine makes the exchange at the
 * end. Nothing leaves the profile until a replacement has been drawn.
 */
#include "containers/OpeningPackagesBehaviour.h"

#include <algorithm>

#include "inventory/ItemBehaviour.h"
#include "platform/Format.h"

namespace containers {

OpeningPackagesBehaviour::OpeningPackagesBehaviour(core::GameContext& ctx, items::ItemsManager& items,
                                                   core::Data& profile,
                                                   inventory::ItemInspectionBehaviour& inspection)
    : ctx_(ctx), items_(items), profile_(profile), inspection_(inspection), routines_(ctx.scheduler) {
  panel.name = "OpeningPackagesMenu";
  panel.visible = false;
  TimerPanel.visible = false;
  ReminderText.text = "This Package can only be opened once";
  OpenButton.label = "Open Package";
  CloseButton.label = "Close";
  OpenButton.onClick = [this] { OpenPackage(); };
  CloseButton.onClick = [this] { ClosePanel(); };
}

void OpeningPackagesBehaviour::Open(const core::ItemPtr& item) {
  // Refusing a new selection during the countdown keeps package the one the player confirmed.
  if (!item || CountingDown()) return;
  package = item;
  panel.visible = true;
  UpdateInfo();
}

void OpeningPackagesBehaviour::UpdateInfo() {
  if (!package) return;
  title.text = items_.GetItemName(*package, false, true, false) + " ?";
  image.sprite = inventory::Sprite(items_.GetItemImage(*package));
}

bool OpeningPackagesBehaviour::CountingDown() const {
  return countdown_.Valid() && ctx_.scheduler.IsRunning(countdown_);
}

void OpeningPackagesBehaviour::OpenPackage() {
  if (!package || CountingDown()) return;
  ReminderPanel.visible = false;
  OpenButton.visible = false;
  CloseButton.visible = false;
  TimerPanel.visible = true;
  timer = kCountdownFrom;
  countdown_ = routines_.Start(Countdown());
}

platform::Routine OpeningPackagesBehaviour::Countdown() {
  // The text is set before the subtraction, so it shows 5, 4, 3, 2, 1 for 0.6 seconds each, about
  // 3 seconds in all, while timer already holds the next number.
  while (timer > 0) {
    TimerText.text = platform::Format("{0}", timer);
    timer -= second;
    co_await platform::Seconds{kStepSeconds};
  }
  const core::ItemPtr opened = package;
  ClosePanel();
  auto& owned = profile_.items;
  // The package may have been sold from the inventory behind the opener meanwhile.
  const auto held = std::find_if(owned.begin(), owned.end(),
                                 [&](const core::ItemPtr& p) { return p && p->id == opened->id; });
  if (held == owned.end()) co_return;
  auto drop = items_.GenerateCaseDrop("All Souvenirs");
  if (!drop) co_return;  // a catalog without souvenirs: the package stays
  inspection_.InspectItem(*drop, true);
  // Reported while the iterator is still valid; the erase and push_back that follow may both
  // invalidate it.
  ctx_.itemFlow.Left(*held, "container opened");
  owned.erase(held);
  owned.push_back(*drop);
  ctx_.itemFlow.Entered(*drop, "container drop");
  ctx_.events.onNewItemsUpdate();
}

// Restores the widgets for the next showing but does not stop a countdown, which itself calls this
// when it finishes.
void OpeningPackagesBehaviour::ClosePanel() {
  ReminderPanel.visible = true;
  OpenButton.visible = true;
  CloseButton.visible = true;
  TimerPanel.visible = false;
  panel.visible = false;
}

}  // namespace containers
