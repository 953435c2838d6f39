/*
 * Builds the operation, daily reward, clicker, loadout and float database screens and ties them to
 * the rest of the game through callbacks. Making them comes first, since starting and syncing both
 * use the objects made there. After that the sync step reads which menus are visible and passes
 * that on to the screens, so the menus stay the one source of what is shown. The callbacks capture
 * the Game by address, so it must stay where it is for as long as they can be called.
 */
#include <algorithm>

#include "game/Game.h"
#include "market/MarketKind.h"

namespace game {

void Game::MakeOperationScreens() {
  operationsScreen = std::make_unique<operations::OperationsBehaviour>(ctx, items, players, playerData, operationsList,
                                                                       gameState.ongoingOperation, missionGenerator);
  dailyReward = std::make_unique<containers::DailyRewardBehaviour>(ctx, items, players, playerData, gameState.rewards,
                                                                   shell->itemViews, nullptr);
  clicker = std::make_unique<containers::ClickerBehaviour>(items, playerData);
  loadout = std::make_unique<inventory::LoadoutBehaviour>(ctx.database, items, playerData);
  floatDatabase = std::make_unique<inventory::ItemDBBehaviour>(ctx.database, items, players, marketplace);

  auto& ops = *operationsScreen;
  // Every game, match and simulated player reports progress through the operation's one entry point.
  requestMissionProgress = [this](core::MissionType type, const std::string& nickname, const std::string& description) {
    operationsScreen->RequestMissionProgress(type, nickname, description);
  };
  ops.inRunningMatch = [this](const std::string& nickname) {
    return std::any_of(matchmaking.playerList.begin(), matchmaking.playerList.end(),
                       [&](const match::PlayerMatch& p) { return p.nickname == nickname; });
  };
  ops.addMatchDrop = [this](const core::ItemPtr& reward, const std::string& nickname) {
    matchmaking.dropList.push_back({nickname, reward});
  };
  ops.openBuyingMenu = [this](const core::ItemPtr& pass) {
    itemActions->OpenActionsMenu(pass, inventory::ActionType::Buying);
  };
  itemActions->updateOperations = [this] {
    // This counter also feeds the simulation report's number of passes bought.
    ++operationsScreen->passesBought;
    operationsScreen->UpdateInfo();
  };
  itemOptions->operations = [this](const core::ItemPtr& pass) { operationsScreen->ActivatePass(pass); };

  dailyReward->networkTime = [this] { return networkClock.Now(); };
  loadout->equipItem = [this](const core::ItemPtr& item, const std::string& side) {
    // EquipItem is given only the side, so the item has to be selected first.
    itemOptions->selectedItem = item;
    itemOptions->EquipItem(side);
  };
  loadout->onClosed = [this] {
    inventory->LoadoutPanel.visible = false;
    // The loadout can also be open inside the inventory panel; only its own menu has to be left
    // for the inventory.
    if (shell->mainMenu.menus.IsShown("LoadoutPanel")) shell->mainMenu.EnterToMenu("InventoryPanel");
  };
  floatDatabase->openListing = [this](const core::ItemPtr& item) {
    shell->services.CloseServices();
    shell->mainMenu.EnterToMenu("MarketPanel");
    // The screens are synced to the market panel before the listing is filled, so whatever they do
    // on being shown comes first.
    SyncScreens();
    auto& screen = *marketplaceScreen;
    screen.CurrentListing.clear();
    marketplace.MarketItems.ForEach([&](const core::ItemLot& lot) {
      // A lot may hold no item; it is skipped before the comparison dereferences it.
      if (lot.sellingItem && market::SameMarketKind(*item, *lot.sellingItem)) screen.CurrentListing.push_back(lot);
    });
    // A page number left from a longer listing could lie past the end of this one.
    screen.currentPageL = 0;
    screen.OpenListing();
  };
}

void Game::StartOperationScreens() {
  operationsScreen->Start();
  dailyReward->Start();
}

void Game::SyncOperationScreens() {
  if (!operationsScreen) return;
  const auto& menus = shell->mainMenu.menus;
  const bool operationsShown = menus.IsShown("OperationsPanel");
  // Refreshes only on the change from hidden to shown, which is why the last state is kept in
  // operationsShown_.
  if (operationsShown && !operationsShown_) operationsScreen->UpdateInfo();
  operationsShown_ = operationsShown;

  const bool inventoryLoadout = menus.IsShown("InventoryPanel") && inventory->LoadoutPanel.visible;
  loadout->SetShown(menus.IsShown("LoadoutPanel") || inventoryLoadout);

  const bool services = shell->mainMenu.servicesMenu.visible;
  const bool rewardPane = (services && shell->services.menus.IsShown("DailyRewardPanel")) ||
                          (menus.IsShown("MatchmakingPanel") && matchFlow.clickerPanel);
  // Set before the poll below, which runs even while the pane is hidden; an answer refreshes the
  // pane only if it is shown by then.
  dailyReward->SetShown(rewardPane);
  // The time server's answer comes in a few frames after the pane asked for it.
  if (networkClock.Poll() && dailyReward->Shown()) dailyReward->UpdateInfo();
  clicker->SetShown(rewardPane);
  floatDatabase->SetShown(services && shell->services.menus.IsShown("FloatDatabasePanel"));
}

}  // namespace game
