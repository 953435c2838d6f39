/*
 * Owns the running game: it loads the data in ordered startup steps, builds the screens and games,
 * connects them through callbacks, and drives them once a frame. The parts share the profile, the
 * game state and the betting data held here, and the callbacks look these up when they are called,
 * so wiring can come before loading. Saving works on a detached snapshot in which open bets are
 * already settled; a background writer encodes it during play, while SaveAll encodes and commits
 * it at once. Startup has to finish before the first Frame, which takes the baseline for noticing
 * changes and enables the save on quitting.
 */
#include "game/Game.h"

#include <algorithm>
#include <map>

#include "core/CatalogLoader.h"
#include "core/CrashHandler.h"
#include "core/SaveFiles.h"
#include "core/SaveRecords.h"
#include "game/QuitSave.h"
#include "market/BotsBehaviour.h"
#include "platform/AtomicFile.h"

namespace game {
namespace {

// A notification is "Title:Body" and shows the body up to its next colon, so the body keeps none.
void Notify(core::GameContext& ctx, const std::string& title, std::string body) {
  // The replacement holds no colon, so the loop ends. A body "C:/saves" becomes "C -/saves".
  for (size_t at; (at = body.find(':')) != std::string::npos;) body.replace(at, 1, " -");
  ctx.events.onNotificationCall(core::IconType::Success, title + ":" + body);
}

}  // namespace

// The callbacks set here capture this, so the object must stay at its address for as long as they
// can be called. The profile made here is a fresh one that stands in until the first startup step
// loads the saved one.
Game::Game(core::GameOptions options) : ctx(std::move(options)) {
  playerData = core::Data::Create(ctx.Now());
  // This counter lets CurrentHoldings notice a change that leaves the number of items and the
  // money equal, such as one item replaced by another.
  ctx.events.onNewItemsUpdate.Subscribe([this] { ++itemUpdates_; });
  trades.requestSave = [this] { return SaveAll(); };
  players.generateMissions = [this] { return missionGenerator.GenerateMissions(RunningOperation()); };
  WireBotActions();
  // After the market's lots: the bets of the current match, the crash bets, the jackpot's players,
  // the match queue.
  players.onNicknameChanged.Subscribe([this](const std::string& oldName, const std::string& newName) {
    // These records name their owner by nickname. One left with the old name would no longer match
    // the registry, and SettleOnCopies puts items for an unknown nickname into a profile that is
    // thrown away.
    for (auto& bet : gameState.currentMatch.betsList)
      if (bet.nickName == oldName) bet.nickName = newName;
    for (auto& bet : crash.crashBets)
      if (bet.nickname == oldName) bet.nickname = newName;
    for (auto& p : jackpot.jackpotPlayers)
      if (p.nickname == oldName) p.nickname = newName;
    matchFlow.RenamePlayer(oldName, newName);
  });
}

// Returns a pointer into operationsList, valid until that list changes, or null when the ongoing
// operation's name matches no loaded entry.
const operations::OperationData* Game::RunningOperation() const {
  for (const auto& op : operationsList)
    if (op.Name == gameState.ongoingOperation.Name) return &op;
  return nullptr;
}

// The steps must run in the order given: the first makes the shell and the screens, the second
// fills the data they look at, the third creates the bots, and the last starts what moves by
// itself. A step that returns a text has failed, and the ones after it must not run.
std::vector<Game::StartupStep> Game::StartupSteps() {
  std::vector<StartupStep> steps;
  steps.push_back({"Loading the catalog", [this]() -> std::optional<std::string> {
                     // DataSystem.Load: the catalog, then the profile.
                     if (auto error = core::LoadCatalog(ctx.resources, ctx.database)) return error;
                     dataSystem.LoadProfile();
                     shell = std::make_unique<shell::Shell>(ctx, playerData, gameState.soundVolume, directory, items, players);
                     matchFlow.SetAudio(&shell->audio);
                     matchFlow.mapPool = match::ListMapNames(ctx.resources);
                     // The bots queue by their own activity.
                     matchFlow.botsJoinWhileSearching = false;
                     buyMenu.SlotsFromCatalog(ctx.database.weaponList);
                     players.showFirstLaunchWarning = [this] { shell->warning.InteractMessage(true); };
                     players.refreshPlayerPanel = [this] {
                       if (shell->auth.refreshPlayerPanel) shell->auth.refreshPlayerPanel();
                     };
                     // The shell has to exist by now, because MakeLoopScreens takes references to
                     // its members. The operations screen must exist before the developer tools,
                     // which are given a reference to it.
                     MakeLoopScreens();
                     MakeOperationScreens();
                     developerTools = std::make_unique<dev::DeveloperToolsBehaviour>(ctx, items, players, playerData,
                                                                                     *operationsScreen);
                     return std::nullopt;
                   }});
  steps.push_back({"Opening the market", [this]() -> std::optional<std::string> {
                     if (playerData.nickname.empty()) playerData.nickname = ctx.options.newProfileNickname;
                     marketplaceSave.Load();
                     if (auto error = operations::LoadOperations(ctx.resources, operationsList, &ctx.database)) return error;
                     gameStateSystem.LoadSecondaryData();
                     core::LoadSaveFile(ctx, containers::kUnboxingStatsFile, [this](std::string_view bytes) {
                       auto error = containers::UnboxingStats::Decode(bytes, unboxing);
                       // The bytes as read become the last written state, but only after they
                       // decoded. SaveOwnFiles then leaves the file alone until the encoded
                       // statistics differ from them.
                       if (!error) unboxingWritten_ = std::string(bytes);
                       return error;
                     });
                     core::LoadSaveFile(ctx, kPreferencesFile, [this](std::string_view bytes) {
                       auto error = Preferences::Decode(bytes, preferences);
                       if (!error) preferencesWritten_ = std::string(bytes);
                       return error;
                     });
                     core::LoadSaveFile(ctx, market::kEconomySeriesFile, [this](std::string_view b) { return economy.Load(b); });
                     core::LoadSaveFile(ctx, core::kTradeJournalFile,
                                        [this](std::string_view b) { return trades.LoadJournal(b); });
                     // Comes after the preferences are read and after the first step made the
                     // opening menu, so the stored choice reaches both the toggle and the menu.
                     ApplyPreferences();
                     CheckAppServices();
                     return std::nullopt;
                   }});
  steps.push_back({"Meeting the other players", [this]() -> std::optional<std::string> {
                     players.CreatePopulation(botsSave.Load());
                     return std::nullopt;
                   }});
  // Whatever acts on its own starts last, when the catalog, the saves and the population are in
  // place.
  steps.push_back({"Catching up on the market", [this]() -> std::optional<std::string> {
                     players.StartBots();
                     shell->Start();
                     shop->Start();
                     crashGame->Start();
                     StartOperationScreens();
                     lotteryGame->Start();
                     tournaments->Start();
                     economy.Start();
                     return std::nullopt;
                   }});
  return steps;
}

// Stops at the first failing step and returns its message. A catalog that cannot be loaded, for
// example, leaves the shell and the screens unmade.
std::optional<std::string> Game::Start() {
  for (auto& step : StartupSteps()) {
    if (auto error = step.run()) return error;
  }
  return std::nullopt;
}

// A returned status means the check failed: it is logged and the ready callback stays uncalled.
// Startup goes on either way.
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
    // The baseline is taken after startup, so what loading put into the profile does not count as
    // a change worth an early save.
    holdings_ = CurrentHoldings();
    lastSaveAt_ = ctx.clock->Seconds();
    ShowStartNotices();
  }
  // Due routines and trades run before the save check, so what they change in this frame is seen
  // in the same frame. Reports of finished saves are told before a new one may be submitted.
  SyncScreens();
  ctx.scheduler.RunDue();
  trades.Poll();
  TellSaveReports();
  SaveWhilePlaying();
}

// A cheap summary that SaveWhilePlaying compares from frame to frame in place of the whole
// profile. Something that alters none of these four numbers waits for the periodic save.
Game::Holdings Game::CurrentHoldings() const {
  // The bots' own motion never stops (the market, the games): it is saved with the minute's save.
  Holdings h;
  h.items = playerData.items.size();
  h.dollars = playerData.dollars;
  h.itemUpdates = itemUpdates_;
  h.opened = unboxing.received.size();  // an opening's record lands after its roll, past the items' save
  return h;
}

// moved_ stays set from the frame that noticed a change until TakeSaveSnapshot clears it, so a
// change made too soon after a save is remembered and not lost.
void Game::SaveWhilePlaying() {
  const auto now = CurrentHoldings();
  if (!(now == holdings_)) {
    holdings_ = now;
    moved_ = true;
  }
  const double since = ctx.clock->Seconds() - lastSaveAt_;
  // The delay counts from the last save, not from the change. A change right after a save waits
  // until kSaveDelay has passed and shares that save with later ones; a change after a longer
  // quiet spell is saved in the same frame. Without any change, kSaveEvery alone triggers a save.
  if (!(moved_ && since >= kSaveDelay) && since < kSaveEvery) return;
  ++savesWhilePlaying;
  // Small, written only when they changed, and first: the browser copies the folder to its
  // storage once the set commits.
  SaveOwnFiles();
  // The writer holds the only reference: the copies are freed there, not in a frame.
  saveWriter_.Submit(
      [snapshot = TakeSaveSnapshot()](core::SaveBatch& batch) { return EncodeSnapshot(*snapshot, batch); });
}

// The reports are collected after the writer has become idle, so the result of the last save is
// told too.
void Game::WaitForSaves() {
  saveWriter_.Idle();
  TellSaveReports();
}

// The writer only hands back log lines and an error; logging and notifying happen here, on the
// caller's side.
void Game::TellSaveReports() {
  for (auto& report : saveWriter_.TakeReports()) {
    for (const auto& line : report.log) ctx.Log(line);
    TellSaveResult(report.error);
  }
}

// Tells a repeated failure once. A success clears the remembered text, so the sequence "disk
// full", "disk full", success, "disk full" gives two notifications.
void Game::TellSaveResult(const std::optional<std::string>& error) {
  if (error && *error != lastSaveError_) Notify(ctx, "The game was not saved", *error);
  lastSaveError_ = error.value_or("");
}

void Game::ShowStartNotices() {
  if (const auto report = core::TakeUnseenCrashReport(ctx.dataDir)) {
    Notify(ctx, "The game crashed last time", "The report is in " + report->string());
  }
  for (const auto& notice : core::TakeSaveNotices(ctx)) {
    // The first colon parts title from body: "a.dat: 3 items" gives "a.dat" and " 3 items".
    // Without a colon, substr takes the whole notice as the title and the body is empty.
    const auto at = notice.find(':');
    Notify(ctx, notice.substr(0, at), at == std::string::npos ? "" : notice.substr(at + 1));
  }
}

// Builds the inventory, container and market screens first and connects them afterwards. The order
// of construction matters where one is handed to another: itemOptions comes before inventory, and
// itemActions before shop.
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
  // Read at each call, since the game state is loaded in a later startup step and the ongoing
  // operation's name is not final here.
  auto operationName = [this] { return gameState.ongoingOperation.Name; };
  itemActions->playSound = play;
  itemActions->ongoingOperationName = operationName;
  // The rules are built anew at each call because operationsList is still to be loaded when this
  // is wired.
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
  quickRollsToggle.label = "Quick rolls";
  quickRollsToggle.onValueChanged.Subscribe([this](bool on) {
    preferences.quickRolls = on;
    ApplyPreferences();
  });
  shell->auth.onSettingsOpened = [this] { uiScaleSetting.Hold(); };
  shell->auth.onSettingsCancelled = [this] { uiScaleSetting.Restore(); };
  openingMenu->onOpened = [this](int32_t containerId, int32_t keyId, const core::ItemPtr& won) {
    unboxing.Record(items, containerId, keyId, *won);
  };
  itemActions->onBought = [this](const core::Item& item, float paid) { unboxing.Bought(items, item, paid); };
  // A container or key bought on the market is paid for as well.
  marketplace.onSold = [this](const core::Item& item, float price, const std::string& buyer) {
    // Sales to other buyers are reported here as well; only the local player's own purchases
    // belong in the statistics.
    if (buyer == playerData.nickname) unboxing.Bought(items, item, price);
  };
  openingMenu->showInventoryPanel = [this](bool shown) {
    // The opening menu's wish to show the inventory counts only while InventoryPanel is the
    // current menu. Otherwise closing it on the way to another menu could bring the inventory up
    // over that one.
    inventory->SetShown(shown && shell->mainMenu.menus.IsShown("InventoryPanel"));
  };
  inspection.openingShown = [this] { return openingMenu->Shown(); };
  inspection.hideOpening = [this] { openingMenu->CloseOpeningMenu(); };
  marketplaceScreen->InLotItemInspection = [this](const core::ItemPtr& item) {
    shell->inspection.InspectItem(item, false);
  };
  shell->mainMenu.hooks.updateShopKeys = [this] { shop->UpdateKeys(); };
  MakeItemGames();
}

// Builds the item games on the data held by Game, which renaming and settling also work on. It
// needs the shell, and MakeLoopScreens has to have made itemOptions, whose trade-up callbacks are
// set here.
void Game::MakeItemGames() {
  auto& views = shell->itemViews;
  const games::GameServices services{ctx, items, players};
  itemsInteraction = std::make_unique<inventory::ItemsInteractionBehaviour>(views, playerData);
  tradeupContract = std::make_unique<games::TradeupContractBehaviour>(services, views);
  upgraderGame = std::make_unique<games::UpgraderBehaviour>(services, views);
  crashGame = std::make_unique<games::CrashBehaviour>(services, crash);
  jackpotGame = std::make_unique<games::JackpotBehaviour>(services, jackpot);
  lotteryGame = std::make_unique<games::LotteryBehaviour>(services, gameState);
  tournaments = std::make_unique<games::TournamentsBehaviour>(services, gameState);

  // The target is tested at each call, so it may be set later than this wiring; until then
  // progress requests are ignored.
  auto progress = [this](core::MissionType type, const std::string& nickname, const std::string& description) {
    if (requestMissionProgress) requestMissionProgress(type, nickname, description);
  };
  tradeupContract->requestMissionProgress = progress;
  upgraderGame->requestMissionProgress = progress;
  crashGame->requestMissionProgress = progress;
  jackpotGame->requestMissionProgress = progress;

  // A stake makes a round trip: the game opens the item selection with its purpose, and the
  // selection hands the chosen items back through the callback of that game set below.
  auto open = [this](const std::string& purpose) { itemsInteraction->OpenInteraction(purpose); };
  upgraderGame->openInteraction = open;
  crashGame->openInteraction = open;
  jackpotGame->openInteraction = open;
  tournaments->openInteraction = open;
  itemsInteraction->tournaments = [this](const core::ItemList& bet, const std::string& nickname,
                                         const std::string& team) { tournaments->PlaceABet(bet, nickname, team); };
  itemsInteraction->crash = [this](const core::ItemList& bet, const std::string& nickname) {
    crashGame->PlaceABet(bet, nickname);
  };
  itemsInteraction->jackpot = [this](const core::ItemList& bet, const std::string& nickname) {
    jackpotGame->PlaceABet(bet, nickname);
  };
  itemsInteraction->upgrader = [this](const core::ItemPtr& item) { upgraderGame->SelectToUpgrade(item); };

  tradeupContract->playSound = [this](const std::string& clip) { shell->audio.PlaySound(clip); };
  tradeupContract->inspectItem = [this](const core::ItemPtr& item) { shell->inspection.InspectItem(item, true); };
  itemOptions->checkCollection = [this](int32_t id) {
    return games::TradeupContractBehaviour::CheckCollection(ctx.database, id);
  };
  // Both menus are entered along with the contract, because SyncItemGames closes a contract whose
  // TradeupPanel is not shown.
  itemOptions->TradeUpPanel = [this](const core::ItemPtr& item) {
    shell->mainMenu.EnterToMenu("CasinoPanel");
    shell->casinoMenu.EnterTheMenu("TradeupPanel");
    tradeupContract->OpenTradeUp(item);
  };
}

// Derives each game's visibility from the menus anew in every call: a game shows when both
// CasinoPanel and its own panel are shown. The test of jackpotGame covers the time before
// MakeItemGames has run.
void Game::SyncItemGames() {
  if (!jackpotGame) return;
  const bool casino = shell->mainMenu.menus.IsShown("CasinoPanel");
  const auto& games = shell->casinoMenu.menus;
  jackpotGame->JackpotPanel.visible = casino && games.IsShown("JackpotPanel");
  if (jackpotGame->JackpotPanel.visible) jackpotGame->RefreshLists();
  if (crashGame) crashGame->SetShown(casino && games.IsShown("CrashPanel"));
  lotteryGame->LotteryPanel.visible = casino && games.IsShown("LotteryPanel");
  tournaments->MatchBettingPanel.visible = casino && games.IsShown("MatchBettingPanel");
  const bool upgrader = casino && games.IsShown("UpgraderPanel");
  // OnShown is called on the change from hidden to shown only. Over three frames in a row with the
  // panel open, upgraderShown_ is false just for the first, so it runs once.
  if (upgrader && !upgraderShown_) upgraderGame->OnShown();
  upgraderGame->panel.visible = upgrader;
  upgraderShown_ = upgrader;
  if (tradeupContract->Shown() && !(casino && games.IsShown("TradeupPanel"))) tradeupContract->ClosePanel();
}

// Does nothing until the first startup step has made the shell and the inventory. The inventory
// and the opening menu take turns inside InventoryPanel, so the inventory shows only while the
// opening menu does not, and leaving the panel closes the opening menu.
void Game::SyncScreens() {
  if (!shell || !inventory) return;
  const auto& menus = shell->mainMenu.menus;
  const bool inventoryPanel = menus.IsShown("InventoryPanel");
  if (!inventoryPanel && openingMenu->Shown()) openingMenu->CloseOpeningMenu();
  inventory->SetShown(inventoryPanel && !openingMenu->Shown());
  marketplaceScreen->SetShown(menus.IsShown("MarketPanel"));
  SyncItemGames();
  SyncOperationScreens();
  matchHistory.Sync(menus.IsShown("MatchmakingPanel") && matchFlow.historyPanel && !matchFlow.matchStarted);
}

// An endless routine started by the first frame. It waits before it works, so the first release
// comes 60 seconds after its start.
platform::Routine Game::ReleaseUnusedAssets() {
  for (;;) {
    co_await platform::Seconds{60};
    if (unloadUnusedAssets) unloadUnusedAssets();
    ctx.Log("Unused Assets has been unloaded!");
  }
}

// Answers what the profiles and the game state would be if the player quit now. Its two callbacks
// repeat by hand what the registry's AddItems and GetMatchDrop do for QuitSave, so a change to
// either of those has to be made here too.
Game::SettledCopies Game::SettleOnCopies() {
  // The lists in play, the game state and the profiles that get items back are copies; so are
  // the items given, changed as the registry's gifts change them. Nothing of the running game moves.
  SettledCopies out{gameState, {}};
  games::JackpotData jackpotCopy = jackpot;
  games::CrashData crashCopy = crash;
  match::MatchData matchCopy = matchmaking;
  core::Data nobody;  // where an item for a nickname the registry does not know goes
  auto profileOf = [&](const std::string& nickname) -> core::Data& {
    if (!players.Find(nickname)) return nobody;
    // A profile is copied on the first item it gets, and later items go to the same copy. With two
    // gifts to one player, a second fresh copy would lose the first gift.
    auto it = out.profiles.find(nickname);
    if (it == out.profiles.end()) it = out.profiles.emplace(nickname, players.ReturnProfile(nickname)).first;
    return it->second;
  };
  auto isLocal = [&](const std::string& nickname) { return players.Find(nickname) && players.ReturnPlayer(nickname); };
  QuitSettlement settle{jackpotCopy,
                        crashCopy,
                        matchCopy,
                        out.gameState,
                        playerData.nickname,
                        ctx.Now(),
                        [&](const core::ItemList& items, const std::string& nickname) {  // as AddItems
                          auto& owned = profileOf(nickname).items;
                          for (const auto& item : items) {
                            // The item is still shared with the running game, so the reset and the
                            // new mark must go onto a copy.
                            auto copy = std::make_shared<core::Item>(*item);
                            market::PlayersInstructor::ResetForGift(*copy);
                            if (isLocal(nickname)) copy->AddStat(core::StatOptions::isNew);
                            owned.push_back(copy);
                          }
                        },
                        [&](const core::ItemPtr& drop, const std::string& nickname) {  // as GetMatchDrop
                          auto copy = std::make_shared<core::Item>(*drop);
                          // Afterwards a drop carries isNew for the local player and not for
                          // others; the HasStat test keeps it from being added twice.
                          if (!isLocal(nickname)) {
                            copy->RemoveStat(core::StatOptions::isNew);
                          } else if (!copy->HasStat(core::StatOptions::isNew)) {
                            copy->AddStat(core::StatOptions::isNew);
                          }
                          profileOf(nickname).items.push_back(copy);
                        }};
  // The jackpot, crash and match copies vanish on return. What the caller gets is the settled game
  // state and the profiles that received something.
  SettleBeforeQuit(settle);
  return out;
}

// Collects everything one save writes into an object that shares nothing with the running game.
// Resetting the clock and moved_ first makes SaveWhilePlaying count from this snapshot, also when
// SaveAll took it.
std::shared_ptr<const Game::SaveSnapshot> Game::TakeSaveSnapshot() {
  lastSaveAt_ = ctx.clock->Seconds();
  moved_ = false;
  // Has to come before the settling, which copies gameState: values taken back from the screens
  // later would miss this save.
  gameStateSystem.TakeBackFromScreens();
  auto settled = SettleOnCopies();
  // Prefers the settled copy of a profile and falls back to the live one, since settling copies
  // only profiles that got items back.
  auto settledOr = [&](core::Data* live) -> const core::Data& {
    const auto it = settled.profiles.find(live->nickname);
    return it == settled.profiles.end() ? *live : it->second;
  };
  auto out = std::make_shared<SaveSnapshot>();
  out->player = settledOr(&playerData);
  out->lots = marketplace.MarketItems.Snapshot();
  out->history = marketplace.priceHistoryList.List();
  const auto bots = players.BotProfiles();
  out->bots.reserve(bots.size());
  for (auto* bot : bots) {
    bot->lastOnline = ctx.Now();  // the live bot too, when its settled copy is what is written
    auto& copy = out->bots.emplace_back(settledOr(bot));
    // A settled copy was made before the live bot got its new time, so the time is carried over.
    copy.lastOnline = bot->lastOnline;
  }
  out->gameState = std::move(settled.gameState);
  out->tradeJournal = trades.EncodeJournal();
  const auto lots = marketplace.MarketItems.Size(), histories = marketplace.priceHistoryList.List().size();
  size_t held = out->player.items.size();
  for (const auto& bot : out->bots) held += bot.items.size();
  // Sized from the items expected: with 200 held, 50 lots and 30 histories it is 344.
  core::SnapshotCopier copier(held + lots + histories + 64);  // 64: stakes, drops, rewards
  // Copying a list of item pointers copies the pointers, so up to here the snapshot shares items
  // with the running game. Each part that holds items must be detached before the writer may read
  // it; the trade journal is already encoded and needs none of this.
  copier.Detach(out->player);
  copier.Detach(out->lots);
  copier.Detach(out->history);
  for (auto& bot : out->bots) copier.Detach(bot);
  copier.Detach(out->gameState);
  return out;
}

// Fills the batch in memory and leaves committing to the caller. It must work from the snapshot
// alone, because the background writer runs it while the game goes on.
std::optional<std::string> Game::EncodeSnapshot(const SaveSnapshot& snapshot, core::SaveBatch& batch) {
  // Follows the file being encoded so that the catch block can name it: if EncodeGameState throws,
  // the message names the game state's file.
  std::string_view encoding = core::kPlayerDataFile;
  try {
    batch.Add(core::kPlayerDataFile, core::EncodeData(snapshot.player));
    encoding = core::kMarketplaceFile;
    market::MarketplaceSave::Encode(snapshot.lots, snapshot.history, batch);
    encoding = core::kBotsDataFile;
    std::vector<const core::Data*> bots;
    bots.reserve(snapshot.bots.size());
    for (const auto& bot : snapshot.bots) bots.push_back(&bot);
    market::BotsSave::Encode(bots, batch);
    encoding = core::kGameStateFile;
    batch.Add(core::kGameStateFile, core::EncodeGameState(snapshot.gameState));
    // A trade's step and the profile it changed are one commit.
    batch.Add(core::kTradeJournalFile, snapshot.tradeJournal);
  } catch (const std::exception& e) {
    // Nothing is written then: the previous save stays whole.
    return "Nothing was saved: " + std::string(encoding.substr(1)) + " could not be encoded (" + e.what() + ")";
  }
  return std::nullopt;
}

// Saves at once and returns the error, if any, so a caller such as a trade can learn whether its
// step was stored.
std::optional<std::string> Game::SaveAll() {
  // A save not yet started is older than this one: drop it, let the one in hand finish.
  saveWriter_.Idle(true);
  // Older results are told before this save's own; told afterwards, they would overwrite the error
  // remembered by TellSaveResult.
  TellSaveReports();
  SaveOwnFiles();  // first, as above
  const auto snapshot = TakeSaveSnapshot();
  core::SaveBatch batch;
  auto error = EncodeSnapshot(*snapshot, batch);
  // A failed encoding skips the commit, so a partly filled batch is never written.
  if (error) {
    ctx.Log(*error);
  } else {
    error = core::CommitSaves(ctx, batch);
  }
  TellSaveResult(error);
  return error;
}

void Game::ApplyPreferences() {
  // Setting the toggle with notification would call its handler, which calls this method again.
  quickRollsToggle.SetIsOnWithoutNotify(preferences.quickRolls);
  if (openingMenu) openingMenu->QuickRolls = preferences.quickRolls;
}

void Game::SaveOwnFiles() {
  // Beside the five, each on its own: their transaction and formats stay as they are. Written
  // only when changed, and not while saving is off because a save file could not be read.
  if (ctx.saveFiles.blocked) return;
  // written holds the bytes last known to be on disk and lastError the last failure told. A failed
  // write leaves written as it was, so the next save tries again, while the same message is not
  // repeated until it changes or a write succeeds.
  auto write = [this](std::string_view name, std::string bytes, std::string& written, std::string& lastError,
                      const std::string& what) {
    if (bytes == written) return;
    if (const auto error = platform::WriteFileAtomically(core::SaveFilePath(ctx.dataDir, name), bytes)) {
      const std::string why = what + " were not saved: " + *error;
      if (why != lastError) {
        ctx.Log(why);
        Notify(ctx, "The game was not saved", why);
      }
      lastError = why;
      return;
    }
    lastError.clear();
    written = std::move(bytes);
  };
  write(containers::kUnboxingStatsFile, unboxing.Encode(), unboxingWritten_, unboxingError_,
        "The unboxing statistics");
  write(kPreferencesFile, preferences.Encode(), preferencesWritten_, preferencesError_, "The settings");
  // The economy series compares with its own last written state, so it does not go through the
  // helper above.
  if (auto why = economy.WriteIfChanged(core::SaveFilePath(ctx.dataDir, market::kEconomySeriesFile))) {
    ctx.Log(*why);
    Notify(ctx, "The game was not saved", *why);
  }
}

// Until the first frame has run, quitting saves nothing, so a startup that failed or was broken
// off cannot replace the save files with half-loaded data.
void Game::Quit() {
  if (quitHandlerRegistered_) QuitSave();
}

// Makes the same settlement as SettleOnCopies, but on the running game and through the registry,
// so it is for leaving the game and not for a save during play. It has to precede SaveAll, which
// then stores the result.
std::optional<std::string> Game::QuitSave() {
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
  return SaveAll();
}

}  // namespace game

namespace game {

// Called from the constructor, before any screen or game exists. The callbacks therefore look up
// their target when a bot acts, and those that need a screen or game test for null and do nothing
// without it.
void Game::WireBotActions() {
  players.botActivityRoutine = [this](market::BotsBehaviour& bot) { return botActions.Run(bot); };
  auto& a = botActions;
  a.offeredCases = [this] { return gameState.casesID; };
  a.checkCollection = [this](int32_t id) { return games::TradeupContractBehaviour::CheckCollection(ctx.database, id); };
  a.requestMissionProgress = [this](core::MissionType type, const std::string& nickname, const std::string& what) {
    if (requestMissionProgress) requestMissionProgress(type, nickname, what);
  };
  a.buyPass = [this](const std::string& nickname) {
    if (operationsScreen) operationsScreen->BotBuyPass(nickname);
  };
  a.betOnCrash = [this](const core::ItemList& stake, const std::string& nickname) {
    if (crashGame) crashGame->PlaceABet(stake, nickname);
  };
  a.betOnJackpot = [this](const core::ItemList& stake, const std::string& nickname) {
    if (jackpotGame) jackpotGame->PlaceABet(stake, nickname);
  };
  a.botUpgrade = [this](const core::ItemPtr& item, float multiplier, core::Data& profile) {
    if (upgraderGame) upgraderGame->BotUpgrade(item, multiplier, profile);
  };
  a.betOnMatch = [this](const core::ItemList& stake, const std::string& nickname) {
    if (tournaments) tournaments->PlaceABet(stake, nickname, std::string());
  };
  // Hands out the live list, so a bot's index refers to the same entries that buyLotteryTicket
  // checks below.
  a.lotteries = [this] { return &gameState.lotteryList; };
  a.buyLotteryTicket = [this](int index, int amount, const std::string& nickname) {
    // The negative test comes before the cast, which would turn -1 into a huge unsigned number.
    if (!lotteryGame || index < 0 || static_cast<size_t>(index) >= gameState.lotteryList.size()) return false;
    const auto held = [&] { return games::LotteryBehaviour::TicketsOf(gameState.lotteryList[index], nickname); };
    const int32_t before = held();
    lotteryGame->BuyTickets(index, amount, nickname);
    // Success is judged by the ticket count: from 2 to 5 tickets is a purchase, while 2 before and
    // 2 after means nothing was bought.
    return held() > before;
  };
  a.queueForMatch = [this](const std::string& nickname, int type) {
    // Type 1 queues for a competitive match, and any other number for a team deathmatch.
    matchFlow.EnterTheMatch(nickname, type == 1 ? match::MatchType::competitive : match::MatchType::teamDeathmatch);
  };
  a.showOpenedContainer = [this](const core::ItemPtr& drop, const std::string& nickname) {
    const auto& playing = matchmaking.playerList;
    // Only drops of players in the current match's list are shown; those of others are passed
    // over.
    if (std::any_of(playing.begin(), playing.end(), [&](const match::PlayerMatch& p) { return p.nickname == nickname; }))
      matchFlow.ShowOpennedContainer(*drop, nickname);
  };
}

}  // namespace game
