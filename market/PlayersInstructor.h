#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Data.h"
#include "core/GameContext.h"
#include "core/OperationRecords.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"

namespace market {

class BotsBehaviour;

// One registry entry. Players are told apart by nickname only.
struct Player {
  std::string nickname;
  bool isPlayer = false;
  BotsBehaviour* _botData = nullptr;  // null for the local player
};

// The registry of the local player and every simulated player, and every operation that reads
// or changes a player by nickname. Callers guarantee the nickname is registered; an unknown one
// is a caller error that throws std::out_of_range rather than touching someone else.
class PlayersInstructor {
 public:
  PlayersInstructor(core::GameContext& ctx, items::ItemsManager& items, core::Data& localProfile,
                    Marketplace& marketplace);
  ~PlayersInstructor();
  PlayersInstructor(const PlayersInstructor&) = delete;
  PlayersInstructor& operator=(const PlayersInstructor&) = delete;

  const std::vector<Player>& playerList() const { return playerList_; }
  int botsCount = 200;

  // --- look-ups
  const Player* Find(const std::string& nickname) const;
  core::Data& ReturnProfile(const std::string& nickname);
  bool ReturnPlayer(const std::string& nickname) const;
  int ReturnPlayerAvatar(const std::string& nickname);
  core::ItemList& ReturnPlayerItems(const std::string& nickname);
  core::ItemPtr ReturnEquippedItem(const std::string& nickname, const std::string& weaponName);

  // --- item movements
  void AddItem(const core::ItemPtr& item, const std::string& nickname);
  void AddItems(const core::ItemList& items, const std::string& nickname);
  void RemoveItem(const core::ItemPtr& item, const std::string& nickname);
  void RemoveItems(const core::ItemList& items, const std::string& nickname);
  void GetMatchDrop(const core::ItemPtr& drop, const std::string& nickname);
  // What every gift does to an item: its StatTrak counter restarts and its Equipped mark goes.
  static void ResetForGift(core::Item& item);
  // The money and item of a market purchase or cancel; false when the buyer cannot pay.
  bool BuyItemOperation(const core::ItemPtr& item, float price, const std::string& buyer, const std::string& seller);
  void AddKillToStatTrak(const std::string& nickname, const core::Item& item);
  void ChangeStatsInfo(const std::string& nickname, int index, const core::ItemStats& itemStat);

  // --- progress
  int GetPlayerSkillID(const std::string& nickname, const core::Data& profile);
  static int GetSkillID(int XP) { return XP / 400 + 1; }
  int GetSkillXP(const std::string& nickname);
  void GetSkillXP(int amount, const std::string& nickname);
  bool GetPrivateEXP(int amount, const std::string& nickname, bool forced);
  void GetCompetitiveWin(const std::string& nickname);

  // --- population
  void ResetOperation();
  void ForceChangeNickname(const std::string& oldName, const std::string& newName);
  std::string GenerateNickname();
  // Appends the local player's entry (first launch: the profile form does it).
  void AddLocalPlayer();
  // Changes an entry's nickname (the profile and the entry both), keeping the look-up right.
  void RenameEntry(size_t index, const std::string& newName);

  // Loading saved bots, filling the registry to botsCount, repairing duplicates.
  // `savedBots` are the profiles read from the bots' file, if any.
  void CreatePopulation(std::vector<core::Data> savedBots);
  // The first frame of every bot: its routines start and its catch-up runs. Progress goes from 0
  // to total through StartupProgress().
  void StartBots();
  // The same in slices, so a loading screen can draw between them: runs about `actions` market
  // actions of catch-up and returns whether every bot has started.
  bool StartBotsStep(size_t actions);
  struct Progress {
    size_t done = 0, total = 0;
  };
  Progress StartupProgress() const { return startup_; }

  const std::vector<std::unique_ptr<BotsBehaviour>>& Bots() const { return bots_; }
  // Profiles of every bot in registry order, for saving.
  std::vector<const core::Data*> BotProfiles() const;
  std::vector<core::Data*> BotProfiles();

  // Hooks the game wires up.
  std::function<std::vector<core::Mission>()> generateMissions;   // a new operation's missions
  std::function<void()> refreshPlayerPanel;                         // after local XP or wins change
  std::function<void()> showFirstLaunchWarning;                     // first launch, no nickname yet
  // Renames in the games' lists, after the market's lots (bets, crash bets, jackpot players).
  platform::Event<const std::string&, const std::string&> onNicknameChanged;
  // Each bot's activity routine (the bots' other actions); started before the market routine.
  std::function<platform::Routine(BotsBehaviour&)> botActivityRoutine;

  core::GameContext& ctx;
  items::ItemsManager& items;
  core::Data& localProfile;
  Marketplace& marketplace;

  size_t purchasesByPlayer = 0;
  size_t salesByPlayer = 0;

 private:
  size_t IndexOf(const std::string& nickname) const;
  Player& Entry(const std::string& nickname);
  void RebuildIndex();
  BotsBehaviour& MakeBot(core::Data profile);
  void AppendEntry(Player p);

  std::vector<Player> playerList_;
  std::unordered_map<std::string, size_t> firstByName_;
  std::vector<std::unique_ptr<BotsBehaviour>> bots_;
  Progress startup_;
  size_t nextBot_ = 0;       // registry position of the next bot to start
  int catchUpLeft_ = -1;     // catch-up actions left for the bot at nextBot_, -1: not started
};

}  // namespace market
