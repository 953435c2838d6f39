#include "game/Game.h"

#include "core/CatalogLoader.h"

namespace game {

Game::Game(core::GameOptions options) : ctx(std::move(options)) {
  playerData = core::Data::Create(ctx.Now());
  players.generateMissions = [this] { return missionGenerator.GenerateMissions(RunningOperation()); };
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
                     if (auto error = core::LoadCatalog(ctx.resources, ctx.database)) return error;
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
                     return operations::LoadOperations(ctx.resources, operationsList);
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

void Game::Frame() { ctx.scheduler.RunDue(); }

}  // namespace game
