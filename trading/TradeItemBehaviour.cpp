/*
 * Fills a trade tile's widgets from the item it holds: picture, name, frame colour and wear
 * overlay. Everything is worked out again on each call, so the call must follow a change of item;
 * with no item the widgets keep what they showed.
 */
#include "trading/TradeItemBehaviour.h"

#include <algorithm>

#include "platform/Format.h"

namespace trading {

using core::StatOptions;

void TradeItemBehaviour::UpdateInfo(const items::ItemsManager& items) {
  if (!item) return;
  const auto image = items.GetItemImage(*item);
  itemImage.sprite = {image.set, image.name};
  itemName.text = items.GetItemName(*item, true, true, true);

  // Reset first, so that a tile given an ordinary item loses the colour of the one before.
  outline.color = kTemplateOutline;
  const auto type = items.GetItemType(*item);
  if (type == core::ItemType::Weapon && item->HasStat(StatOptions::Souvenir)) {
    outline.color = *platform::ColorFromHex("#FFFF00");
  } else if (type == core::ItemType::Weapon && item->HasStat(StatOptions::StatTrak)) {
    outline.color = *platform::ColorFromHex("#FF8C00");
  } else if (type == core::ItemType::Knife || type == core::ItemType::Gloves) {
    outline.color = *platform::ColorFromHex("#6E00AA");
  }

  const auto* wear = item->FindStat(StatOptions::Wear);
  scratches.visible = wear && wear->statCapacity;
  if (!scratches.visible) return;
  const std::string& text = *wear->statCapacity;
  const size_t colon = text.find(':');
  const auto value = platform::ParseFloat(text.substr(0, colon));
  // "0.25:90" gives wear 0.25 and angle 90; without a colon the whole text is the wear and the
  // angle becomes 0.
  const auto angle = colon == std::string::npos ? std::nullopt : platform::ParseFloat(text.substr(colon + 1));
  // The opacity goes through a byte, as a colour channel does.
  // Another device's text may hold anything; the overlay stays within fully clear and opaque.
  double wearValue = value.value_or(0);
  // Written as >= so that NaN, which fails every comparison, becomes 0 like a negative.
  wearValue = wearValue >= 0 ? std::min(wearValue, 1.0) : 0;
  // Wear 0.5 gives 127.5, which rounds to 128 and so to an opacity of about 0.502.
  const double alpha = platform::RoundHalfEven(wearValue * 255.0, 0);
  scratches.sprite = {"OtherGUI/", "Scratches"};
  scratches.color = {1, 1, 1, static_cast<float>(alpha / 255.0)};
  scratches.rotation = angle.value_or(0);
}

}  // namespace trading
