/*
 * Passes a tapped sticker to the actions panel, or does nothing if either is unset.
 */
#include "inventory/StickerBehaviour.h"

#include "inventory/ItemActionsBehaviour.h"

namespace inventory {

void StickerBehaviour::OnClick() const {
  if (ObjectInteraction && sticker) ObjectInteraction->SelectSticker(sticker);
}

}  // namespace inventory
