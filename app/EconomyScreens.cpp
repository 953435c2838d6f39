#include "app/EconomyView.h"
#include "app/LoopViews.h"

namespace app {

std::vector<ScreenShot> WithEconomyScreenShots(std::vector<ScreenShot> shots) {
  shots.push_back({"EconomyAtAGlance", "the economy at a glance in the services, after hours of the bots trading",
                   [](FrontEnd& f) {
                     MakeLoopDemoProfile(f.game, f.muchContent);
                     f.game.economy.SampleNow();  // the start's figures with the profile's items
                     // Half a day of seeded trading with much content, a morning without.
                     f.game.Advance((f.muchContent ? 12 : 6) * 3600.0);
                     f.game.shell->mainMenu.EnterServicesMenu();
                     f.game.shell->services.EnterTheMenu("EconomyPanel");
                   }});
  return shots;
}

}  // namespace app
