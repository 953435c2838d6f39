#pragma once
#include <memory>

#include "core/Data.h"
#include "core/GameContext.h"
#include "platform/AudioMixer.h"
#include "platform/AudioPlayer.h"
#include "shell/AuthBehaviour.h"
#include "shell/Menus.h"
#include "shell/NotificationsBehaviour.h"
#include "shell/PlayerDirectory.h"
#include "shell/PlayerPanelBehaviour.h"
#include "inventory/ItemInspectionBehaviour.h"

namespace shell {

// The thin shell around the screens: sound, notifications, the profile form, the warning and the
// menus. Owned by the game; the window only draws it.
class Shell {
 public:
  Shell(core::GameContext& ctx, core::Data& profile, float& soundVolume, PlayerDirectory& directory,
        items::ItemsManager& items, market::PlayersInstructor& players)
      : audio(ctx.database.sounds, ctx.resources, mixer, soundVolume),
        notifications(ctx),
        auth(ctx.database, LocalProfileRef{&profile.nickname, &profile.avatarID}, directory, audio),
        services(mainMenu.servicesMenu),
        itemViews{ctx.database, items, ctx.resources, ctx.scheduler, ctx.random},
        inspection(itemViews, audio),
        preview(itemViews),
        playerPanel(ctx, items, players, profile),
        playersInspector(itemViews, players) {
    mixer.SetVolume(soundVolume);
    auth.refreshPlayerPanel = [this] {
      playerPanel.UpdateInfo();
      playersInspector.Fill();  // the local player may have joined or taken a new name
    };
    inspection.localItems = [&profile]() -> const core::ItemList& { return profile.items; };
  }
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // The first frame of the shell's screens.
  void Start() {
    notifications.Start();
    playersInspector.Fill();
    playerPanel.UpdateInfo();
    auth.Build();
    if (auth.form.visible) auth.OnShow();
  }

  platform::AudioMixer mixer;
  platform::AudioPlayer audio;
  NotificationsBehaviour notifications;
  AuthBehaviour auth;
  WarningBehaviour warning;
  MainMenuBehaviour mainMenu;
  CasinoMenuBehaviour casinoMenu;
  ServicesMenuBehaviour services;
  inventory::ItemViewServices itemViews;
  inventory::ItemInspectionBehaviour inspection;
  inventory::ItemPreviewBehaviour preview;
  PlayerPanelBehaviour playerPanel;
  PlayersInspectorBehaviour playersInspector;
};

}  // namespace shell
