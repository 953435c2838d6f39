/*
 * Builds the shop's two tabs and keeps its limited cases rotating. Start loads the adverts, shows
 * the keys tab and launches a routine that checks the rotation once a second. UpdateKeys and
 * UpdateOther each rebuild the same ShopContent list from scratch, and showingOffers records which
 * of them did so last. Tiles can hold pointers to adverts, so the list is emptied before replaced
 * adverts are destroyed.
 */
#include "containers/ShopBehaviour.h"

#include <algorithm>

namespace containers {

using core::DBStatOptions;
using core::ItemType;

ShopBehaviour::ShopBehaviour(core::GameContext& context, items::ItemsManager& itemsManager,
                             market::PlayersInstructor& players, core::Data& localProfile,
                             core::GameStateData& gameState, inventory::ItemActionsBehaviour& actions)
    : ItemActionsPanel(actions),
      ctx(context),
      items(itemsManager),
      profile(localProfile),
      players_(players),
      gameState_(gameState),
      routines_(context.scheduler) {
  panel.name = "ShopPanel";
  ShopContent.SetTemplate([this] { return std::make_unique<ShopItemBehaviour>(*this); });
  ReminderText.visible = false;
  keysTab.label = "Keys";
  offersTab.label = "Offers";
  keysTab.onClick = [this] { UpdateKeys(); };
  offersTab.onClick = [this] { UpdateOther(); };
}

ShopBehaviour::~ShopBehaviour() {
  routines_.StopAll();
  // Needed explicitly because retired_ is declared after ShopContent and would otherwise be
  // destroyed first.
  ShopContent.Clear();  // tiles leave the adverts' events before the adverts go
}

void ShopBehaviour::Start() {
  // A second call would start a second rotation routine.
  if (started_) return;
  started_ = true;
  if (adService) {
    for (const ADType type : {ADType::Container, ADType::Money}) {
      auto& slot = type == ADType::Container ? randContainer : fiftyMoney;
      if (!slot) slot = adService->CreateAd(type);
      if (slot && !slot->IsLoaded()) slot->Load();
    }
  }
  UpdateKeys();
  routines_.Start(Rotation());
}

void ShopBehaviour::ReloadAD(ADType type) {
  if (!adService) return;
  auto& slot = type == ADType::Container ? randContainer : fiftyMoney;
  // The old advert is parked rather than destroyed, since this may run from within one of its own
  // events. The next tab rebuild frees it.
  if (slot) retired_.push_back(std::move(slot));
  slot = adService->CreateAd(type);
  if (slot) slot->Load();
}

void ShopBehaviour::UpdateKeys() {
  showingOffers = false;
  ShopContent.Clear();
  retired_.clear();
  // One key per key name among the owned containers, newest group first.
  std::vector<std::string> keyNames;
  for (const auto& item : profile.items) {
    if (!item) continue;
    const core::DBItem& entry = items.EntryOf(*item);
    if (entry.itemType != ItemType::Container || !entry.HasStat(DBStatOptions::KeyNeeded)) continue;
    const std::string& key = entry.StatText(DBStatOptions::KeyNeeded);
    // A key is listed at its first appearance, so containers needing A, B, A give A, B, which the
    // reversal below turns into B, A.
    if (std::find(keyNames.begin(), keyNames.end(), key) == keyNames.end()) keyNames.push_back(key);
  }
  std::reverse(keyNames.begin(), keyNames.end());
  if (keyNames.empty()) {
    ReminderText.visible = true;
    ReminderText.text = "Keys not available. Try to get a case first";
    return;
  }
  ReminderText.visible = false;
  for (const auto& key : keyNames) {
    for (const auto& e : ctx.database.dbItems) {
      if (e.itemName == key) {
        AddEntryTile(e, false);
        break;
      }
    }
  }
}

void ShopBehaviour::AddEntryTile(const core::DBItem& entry, bool limited) {
  auto& tile = ShopContent.Add();
  tile.isLimited = limited;
  tile.UpdateInfo(entry);
}

void ShopBehaviour::UpdateOther() {
  showingOffers = true;
  ReminderText.visible = false;
  ShopContent.Clear();
  retired_.clear();
  for (const ADType type : {ADType::Container, ADType::Money}) {
    RewardedAd* ad = Ad(type);
    // An advert that has not loaded yet gets no tile until this tab is rebuilt.
    if (ad && ad->IsLoaded()) ShopContent.Add().UpdateInfo(type, ad);
  }
  for (const int32_t id : gameState_.casesID) {
    // Ids the catalog does not know are skipped.
    if (const core::DBItem* entry = ctx.database.FindItem(id)) AddEntryTile(*entry, true);
  }
  for (const auto& e : ctx.database.dbItems) {
    if (e.itemType == ItemType::Utility && e.itemName.find("Access Pass") == std::string::npos)
      AddEntryTile(e, false);
  }
}

// With 250 seconds gone this gives 350; with 700 gone it gives -100, and a rotation is due.
platform::TimeSpan ShopBehaviour::Remaining() const {
  return platform::TimeSpan::FromSeconds(kRotationSeconds -
                                         ctx.Now().SecondsSince(gameState_.lastCaseUpdate));
}

void ShopBehaviour::CheckRotation() {
  if (Remaining().ticks > 0) return;
  std::vector<int32_t> candidates;
  for (const auto& e : ctx.database.dbItems)
    if (e.itemType == ItemType::Container && e.HasStat(DBStatOptions::Drop)) candidates.push_back(e.id);
  // The timestamp stays untouched here, so the next check tries again.
  if (candidates.empty()) return;
  // Each slot is drawn independently, so the same case can fill more than one.
  for (auto& id : gameState_.casesID) id = candidates[ctx.random.Index(candidates.size())];
  // Counting restarts from now, not from the missed deadline: an hour away brings one rotation,
  // not six.
  gameState_.lastCaseUpdate = ctx.Now();
}

platform::Routine ShopBehaviour::Rotation() {
  for (;;) {
    co_await platform::Seconds{1};
    CheckRotation();
  }
}

void ShopBehaviour::Reward(ADType type) {
  if (type == ADType::Money) {
    profile.dollars += 30;
    ctx.events.onNotificationCall(core::IconType::Ad, "30 Dollars:Check your Balance!");
    return;
  }
  // Each container is generated separately, and a failed draw is skipped without affecting the
  // other.
  for (int i = 0; i < 2; ++i) {
    if (auto container = items.GenerateRandomContainer(false)) {
      players_.AddItem(*container, profile.nickname);
      ctx.itemFlow.Entered(*container, "advert reward");
    }
  }
  ctx.events.onNotificationCall(core::IconType::Ad, "2 Random Containers:Check your Inventory!");
}

}  // namespace containers
