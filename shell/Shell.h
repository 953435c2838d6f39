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

namespace shell {

// The thin shell around the screens: sound, notifications, the profile form, the warning and the
// menus. Owned by the game; the window only draws it.
class Shell {
 public:
  Shell(core::GameContext& ctx, core::Data& profile, float& soundVolume, PlayerDirectory& directory)
      : audio(ctx.database.sounds, ctx.resources, mixer, soundVolume),
        notifications(ctx),
        auth(ctx.database, LocalProfileRef{&profile.nickname, &profile.avatarID}, directory, audio),
        services(mainMenu.servicesMenu) {
    mixer.SetVolume(soundVolume);
  }
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // The first frame of the shell's screens.
  void Start() {
    notifications.Start();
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
};

}  // namespace shell
