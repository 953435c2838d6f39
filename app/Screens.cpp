#include "app/Screens.h"

namespace app {

void MakeDemoProfile(game::Game& game) {
  auto& p = game.playerData;
  if (p.nickname.empty()) {
    p.nickname = "Mira";
    p.avatarID = 5;
    game.players.AddLocalPlayer();
  }
  p.dollars = 1284.5f;
  p.rank = {2750, 12};
  for (int i = 0; i < 10; ++i) {
    if (auto item = game.items.GenerateCaseDrop()) p.items.push_back(*item);
  }
  if (auto knife = game.items.GenerateRandomKnife()) p.items.push_back(*knife);
  game.shell->auth.form.visible = false;
  game.shell->warning.InteractMessage(false);
}

const std::vector<ScreenShot>& ScreenShots() {
  static const std::vector<ScreenShot> shots{
      {"MainMenuBehaviour", "the main menu with a demo profile and the live market",
       [](FrontEnd& f) { MakeDemoProfile(f.game); }},
      {"NotificationsBehaviour", "three notification pop-ups sliding in over the main menu",
       [](FrontEnd& f) {
         MakeDemoProfile(f.game);
         auto& events = f.game.ctx.events;
         events.onNotificationCall(core::IconType::Success, "Daily Reward:Check your Inventory!");
         events.onNotificationCall(core::IconType::Coins, "Marketplace:You sold ★ Crescent Knife | Fade for $412.70");
         events.onNotificationCall(core::IconType::Mission, "Sunspire:Mission Complete");
       }},
      {"AuthBehaviour", "the first-launch profile form", [](FrontEnd& f) {
         f.game.shell->warning.InteractMessage(false);
         f.game.shell->auth.nicknameField.SetText("Mira");
         f.game.shell->auth.SelectAvatar(5);
       }},
      {"SettingsBehaviour", "the profile form opened as settings, with the volume",
       [](FrontEnd& f) {
         MakeDemoProfile(f.game);
         f.game.shell->auth.ChangeSettings();
         f.game.shell->auth.SelectAvatar(f.game.playerData.avatarID);
       }},
      {"WarningBehaviour", "the first-launch warning over the profile form", [](FrontEnd&) {}},
      {"CasinoMenuBehaviour", "the casino menu with its games",
       [](FrontEnd& f) {
         MakeDemoProfile(f.game);
         f.game.shell->mainMenu.EnterToMenu("CasinoPanel");
         f.game.shell->casinoMenu.EnterTheMenu("JackpotPanel");
       }},
      {"ServicesMenuBehaviour", "the services menu over the main menu",
       [](FrontEnd& f) {
         MakeDemoProfile(f.game);
         f.game.shell->mainMenu.EnterServicesMenu();
       }},
      {"LoadingScreen", "the loading screen half-way through start-up",
       [](FrontEnd& f) {
         f.loading = true;
         f.loadingProgress = 0.55f;
         f.loadingLabel = "Catching up on the market…";
       }},
  };
  return shots;
}

const ScreenShot* FindScreenShot(const std::string& name) {
  for (const auto& s : ScreenShots())
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace app
