#include "game/Game.h"

#include "core/CatalogLoader.h"
#include "core/CrashHandler.h"
#include "game/QuitSave.h"

namespace game {

Game::Game(core::GameOptions options) : ctx(std::move(options)) {
  playerData = core::Data::Create(ctx.Now());
  players.generateMissions = [this] { return missionGenerator.GenerateMissions(RunningOperation()); };
  // After the market's lots: the bets of the current match, the crash bets, the jackpot's players.
  players.onNicknameChanged.Subscribe([this](const std::string& oldName, const std::string& newName) {
    for (auto& bet : gameState.currentMatch.betsList)
      if (bet.nickName == oldName) bet.nickName = newName;
    for (auto& bet : crash.crashBets)
      if (bet.nickname == oldName) bet.nickname = newName;
    for (auto& p : jackpot.jackpotPlayers)
      if (p.nickname == oldName) p.nickname = newName;
  });
}

const operations::OperationData* Game::RunningOperation() const {
  for (const auto& op : operationsList)
    if (op.Name == gameState.ongoingOperation.Name) return &op;
  return nullptr;
}

void Game::SaveMarketAndBots() {
  marketplaceSave.Save();
  botsSave.Save(players.BotProfiles());
}

std::vector<Game::StartupStep> Game::StartupSteps() {
  std::vector<StartupStep> steps;
  steps.push_back({"Loading the catalog", [this]() -> std::optional<std::string> {
                     // DataSystem.Load: the catalog, then the profile.
                     if (auto error = core::LoadCatalog(ctx.resources, ctx.database)) return error;
                     dataSystem.LoadProfile();
                     shell = std::make_unique<shell::Shell>(ctx, playerData, gameState.soundVolume, directory, items, players);
                     players.showFirstLaunchWarning = [this] { shell->warning.InteractMessage(true); };
                     players.refreshPlayerPanel = [this] {
                       if (shell->auth.refreshPlayerPanel) shell->auth.refreshPlayerPanel();
                     };
                     MakeLoopScreens();
                     MakeOperationScreens();
                     return std::nullopt;
                   }});
  steps.push_back({"Opening the market", [this]() -> std::optional<std::string> {
                     if (playerData.nickname.empty()) playerData.nickname = ctx.options.newProfileNickname;
                     marketplaceSave.Load();
                     if (auto error = operations::LoadOperations(ctx.resources, operationsList, &ctx.database)) return error;
                     gameStateSystem.LoadSecondaryData();
                     CheckAppServices();
                     return std::nullopt;
                   }});
  steps.push_back({"Meeting the other players", [this]() -> std::optional<std::string> {
                     players.CreatePopulation(botsSave.Load());
                     return std::nullopt;
                   }});
  steps.push_back({"Catching up on the market", [this]() -> std::optional<std::string> {
                     players.StartBots();
                     shell->Start();
                     shop->Start();
                     StartOperationScreens();
                     return std::nullopt;
                   }});
  return steps;
}

std::optional<std::string> Game::Start() {
  for (auto& step : StartupSteps()) {
    if (auto error = step.run()) return error;
  }
  return std::nullopt;
}

void Game::CheckAppServices() {
  if (const auto status = core::CheckAppServices(ctx.dataDir)) {
    ctx.Log(core::AppServicesFailureLine(*status));
    return;
  }
  if (onAppServicesReady) onAppServicesReady();
}

void Game::Frame() {
  if (!firstFrameDone_) {
    firstFrameDone_ = true;
    targetFrameRate_ = kTargetFrameRate;
    routines_.Start(ReleaseUnusedAssets());
    quitHandlerRegistered_ = true;
  }
  SyncScreens();
  ctx.scheduler.RunDue();
}

void Game::MakeLoopScreens() {
  auto& views = shell->itemViews;
  auto& inspection = shell->inspection;
  itemActions = std::make_unique<inventory::ItemActionsBehaviour>(ctx, items, players, marketplace, playerData, views);
  itemOptions = std::make_unique<inventory::ItemsOptionsBehaviour>(ctx, items, playerData);
  inventory = std::make_unique<inventory::InventoryBehaviour>(ctx, items, playerData, views, *itemOptions);
  openingMenu = std::make_unique<containers::OpeningMenuBehaviour>(ctx, items, playerData, views, inspection);
  openingPackages = std::make_unique<containers::OpeningPackagesBehaviour>(ctx, items, playerData, inspection);
  shop = std::make_unique<containers::ShopBehaviour>(ctx, items, players, playerData, gameState, *itemActions);
  marketplaceScreen = std::make_unique<market::MarketplaceBehaviour>(ctx, items, marketplace, playerData);

  auto play = [this](const std::string& clip) { shell->audio.PlaySound(clip); };
  auto operationName = [this] { return gameState.ongoingOperation.Name; };
  itemActions->playSound = play;
  itemActions->ongoingOperationName = operationName;
  itemActions->operationsList = [this] {
    std::vector<inventory::OperationCoinRule> rules;
    for (const auto& op : operationsList) rules.push_back({op.Name, op.medalID, op.medals.size()});
    return rules;
  };
  itemOptions->ItemActionsPanel = itemActions.get();
  itemOptions->ItemInspectMenu = &inspection;
  itemOptions->OpeningCaseMenu = [this](const core::ItemPtr& container) { openingMenu->Open(container); };
  itemOptions->OpeningPackagesMenu = [this](const core::ItemPtr& package) { openingPackages->Open(package); };
  inventory->playerPanel = [this] { shell->playerPanel.UpdateInfo(); };
  inventory->ongoingOperationName = operationName;
  openingMenu->playSound = play;
  openingMenu->showInventoryPanel = [this](bool shown) {
    inventory->SetShown(shown && shell->mainMenu.menus.IsShown("InventoryPanel"));
  };
  inspection.openingShown = [this] { return openingMenu->Shown(); };
  inspection.hideOpening = [this] { openingMenu->CloseOpeningMenu(); };
  marketplaceScreen->InLotItemInspection = [this](const core::ItemPtr& item) {
    shell->inspection.InspectItem(item, false);
  };
  shell->mainMenu.hooks.updateShopKeys = [this] { shop->UpdateKeys(); };
}

void Game::SyncScreens() {
  if (!shell || !inventory) return;
  const auto& menus = shell->mainMenu.menus;
  const bool inventoryPanel = menus.IsShown("InventoryPanel");
  if (!inventoryPanel && openingMenu->Shown()) openingMenu->CloseOpeningMenu();
  inventory->SetShown(inventoryPanel && !openingMenu->Shown());
  marketplaceScreen->SetShown(menus.IsShown("MarketPanel"));
  SyncOperationScreens();
}

platform::Routine Game::ReleaseUnusedAssets() {
  for (;;) {
    co_await platform::Seconds{60};
    if (unloadUnusedAssets) unloadUnusedAssets();
    ctx.Log("Unused Assets has been unloaded!");
  }
}

void Game::SaveAll() {
  dataSystem.Save();
  SaveMarketAndBots();
  gameStateSystem.SaveSecondaryData();
}

void Game::Quit() {
  if (quitHandlerRegistered_) QuitSave();
}

void Game::QuitSave() {
  QuitSettlement settle{jackpot,
                        crash,
                        matchmaking,
                        gameState,
                        playerData.nickname,
                        ctx.Now(),
                        [this](const core::ItemList& items, const std::string& nickname) {
                          players.AddItems(items, nickname);
                        },
                        [this](const core::ItemPtr& drop, const std::string& nickname) {
                          players.GetMatchDrop(drop, nickname);
                        }};
  SettleBeforeQuit(settle);
  SaveAll();
}

}  // namespace game
