/*
 * Fills one marketplace tile from a lot and passes its clicks back to the panel. The panel sets
 * the lot and, for group and listing views, the shared lots, then calls UpdateInfo, which picks
 * the face to show and wires the buttons. A buy goes through the panel to the market and ends with
 * the tile removed or its button switched off. A tap on a group face hands the group's lots to the
 * panel, which opens them.
 */
#include "market/ItemLotBehaviour.h"

#include <algorithm>

#include "market/MarketplaceBehaviour.h"
#include "platform/Format.h"

namespace market {

using core::ItemType;
using core::StatOptions;

namespace {

const platform::Color kSouvenirYellow{1, 1, 0, 1};
const platform::Color kStatTrakOrange{1, 0.54901963f, 0, 1};
const platform::Color kSpecialPurple{0.43137255f, 0, 0.6666667f, 1};

// The wear scratches: opacity from the wear value, turned by the stored angle.
void ShowWear(const std::string& wear, platform::ui::Image& overlay) {
  const size_t colon = wear.find(':');
  const float value = platform::ParseFloat(wear.substr(0, colon)).value_or(0);
  // The text is "value:angle", or a value alone, which leaves the angle at 0. "0.25:90" gives 0.25
  // * 255 = 63.75, rounded to 64, so an opacity of 64/255 and a turn of 90. A part that does not
  // parse counts as 0.
  const float angle =
      colon == std::string::npos ? 0 : platform::ParseFloat(wear.substr(colon + 1)).value_or(0);
  const double r = platform::RoundHalfEven(static_cast<double>(value) * 255.0, 0);
  overlay.visible = true;
  overlay.sprite = {"OtherGUI/", "Scratches"};
  overlay.color = {1, 1, 1, static_cast<float>(r / 255.0)};
  overlay.rotation = angle;
}

}  // namespace

void ItemLotBehaviour::UpdateInfo(bool inMarket) {
  LotInMarket.visible = inMarket;
  LotBuying.visible = !inMarket;
  itemScratches.visible = false;
  // A lot without an item stops here, before any button gets its label or handler.
  if (!Item.sellingItem) return;
  const core::Item& item = *Item.sellingItem;
  const auto& items = MarketplacePanel.Items();
  const core::DBItem& D = items.EntryOf(item);

  const auto image = items.GetItemImage(item);
  ItemImage.sprite = {image.set, image.name};
  ItemName.text = items.GetItemName(item, false, true, false);
  if (item.HasStat(StatOptions::Wear) && !D.itemSkin.empty() && D.itemSkin != "Vanilla")
    ItemName.text += " (" + item.StatText(StatOptions::Condition) + ")";

  std::optional<platform::Color> outline;
  if (D.itemType == ItemType::Weapon) {
    // Souvenir is tested first, so a weapon with both marks gets the souvenir colour.
    if (item.HasStat(StatOptions::Souvenir)) {
      outline = kSouvenirYellow;
    } else if (item.HasStat(StatOptions::StatTrak)) {
      outline = kStatTrakOrange;
    }
  } else if (D.itemType == ItemType::Knife || D.itemType == ItemType::Gloves) {
    outline = kSpecialPurple;
  }
  // Without an outline both colours keep what they had; nothing here resets them.
  if (outline) {
    ItemPlace.color = *outline;
    ItemName.color = *outline;
  }

  if (inMarket) {
    const size_t count = Listing ? Listing->size() : 0;
    LotQuantity.text = platform::Format("{0}", static_cast<int64_t>(count));
    float lowest = Item.Price;
    if (Listing && !Listing->empty()) {
      lowest = Listing->front().Price;
      for (const auto& lot : *Listing) lowest = std::min(lowest, lot.Price);
    }
    ItemPrice.text = platform::Format("${0:0.00}", lowest);
  } else {
    if (const auto* wear = item.FindStat(StatOptions::Wear)) {
      ShowWear(wear->statCapacity.value_or(""), itemScratches);
    } else {
      InspectButton.interactable = false;
    }
    ItemPrice.text = platform::Format("${0:0.00}", Item.Price);
  }

  const auto& profile = MarketplacePanel.Profile();
  // The seller's own lot offers a cancel, which needs no money, so the balance is not checked.
  // BuyItem serves both cases: it passes this nickname as the buyer, and the market treats a buyer
  // who is the seller as cancelling.
  if (Item.Seller == profile.nickname) {
    BuyingButtonText.text = platform::Format("Cancel (${0:0.00})", Item.Price);
    BuyingButton.interactable = true;
  } else {
    BuyingButtonText.text = platform::Format("Buy (${0:0.00})", Item.Price);
    // Checked once, now: money that arrives later does not enable it.
    BuyingButton.interactable = profile.dollars >= Item.Price;
  }
  BuyingButton.label = BuyingButtonText.text;
  BuyingButton.onClick = [this] { BuyItem(); };
  InspectButton.label = "Inspect";
  InspectButton.onClick = [this] { InspectItem(); };
  SellerName.text = "Seller: " + Item.Seller;
}

void ItemLotBehaviour::BuyItem() {
  // Copies first: removing the tile destroys this object.
  MarketplaceBehaviour& panel = MarketplacePanel;
  const core::ItemLot lot = Item;
  if (!panel.BuyItem(lot, panel.Profile().nickname) && panel.Listed(lot)) {
    // Refused (money spent since the tile was filled): the lot is still for sale, so it stays
    // in view, and the button is off as a tile filled now would have it.
    BuyingButton.interactable = false;
    return;
  }
  // Reached after a transfer, but also when the lot is no longer listed, since such a tile offers
  // nothing. No member may be used after this call.
  panel.RemoveTile(this);
}

void ItemLotBehaviour::InspectItem() {
  if (Item.sellingItem && MarketplacePanel.InLotItemInspection)
    MarketplacePanel.InLotItemInspection(Item.sellingItem);
}

void ItemLotBehaviour::Tap() {
  if (!LotInMarket.visible || !Listing) return;
  // Set before OpenListing, which builds its page from CurrentListing. It is a copy because the
  // panel sorts it, while Listing is shared and const.
  MarketplacePanel.CurrentListing = *Listing;
  MarketplacePanel.OpenListing();
}

}  // namespace market
