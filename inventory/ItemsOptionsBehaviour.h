#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/DBItem.h"
#include "core/Data.h"
#include "core/Enums.h"
#include "core/GameContext.h"
#include "core/Item.h"
#include "inventory/ItemActionsBehaviour.h"
#include "items/ItemsManager.h"
#include "platform/ui/Widgets.h"

namespace inventory {

class ItemInspectionBehaviour;

// The small pop-up of what can be done with one item. Each button hands its item to the screen
// that performs the action; equipping is done here.
class ItemsOptionsBehaviour {
 public:
  // Indexes of `Buttons`.
  enum ButtonIndex : size_t {
    kOpenContainer = 0,
    kInspect = 1,
    kTradeUp = 2,
    kApplySticker = 3,
    kScrapeSticker = 4,
    kBuy = 5,
    kSell = 6,
    kEquipCT = 7,
    kEquipT = 8,
    kAddNameTag = 9,
    kRemoveNameTag = 10,
    kActivatePass = 11,
    kConvert = 12,
    kButtonCount = 13,
  };

  ItemsOptionsBehaviour(core::GameContext& ctx, const items::ItemsManager& items, core::Data& profile);
  ItemsOptionsBehaviour(const ItemsOptionsBehaviour&) = delete;
  ItemsOptionsBehaviour& operator=(const ItemsOptionsBehaviour&) = delete;

  // The screens the buttons lead to. Those of this folder are linked directly; the others
  // (containers, trade-up, operations) register a callback, and an unset one is a screen that is
  // not in the game yet.
  std::function<void(const core::ItemPtr&)> OpeningCaseMenu;      // shows the opening screen
  std::function<void(const core::ItemPtr&)> OpeningPackagesMenu;  // shows the package opener
  std::function<void(const core::ItemPtr&)> TradeUpPanel;         // OpenTradeUp
  std::function<bool(int32_t)> checkCollection;                   // the trade-up's CheckCollection
  std::function<void(const core::ItemPtr&)> operations;           // ActivatePass
  ItemActionsBehaviour* ItemActionsPanel = nullptr;
  ItemInspectionBehaviour* ItemInspectMenu = nullptr;

  platform::ui::Panel menu;  // the pop-up; placed where the tile was tapped
  std::array<platform::ui::Button, kButtonCount> Buttons;
  core::ItemPtr selectedItem;
  const core::DBItem* dbItem = nullptr;

  // What a tap on a tile does: select the item, show the menu at the point and choose its buttons.
  void Open(const core::ItemPtr& item, platform::ui::Vec2 at);
  void UpdateItemOptions(bool buying);
  // Which loadout the selected item can go into.
  core::Team CheckLoadout() const;

  void OpenCaseMenu();
  void InspectItem();
  void OpenTradeUp();
  void ApplySticker();
  void ScrapeSticker();
  void BuyItem();
  void SellItem();
  void EquipItem(const std::string& side);
  void RenameItem();
  void UnnameItem();
  void ActivatePass();
  void ConvertItem();
  void CloseOptions();

  // The catalog id of the name tag (the first Utility entry named exactly "Name Tag"), or nothing.
  static std::optional<int32_t> NameTagId(const core::Database& db);

 private:
  void OpenActions(ActionType purpose);
  bool OwnsType(core::ItemType type) const;
  // Whether the selected item is still the player's: the menu may outlive the item (sold,
  // staked or opened from another screen), and then no button acts on it.
  bool SelectedOwned() const;

  core::GameContext& ctx_;
  const items::ItemsManager& items_;
  core::Data& profile_;
};

}  // namespace inventory
