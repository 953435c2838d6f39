#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/Data.h"
#include "core/Item.h"
#include "inventory/ItemBehaviour.h"
#include "platform/ui/Widgets.h"

namespace inventory {

// The panel where the local player ticks the items to stake in a game. It never changes the
// profile: the receiving game takes the items it keeps.
class ItemsInteractionBehaviour {
 public:
  ItemsInteractionBehaviour(ItemViewServices services, const core::Data& profile);
  ItemsInteractionBehaviour(const ItemsInteractionBehaviour&) = delete;
  ItemsInteractionBehaviour& operator=(const ItemsInteractionBehaviour&) = delete;

  // The receivers by purpose, wired by the game. Each gets the panel's own list and must copy
  // what it keeps before it returns.
  std::function<void(const core::ItemList&, const std::string&)> jackpot;                          // "JackpotBetting"
  std::function<void(const core::ItemList&, const std::string&)> crash;                            // "CrashBetting"
  std::function<void(const core::ItemPtr&)> upgrader;                                              // "Upgrading"
  std::function<void(const core::ItemList&, const std::string&, const std::string&)> tournaments;  // "MatchBetting"

  platform::ui::Panel panel;                             // visible while open
  platform::ui::ScrollList<ItemBehaviour> ItemsContent;  // itemsObjects, in display order
  core::ItemList items;                                  // the candidates, in display order
  platform::ui::Button ConfirmButton;
  platform::ui::Button CloseButton;
  platform::ui::Button SelectAllButton, SelectNoneButton;
  platform::ui::Text TabText;
  platform::ui::Text SelectedInfoText;
  std::string purpose;
  int count = -1;                // the most items that may be ticked; -1: no limit
  core::ItemList selectedItems;  // in the order they were ticked
  platform::ui::Toggle priceSort;
  platform::ui::Toggle raritySort;

  // "purpose:limit", as the games' stake buttons pass it. A text without a readable limit keeps
  // the panel closed.
  void OpenInteraction(const std::string& _purpose);
  void SortItems();
  void SelectingItems(bool selecting);
  void ConfirmItems();
  void ClosePanel();
  bool Shown() const { return panel.visible; }

 private:
  void Show();
  void Hide();
  void MakeTiles();
  void UpdateSelection();

  ItemViewServices services_;
  const core::Data& profile_;
};

}  // namespace inventory
