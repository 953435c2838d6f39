#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DBItem.h"
#include "core/Data.h"
#include "core/GameContext.h"
#include "core/Item.h"
#include "inventory/ItemBehaviour.h"
#include "inventory/ItemInspectionBehaviour.h"
#include "items/ItemsManager.h"
#include "platform/Tween.h"
#include "platform/ui/Widgets.h"

namespace containers {

// One tile of the opening screen: the shared item tile with a root that the screen moves and fades.
struct OpeningTile {
  explicit OpeningTile(inventory::ItemViewServices services) : tile(services) { tile.AllowOptions = false; }
  platform::ui::Widget root;
  inventory::ItemBehaviour tile;
};

// Where the roll strip's tiles sit, in strip units. The strip starts at x = 0 and the roll moves
// it left; the marker stays put. The pitch is chosen so that every stop of the roll leaves the
// winning tile under the marker.
struct RollGeometry {
  float tilePitch = 217;     // from one tile's left edge to the next
  float tileWidth = 200;     // the rest of the pitch is the gap
  float markerOffset = 500;  // the marker's distance from the strip's origin when x = 0
  float viewWidth = 1000;    // the visible window; the marker is at its middle

  // The index of the tile whose face is under the marker with the strip at x, or -1 for a gap.
  int TileUnderMarker(float x) const;
};

// The screen that opens a container: its inspection view (what is inside, which key it needs) and
// the roll that lands on the won item. The outcome is drawn when the screen is shown; the
// container, the key and the won item change hands the moment the player opens it.
// One line of the inspection view's odds: what, its chance as shown, and its rarity for the colour
// (none for the knife or gloves, StatTrak and nothing lines).
struct OddsLine {
  std::string label;
  std::string chance;
  std::optional<core::ItemRarity> rarity;
  bool operator==(const OddsLine&) const = default;
};

class OpeningMenuBehaviour {
 public:
  static constexpr int kRollTiles = 30;
  static constexpr int kWinningTile = 28;  // the 29th
  static constexpr double kRollSeconds = 7;
  static constexpr double kTickingSeconds = 5;
  static constexpr int kStopFrom = -5750, kStopTo = -5601;
  static constexpr RollGeometry kRoll{};

  OpeningMenuBehaviour(core::GameContext& ctx, items::ItemsManager& items, core::Data& profile,
                       inventory::ItemViewServices services, inventory::ItemInspectionBehaviour& inspection);
  ~OpeningMenuBehaviour();
  OpeningMenuBehaviour(const OpeningMenuBehaviour&) = delete;
  OpeningMenuBehaviour& operator=(const OpeningMenuBehaviour&) = delete;

  platform::ui::Panel screen;
  core::ItemPtr selectedContainer;
  core::ItemPtr selectedKey;
  std::vector<const core::DBItem*> CollectionItems;
  // The chance of each rarity band, of a knife or gloves and of StatTrak, from the drops' own tables.
  std::vector<OddsLine> OddsLines;
  platform::ui::Panel InspectionPanel, RollPanel;
  platform::ui::Text inspectionTitle;
  platform::ui::Text ReminderText;
  platform::ui::Button OpenButton;
  platform::ui::Button CloseButton;
  platform::ui::Button SkipButton;  // shown while the strip rolls
  platform::ui::ScrollList<OpeningTile> InspectionTiles;
  platform::ui::ScrollList<OpeningTile> ContentTiles;
  platform::ui::ScrollList<OpeningTile> ObjectsInCaseContent;
  platform::ui::Widget rollStrip;  // moved by the roll
  bool DebugKnife = false;
  // Every roll ends the moment it starts, as if skipped (a setting).
  bool QuickRolls = false;

  // Plays a clip of the sound set by name.
  std::function<void(const std::string&)> playSound;
  // Told of every opening as it is paid for: the container's and the key's ids (0 for none) and
  // the item won.
  std::function<void(int32_t containerId, int32_t keyId, const core::ItemPtr& won)> onOpened;
  // Shows or hides the inventory while this screen is up.
  std::function<void(bool)> showInventoryPanel;

  // What the inventory's open button does: select the container, hide the inventory, show this.
  void Open(const core::ItemPtr& container);
  // Showing builds the inspection view and draws a new roll; hiding stops and clears everything.
  void SetShown(bool shown);
  bool Shown() const { return screen.visible; }
  // Once per showing: the roll's winner is given once, and another container needs a new roll.
  void OpenTheCase();
  void CloseOpeningMenu() { SetShown(false); }
  // Ends a roll under way at once: the strip stops where it would have, on the same item, and the
  // inspection follows as after the full roll. Nothing while no roll is under way.
  void SkipRoll();

  // The item the roll lands on (the 29th tile's), or null before the screen is shown.
  core::ItemPtr WinningItem() const;
  // Whether the roll is under way, and the clip its ticks play ("" for a silent container).
  bool Rolling() const;
  std::string TickClip() const;

 private:
  void Build();
  void Clear();
  OpeningTile& AddTile(platform::ui::ScrollList<OpeningTile>& list, const core::ItemPtr& item);
  bool OwnsId(int32_t id) const;
  // Takes the first item of that id, used up by `rule`.
  bool TakeFirst(int32_t id, std::string_view rule);
  platform::Routine Appearing();
  platform::Routine Ticking(double rollStart);
  platform::Routine InspectAfterRoll(core::ItemPtr won);
  void Play(const std::string& clip) const;

  core::GameContext& ctx_;
  items::ItemsManager& items_;
  core::Data& profile_;
  inventory::ItemViewServices services_;
  inventory::ItemInspectionBehaviour& inspection_;
  const core::DBItem* entry_ = nullptr;  // the container's catalog entry while shown
  bool opened_ = false;                  // this showing's roll has been given; the next needs a new one
  platform::RoutineHandle roll_, inspectAfter_;
  float rollStop_ = 0;  // where the strip comes to rest
  platform::Tweener tweens_;
  platform::RoutineGroup routines_;  // last: stops before the tiles go
};

}  // namespace containers
