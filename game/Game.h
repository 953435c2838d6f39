#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "containers/OpeningMenuBehaviour.h"
#include "containers/OpeningPackagesBehaviour.h"
#include "containers/ShopBehaviour.h"
#include "core/Data.h"
#include "core/DataSystem.h"
#include "core/GameContext.h"
#include "core/GameStateData.h"
#include "core/GameStateSystem.h"
#include "games/CrashData.h"
#include "games/JackpotData.h"
#include "inventory/InventoryBehaviour.h"
#include "inventory/ItemActionsBehaviour.h"
#include "inventory/ItemsOptionsBehaviour.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"
#include "market/MarketplaceBehaviour.h"
#include "market/MarketplaceSave.h"
#include "market/PlayersInstructor.h"
#include "match/MatchData.h"
#include "match/BuyMenuBehaviour.h"
#include "match/MatchmakingBehaviour.h"
#include "operations/MissionGenerator.h"
#include "operations/OperationData.h"
#include "shell/RegistryDirectory.h"
#include "shell/Shell.h"
#include "trading/TradesNetworkManager.h"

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

  // The running operation's catalog entry, or null.
  const operations::OperationData* RunningOperation() const;

  // One frame of the loop: every routine that is due resumes. The first frame also asks for the
  // target frame rate, starts releasing unused assets every minute and registers the quit handler.
  void Frame();
  static constexpr int kTargetFrameRate = 300;
  // The frame rate the loop should aim at; 0 until the first frame.
  int TargetFrameRate() const { return targetFrameRate_; }

  // The app goes to the background or comes back (window minimised or restored, focus lost or
  // regained): everything is saved; the running game settles nothing.
  void Pause() { SaveAll(); }
  void Resume() { SaveAll(); }
  // The app is about to quit: runs QuitSave once the quit handler is registered (first frame).
  void Quit();
  // Settles what is in play so that no item is lost, then saves everything. Returns why nothing
  // was saved.
  std::optional<std::string> QuitSave();
  // The five save files, in the order profile, market lots and prices, bots, game state, written
  // as one transaction. What is in play (stakes, crash bets, match drops, a running match) goes
  // into the files as QuitSave would settle it, so that a kill after any save loses no item; the
  // running game itself is left as it is. Returns why nothing was saved.
  std::optional<std::string> SaveAll();
  // While playing, every frame saves all shortly after items or money moved, at most once every
  // kSaveDelay seconds, and at least once every kSaveEvery seconds.
  static constexpr double kSaveDelay = 1.0;
  static constexpr double kSaveEvery = 60.0;
  // Saves made while playing (not counting pause, resume and quit).
  size_t savesWhilePlaying = 0;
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
  core::DataSystem dataSystem{ctx, playerData};
  core::GameStateSystem gameStateSystem{ctx, gameState};
  // What the quit handler settles; the games and the match fill them in.
  games::JackpotData jackpot;
  games::CrashData crash;
  match::MatchData matchmaking;
  // Trading on the local network: its settings, discovery and the session (polled every frame).
  trading::TradeSettings tradeSettings;
  trading::TradesNetworkDiscovery tradeDiscovery{ctx, players, playerData, tradeSettings};
  trading::TradesNetworkManager trades{ctx, items, players, playerData, tradeDiscovery, tradeSettings};
  // The queue, the search and the match played on a map; its lists are `matchmaking`.
  match::MatchmakingBehaviour matchFlow{ctx, players, items, matchmaking, gameState};
  match::BuyMenuBehaviour buyMenu{matchFlow, items, players};
  bool simulateMatches = false;  // the headless run plays matches (see game/Simulator.h)
  // Set by the front end: releases the pictures and sounds it no longer uses.
  std::function<void()> unloadUnusedAssets;
  // Set by the app: called when the start-up check finds the data directory usable (the app then
  // arms its crash handler there).
  std::function<void()> onAppServicesReady;

  // The screens of the economy's loop, made with the shell once the catalog is in.
  std::unique_ptr<inventory::ItemActionsBehaviour> itemActions;
  std::unique_ptr<inventory::ItemsOptionsBehaviour> itemOptions;
  std::unique_ptr<inventory::InventoryBehaviour> inventory;
  std::unique_ptr<containers::OpeningMenuBehaviour> openingMenu;
  std::unique_ptr<containers::OpeningPackagesBehaviour> openingPackages;
  std::unique_ptr<containers::ShopBehaviour> shop;
  std::unique_ptr<market::MarketplaceBehaviour> marketplaceScreen;
  // Shows and hides those screens as the menus do: the inventory and the market follow their
  // panels, the inventory steps aside while a container opens, and leaving the inventory closes
  // the opening screen. Run at the start of every frame.
  void SyncScreens();

 private:
  void MakeLoopScreens();
  platform::Routine ReleaseUnusedAssets();
  void CheckAppServices();
  void SaveWhilePlaying();
  void ShowStartNotices();
  // A cheap summary of who holds what: any item or money that moves changes it.
  struct Holdings {
    size_t items = 0, lots = 0, listed = 0, sold = 0, itemUpdates = 0;
    double dollars = 0;
    bool operator==(const Holdings&) const = default;
  };
  Holdings CurrentHoldings() const;
  // What QuitSave would settle, settled on copies for a save.
  struct SettledCopies {
    core::GameStateData gameState;
    std::map<std::string, core::Data> profiles;  // the profiles that got items back, by nickname
  };
  SettledCopies SettleOnCopies();

  int targetFrameRate_ = 0;
  bool firstFrameDone_ = false;
  bool quitHandlerRegistered_ = false;
  size_t itemUpdates_ = 0;  // onNewItemsUpdate raised so far
  Holdings holdings_;       // as of the last frame
  bool moved_ = false;      // items or money moved since the last save
  double lastSaveAt_ = 0;   // the clock's seconds at the last save
  std::string lastSaveError_;
  platform::RoutineGroup routines_{ctx.scheduler};
};

}  // namespace game
