#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GameContext.h"
#include "core/GameStateData.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"
#include "market/MarketplaceSave.h"
#include "market/PlayersInstructor.h"
#include "operations/MissionGenerator.h"
#include "operations/OperationData.h"
#include "shell/RegistryDirectory.h"
#include "shell/Shell.h"

namespace game {

// Owns everything of one running game: the services, the catalog, the profile, the simulated
// players and every screen. Tests make a fresh one; two can live side by side.
class Game {
 public:
  explicit Game(core::GameOptions options);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The start-up sequence. On failure nothing runs and the message says why.
  std::optional<std::string> Start();

  // The same sequence as named steps, so a loading screen can run one per frame and show progress.
  struct StartupStep {
    std::string label;
    std::function<std::optional<std::string>()> run;
  };
  std::vector<StartupStep> StartupSteps();

  // Writes the market files and the bots' file (part of saving everything on pause and quit).
  void SaveMarketAndBots();
  // The running operation's catalog entry, or null.
  const operations::OperationData* RunningOperation() const;

  // One frame of the loop: every routine that is due resumes.
  void Frame();
  // Manual clock only: moves game time on, running every routine due on the way.
  void Advance(double seconds) { ctx.Advance(seconds); }

  core::GameContext ctx;
  items::ItemsManager items{ctx.database, ctx.random};
  market::Marketplace marketplace{ctx.database};
  core::Data playerData;            // the local profile (PlayerData.playerData)
  core::GameStateData gameState;    // MainSystems.gameState
  market::PlayersInstructor players{ctx, items, playerData, marketplace};
  market::MarketplaceSave marketplaceSave{ctx, marketplace};
  market::BotsSave botsSave{ctx};
  std::vector<operations::OperationData> operationsList;
  operations::MissionGenerator missionGenerator{ctx.database, items, ctx.random};
  shell::RegistryDirectory directory{players};
  std::unique_ptr<shell::Shell> shell;  // made once the catalog is in
};

}  // namespace game
