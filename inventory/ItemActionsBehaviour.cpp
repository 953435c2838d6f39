#include "inventory/ItemActionsBehaviour.h"

#include <algorithm>

#include "inventory/ItemsOptionsBehaviour.h"
#include "market/MarketKind.h"
#include "platform/Format.h"

namespace inventory {

using core::StatOptions;

namespace {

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
  const auto n = platform::ParseInt(text);
  return n && *n >= -32768 && *n <= 32767 ? *n : 0;
}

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
  RenameInput.characterLimit = 20;
  RenameInput.placeholder = "Type a name";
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
  const float total = price * static_cast<float>(quantity);
  BuyButton.interactable = profile_.dollars >= total;
  buybtnText.text = platform::Format("Buy (${0:0.00})", total);
  BuyButton.label = buybtnText.text;
}

void ItemActionsBehaviour::AddStickerChoice(const core::ItemPtr& sticker) {
  auto& choice = StickerDisplay.Add();
  choice.sticker = sticker;
  choice.ObjectInteraction = this;
  choice.image.sprite = Sprite(items_.GetItemImage(*sticker));
  choice.image.size = {175, 175};
}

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
      purposeText.text = "Applying Sticker";
      ReminderText.text = "A Sticker can only be applied once";
      StickerText.text = "Select Sticker";
      for (const auto& owned : profile_.items)
        if (owned && items_.GetItemType(*owned) == core::ItemType::Sticker) AddStickerChoice(owned);
      break;
    case ActionType::Scraping:
      playerBalance.text.clear();
      ItemObjectPanel.visible = false;
      if (scratchSounds.empty()) {
        for (const auto& name : ctx_.database.sounds.Names())
          if (name.find("stickerScratch") != std::string::npos) scratchSounds.push_back(name);
      }
      StickerPanel.visible = true;
      purposeText.text = "Scraping Sticker";
      ReminderText.text = "A Sticker will be permamently removed";
      StickerText.text = "Select Sticker";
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
      convertButton.interactable = true;
      const auto value = ConversionValue(*item);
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
    return static_cast<float>(Int16Field(Fields(medal->statCapacity.value_or(""))[0]) * 299);
  }
  const auto* coin = item.FindStat(StatOptions::OperationCoin);
  if (!coin) return 0.0f;
  const std::vector<OperationCoinRule> operations =
      operationsList ? operationsList() : std::vector<OperationCoinRule>{};
  const std::string ongoing = ongoingOperationName ? ongoingOperationName() : std::string();
  for (const auto& op : operations) {
    if (op.Name != ongoing) continue;
    if (op.medalID == item.id) return std::nullopt;  // the running operation's coin is still active
    break;
  }
  const auto fields = Fields(coin->statCapacity.value_or(""));
  float value = CoinTierValue(fields[0]);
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
  if (!Item) return;
  if (profile_.dollars < price * static_cast<float>(quantity)) return;
  const int32_t id = Item->id;
  for (int32_t i = 0; i < quantity; ++i) {
    players_.AddItems({core::MakeItem(id)}, Local());
    profile_.dollars -= price;
  }
  if (items_.GetItemName(*Item, false, true, false).find("Access Pass") != std::string::npos &&
      updateOperations)
    updateOperations();
  isLimited = false;
  CloseMenu();
}

void ItemActionsBehaviour::NextQTY() {
  ++quantity;
  RefreshBuyButton();
  QTYText.text = platform::Format("{0}", quantity);
}

void ItemActionsBehaviour::PrevQTY() {
  if (quantity > 1) --quantity;
  RefreshBuyButton();
  QTYText.text = platform::Format("{0}", quantity);
}

void ItemActionsBehaviour::SellItem() {
  if (!Item || PriceInput.Value().empty()) return;
  const auto typed = platform::ParseTypedNumber(PriceInput.Value());
  if (!typed) {
    // Nothing is listed and the item stays; the panel stays open so the price can be fixed.
    ReminderText.text = kPriceNotANumber;
    return;
  }
  const core::ItemPtr item = Item;
  const auto& owned = profile_.items;
  if (std::find(owned.begin(), owned.end(), item) == owned.end()) {
    CloseMenu();  // the item left the inventory while the panel was open: nothing to list
    return;
  }
  players_.RemoveItem(item, Local());
  marketplace_.SellItem(item, *typed, Local());
  PriceInput.SetTextWithoutNotify("");
  CloseMenu();
  ctx_.events.onNotificationCall(core::IconType::Coins,
                                 "Marketplace:Item successfully listed on the Marketplace");
}

void ItemActionsBehaviour::SelectSticker(const core::ItemPtr& sticker) {
  if (!sticker) return;
  selectedSticker = sticker;
  const std::string name = items_.GetItemName(*sticker, false, true, false);
  if (purposeText.text == "Applying Sticker") {
    StickerText.text = "Use " + name;
    Play("stickerSelect");
  } else if (purposeText.text == "Scraping Sticker") {
    StickerText.text = "Scrape " + name;
    if (!scratchSounds.empty())
      Play(
          scratchSounds[static_cast<size_t>(ctx_.random.Int(0, static_cast<int>(scratchSounds.size()) - 1))]);
  }
}

bool ItemActionsBehaviour::RemoveFirstOwned(int32_t id) {
  auto& owned = profile_.items;
  for (auto it = owned.begin(); it != owned.end(); ++it) {
    if (*it && (*it)->id == id) {
      owned.erase(it);
      return true;
    }
  }
  return false;
}

void ItemActionsBehaviour::ApplySticker() {
  if (!selectedSticker || !Item) return;
  if (purposeText.text == "Applying Sticker") {
    items::ItemsManager::ApplySticker(*Item, selectedSticker->id);
    RemoveFirstOwned(selectedSticker->id);
  } else if (purposeText.text == "Scraping Sticker") {
    items::ItemsManager::ScrapeSticker(*Item, selectedSticker->id);
  }
  ctx_.events.onNewItemsUpdate();
  CloseMenu();
}

void ItemActionsBehaviour::RenameItem() {
  if (!Item) return;
  if (purposeText.text == "Rename Item") {
    items::ItemsManager::RenameItem(*Item, RenameInput.Value());
    if (const auto tag = ItemsOptionsBehaviour::NameTagId(ctx_.database)) RemoveFirstOwned(*tag);
    ctx_.events.onNewItemsUpdate();
    RenameInput.SetTextWithoutNotify("");
    CloseMenu();
  } else if (purposeText.text == "Remove Name Tag") {
    items::ItemsManager::UnnameItem(*Item);
    ctx_.events.onNewItemsUpdate();
    CloseMenu();
  }
}

void ItemActionsBehaviour::ConvertItem() {
  if (!Item) return;
  const auto value = ConversionValue(*Item);
  if (!value) return;
  const core::ItemPtr item = Item;
  profile_.dollars += *value;
  players_.RemoveItem(item, Local());
  CloseMenu();
}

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
