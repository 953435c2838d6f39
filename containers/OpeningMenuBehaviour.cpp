/*
 * Takes one container from inspection to the won item. SetShown(true) runs Build, which fills the
 * inspection view and already draws the whole roll, so the prize sits in its tile before the
 * player presses anything. OpenTheCase swaps container and key for that item, then starts the
 * strip's tween, the ticking and the delayed inspection side by side. SkipRoll jumps to their end
 * state, while hiding the screen runs Clear, which stops them and resets the view. The opened_
 * flag keeps one showing from paying out twice.
 */
#include "containers/OpeningMenuBehaviour.h"

#include <cmath>

namespace containers {

using core::DBStatOptions;
using core::ItemType;
using core::StatOptions;

// Subtracting x turns the fixed marker into a position along the strip. At a stop of -5750 that is
// 500 + 5750 = 6250; 6250 / 217 floors to 28, and 6250 - 6076 = 174 lies within the 200-wide face.
// The other limit, -5601, lands 25 into the same tile. Changing the pitch, the marker or the stop
// range means redoing this sum.
int RollGeometry::TileUnderMarker(float x) const {
  const float s = markerOffset - x;
  if (s < 0) return -1;
  const int i = static_cast<int>(std::floor(s / tilePitch));
  // A remainder from 200 up to 217 is the gap: at x = 80, s is 420, tile 1 starts at 217, and 203
  // is past its face.
  if (s - static_cast<float>(i) * tilePitch >= tileWidth) return -1;
  return i < OpeningMenuBehaviour::kRollTiles ? i : -1;
}

namespace {

bool IsSpecial(const core::DBItem& entry) {
  return entry.itemType == ItemType::Knife || entry.itemType == ItemType::Gloves;
}

// The value may belong to any stat of the entry; the stat's option is not compared.
bool HasValue(const core::DBItem& entry, const std::string& value) {
  for (const auto& s : entry.dbitemStats)
    if (s.statCapacity == value) return true;
  return false;
}

}  // namespace

OpeningMenuBehaviour::OpeningMenuBehaviour(core::GameContext& ctx, items::ItemsManager& items,
                                           core::Data& profile, inventory::ItemViewServices services,
                                           inventory::ItemInspectionBehaviour& inspection)
    : ctx_(ctx),
      items_(items),
      profile_(profile),
      services_(services),
      inspection_(inspection),
      tweens_(ctx.scheduler),
      routines_(ctx.scheduler) {
  screen.name = "OpeningCaseMenu";
  screen.visible = false;
  InspectionPanel.opacity = 1;
  RollPanel.opacity = 0;
  CloseButton.label = "Close";
  CloseButton.onClick = [this] { CloseOpeningMenu(); };
  OpenButton.onClick = [this] { OpenTheCase(); };
  SkipButton.label = "Skip";
  SkipButton.visible = false;
  SkipButton.onClick = [this] { SkipRoll(); };
  auto make = [this] { return std::make_unique<OpeningTile>(services_); };
  InspectionTiles.SetTemplate(make);
  ContentTiles.SetTemplate(make);
  ObjectsInCaseContent.SetTemplate(make);
}

// The body runs before the members are destroyed, so no routine or tween can touch a tile or panel
// that is already gone.
OpeningMenuBehaviour::~OpeningMenuBehaviour() {
  routines_.StopAll();
  tweens_.KillAll();
}

void OpeningMenuBehaviour::Play(const std::string& clip) const {
  if (playSound && !clip.empty()) playSound(clip);
}

void OpeningMenuBehaviour::Open(const core::ItemPtr& container) {
  if (!container) return;
  if (Shown()) SetShown(false);  // a fresh showing draws a fresh roll
  selectedContainer = container;
  // This must follow the SetShown(false) above, because Clear shows the inventory again.
  if (showInventoryPanel) showInventoryPanel(false);
  SetShown(true);
}

void OpeningMenuBehaviour::SetShown(bool shown) {
  if (shown == screen.visible) return;
  screen.visible = shown;
  if (shown) {
    Build();
  } else {
    Clear();
  }
}

OpeningTile& OpeningMenuBehaviour::AddTile(platform::ui::ScrollList<OpeningTile>& list,
                                           const core::ItemPtr& item) {
  auto& t = list.Add();
  t.tile.item = item;
  return t;
}

bool OpeningMenuBehaviour::OwnsId(int32_t id) const {
  for (const auto& item : profile_.items)
    if (item && item->id == id) return true;
  return false;
}

// Removes one copy only, so duplicates stay owned. The item is reported before the erase, which
// invalidates the iterator, and the loop is left at once for the same reason.
bool OpeningMenuBehaviour::TakeFirst(int32_t id, std::string_view rule) {
  auto& owned = profile_.items;
  for (auto it = owned.begin(); it != owned.end(); ++it) {
    if (*it && (*it)->id == id) {
      ctx_.itemFlow.Left(*it, rule);
      owned.erase(it);
      return true;
    }
  }
  return false;
}

void OpeningMenuBehaviour::Build() {
  if (!selectedContainer) return;
  const core::DBItem& E = items_.EntryOf(*selectedContainer);
  entry_ = &E;
  opened_ = false;
  const bool needsKey = E.HasStat(DBStatOptions::KeyNeeded);
  const std::string keyName = E.StatText(DBStatOptions::KeyNeeded);

  inspectionTitle.text = "Inspecting the " + E.itemName;
  selectedKey = nullptr;
  if (needsKey) {
    // The first catalog entry with the key's name supplies a fresh item, used for the tile and for
    // its id; it is not the player's own key. If no entry matches, selectedKey stays null and the
    // player is told the key is missing.
    for (const auto& e : ctx_.database.dbItems) {
      if (e.itemName == keyName) {
        selectedKey = core::MakeItem(e.id);
        break;
      }
    }
    if (selectedKey) AddTile(InspectionTiles, selectedKey).tile.UpdateInfo();
  }
  AddTile(InspectionTiles, core::MakeItem(selectedContainer->id)).tile.UpdateInfo();

  if (needsKey && selectedKey && OwnsId(selectedKey->id)) {
    OpenButton.visible = true;
    OpenButton.label = "Use Key";
    ReminderText.text = "Key can only be used once";
  } else if (needsKey) {
    OpenButton.visible = false;
    ReminderText.text = "You need a " + keyName + " to open this Container";
  } else {
    OpenButton.visible = true;
    OpenButton.label = "Open Container";
    ReminderText.text = "This Container can only be opened once";
  }

  // What is inside: the collection's weapons and stickers, then the hidden rare special item.
  const std::string C = E.StatText(DBStatOptions::Collection);
  CollectionItems.clear();
  for (const auto& e : ctx_.database.dbItems) {
    if ((e.itemType == ItemType::Weapon || e.itemType == ItemType::Sticker) && HasValue(e, C))
      CollectionItems.push_back(&e);
  }
  for (const auto* e : CollectionItems) AddTile(ContentTiles, core::MakeItem(e->id)).tile.UpdateInfo();
  if (E.HasStat(DBStatOptions::KnifeCollection)) {
    const std::string pool = E.StatText(DBStatOptions::KnifeCollection);
    // Only the first special entry of the pool gets a tile, standing for the whole pool.
    for (const auto& e : ctx_.database.dbItems) {
      if (!IsSpecial(e) || !HasValue(e, pool)) continue;
      auto& t = AddTile(ContentTiles, core::MakeItem(e.id));
      t.tile.ShowDetails = {false, false, false};
      t.tile.EnableGlare = true;
      t.tile.UpdateInfo();
      break;
    }
  }
  routines_.Start(Appearing());

  const items::ContainerOdds odds = items_.OddsOfCollection(C);
  OddsLines.clear();
  for (const auto& band : odds.bands)
    if (band.rarity)
      OddsLines.push_back({std::string(core::EnumName(*band.rarity)), items::FormatChance(band.chance), band.rarity});
  OddsLines.push_back({"Knife or gloves", items::FormatChance(odds.special), std::nullopt});
  OddsLines.push_back({"StatTrak", items::FormatChance(odds.statTrak), std::nullopt});
  if (odds.nothing > 0) OddsLines.push_back({"Nothing", items::FormatChance(odds.nothing), std::nullopt});

  // The roll: thirty drops made in order; the 29th is the one the player gets.
  for (int i = 0; i < kRollTiles; ++i) {
    auto drop = items_.GenerateCaseDrop(C);
    auto& t = AddTile(ObjectsInCaseContent, drop ? *drop : nullptr);
    // The ordinary drop has already been drawn and is merely replaced, so it remains the prize if
    // no knife can be generated.
    if (i == kWinningTile && DebugKnife) {
      if (auto knife = items_.GenerateRandomKnife(C)) t.tile.item = *knife;
    }
  }
  for (int i = 0; i < kRollTiles; ++i) {
    auto& t = ObjectsInCaseContent[static_cast<size_t>(i)].tile;
    const bool special = t.item && IsSpecial(items_.EntryOf(*t.item));
    if (special) {
      t.ShowDetails = {false, false, false};
      t.EnableGlare = true;
    } else {
      // Of the ordinary tiles, only the winning one has the second detail flag on.
      t.ShowDetails = {true, i == kWinningTile, false};
    }
    t.UpdateInfo();
  }
}

// Tiles appear one after another: tile i starts about 0.1 * (i + 1) seconds in, so the third
// starts near 0.3 and settles near 0.55. Each begins 50 units off its place and moves back while
// fading in. The checks after the wait matter because the list may have been emptied meanwhile.
platform::Routine OpeningMenuBehaviour::Appearing() {
  for (auto& t : ContentTiles) t->root.opacity = 0;
  for (size_t i = 0; i < ContentTiles.Count(); ++i) {
    co_await platform::Seconds{0.1};
    if (!screen.visible || i >= ContentTiles.Count()) co_return;
    auto& root = ContentTiles[i].root;
    const float place = root.position.y;
    root.position.y = place + 50;
    tweens_.Start(platform::Fade(root, 1, 0.25));
    tweens_.Start(platform::MoveY(root, place, 0.25).SetEase(platform::Ease::Linear));
  }
}

core::ItemPtr OpeningMenuBehaviour::WinningItem() const {
  if (ObjectsInCaseContent.Count() <= static_cast<size_t>(kWinningTile)) return nullptr;
  return ObjectsInCaseContent[static_cast<size_t>(kWinningTile)].tile.item;
}

bool OpeningMenuBehaviour::Rolling() const { return roll_.Valid() && ctx_.scheduler.IsRunning(roll_); }

std::string OpeningMenuBehaviour::TickClip() const {
  if (!entry_) return {};
  if (entry_->itemName.find("Case") != std::string::npos) return "caseScroll";
  if (entry_->itemName.find("Capsule") != std::string::npos ||
      entry_->itemName.find("Package") != std::string::npos)
    return "stickerScroll";
  return {};
}

void OpeningMenuBehaviour::OpenTheCase() {
  if (!screen.visible || !selectedContainer || !entry_ || opened_) return;
  const core::ItemPtr won = WinningItem();
  // An empty winning tile stops the opening here, before the container or key is taken.
  if (!won) return;
  const bool needsKey = entry_->HasStat(DBStatOptions::KeyNeeded);
  // The button is hidden without a key; the inventory may also have changed since the screen
  // was shown, so both are checked again before anything changes hands.
  if (!OwnsId(selectedContainer->id)) return;
  if (needsKey && (!selectedKey || !OwnsId(selectedKey->id))) return;

  opened_ = true;
  OpenButton.visible = false;
  tweens_.Start(platform::Fade(InspectionPanel, 0, 0.25));
  tweens_.Start(platform::Fade(RollPanel, 1, 0.25));
  inspectionTitle.text.clear();

  TakeFirst(selectedContainer->id, "container opened");
  if (needsKey) TakeFirst(selectedKey->id, "key used");
  // The tile and the profile share this item object, so the stat is added to the one the strip
  // already holds.
  won->AddStat(StatOptions::isNew);
  profile_.items.push_back(won);
  ctx_.itemFlow.Entered(won, "container drop");
  if (onOpened) onOpened(selectedContainer->id, needsKey ? selectedKey->id : 0, won);

  // This waits as long as the tween below runs, so the inspection follows the strip coming to
  // rest. Its handle also tells SkipRoll whether there is still a roll to skip.
  inspectAfter_ = routines_.Start(InspectAfterRoll(won));
  // The stop is drawn whether or not the roll is skipped, so a skip changes no later draw.
  rollStop_ = static_cast<float>(ctx_.random.Int(kStopFrom, kStopTo));
  roll_ = tweens_.Start(platform::MoveX(rollStrip, rollStop_, kRollSeconds).SetEase(platform::Ease::OutCubic));
  SkipButton.visible = true;
  routines_.Start(Ticking(ctx_.scheduler.Now()));
  if (QuickRolls) SkipRoll();
}

void OpeningMenuBehaviour::SkipRoll() {
  if (!opened_ || !ctx_.scheduler.IsRunning(inspectAfter_)) return;
  const core::ItemPtr won = WinningItem();
  // Stopping the delayed inspection keeps the item from being inspected a second time when the
  // seven seconds are up.
  routines_.Stop(inspectAfter_);
  inspectAfter_ = {};
  // The panel fades and the strip's move end where they would have ended.
  tweens_.KillAll();
  // With the handle empty, Rolling() is false and the ticking routine ends at its next check.
  roll_ = {};
  rollStrip.position.x = rollStop_;
  InspectionPanel.opacity = 0;
  RollPanel.opacity = 1;
  SkipButton.visible = false;
  if (won) inspection_.InspectItem(won, true);
}

// The item is taken by value so that the suspended routine holds its own pointer; a reference
// could outlive the caller's variable.
platform::Routine OpeningMenuBehaviour::InspectAfterRoll(core::ItemPtr won) {
  co_await platform::Seconds{kRollSeconds};
  SkipButton.visible = false;
  inspection_.InspectItem(won, true);
}

// The wait grows with elapsed time: 0.7 seconds in it is 0.1 seconds, and 3.5 seconds in it is
// 0.5. At the very start it is zero, so one frame is awaited instead; otherwise elapsed time would
// not advance. The condition is tested again after the wait so that no tick sounds once the limit
// has passed or the roll has ended.
platform::Routine OpeningMenuBehaviour::Ticking(double rollStart) {
  const std::string clip = TickClip();
  for (;;) {
    const double elapsed = ctx_.scheduler.Now() - rollStart;
    if (elapsed >= kTickingSeconds || !Rolling()) co_return;
    // Each wait is the part of the roll already gone, so the ticks slow down with the strip.
    const double wait = elapsed / kRollSeconds;
    if (wait > 0) {
      co_await platform::Seconds{wait};
    } else {
      co_await platform::NextFrame{};
    }
    if (ctx_.scheduler.Now() - rollStart >= kTickingSeconds || !Rolling()) co_return;
    Play(clip);
  }
}

// Routines and tweens stop before the lists are emptied, since the tweens still refer to the
// tiles' roots. Closing in mid-roll loses only the inspection: the prize joined the profile in
// OpenTheCase.
void OpeningMenuBehaviour::Clear() {
  routines_.StopAll();
  tweens_.KillAll();
  roll_ = {};
  inspectAfter_ = {};
  SkipButton.visible = false;
  InspectionTiles.Clear();
  ContentTiles.Clear();
  ObjectsInCaseContent.Clear();
  CollectionItems.clear();
  OddsLines.clear();
  InspectionPanel.opacity = 1;
  RollPanel.opacity = 0;
  rollStrip.position.x = 0;
  entry_ = nullptr;
  opened_ = false;
  if (showInventoryPanel) showInventoryPanel(true);
}

}  // namespace containers
