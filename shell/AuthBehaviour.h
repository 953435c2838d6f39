#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/Database.h"
#include "platform/AudioPlayer.h"
#include "platform/ui/Widgets.h"
#include "shell/PlayerDirectory.h"

namespace shell {

class AuthBehaviour;

// One avatar choice on the profile form.
struct PlayerAvatarBehaviour {
  platform::ui::Button tile;  // its image shows the avatar; its colour marks the choice
  int avatarID = 0;
};

// The profile the form edits: the local player's nickname and avatar.
struct LocalProfileRef {
  std::string* nickname;
  int32_t* avatarID;
};

// The first-launch profile form, reused as the settings form (nickname, avatar, sound volume).
class AuthBehaviour {
 public:
  AuthBehaviour(const core::Database& db, LocalProfileRef profile, PlayerDirectory& directory,
                platform::AudioPlayer& audio);
  AuthBehaviour(const AuthBehaviour&) = delete;
  AuthBehaviour& operator=(const AuthBehaviour&) = delete;

  // The form's first frame: one tile per avatar picture; hidden at once when a profile exists.
  void Build();
  // Each time the form is shown: the current nickname, avatar and volume.
  void OnShow();

  void SelectAvatar(int ID);
  void ChangeSettings();
  void Submit();
  void ChangeVolume();
  // The nickname field's text changed: an earlier refusal no longer applies.
  void OnNicknameEdited();
  // Leaves the settings without saving: the nickname and avatar stay, the volume goes back.
  void Cancel();

  static constexpr platform::Color kUnselected{0, 0, 0, 1};
  static constexpr platform::Color kSelected{0, 1, 0, 1};
  static constexpr float kSettingsBackdropAlpha = 150.0f / 255.0f;
  static constexpr size_t kNicknameLimit = 16;
  static constexpr const char* kNicknameMissing = "Please enter a nickname";
  static constexpr const char* kNicknameTaken = "That nickname is taken";

  platform::ui::Panel form;  // the whole form; its background darkens in settings mode
  platform::ui::Text title;
  platform::ui::TextInput nicknameField;
  platform::ui::Text nicknameHint;  // why a submit was refused
  platform::ui::Slider volumeSlider;
  platform::ui::Text volumeText;
  platform::ui::Button submitButton;
  platform::ui::Button cancelButton;  // settings only
  platform::ui::ScrollList<PlayerAvatarBehaviour> avatarList;
  int selectedAvatar = 0;
  bool changingSettings = false;

  // PlayerPanelBehaviour.UpdateInfo, registered by the player panel.
  std::function<void()> refreshPlayerPanel;
  // The settings opened, and left unsaved: what the game keeps outside the form (the UI scale)
  // goes back with the volume.
  std::function<void()> onSettingsOpened;
  std::function<void()> onSettingsCancelled;

 private:
  void Hide();
  void Refuse(const char* reason);

  const core::Database& db_;
  LocalProfileRef profile_;
  PlayerDirectory& directory_;
  platform::AudioPlayer& audio_;
  bool built_ = false;
  float shownVolume_ = 0;
};

// The first-launch warning.
class WarningBehaviour {
 public:
  WarningBehaviour();
  void InteractMessage(bool state) { panel.visible = state; }
  void ContinueButton() { InteractMessage(false); }

  static constexpr const char* kText =
      "Welcome to Caseworks!\n\nEverything here is a simulation: the items, the money, the prices and the "
      "other players are made up by the game and live only on this device. Nothing can be bought with "
      "real money, and nothing can be cashed out.";

  platform::ui::Panel panel;
  platform::ui::Text message;
  platform::ui::Button continueButton;
};

}  // namespace shell
