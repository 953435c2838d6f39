#pragma once
#include <functional>
#include <string>
#include <vector>

#include "inventory/ItemBehaviour.h"
#include "platform/AudioPlayer.h"

namespace inventory {

// The larger card of the new-items strip.
class ItemPreviewBehaviour {
 public:
  explicit ItemPreviewBehaviour(ItemViewServices services) : services_(services) {}
  core::ItemPtr item;
  bool isLoadout = false;
  std::string pickedSide;
  platform::ui::Text itemName;
  platform::ui::Image itemImage, itemScratches, itemRarity, operationIcon;
  platform::ui::Panel StickerDisplay;
  std::vector<platform::ui::Image> stickers;
  platform::ui::Panel itemType;  // the operation-drop marker
  // The running operation's name, for the emblem of operation drops.
  std::function<std::string()> ongoingOperationName;

  void UpdateInfo();

 private:
  ItemViewServices services_;
};

// The full-screen view of one item with its stats and, for weapons, its collection.
class ItemInspectionBehaviour {
 public:
  ItemInspectionBehaviour(ItemViewServices services, platform::AudioPlayer& audio);

  core::ItemPtr inspectionItem;
  platform::ui::Panel screen;
  platform::ui::Text ItemName;
  platform::ui::Image ItemRarity, ItemImage, itemScratches;
  std::vector<platform::ui::Image> stickers;
  platform::ui::Text ButtonText;
  platform::ui::Button InspectStatsButton;
  platform::ui::Panel ItemStatsMenu;
  std::vector<platform::ui::Text> statRows;
  bool isCaseOpening = false;
  platform::ui::Panel CollectionMenu;
  std::vector<platform::ui::Text> collectionRows;
  platform::ui::Image colRarityImage;
  platform::ui::Button colButton;
  platform::ui::Text colName, colItemName, colRarity, colTeam, colType, colExterior;
  platform::ui::Image colImage;

  // The local player's items, to mark the collection's weapons they own.
  std::function<const core::ItemList&()> localItems;
  // The container opening screen: whether it is shown, and hiding it.
  std::function<bool()> openingShown;
  std::function<void()> hideOpening;

  void InspectItem(const core::ItemPtr& item, bool isCaseState);
  void InspectStatsMenu();
  void InspectCollectionInfo();
  void CloseInspectMenu();

  // The rows of the stats panel for an item, in stat order.
  static std::vector<std::string> StatRows(const core::Item& item);

 private:
  ItemViewServices services_;
  platform::AudioPlayer& audio_;
};

}  // namespace inventory
