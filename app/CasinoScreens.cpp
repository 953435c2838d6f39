/*
 * Stages the casino games for screenshots by playing them through their own interfaces. Each setup
 * function makes the demo profile, opens a pane through the shell's menus, then places bets or
 * ticks items for the player and the bots. Where a shot needs a moment inside a round, simulated
 * time is advanced until it is reached. WithCasinoScreenShots appends these setups to a list of
 * shots and builds the letter's shot on top of the contract's.
 */
#include "app/CasinoViews.h"
#include "app/LoopViews.h"
#include "market/BotsBehaviour.h"

namespace app {
namespace {

// The casino has to be entered before its inner pane, and SyncScreens runs last so that it sees
// both changes.
void EnterCasino(FrontEnd& f, const char* pane) {
  f.game.shell->mainMenu.EnterToMenu("CasinoPanel");
  f.game.shell->casinoMenu.EnterTheMenu(pane);
  f.game.SyncScreens();
}

// The first `n` items of a bot that may be staked.
core::ItemList BotStake(game::Game& g, const market::BotsBehaviour& bot, size_t n) {
  // May come back shorter than `n`, or empty, when the bot owns too few suitable items; callers
  // that index the result must check.
  core::ItemList stake;
  for (const auto& item : bot.botData.items) {
    if (stake.size() == n) break;
    if (g.items.CheckItemInternalAccess(*item)) stake.push_back(item);
  }
  return stake;
}

// A crash round climbing: the player and eight bots in (24 with large stakes with much content),
// a few already cashed out.
void CrashClimbing(FrontEnd& f) {
  auto& g = f.game;
  MakeLoopDemoProfile(g, f.muchContent);
  EnterCasino(f, "CrashPanel");
  // Waits for a running round and then for its end, so the bets fall at the start of a fresh
  // preparation. The cap of 2000 steps of 0.05 s, 100 simulated seconds, keeps a round that does
  // not change state from hanging the shot.
  for (int i = 0; i < 2000 && !g.crashGame->isStarted; ++i) g.Advance(0.05);
  for (int i = 0; i < 2000 && g.crashGame->isStarted; ++i) g.Advance(0.05);  // into a preparation
  const auto& bots = g.players.Bots();
  const size_t bets = f.muchContent ? 24 : 8;
  // Takes every seventh bot: 0, 7, 14 and so on, so eight bets need at least 50 bots. The usual
  // stakes cycle through 1 to 4 items, the large ones through 6 to 9.
  for (size_t i = 0; i < bets && i * 7 < bots.size(); ++i)
    g.crashGame->PlaceABet(BotStake(g, *bots[i * 7], f.muchContent ? 6 + i % 4 : 1 + i % 4),
                           bots[i * 7]->botData.nickname);
  // min keeps the end iterator inside the vector when the profile has fewer than three items.
  core::ItemList mine(g.playerData.items.begin(),
                      g.playerData.items.begin() + std::min<std::ptrdiff_t>(3, std::ssize(g.playerData.items)));
  g.crashGame->PlaceABet(mine, g.playerData.nickname);
  for (int i = 0; i < 2000 && !g.crashGame->isStarted; ++i) g.Advance(0.05);
  // Set once the round is running, after the wait above, and before the nine seconds in which the
  // curve climbs.
  g.crashGame->loseValue = 40;
  g.Advance(9);
}

// A full pot rolling towards its winner.
void JackpotRolling(FrontEnd& f) {
  auto& g = f.game;
  MakeLoopDemoProfile(g, f.muchContent);
  EnterCasino(f, "JackpotPanel");
  core::ItemList mine(g.playerData.items.begin(),
                      g.playerData.items.begin() + std::min<std::ptrdiff_t>(4, std::ssize(g.playerData.items)));
  // The player bets first because the loop below runs only while the round is started. It then
  // feeds in every third bot until the round leaves that state or the bots run out.
  g.jackpotGame->PlaceABet(mine, g.playerData.nickname);
  const auto& bots = g.players.Bots();
  for (size_t i = 0; i < bots.size() && g.jackpotGame->isStarted; i += 3)
    g.jackpotGame->PlaceABet(BotStake(g, *bots[i], 2 + i % 5), bots[i]->botData.nickname);
  g.Advance(3.5);
}

void UpgraderReady(FrontEnd& f) {
  auto& g = f.game;
  MakeLoopDemoProfile(g, f.muchContent);
  EnterCasino(f, "UpgraderPanel");
  const auto& bots = g.players.Bots();
  for (size_t i = 0; i < (f.muchContent ? 40u : 12u) && i < bots.size(); ++i) {
    const auto stake = BotStake(g, *bots[i], 1);
    // stake[0] needs the check, since BotStake can return an empty list. The multipliers cycle
    // through 1.5, 2.5, 3.5 and 4.5.
    if (!stake.empty()) g.upgraderGame->BotUpgrade(stake[0], 1.5f + static_cast<float>(i % 4), bots[i]->botData);
  }
  if (!g.playerData.items.empty()) g.upgraderGame->SelectToUpgrade(g.playerData.items.front());
  g.upgraderGame->multiplierSlider.SetValue(2.5f);
}

// A weapon of the demo profile with at least ten finishes to trade with, made so when short.
core::ItemPtr TradeupOpener(game::Game& g) {
  // Holds its own pointer rather than a reference into the inventory, because the push_back calls
  // below may move the vector's storage.
  core::ItemPtr opener;
  for (const auto& item : g.playerData.items) {
    if (g.items.GetItemType(*item) == core::ItemType::Weapon &&
        games::TradeupContractBehaviour::CheckCollection(g.ctx.database, item->id) &&
        !item->HasStat(core::StatOptions::Souvenir) && !item->HasStat(core::StatOptions::StatTrak)) {
      opener = item;
      break;
    }
  }
  if (!opener) return nullptr;
  // Eleven twins and the opener make twelve items of one id, enough for the ten ticks even if the
  // opener itself is not listed. Each twin gets its own generated condition.
  for (int k = 0; k < 11; ++k) {
    auto twin = core::MakeItem(opener->id);
    g.items.GenerateCondition(*twin);
    g.playerData.items.push_back(twin);
  }
  return opener;
}

void TradeupContract(FrontEnd& f) {
  auto& g = f.game;
  MakeLoopDemoProfile(g, f.muchContent);
  EnterCasino(f, "TradeupPanel");
  // Without a suitable weapon the contract is not opened, and the loop below is bounded by
  // whatever the list holds.
  if (const auto opener = TradeupOpener(g)) g.tradeupContract->OpenTradeUp(opener);
  for (size_t i = 0; i < 10 && i < g.tradeupContract->ExchangeListContent.Count(); ++i)
    g.tradeupContract->ExchangeListContent[i].UseToggle.SetIsOn(true);
}

}  // namespace

// `shots` is taken by value, extended and returned. The letter's setup calls TradeupContract
// first, because Proceed works on the finishes ticked there.
std::vector<ScreenShot> WithCasinoScreenShots(std::vector<ScreenShot> shots) {
  std::vector<ScreenShot> casino{
      {"CrashBehaviour", "a crash round climbing with bets, some cashed out", CrashClimbing},
      {"JackpotBehaviour", "a full jackpot pot mid-roll", JackpotRolling},
      {"UpgraderBehaviour", "the upgrader with a stake, its target and the last upgrades", UpgraderReady},
      {"TradeupContractBehaviour", "the trade-up contract with ten finishes ticked", TradeupContract},
      {"TradeupLetter", "the contract letter typing itself",
       [](FrontEnd& f) {
         TradeupContract(f);
         f.game.tradeupContract->Proceed();
         f.game.Advance(1.5);
       }},
      {"ItemsInteractionBehaviour", "the stake panel over the crash pane, three items ticked",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game, f.muchContent);
         EnterCasino(f, "CrashPanel");
         f.game.crashGame->BetButton.Click();
         auto& p = *f.game.itemsInteraction;
         for (size_t i = 0; i < 3 && i < p.ItemsContent.Count(); ++i) p.ItemsContent[i].UseToggle.SetIsOn(true);
       }},
  };
  for (auto& s : casino) shots.push_back(std::move(s));
  return shots;
}

}  // namespace app
