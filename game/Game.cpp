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
                     return std::nullopt;
                   }});
  steps.push_back({"Opening the market", [this]() -> std::optional<std::string> {
                     if (playerData.nickname.empty()) playerData.nickname = ctx.options.newProfileNickname;
                     marketplaceSave.Load();
                     if (auto error = operations::LoadOperations(ctx.resources, operationsList)) return error;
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
  ctx.scheduler.RunDue();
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
