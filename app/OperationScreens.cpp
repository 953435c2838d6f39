/*
 * Sets up the scenes behind a list of named screen shots, each a name, a description and a
 * function run on the front end. Each setup first builds the demo profile, then changes player
 * data, then opens a panel through the shell and synchronizes the screens. Clicks, toggles and
 * page turns come last, because they act on a screen that is already open. The finished entries
 * are appended to the list passed in.
 */
#include "app/LoopViews.h"
#include "app/OperationViews.h"

namespace app {

namespace {

using core::StatOptions;

// The running operation with the pass activated, a few missions under way and one done.
void MakeOperationDemo(game::Game& g) {
  MakeLoopDemoProfile(g);
  auto& op = g.playerData.operation;
  op.activated = true;
  op.completedMissions = 17;
  // The edits below use indices 0 and 2, so any other list size leaves the missions as the profile
  // made them. The middle mission is not touched.
  if (op.missionsList.size() == 3) {
    op.missionsList[0].objective[0] = op.missionsList[0].objective[1] / 2;
    op.missionsList[2].objective[0] = op.missionsList[2].objective[1];
    op.missionsList[2].isCompleted = true;
  }
  g.shell->mainMenu.EnterToMenu("OperationsPanel");
  g.SyncScreens();
  g.operationsScreen->UpdateInfo();
}

// Equips the first weapons of the demo profile for the Terrorists, a knife for both sides.
void EquipDemoLoadout(game::Game& g) {
  // Counts only the weapons equipped here; items already equipped are skipped and don't count.
  // Even counts go to T and odd ones to CT, so the first and third weapon go to T, the second and
  // fourth to CT, and later weapons stay unequipped.
  int weapons = 0;
  for (const auto& item : g.playerData.items) {
    const auto type = g.items.GetItemType(*item);
    if (item->HasStat(StatOptions::Equipped)) continue;
    if (type == core::ItemType::Knife) {
      item->AddStat(StatOptions::Equipped, "CT:T");
    } else if (type == core::ItemType::Weapon && weapons < 4) {
      // EquipItem is told only the side, so the item has to be selected before the call.
      g.itemOptions->selectedItem = item;
      g.itemOptions->EquipItem(weapons % 2 == 0 ? "T" : "CT");
      ++weapons;
    }
  }
}

// The services menu is entered before the pane inside it, and the screens are synchronized once
// both choices are made.
void OpenService(game::Game& g, const char* pane) {
  g.shell->mainMenu.EnterServicesMenu();
  g.shell->services.EnterTheMenu(pane);
  g.SyncScreens();
}

}  // namespace

std::vector<ScreenShot> WithOperationScreenShots(std::vector<ScreenShot> shots) {
  std::vector<ScreenShot> mine{
      {"OperationsBehaviour", "the running operation: its countdown, the coin's levels and three missions",
       [](FrontEnd& f) { MakeOperationDemo(f.game); }},
      {"OperationsPass", "the operations screen before the pass: the pass and its price",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game);
         f.game.playerData.operation.activated = false;
         f.game.shell->mainMenu.EnterToMenu("OperationsPanel");
         f.game.SyncScreens();
         f.game.operationsScreen->UpdateInfo();
       }},
      {"OperationsBuyingPass", "buying the pass: the item actions panel over the operations screen",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game);
         f.game.playerData.operation.activated = false;
         f.game.shell->mainMenu.EnterToMenu("OperationsPanel");
         f.game.SyncScreens();
         f.game.operationsScreen->UpdateInfo();
         // Clicks the widget itself, after the panel has been opened and refreshed, so the shot
         // takes the same route as a player's click.
         f.game.operationsScreen->buyButton.Click();
       }},
      {"DailyRewardBehaviour", "the daily reward waiting after a free item, and the clicker with a loadout",
       [](FrontEnd& f) {
         auto& g = f.game;
         MakeLoopDemoProfile(g);
         EquipDemoLoadout(g);
         // The demo reads the game's clock where the game asks the time server.
         g.dailyReward->networkTime = [&g] { return std::optional<platform::DateTime>(g.ctx.Now()); };
         // Has to follow the replacement of networkTime above, so that the claim is timed by the
         // demo's clock.
         g.dailyReward->GetFreeReward();
         // Set after GetFreeReward so that this value stands. It lies 5 h 17 min back: 18000 +
         // 1020 = 19020 seconds before the clock.
         g.dailyReward->rewards.rewardTime[0] = g.ctx.Now().AddSeconds(-5 * 3600 - 17 * 60);
         OpenService(g, "DailyRewardPanel");
         g.dailyReward->UpdateInfo();
       }},
      {"DailyRewardOffline", "the daily reward without an answer from the time server",
       [](FrontEnd& f) {
         MakeLoopDemoProfile(f.game);
         // An empty optional stands for no answer. It is installed before the pane opens, so the
         // pane never sees another time source.
         f.game.dailyReward->networkTime = [] { return std::optional<platform::DateTime>(); };
         OpenService(f.game, "DailyRewardPanel");
       }},
      {"LoadoutBehaviour", "the loadout of the Terrorists: equipped finishes, defaults, a slot's items",
       [](FrontEnd& f) {
         auto& g = f.game;
         MakeLoopDemoProfile(g);
         EquipDemoLoadout(g);
         g.shell->mainMenu.EnterToMenu("LoadoutPanel");
         g.SyncScreens();
         auto& loadout = *g.loadout;
         // Looks for the first visible slot outside Gear that holds an item, opens that slot's
         // panel and then picks the slot by its index in AllWeapons. The break keeps later matches
         // from replacing the choice; without a match the loadout stays as it opened.
         for (size_t i = 0; i < loadout.AllWeapons.size(); ++i) {
           const auto& slot = loadout.AllWeapons[i];
           if (slot.visible && slot.item && slot.panel != "Gear") {
             loadout.EnterToMenu(slot.panel);
             loadout.PickSlot(i);
             break;
           }
         }
       }},
      {"LoadoutGear", "the loadout's knife and gloves for the Counter Terrorists",
       [](FrontEnd& f) {
         auto& g = f.game;
         MakeLoopDemoProfile(g);
         EquipDemoLoadout(g);
         g.shell->mainMenu.EnterToMenu("LoadoutPanel");
         g.SyncScreens();
         g.loadout->SwitchSide();
         g.loadout->EnterToMenu("Gear");
       }},
      {"ItemDBBehaviour", "the float database over every player and lot, lowest wear first, page 2",
       [](FrontEnd& f) {
         auto& g = f.game;
         MakeLoopDemoProfile(g);
         OpenService(g, "FloatDatabasePanel");
         g.floatDatabase->floatToggles[0].SetIsOn(true);
         g.floatDatabase->NextPageList();
       }},
  };
  // The caller's shots keep their places and these follow in the order written above.
  for (auto& s : mine) shots.push_back(std::move(s));
  return shots;
}

}  // namespace app
