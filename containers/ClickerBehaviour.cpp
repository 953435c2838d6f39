/*
 * Pays the profile for each tap and shows the balance. SetShown collects the equipped items as the
 * screen opens, and Click prices that same list on each tap, so a change of loadout counts from
 * the next opening.
 */
#include "containers/ClickerBehaviour.h"

#include "platform/Format.h"

namespace containers {

void ClickerBehaviour::SetShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  if (!shown) return;
  equippedItems.clear();
  for (const auto& item : profile_.items)
    if (item->HasStat(core::StatOptions::Equipped)) equippedItems.push_back(item);
  ShowBalance();
  // Equipment worth $50 adds 0.005, shown as +$0.0150 per click.
  const float bonus = items_.GetItemListPrice(equippedItems) / 10000;
  perClickText.text = platform::Format("+${0:0.0000} per click", clickCost + bonus);
  bonusText.text = platform::Format("Loadout bonus: ${0:0.0000}", bonus);
}

void ClickerBehaviour::Click() {
  const float value = items_.GetItemListPrice(equippedItems);
  profile_.dollars = (clickCost + value / 10000) + profile_.dollars;
  ShowBalance();
}

void ClickerBehaviour::ShowBalance() {
  balanceText.text = platform::Format("Wallet Balance: ${0:0.00}", profile_.dollars);
}

}  // namespace containers
