/*
 * Holds the list of screens that can be opened by name for a screenshot, and the demo profile that
 * most of them start from. Each entry pairs a name with a function that drives the game's own
 * menus into the wanted state. ScreenShots builds the list once, passing it through every group of
 * views, and FindScreenShot searches it together with a second list derived from it for much
 * content. The openers read `muchContent` while they run, so the flag has to be set first.
 */
#include "app/Screens.h"

#include "app/CasinoViews.h"
#include "app/Casino2Views.h"
#include "app/DevViews.h"
#include "app/LoadingSequence.h"
#include "app/LoopViews.h"
#include "app/TradeView.h"
#include "app/MatchMapView.h"
#include "app/OperationViews.h"
#include "app/StatsView.h"
#include "app/EconomyView.h"
#include "app/MatchViews.h"
#include "app/RankViews.h"

namespace app {

// Money and rank are overwritten, but items are appended, so a second call on the same game adds a
// second batch. An existing nickname is kept, and the player is then not added again.
void MakeDemoProfile(game::Game& game, bool much) {
  auto& p = game.playerData;
  if (p.nickname.empty()) {
    p.nickname = much ? "Wilhelmina Marsh" : "Mira";
    p.avatarID = 5;
    game.players.AddLocalPlayer();
  }
  p.dollars = 1284.5f;
  p.rank = {2750, 12};
  for (int i = 0; i < (much ? 40 : 10); ++i) {
    // A drop can come back empty, so 40 and 10 are the number of tries, not a promised number of
    // items.
    if (auto item = game.items.GenerateCaseDrop()) p.items.push_back(*item);
  }
  // Added last, so `items.back()` is the knife whenever one was generated; the new-item card below
  // shows that item.
  if (auto knife = game.items.GenerateRandomKnife()) p.items.push_back(*knife);
  game.shell->auth.form.visible = false;
  game.shell->warning.InteractMessage(false);
  // Comes after the profile fields are set, so that the panel is filled from the new values.
  game.shell->playerPanel.UpdateInfo();
}

// Each group of views adds its own shots, one line each.
static std::vector<ScreenShot> WithEveryScreenShot(std::vector<ScreenShot> shots) {
  // Each call takes the whole list and hands it back extended. The order decides which entry is
  // found if two share a name, since the search stops at the first match.
  shots = WithLoopScreenShots(std::move(shots));
  shots = WithTradeScreenShots(std::move(shots));
  shots = WithMatchMapScreenShots(std::move(shots));
  shots = WithMatchScreenShots(std::move(shots));
  shots = WithCasinoScreenShots(std::move(shots));
  shots = WithOperationScreenShots(std::move(shots));
  shots = WithStatsScreenShots(std::move(shots));
  shots = WithCasino2ScreenShots(std::move(shots));
  shots = WithDevScreenShots(std::move(shots));
  shots = WithRankScreenShots(std::move(shots));
  shots = WithEconomyScreenShots(std::move(shots));
  return shots;
}

// Built on the first call and constant from then on, so references and pointers to its entries
// stay valid until the program ends.
const std::vector<ScreenShot>& ScreenShots() {
  static const std::vector<ScreenShot> shots = WithEveryScreenShot({
      {"MainMenuBehaviour", "the main menu with a demo profile and the live market",
       [](FrontEnd& f) { MakeDemoProfile(f.game, f.muchContent); }},
      {"NotificationsBehaviour", "three notification pop-ups sliding in over the main menu",
       [](FrontEnd& f) {
         MakeDemoProfile(f.game, f.muchContent);
         auto& events = f.game.ctx.events;
         events.onNotificationCall(core::IconType::Success, "Daily Reward:Check your Inventory!");
         events.onNotificationCall(core::IconType::Coins, "Marketplace:You sold ★ Crescent Knife | Fade for $412.70");
         events.onNotificationCall(core::IconType::Mission, "Sunspire:Mission Complete");
       }},
      {"AuthBehaviour", "the first-launch profile form", [](FrontEnd& f) {
         f.game.shell->warning.InteractMessage(false);
         if (f.muchContent) f.game.shell->auth.Submit();  // refused without a name: the hint shows
         // Filled in after Submit, which has to meet an empty field for the hint to appear.
         f.game.shell->auth.nicknameField.SetText(f.muchContent ? "Wilhelmina Marsh" : "Mira");
         f.game.shell->auth.SelectAvatar(5);
       }},
      {"SettingsBehaviour", "the profile form opened as settings, with the volume",
       [](FrontEnd& f) {
         MakeDemoProfile(f.game, f.muchContent);
         f.game.shell->auth.ChangeSettings();
         f.game.shell->auth.SelectAvatar(f.game.playerData.avatarID);
       }},
      {"WarningBehaviour", "the first-launch warning over the profile form", [](FrontEnd&) {}},
      {"CasinoMenuBehaviour", "the casino menu with its games",
       [](FrontEnd& f) {
         MakeDemoProfile(f.game, f.muchContent);
         f.game.shell->mainMenu.EnterToMenu("CasinoPanel");
         f.game.shell->casinoMenu.EnterTheMenu("JackpotPanel");
       }},
      {"ServicesMenuBehaviour", "the services menu over the main menu",
       [](FrontEnd& f) {
         MakeDemoProfile(f.game, f.muchContent);
         f.game.shell->mainMenu.EnterServicesMenu();
       }},
      {"PlayersInspectorBehaviour", "a player's items as tiles, rarest first, in the services",
       [](FrontEnd& f) {
         MakeDemoProfile(f.game, f.muchContent);
         f.game.shell->mainMenu.EnterServicesMenu();
         f.game.shell->services.EnterTheMenu("PlayersInspectorPanel");
         auto& insp = f.game.shell->playersInspector;
         insp.Fill();
         // Selects the player's own entry by its text; if several match, the last one stays
         // selected. The value is set without notifying, so UpdateInfo has to be called by hand
         // afterwards.
         for (size_t i = 0; i < insp.playerList.options.size(); ++i)
           if (insp.playerList.options[i].text == f.game.playerData.nickname) insp.playerList.SetValueWithoutNotify(static_cast<int>(i));
         insp.UpdateInfo();
       }},
      {"ItemBehaviour", "item tiles: wear, stickers, equipped markers and a golden rare item",
       [](FrontEnd& f) {
         MakeDemoProfile(f.game, f.muchContent);
         auto& items = f.game.playerData.items;
         if (!items.empty()) {
           // The stats go on before the inspector is filled, so its tiles are made from the item
           // as it should look.
           items[0]->AddStat(core::StatOptions::Equipped, "CT:T");
           items[0]->AddStat(core::StatOptions::Sticker, "2001");
           items[0]->AddStat(core::StatOptions::Sticker, "2105");
         }
         f.game.shell->mainMenu.EnterServicesMenu();
         f.game.shell->services.EnterTheMenu("PlayersInspectorPanel");
         auto& insp = f.game.shell->playersInspector;
         insp.Fill();
         for (size_t i = 0; i < insp.playerList.options.size(); ++i)
           if (insp.playerList.options[i].text == f.game.playerData.nickname) insp.playerList.SetValueWithoutNotify(static_cast<int>(i));
         insp.UpdateInfo();
         for (auto& tile : insp.ItemsContent) {
           // A tile may hold no item, so the pointer is tested before the type is looked up. The
           // flags set below take effect through the tile's own UpdateInfo.
           if (tile->item && (f.game.items.GetItemType(*tile->item) == core::ItemType::Knife ||
                              f.game.items.GetItemType(*tile->item) == core::ItemType::Gloves)) {
             tile->EnableGlare = true;
             tile->ShowDetails = {false, true, true};
             tile->UpdateInfo();
           }
         }
       }},
      {"ItemInspectionBehaviour", "a weapon inspected, with its stats and collection panels",
       [](FrontEnd& f) {
         MakeDemoProfile(f.game, f.muchContent);
         core::ItemPtr weapon;
         // There is no break, so the last weapon in the inventory is the one inspected. With no
         // weapon at all, the shot stays on the main menu.
         for (const auto& it : f.game.playerData.items)
           if (f.game.items.GetItemType(*it) == core::ItemType::Weapon) weapon = it;
         if (!weapon) return;
         weapon->AddStat(core::StatOptions::Sticker, "2003");
         auto& ins = f.game.shell->inspection;
         ins.InspectItem(weapon, false);
         ins.InspectStatsMenu();
         ins.InspectCollectionInfo();
       }},
      {"ItemPreviewBehaviour", "the new-item cards", [](FrontEnd& f) {
         MakeDemoProfile(f.game, f.muchContent);
         static_cast<void>(f);
         auto& items = f.game.playerData.items;
         auto& p = f.game.shell->preview;
         if (items.empty()) return;
         p.item = items.back();
         p.item->AddStat(core::StatOptions::isNew);
         p.UpdateInfo();
         // Captures nothing and uses the front end passed in at each call, so it holds no
         // reference to this function's argument.
         f.overlay = [](FrontEnd& fe) { fe.DrawPreviews({&fe.game.shell->preview}); };
       }},
      {"PlayerPanelBehaviour", "the player panel on the home screen, levelled up",
       [](FrontEnd& f) {
         MakeDemoProfile(f.game, f.muchContent);
         f.game.playerData.rank = {4120, 12};
         f.game.playerData.competitiveWins = 14;
         f.game.playerData.skillXP = 2300;
         f.game.shell->playerPanel.GetServiceMedal();
         // Set again so that the panel shows 4120 and 12 whatever GetServiceMedal did to the rank.
         f.game.playerData.rank = {4120, 12};
         f.game.shell->playerPanel.UpdateInfo();
       }},
      {"LoadingScreen", "the loading screen half-way through start-up",
       [](FrontEnd& f) {
         f.loading = true;
         // Three steps of four done and 114 of the 199 bots caught up.
         f.loadingProgress = (3 + 114 / 199.0f) / 4;
         f.loadingLabel = LoadingSequence::Line("Catching up on the market", market::PlayersInstructor::Progress{114, 199});
       }},
  });
  return shots;
}

// Matches the exact name, plain entries first and then the ones with the suffix. Returns null for
// an unknown name; otherwise the pointer is to a static list and must not be freed.
const ScreenShot* FindScreenShot(const std::string& name) {
  static const std::vector<ScreenShot> much = [] {
    std::vector<ScreenShot> out;
    for (const auto& s : ScreenShots()) {
      // Wraps a copy of the plain opener and raises the flag before calling it, so
      // "AuthBehaviour:much" runs the same steps as "AuthBehaviour" with the longer content.
      out.push_back({s.name + kMuchContent, s.about + ", with much content", [open = s.open](FrontEnd& f) {
                       f.muchContent = true;
                       open(f);
                     }});
    }
    return out;
  }();
  for (const auto* list : {&ScreenShots(), &much})
    for (const auto& s : *list)
      if (s.name == name) return &s;
  return nullptr;
}

}  // namespace app
