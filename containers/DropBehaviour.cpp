/*
 * Fills one drop tile from two sources: the owner's profile gives the avatar and nickname, and the
 * item gives its rarity, picture and name. Without an item the tile keeps what it showed before.
 */
#include "containers/DropBehaviour.h"

#include "inventory/ItemBehaviour.h"
#include "platform/Format.h"

namespace containers {

void DropBehaviour::UpdateInfo(const std::string& owner) {
  if (!item) return;
  const core::Data& profile = players_.ReturnProfile(owner);
  const auto& db = players_.ctx.database;
  avatar.sprite = {db.allAvatars.Folder(), std::to_string(profile.avatarID)};
  rarity.sprite = {db.allRarities.Folder(),
                   platform::Format("{0}Drop", core::EnumName(items_.GetItemRarity(*item)))};
  itemImage.sprite = inventory::Sprite(items_.GetItemImage(*item));
  itemName.text = items_.GetItemName(*item, true, true, false);
  ownerName.text = profile.nickname;
  const bool operationDrop = item->StatText(core::StatOptions::isNew) == "Operation Drop";
  operationMarker.visible = operationDrop;
  // For other drops only the marker is hidden; operationImage keeps its previous sprite.
  if (operationDrop) {
    const std::string name = ongoingOperationName ? ongoingOperationName() : std::string();
    operationImage.sprite = {db.allCollection.Folder(), "The " + name};
  }
}

}  // namespace containers
