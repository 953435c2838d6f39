/*
 * Draws one item as a small grid tile, and supplies the sprite, wear overlay and sticker helpers
 * that the larger item views share. UpdateInfo rewrites the widgets from the public fields (item,
 * ShowDetails, EnableGlare, onScreen), so callers set those first and call it again after a
 * change. Its glare branch starts a routine that then runs on its own in the tile's routine group,
 * independent of later refreshes.
 */
#include "inventory/ItemBehaviour.h"

#include "platform/Format.h"

namespace inventory {

using core::StatOptions;

platform::ui::SpriteRef Sprite(const items::SpriteRef& s) { return {s.set, s.name}; }

// The stat text is "wear:angle". For "0.07:45", 0.07 × 255 = 17.85 rounds to 18, so the opacity is
// 18 / 255 ≈ 0.0706 and the rotation 45. Without a colon the whole text is the wear and the
// rotation is 0; a part that does not parse counts as 0 too.
bool ApplyWearOverlay(const core::Item& item, platform::ui::Image& overlay) {
  const auto* wear = item.FindStat(StatOptions::Wear);
  if (!wear || !wear->statCapacity) {
    overlay.visible = false;
    return false;
  }
  const std::string& text = *wear->statCapacity;
  const size_t colon = text.find(':');
  const auto value = platform::ParseFloat(text.substr(0, colon));
  const auto angle = colon == std::string::npos ? std::nullopt : platform::ParseFloat(text.substr(colon + 1));
  const double alpha = platform::RoundHalfEven(static_cast<double>(value.value_or(0)) * 255.0, 0);
  overlay.visible = true;
  overlay.sprite = {"OtherGUI/", "Scratches"};
  overlay.color = {1, 1, 1, static_cast<float>(alpha / 255.0)};
  overlay.rotation = angle.value_or(0);
  return true;
}

void FillStickers(const core::Item& item, std::vector<platform::ui::Image>& pictures, float size) {
  pictures.clear();
  for (const auto& s : item.itemStats) {
    if (s.statOption != StatOptions::Sticker) continue;
    platform::ui::Image pic;
    pic.sprite = {"ItemSprites/", "Sticker" + s.statCapacity.value_or("")};
    pic.size = {size, size};
    pictures.push_back(std::move(pic));
  }
}

ItemBehaviour::ItemBehaviour(ItemViewServices services)
    : services_(services), tweens_(services.scheduler), routines_(services.scheduler) {
  UseToggle.visible = false;
  glare.visible = false;
  glare.sprite = {"OtherGUI/", "Glare"};
  itemImage.size = {200, 180};
}

void ItemBehaviour::UpdateInfo() {
  // Emptied before the early return, so a tile that loses its item or its sticker detail keeps no
  // old pictures.
  stickers.clear();
  if (!item) {
    itemImage.sprite = {services_.db.otherGUI.Folder(), "Question"};
    itemName.text = "No\nItem";
    itemRarity.sprite = {services_.db.allRarities.Folder(), "Consumer"};
    itemScratches.visible = false;
    stickerDisplay.visible = false;
    return;
  }
  const auto& items = services_.items;
  const core::DBItem& entry = items.EntryOf(*item);
  objectName = items.GetItemName(*item, false, ShowDetails[0], true);
  itemImage.size = {200, entry.itemType == core::ItemType::Medal ? 140.0f : 180.0f};

  // The glare swaps the item's own rarity background for Gold, so the tile does not show the real
  // rarity.
  if (EnableGlare) {
    if (onScreen) StartGlare();
    itemRarity.sprite = {services_.db.allRarities.Folder(), "Gold"};
    itemName.align = platform::ui::Align::UpperCenter;
  } else {
    itemRarity.sprite = {services_.db.allRarities.Folder(), std::string(core::EnumName(entry.itemRarity))};
  }

  const bool special = entry.itemType == core::ItemType::Knife || entry.itemType == core::ItemType::Gloves;
  // With names hidden, a knife or gloves must not show its own picture. The collection's picture
  // stands in if the resources have one, otherwise a generic picture for the type.
  if (!ShowDetails[0] && special) {
    const std::string pool = entry.StatText(core::DBStatOptions::Collection);
    if (!pool.empty() && !services_.resources.LocatePicture("ItemSprites/" + pool).empty()) {
      itemImage.sprite = {"ItemSprites/", pool};
      itemImage.size = {200, 140};
    } else if (entry.itemType == core::ItemType::Gloves) {
      itemImage.sprite = {"ItemSprites/", "GlovesClassic"};
      itemImage.size = {200, 140};
    } else {
      itemImage.sprite = {"ItemSprites/", "Classic"};
      itemImage.size = {200, 180};
    }
  } else {
    itemImage.sprite = Sprite(items.GetItemImage(*item));
  }

  itemName.text = items.GetItemName(*item, true, ShowDetails[0], true);

  // With the wear detail off, the short circuit skips ApplyWearOverlay, so the overlay has to be
  // hidden here or an earlier one would stay.
  if (!ShowDetails[1] || !ApplyWearOverlay(*item, itemScratches)) itemScratches.visible = false;

  if (item->HasStat(StatOptions::Sticker) && ShowDetails[2]) {
    stickerDisplay.visible = true;
    FillStickers(*item, stickers, 30);
  } else {
    stickerDisplay.visible = false;
  }

  if (hasEquipMarkers) {
    // The stat text holds "CT", "T" or "CT:T"; the last lights both markers.
    const std::string side = item->StatText(StatOptions::Equipped);
    const bool equipped = item->HasStat(StatOptions::Equipped);
    CTEquip.visible = equipped && (side == "CT" || side == "CT:T");
    TEquip.visible = equipped && (side == "T" || side == "CT:T");
  }
}

void ItemBehaviour::OnTap(const platform::ui::Tap& tap) {
  // A visible UseToggle means the tile is there to be ticked, so a tap opens no menu.
  if (!AllowOptions || UseToggle.visible || !openOptions) return;
  openOptions(item, {tap.position.x + 0.3f, tap.position.y - 0.1f});
}

void ItemBehaviour::StartGlare() {
  // UpdateInfo may run many times on one tile. Without this guard each run would add another loop
  // fading the same image.
  if (glareRunning_) return;
  glareRunning_ = true;
  routines_.Start(GlareRoutine());
}

platform::Routine ItemBehaviour::GlareRoutine() {
  glare.visible = true;
  for (;;) {
    glare.position = {static_cast<float>(services_.random.Int(-100, 99)),
                      static_cast<float>(services_.random.Int(-15, 99))};
    platform::Sequence seq;
    seq.Append(platform::Fade(glare, 1, 0.85)).Append(platform::Fade(glare, 0, 0.85));
    tweens_.Start(std::move(seq));
    // The wait equals the two fades, 0.85 + 0.85 = 1.7 seconds, so the glare moves to its next
    // random spot when it has faded out. Change the durations together.
    co_await platform::Seconds{1.7};
  }
}

}  // namespace inventory
