#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/Enums.h"
#include "core/LotteryRecords.h"
#include "core/OperationRecords.h"
#include "platform/Scheduler.h"

namespace market {

class BotsBehaviour;
class PlayersInstructor;

// The simulated players' activity besides the market: managing their inventory, looking for a
// match and betting in the games. Every action draws its chances first and then calls the game's
// own entry point through a hook; an unset hook does nothing, so the draws stay the same whether
// or not a game is running.
class BotActions {
 public:
  explicit BotActions(PlayersInstructor& players);
  BotActions(const BotActions&) = delete;
  BotActions& operator=(const BotActions&) = delete;

  // Forever: wait 5 to 19 seconds, then bet, look for a match or manage the inventory.
  platform::Routine Run(BotsBehaviour& bot);
  void Act(BotsBehaviour& bot);

  void ManageInventory(BotsBehaviour& bot);
  void StartBetting(BotsBehaviour& bot);
  void FindMatch(BotsBehaviour& bot);

  void BetOnMatch(BotsBehaviour& bot);
  void BetOnCrash(BotsBehaviour& bot);
  void BetOnJackpot(BotsBehaviour& bot);
  void UpgradeItem(BotsBehaviour& bot);
  void BuyLotteryTickets(BotsBehaviour& bot);

  void OpenContainers(BotsBehaviour& bot);
  void EquipItems(BotsBehaviour& bot);
  // The sides an item may be used on: All for a knife, the weapon list's side for a weapon.
  core::Team CheckLoadout(const core::Item& item) const;
  void BuyPass(BotsBehaviour& bot);
  void MakeTradeUp(BotsBehaviour& bot);
  void ApplyStickers(BotsBehaviour& bot);
  void ApplyNametag(BotsBehaviour& bot);

  // The games' entry points, wired by the game.
  std::function<void(const core::ItemList&, const std::string&)> betOnMatch;  // no team given
  std::function<void(const core::ItemList&, const std::string&)> betOnCrash;
  std::function<void(const core::ItemList&, const std::string&)> betOnJackpot;
  std::function<void(const core::ItemPtr&, float, core::Data&)> botUpgrade;
  // The running lotteries, and buying `amount` tickets of one by its index; true when the lottery
  // sold them (the bot pays only then: the lottery charges only the local player itself).
  std::function<const std::vector<core::Lottery>*()> lotteries;
  std::function<bool(int, int, const std::string&)> buyLotteryTicket;
  // matchType: 0 team deathmatch, 1 competitive.
  std::function<void(const std::string&, int)> queueForMatch;
  std::function<void(const std::string&)> buyPass;
  std::function<bool(int32_t)> checkCollection;  // the collection has a next rarity
  std::function<void(core::MissionType, const std::string&, const std::string&)> requestMissionProgress;
  // A drop out of a container, for the match feed when the bot plays the current match.
  std::function<void(const core::ItemPtr&, const std::string&)> showOpenedContainer;
  // The cases the shop offers now.
  std::function<std::array<int32_t, 2>()> offeredCases;

  // While set, the bots skip their activity (the market routine goes on); the window's walkthrough
  // uses it so that the cases the bots list stay listed.
  bool paused = false;

  // What the bots did, for the simulator's report.
  struct Counts {
    size_t actions = 0, containersOpened = 0, containersBought = 0, keysBought = 0, keysUsed = 0;
    size_t equips = 0, tradeUps = 0, stickersApplied = 0, nameTags = 0;
    size_t stakes = 0, upgrades = 0, matchSearches = 0, lotteryTickets = 0;
  };
  Counts counts;

 private:
  void Stake(BotsBehaviour& bot, float betChance, float itemChance,
             const std::function<void(const core::ItemList&, const std::string&)>& game);
  PlayersInstructor& players_;
};

}  // namespace market
