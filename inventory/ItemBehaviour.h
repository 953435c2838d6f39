#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/Database.h"
#include "core/Item.h"
#include "items/ItemsManager.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Tween.h"
#include "platform/ui/Widgets.h"

namespace inventory {

// What a tile, a preview and the inspection screen need to look items up.
struct ItemViewServices {
  const core::Database& db;
  const items::ItemsManager& items;
  const platform::Resources& resources;
  platform::Scheduler& scheduler;
  platform::Random& random;
};

platform::ui::SpriteRef Sprite(const items::SpriteRef& s);

// The wear overlay of an item: shown when it has a Wear stat, with opacity (wear × 255, rounded
// half to even) / 255 and turned by the stat's angle. False when the item has no wear.
bool ApplyWearOverlay(const core::Item& item, platform::ui::Image& overlay);

// One small sticker picture per Sticker stat, in slot order, of the given size.
void FillStickers(const core::Item& item, std::vector<platform::ui::Image>& pictures, float size);

// The small square that shows one item in grids.
class ItemBehaviour {
 public:
  explicit ItemBehaviour(ItemViewServices services);
  ItemBehaviour(const ItemBehaviour&) = delete;
  ItemBehaviour& operator=(const ItemBehaviour&) = delete;

  core::ItemPtr item;
  std::string objectName;  // the tile's name, as the one-line name of its item
  platform::ui::Image itemRarity;
  platform::ui::Image itemImage;
  platform::ui::Image itemScratches;
  platform::ui::Text itemName;
  platform::ui::Image glare;
  platform::ui::Panel stickerDisplay;
  std::vector<platform::ui::Image> stickers;
  bool hasEquipMarkers = true;  // the template carries the CT and T markers
  platform::ui::Panel CTEquip, TEquip;
  platform::ui::Toggle UseToggle;
  bool AllowOptions = true;
  std::array<bool, 3> ShowDetails{true, true, true};
  bool EnableGlare = false;
  bool onScreen = true;

  // Opens the item options menu for the item at a point (Part of the inventory screen).
  std::function<void(const core::ItemPtr&, platform::ui::Vec2)> openOptions;

  void UpdateInfo();
  void OnTap(const platform::ui::Tap& tap);

 private:
  void StartGlare();
  platform::Routine GlareRoutine();

  ItemViewServices services_;
  bool glareRunning_ = false;
  platform::Tweener tweens_;
  platform::RoutineGroup routines_;  // last: stops before the widgets go
};

}  // namespace inventory
