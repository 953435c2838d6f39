/*
 * Runs a modal panel that carries out one action at a time on a single item: buy, sell, apply or
 * scrape a sticker, rename, unname or convert. OpenActionsMenu stores the item and shows the
 * sub-panel for the chosen mode; a confirm button then runs its handler, which checks its
 * conditions again before changing anything. The item, chosen sticker, quantity and price are
 * shared members, and CloseMenu resets all of them but the price. Sticker and name actions tell
 * their modes apart by the title in purposeText, while the others check which sub-panel is
 * visible. Money is compared in whole cents, as displayed.
 */
#include "inventory/ItemActionsBehaviour.h"

#include <algorithm>
#include <cmath>

#include "inventory/ItemsOptionsBehaviour.h"
#include "market/MarketKind.h"
#include "platform/Format.h"

namespace inventory {

namespace {

// Whole cents of a money amount as the screen shows it ("${0:0.00}"): what is shown is charged.
int64_t ShownCents(float dollars) {
  // The amount goes through the display format and back, so rounding is the formatter's own: 12.5
  // becomes "12.50" and then 1250. Rounding the float directly could differ by a cent from the
  // label.
  const auto shown = platform::ParseDouble(platform::Format("{0:0.00}", dollars));
  return shown ? static_cast<int64_t>(std::llround(*shown * 100)) : 0;
}

// Divides as double and narrows last, so 1999 gives the float nearest to 19.99.
float FromCents(int64_t cents) { return static_cast<float>(static_cast<double>(cents) / 100.0); }

}  // namespace

using core::StatOptions;

namespace {

// Splits at each colon and keeps empty parts: "Gold:5" gives "Gold" and "5", and "Gold:" gives
// "Gold" and "". An empty text still gives one empty field, which is why callers may read index 0
// without a size check.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(':', from);
    out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 1;
  }
}

// A field read as a 16-bit integer; a text that is not one counts as 0.
int Int16Field(const std::string& text) {
  // Out-of-range numbers are dropped rather than clamped: 40000 parses, but yields 0.
  const auto n = platform::ParseInt(text);
  return n && *n >= -32768 && *n <= 32767 ? *n : 0;
}

// Matches the tier name exactly, including case; any other text is worth 0.
float CoinTierValue(const std::string& tier) {
  if (tier == "Bronze") return 19.99f;
  if (tier == "Silver") return 39.99f;
  if (tier == "Gold") return 59.99f;
  if (tier == "Platinum") return 79.99f;
  return 0;
}

}  // namespace

ItemActionsBehaviour::ItemActionsBehaviour(core::GameContext& ctx, items::ItemsManager& items,
                                           market::PlayersInstructor& players,
                                           market::Marketplace& marketplace, core::Data& profile,
                                           ItemViewServices services)
    : ItemObject(services),
      ctx_(ctx),
      items_(items),
      players_(players),
      marketplace_(marketplace),
      profile_(profile),
      services_(services) {
  panel.name = "ItemActionsPanel";
  panel.visible = false;
  ItemObject.AllowOptions = false;
  // OpenActionsMenu only ever shows sub-panels, so they must start hidden here and be hidden again
  // by CloseMenu.
  for (auto* p : {&BuyingPanel, &SellingPanel, &StickerPanel, &RenamePanel, &ConvertPanel})
    p->visible = false;
  BuyingPanel.name = "BuyingPanel";
  SellingPanel.name = "SellingPanel";
  StickerPanel.name = "StickerPanel";
  RenamePanel.name = "RenamePanel";
  ConvertPanel.name = "ConvertPanel";
  QTYText.text = "1";
  nextQTYButton.label = "+";
  prevQTYButton.label = "-";
  sellButton.label = "List on the Marketplace";
  stickerButton.label = "Confirm";
  renameButton.label = "Confirm";
  convertButton.label = "Convert";
  closeButton.label = "Close";
  PriceInput.numeric = true;
  // The typed name is checked on confirm, with a reason, rather than cut while typing.
  RenameInput.characterLimit = 0;
  RenameInput.placeholder = "Type a name";
  // The handlers capture this object's address, which holds because the class cannot be copied.
  // They must not be called after the panel object is destroyed.
  BuyButton.onClick = [this] { BuyItem(); };
  nextQTYButton.onClick = [this] { NextQTY(); };
  prevQTYButton.onClick = [this] { PrevQTY(); };
  sellButton.onClick = [this] { SellItem(); };
  stickerButton.onClick = [this] { ApplySticker(); };
  renameButton.onClick = [this] { RenameItem(); };
  convertButton.onClick = [this] { ConvertItem(); };
  closeButton.onClick = [this] { CloseMenu(); };
}

void ItemActionsBehaviour::Play(const std::string& clip) const {
  if (playSound) playSound(clip);
}

void ItemActionsBehaviour::ShowItem(const core::ItemPtr& item) {
  ItemObjectPanel.visible = true;
  ItemObject.item = item;
  ItemObject.AllowOptions = false;
  ItemObject.UpdateInfo();
}

void ItemActionsBehaviour::RefreshBuyButton() {
  const int64_t total = ShownCents(price) * quantity;
  BuyButton.interactable = ShownCents(profile_.dollars) >= total;
  buybtnText.text = platform::Format("Buy (${0:0.00})", static_cast<double>(total) / 100.0);
  BuyButton.label = buybtnText.text;
}

// Adds one tile without looking for duplicates, so two equal stickers give two tiles. The tile
// keeps a pointer back to this panel.
void ItemActionsBehaviour::AddStickerChoice(const core::ItemPtr& sticker) {
  auto& choice = StickerDisplay.Add();
  choice.sticker = sticker;
  choice.ObjectInteraction = this;
  choice.image.sprite = Sprite(items_.GetItemImage(*sticker));
  choice.image.size = {175, 175};
}

// Relies on the state CloseMenu leaves: sub-panels hidden and the sticker list empty, since this
// method only shows and appends. For a limited offer, isLimited has to be set before the call
// because the buying case reads it. A null item leaves everything as it was.
void ItemActionsBehaviour::OpenActionsMenu(const core::ItemPtr& item, ActionType purpose) {
  if (!item) return;
  panel.visible = true;
  Item = item;
  ReminderText.text.clear();
  const std::string balance = platform::Format("Your Balance: ${0:0.00}", profile_.dollars);
  switch (purpose) {
    case ActionType::Buying: {
      playerBalance.text = balance;
      ShowItem(item);
      BuyingPanel.visible = true;
      purposeText.text = "Buying";
      price = items_.GetItemPrice(*item);
      // The price was just looked up afresh, so the markup is applied once per opening: 10.00
      // becomes 15.00.
      if (isLimited) price *= 1.5f;
      RefreshBuyButton();
      QTYText.text = platform::Format("{0}", quantity);
      QTYSlider.visible =
          items_.GetItemName(*item, false, true, false).find("Access Pass") == std::string::npos;
      break;
    }
    case ActionType::Selling: {
      playerBalance.text = balance;
      ShowItem(item);
      SellingPanel.visible = true;
      purposeText.text = "Selling";
      // A snapshot: bots may list or buy while the panel is open.
      const core::ItemLot* first = nullptr;
      // ForEach goes on after a match, so the null test on `first` keeps the earliest matching lot
      // in visiting order; prices are not compared.
      marketplace_.MarketItems.ForEach([&](const core::ItemLot& lot) {
        if (!first && lot.sellingItem && market::SameMarketKind(*item, *lot.sellingItem)) first = &lot;
      });
      ListingText.text = first ? platform::Format("Starting Price: ${0:0.00}", first->Price)
                               : "This item isn't listed on the Marketplace.";
      PlaceHolder.text = platform::Format("Avg. Price: ${0:0.00}", items_.GetItemPrice(*item));
      PriceInput.placeholder = PlaceHolder.text;
      break;
    }
    case ActionType::Applying:
      playerBalance.text.clear();
      ItemObjectPanel.visible = false;
      StickerPanel.visible = true;
      // This title also selects the behaviour: SelectSticker and ApplySticker compare it
      // literally. Changing its wording, or that of the scraping and name tag titles, means
      // changing those comparisons too.
      purposeText.text = "Applying Sticker";
      ReminderText.text = "A Sticker can only be applied once";
      StickerText.text = "Select Sticker";
      for (const auto& owned : profile_.items)
        if (owned && items_.GetItemType(*owned) == core::ItemType::Sticker) AddStickerChoice(owned);
      break;
    case ActionType::Scraping:
      playerBalance.text.clear();
      ItemObjectPanel.visible = false;
      // The matching clip names are gathered on the first scrape and kept for later ones.
      if (scratchSounds.empty()) {
        for (const auto& name : ctx_.database.sounds.Names())
          if (name.find("stickerScratch") != std::string::npos) scratchSounds.push_back(name);
      }
      StickerPanel.visible = true;
      purposeText.text = "Scraping Sticker";
      ReminderText.text = "A Sticker will be permamently removed";
      StickerText.text = "Select Sticker";
      // A Sticker stat holds the sticker's id as text. The items made here exist only to be shown
      // and picked, and are not added to the inventory; a stat whose text is not a number gets no
      // tile.
      for (const auto& s : item->itemStats) {
        if (s.statOption != StatOptions::Sticker) continue;
        const auto id = platform::ParseInt(s.statCapacity.value_or(""));
        if (id) AddStickerChoice(core::MakeItem(*id));
      }
      break;
    case ActionType::Renaming:
      playerBalance.text.clear();
      ShowItem(item);
      RenamePanel.visible = true;
      purposeText.text = "Rename Item";
      ReminderText.text = "A Name Tag can only be used once";
      RenameInput.visible = true;
      break;
    case ActionType::Unnaming:
      playerBalance.text.clear();
      ShowItem(item);
      RenamePanel.visible = true;
      RenameInput.visible = false;
      purposeText.text = "Remove Name Tag";
      ReminderText.text = "A Name Tag will be permamently removed";
      break;
    case ActionType::Converting: {
      playerBalance.text.clear();
      ShowItem(item);
      ConvertPanel.visible = true;
      purposeText.text = "Converting";
      // Enabled again first, because an earlier item that could not be converted may have left it
      // off.
      convertButton.interactable = true;
      const auto value = ConversionValue(*item);
      // Only a missing value blocks conversion. A value of 0 is still a value and leaves the
      // button on.
      if (!value) {
        ReminderText.text = "This item cannot be converted as it is still active.";
        convertButton.interactable = false;
      } else {
        ReminderText.text = platform::Format(
            "The item will disappear after conversion and you will receive ${0:0.00}", *value);
      }
      break;
    }
  }
}

std::optional<float> ItemActionsBehaviour::ConversionValue(const core::Item& item) const {
  if (const auto* medal = item.FindStat(StatOptions::ServiceMedal)) {
    // The first field is a count worth 299 each, so a capacity starting with "3" converts to 897.
    return static_cast<float>(Int16Field(Fields(medal->statCapacity.value_or(""))[0]) * 299);
  }
  const auto* coin = item.FindStat(StatOptions::OperationCoin);
  if (!coin) return 0.0f;
  const std::vector<OperationCoinRule> operations =
      operationsList ? operationsList() : std::vector<OperationCoinRule>{};
  const std::string ongoing = ongoingOperationName ? ongoingOperationName() : std::string();
  // Only the first entry bearing the running operation's name is compared with the coin, and this
  // happens before any value is worked out.
  for (const auto& op : operations) {
    if (op.Name != ongoing) continue;
    if (op.medalID == item.id) return std::nullopt;  // the running operation's coin is still active
    break;
  }
  const auto fields = Fields(coin->statCapacity.value_or(""));
  float value = CoinTierValue(fields[0]);
  // The second field adds 2 per unit, but only at the operation's top tier: Gold when it has three
  // tiers, Platinum when it has four. "Gold:5" with three tiers gives 59.99 + 10 = 69.99, while
  // "Silver:5" stays at 39.99.
  if (fields.size() >= 2) {
    for (const auto& op : operations) {
      if (op.medalID != item.id) continue;
      if ((op.medalTiers == 3 && fields[0] == "Gold") || (op.medalTiers == 4 && fields[0] == "Platinum"))
        value += static_cast<float>(2 * Int16Field(fields[1]));
      break;
    }
  }
  return value;
}

void ItemActionsBehaviour::BuyItem() {
  // Only the buying mode has a price; any other mode's item is the player's own.
  if (!Item || !BuyingPanel.visible) return;
  const int64_t each = ShownCents(price);
  // The whole quantity must be affordable before the first unit is handed over, so the loop never
  // stops halfway for lack of money. A balance equal to the total is enough.
  if (ShownCents(profile_.dollars) < each * quantity) return;
  const int32_t id = Item->id;
  // Each unit is an item object of its own, added, charged and reported separately.
  for (int32_t i = 0; i < quantity; ++i) {
    const auto bought = core::MakeItem(id);
    players_.AddItems({bought}, Local());
    ctx_.itemFlow.Entered(bought, "bought in the shop");
    // The balance keeps whole cents: it shows what is left exactly.
    profile_.dollars = FromCents(ShownCents(profile_.dollars) - each);
    if (onBought) onBought(*bought, FromCents(each));
  }
  // Has to come before CloseMenu, which clears Item.
  if (items_.GetItemName(*Item, false, true, false).find("Access Pass") != std::string::npos &&
      updateOperations)
    updateOperations();
  isLimited = false;
  CloseMenu();
}

// There is no upper limit here; RefreshBuyButton turns buying off once the total exceeds the
// balance.
void ItemActionsBehaviour::NextQTY() {
  ++quantity;
  RefreshBuyButton();
  QTYText.text = platform::Format("{0}", quantity);
}

// The quantity stops at 1.
void ItemActionsBehaviour::PrevQTY() {
  if (quantity > 1) --quantity;
  RefreshBuyButton();
  QTYText.text = platform::Format("{0}", quantity);
}

void ItemActionsBehaviour::SellItem() {
  if (!Item || !SellingPanel.visible || PriceInput.Value().empty()) return;
  const auto typed = platform::ParseTypedNumber(PriceInput.Value());
  if (!typed) {
    // Nothing is listed and the item stays; the panel stays open so the price can be fixed.
    ReminderText.text = kPriceNotANumber;
    return;
  }
  // Tested as displayed: 0.004 shows as 0.00 and is refused, as is a negative price, while 0.01
  // passes.
  if (ShownCents(*typed) < 1) {
    ReminderText.text = kPriceBelowACent;  // a bot would take it for nothing
    return;
  }
  if (!StillOwned()) return;
  // The market refuses what cannot be sold; asked first, so the item never leaves for nothing.
  if (!marketplace_.IsSellable(*Item)) {
    ReminderText.text = kNotSellable;
    return;
  }
  const core::ItemPtr item = Item;
  // Taken from the player before it is listed, so the item is not in the inventory and on the
  // market at once.
  players_.RemoveItem(item, Local());
  marketplace_.SellItem(item, *typed, Local());
  PriceInput.SetTextWithoutNotify("");
  CloseMenu();
  ctx_.events.onNotificationCall(core::IconType::Coins,
                                 "Marketplace:Item successfully listed on the Marketplace");
}

// Only records the choice and updates the prompt; the item and inventory stay unchanged until
// ApplySticker runs.
void ItemActionsBehaviour::SelectSticker(const core::ItemPtr& sticker) {
  if (!sticker) return;
  selectedSticker = sticker;
  const std::string name = items_.GetItemName(*sticker, false, true, false);
  if (purposeText.text == "Applying Sticker") {
    StickerText.text = "Use " + name;
    Play("stickerSelect");
  } else if (purposeText.text == "Scraping Sticker") {
    StickerText.text = "Scrape " + name;
    // With an empty list the upper bound of the random index would be -1, hence the check.
    if (!scratchSounds.empty())
      Play(
          scratchSounds[static_cast<size_t>(ctx_.random.Int(0, static_cast<int>(scratchSounds.size()) - 1))]);
  }
}

// Matches by id, so the object removed may be a different one from the tile that was picked. The
// departure is recorded before the erase, which invalidates the iterator; the method returns right
// after for the same reason.
bool ItemActionsBehaviour::RemoveFirstOwned(int32_t id, std::string_view rule) {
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

bool ItemActionsBehaviour::OwnsId(int32_t id) const {
  for (const auto& owned : profile_.items)
    if (owned && owned->id == id) return true;
  return false;
}

// Compares pointers, not ids: owning another item of the same kind does not count.
bool ItemActionsBehaviour::StillOwned() {
  const auto& owned = profile_.items;
  if (Item && std::find(owned.begin(), owned.end(), Item) != owned.end()) return true;
  CloseMenu();
  return false;
}

void ItemActionsBehaviour::ApplySticker() {
  if (!selectedSticker || !Item) return;
  if (purposeText.text == "Applying Sticker") {
    ApplySelectedSticker();
  } else if (purposeText.text == "Scraping Sticker") {
    ScrapeSelectedSticker();
  }
}

void ItemActionsBehaviour::ApplySelectedSticker() {
  // On failure CloseMenu has already cleared Item and selectedSticker, so the method must return
  // before touching either.
  if (!StillOwned()) return;
  // The sticker is used up by the same move that puts it on, so it must still be there.
  if (!OwnsId(selectedSticker->id)) {
    ReminderText.text = kStickerGone;
    return;
  }
  // Each Sticker stat takes one slot: with three there is room for one more, with four the sticker
  // is refused and kept.
  size_t slots = 0;
  for (const auto& s : Item->itemStats) slots += s.statOption == StatOptions::Sticker ? 1 : 0;
  if (slots >= kStickerSlots) {
    ReminderText.text = kNoStickerSlot;
    return;
  }
  items::ItemsManager::ApplySticker(*Item, selectedSticker->id);
  RemoveFirstOwned(selectedSticker->id, "sticker applied");
  ctx_.events.onNewItemsUpdate();
  CloseMenu();
}

void ItemActionsBehaviour::ScrapeSelectedSticker() {
  if (!StillOwned()) return;
  // The sticker is found by id on the item itself, not in the inventory, and it is not given back
  // to the player.
  if (!items::ItemsManager::ScrapeSticker(*Item, selectedSticker->id)) {
    ReminderText.text = kStickerGone;
    return;
  }
  ctx_.events.onNewItemsUpdate();
  CloseMenu();
}

void ItemActionsBehaviour::RenameItem() {
  if (!Item) return;
  if (purposeText.text == "Rename Item") {
    if (!StillOwned()) return;
    const std::string& text = RenameInput.Value();
    size_t characters = 0;
    // Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. "né" is
    // three bytes but two characters.
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    if (characters > kNameTagLimit) {
      ReminderText.text = kNameTooLong;
      return;
    }
    const auto tag = ItemsOptionsBehaviour::NameTagId(ctx_.database);
    if (!tag || !OwnsId(*tag)) {
      ReminderText.text = kNameTagGone;
      return;
    }
    // The name is used before the field is emptied below, since `text` may refer to the field's
    // own string.
    items::ItemsManager::RenameItem(*Item, text);
    RemoveFirstOwned(*tag, "name tag used");
    ctx_.events.onNewItemsUpdate();
    // CloseMenu empties the price field but not this one, so the used name is cleared here.
    RenameInput.SetTextWithoutNotify("");
    CloseMenu();
  } else if (purposeText.text == "Remove Name Tag") {
    if (!StillOwned()) return;
    if (!items::ItemsManager::UnnameItem(*Item)) {
      CloseMenu();  // removed already: nothing to do
      return;
    }
    ctx_.events.onNewItemsUpdate();
    CloseMenu();
  }
}

void ItemActionsBehaviour::ConvertItem() {
  if (!Item || !ConvertPanel.visible) return;
  // Worked out again on confirm, because the running operation may have changed since the panel
  // opened.
  const auto value = ConversionValue(*Item);
  if (!value) return;
  // Paid only for an item that is still there to take.
  if (!StillOwned()) return;
  // A separate pointer to the item serves both the removal and the record of it.
  const core::ItemPtr item = Item;
  players_.RemoveItem(item, Local());
  ctx_.itemFlow.Left(item, "converted");
  profile_.dollars += *value;
  CloseMenu();
}

// Ends every mode and also serves as the cancel path. With Item null, the confirm handlers return
// at once if called again.
void ItemActionsBehaviour::CloseMenu() {
  panel.visible = false;
  quantity = 1;
  QTYText.text = "1";
  PriceInput.SetTextWithoutNotify("");
  for (auto* p : {&BuyingPanel, &SellingPanel, &StickerPanel, &RenamePanel, &ConvertPanel})
    p->visible = false;
  selectedSticker = nullptr;
  Item = nullptr;
  isLimited = false;
  StickerDisplay.Clear();
}

}  // namespace inventory
