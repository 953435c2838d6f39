#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "containers/ClickerBehaviour.h"
#include "containers/DailyRewardBehaviour.h"
#include "containers/OpeningMenuBehaviour.h"
#include "containers/OpeningPackagesBehaviour.h"
#include "containers/ShopBehaviour.h"
#include "containers/UnboxingStats.h"
#include "core/Data.h"
#include "core/DataSystem.h"
#include "core/GameContext.h"
#include "core/GameStateData.h"
#include "core/GameStateSystem.h"
#include "core/NetworkClock.h"
#include "games/CrashBehaviour.h"
#include "core/SaveFiles.h"
#include "dev/DeveloperToolsBehaviour.h"
#include "game/Preferences.h"
#include "games/CrashData.h"
#include "games/JackpotBehaviour.h"
#include "games/JackpotData.h"
#include "games/LotteryBehaviour.h"
#include "games/TournamentsBehaviour.h"
#include "games/TradeupContractBehaviour.h"
#include "games/UpgraderBehaviour.h"
#include "inventory/InventoryBehaviour.h"
#include "inventory/ItemDBBehaviour.h"
#include "inventory/ItemActionsBehaviour.h"
#include "inventory/ItemsInteractionBehaviour.h"
#include "inventory/ItemsOptionsBehaviour.h"
#include "inventory/LoadoutBehaviour.h"
#include "items/ItemsManager.h"
#include "market/BotActionsBehaviour.h"
#include "market/EconomySeries.h"
#include "market/Marketplace.h"
#include "market/MarketplaceBehaviour.h"
#include "market/MarketplaceSave.h"
#include "market/PlayersInstructor.h"
#include "match/MatchData.h"
#include "match/BuyMenuBehaviour.h"
#include "match/MatchmakingBehaviour.h"
#include "match/RankScreenBehaviour.h"
#include "match/SkillGroups.h"
#include "operations/MissionGenerator.h"
#include "operations/OperationData.h"
#include "operations/OperationsBehaviour.h"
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
  // While playing, every frame saves all shortly after the local player's items or money moved,
  // at most once every kSaveDelay seconds, and at least once every kSaveEvery seconds (which
  // takes the world's own motion, the bots'). The frame only takes a
  // snapshot (copies of what SaveAll would write); the game's save writer thread encodes and
  // commits it, and the frames after tell what became of it. SaveAll itself (pause, resume,
  // quit) waits for the writer and saves on the spot.
  static constexpr double kSaveDelay = 1.0;
  static constexpr double kSaveEvery = 60.0;
  // The player's items or money moved since the last save was taken (it follows within kSaveDelay).
  bool SavePending() const { return moved_; }
  // Saves made while playing (not counting pause, resume and quit).
  size_t savesWhilePlaying = 0;
  // Waits until the writer has written every save handed to it, and tells what became of them.
  void WaitForSaves();
  const core::SaveWriter& saveWriter() const { return saveWriter_; }
  // Manual clock only: moves game time on, running every routine due on the way.
  void Advance(double seconds) { ctx.Advance(seconds); }

  core::GameContext ctx;
  items::ItemsManager items{ctx.database, ctx.random};
  market::Marketplace marketplace{ctx.database};
  core::Data playerData;            // the local profile (PlayerData.playerData)
  core::GameStateData gameState;    // MainSystems.gameState
  market::PlayersInstructor players{ctx, items, playerData, marketplace};
  // The bots' activity besides the market; the match queue, match betting and the lottery are
  // left unset until those games run.
  market::BotActions botActions{players};
  market::EconomySeries economy{ctx, items, marketplace, players, playerData};  // sampled hourly, kept in its file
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
  bool simulateMatches = true;  // the headless run plays matches (see game/Simulator.h)
  match::RankScreenBehaviour rankScreen{ctx, players, matchFlow};  // after a match; hooks itself to the flow
  match::MatchHistoryBehaviour matchHistory{ctx.database, players, gameState.matchesHistory};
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
  // What the player got out of containers, in a file of our own saved with the five.
  containers::UnboxingStats unboxing;
  // The settings of our own file, and the one the player switches in the statistics screen.
  Preferences preferences;
  platform::ui::Toggle quickRollsToggle;
  UiScaleSetting uiScaleSetting{preferences};  // in the settings form
  // Shows and hides those screens as the menus do: the inventory and the market follow their
  // panels, the inventory steps aside while a container opens, and leaving the inventory closes
  // the opening screen. Run at the start of every frame.
  void SyncScreens();

  // The item games and the stake panel, made with the loop's screens. The crash cycle and the
  // jackpot run whether or not their panes are shown.
  std::unique_ptr<inventory::ItemsInteractionBehaviour> itemsInteraction;
  std::unique_ptr<games::TradeupContractBehaviour> tradeupContract;
  std::unique_ptr<games::UpgraderBehaviour> upgraderGame;
  std::unique_ptr<games::CrashBehaviour> crashGame;
  std::unique_ptr<games::JackpotBehaviour> jackpotGame;
  // The lottery and match betting keep what they hold in the game state, so every save has it.
  std::unique_ptr<games::LotteryBehaviour> lotteryGame;
  std::unique_ptr<games::TournamentsBehaviour> tournaments;
  // Where the games report mission progress: the operations screen's entry point.
  games::MissionProgressHook requestMissionProgress;

  // The operations screen, the daily reward with the clicker, the loadout and the float database,
  // made with the loop's screens.
  std::unique_ptr<operations::OperationsBehaviour> operationsScreen;
  std::unique_ptr<containers::DailyRewardBehaviour> dailyReward;
  // The daily reward's network time, asked off the frame's thread.
  core::NetworkClock networkClock{*ctx.clock, [host = ctx.options.timeServerHost, port = ctx.options.timeServerPort] {
    return containers::DailyRewardBehaviour::AskTimeServer(host, port);
  }};
  std::unique_ptr<containers::ClickerBehaviour> clicker;
  std::unique_ptr<inventory::LoadoutBehaviour> loadout;
  std::unique_ptr<inventory::ItemDBBehaviour> floatDatabase;
  // The makers' panel, made with the operations screen; only the window opens it.
  std::unique_ptr<dev::DeveloperToolsBehaviour> developerTools;

 private:
  void MakeLoopScreens();
  void WireBotActions();
  void MakeItemGames();
  void SyncItemGames();
  bool upgraderShown_ = false;
  void MakeOperationScreens();
  // Their first frame: the running operation is checked and its countdown starts.
  void StartOperationScreens();
  // Shows and hides them as the menus do.
  void SyncOperationScreens();
  bool operationsShown_ = false;
  platform::Routine ReleaseUnusedAssets();
  void CheckAppServices();
  void SaveWhilePlaying();
  void SaveOwnFiles();
  void ShowStartNotices();
  // A cheap summary of what the local player holds: any of their items or money that moves
  // changes it.
  struct Holdings {
    size_t items = 0, itemUpdates = 0, opened = 0;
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
  // Everything one save writes, copied down to the items, so the writer shares nothing with the
  // running game.
  struct SaveSnapshot {
    core::Data player;
    std::vector<core::ItemLot> lots;
    std::vector<core::PriceLastBuy> history;
    std::vector<core::Data> bots;
    core::GameStateData gameState;
    std::string tradeJournal;  // encoded already: it is small
  };
  std::shared_ptr<const SaveSnapshot> TakeSaveSnapshot();
  static std::optional<std::string> EncodeSnapshot(const SaveSnapshot& snapshot, core::SaveBatch& batch);
  void TellSaveReports();
  void TellSaveResult(const std::optional<std::string>& error);

  int targetFrameRate_ = 0;
  bool firstFrameDone_ = false;
  bool quitHandlerRegistered_ = false;
  size_t itemUpdates_ = 0;  // onNewItemsUpdate raised so far
  Holdings holdings_;       // as of the last frame
  bool moved_ = false;      // items or money moved since the last save
  double lastSaveAt_ = 0;   // the clock's seconds at the last save
  std::string lastSaveError_;
  std::string unboxingWritten_;  // the statistics' bytes as last read or written
  std::string unboxingError_;
  std::string preferencesWritten_;
  std::string preferencesError_;
  void ApplyPreferences();
  platform::RoutineGroup routines_{ctx.scheduler};
  // Last, so it finishes its saves before anything it writes from goes.
  core::SaveWriter saveWriter_{ctx};
};

}  // namespace game
