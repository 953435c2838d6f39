#include "shell/AuthBehaviour.h"

#include "platform/Format.h"

namespace shell {

AuthBehaviour::AuthBehaviour(const core::Database& db, LocalProfileRef profile, PlayerDirectory& directory,
                             platform::AudioPlayer& audio)
    : db_(db), profile_(profile), directory_(directory), audio_(audio) {
  form.name = "AuthPanel";
  title.text = "Create your profile";
  nicknameField.placeholder = "Nickname";
  nicknameField.characterLimit = kNicknameLimit;
  nicknameHint.visible = false;
  nicknameHint.color = {1, 0.45f, 0.4f, 1};
  submitButton.label = "Continue";
  submitButton.onClick = [this] { Submit(); };
  cancelButton.label = "Cancel";
  cancelButton.visible = false;
  cancelButton.onClick = [this] { Cancel(); };
  // The reason a name was refused goes once the player types another.
  nicknameField.onValueChanged.Subscribe([this](const std::string&) { OnNicknameEdited(); });
  volumeSlider.onValueChanged.Subscribe([this](float) { ChangeVolume(); });
}

void AuthBehaviour::Build() {
  if (built_) return;
  built_ = true;
  avatarList.Clear();
  for (size_t i = 0; i < db_.allAvatars.Size(); ++i) {
    auto& a = avatarList.Add();
    const std::string name = std::to_string(i);
    a.avatarID = static_cast<int>(i);
    a.tile.name = name;
    if (db_.allAvatars.Contains(name)) a.tile.image.sprite = {db_.allAvatars.Folder(), name};
    a.tile.image.color = kUnselected;
    a.tile.onClick = [this, id = a.avatarID] { SelectAvatar(id); };
  }
  if (!profile_.nickname->empty()) Hide();
}

void AuthBehaviour::OnShow() {
  const std::string& nick = *profile_.nickname;
  if (!nick.empty()) {
    nicknameField.SetTextWithoutNotify(nick);
    if (directory_.HasPlayer(nick)) {
      if (const auto avatar = directory_.ReturnPlayerAvatar(nick)) SelectAvatar(*avatar);
    }
  }
  volumeSlider.SetValueWithoutNotify(audio_.Volume());
  shownVolume_ = audio_.Volume();
  volumeText.text = platform::Format("Sound Volume: {0:0}%", volumeSlider.Value() * 100.0f);
  nicknameHint.visible = false;
}

void AuthBehaviour::SelectAvatar(int ID) {
  for (auto& a : avatarList) a->tile.image.color = kUnselected;
  if (ID >= 0 && static_cast<size_t>(ID) < avatarList.Count()) avatarList[static_cast<size_t>(ID)].tile.image.color = kSelected;
  selectedAvatar = ID;
}

void AuthBehaviour::ChangeSettings() {
  changingSettings = true;
  title.text = "Settings";
  submitButton.label = "Save";
  form.visible = true;
  form.background = {0, 0, 0, kSettingsBackdropAlpha};
  cancelButton.visible = true;
  OnShow();
  if (onSettingsOpened) onSettingsOpened();
}

void AuthBehaviour::Submit() {
  // The spaces around a name are no part of it: "   " would be a name nobody sees, and " Ana" one
  // that looks like Ana's.
  std::string T = nicknameField.Value();
  const size_t first = T.find_first_not_of(' ');
  T = first == std::string::npos ? std::string() : T.substr(first, T.find_last_not_of(' ') - first + 1);
  if (T.empty()) {
    // A first profile needs a name; in settings an empty name would delete the profile on the next
    // launch, so it is refused too and nothing changes.
    Refuse(kNicknameMissing);
    return;
  }
  // A name is a player's identity everywhere: two players under one name would share purchases,
  // sales and bets. Keeping one's own name is no rename.
  const bool renaming = !changingSettings || *profile_.nickname != T;
  const bool taken = renaming && directory_.HasPlayer(T);
  if (changingSettings) {
    *profile_.avatarID = selectedAvatar;
    if (taken) {
      // The avatar still changes; the form stays so that another name can be typed.
      if (refreshPlayerPanel) refreshPlayerPanel();
      Refuse(kNicknameTaken);
      return;
    }
    if (renaming) {
      const std::string old = *profile_.nickname;
      directory_.RenameEntry(old, T);
      *profile_.nickname = T;
      directory_.ForceChangeNickname(old, T);
    }
  } else {
    if (taken) {
      Refuse(kNicknameTaken);
      return;
    }
    *profile_.nickname = T;
    *profile_.avatarID = selectedAvatar;
    directory_.AddLocalPlayer(T);
  }
  if (refreshPlayerPanel) refreshPlayerPanel();
  Hide();
}

void AuthBehaviour::OnNicknameEdited() { nicknameHint.visible = false; }

void AuthBehaviour::Refuse(const char* reason) {
  nicknameHint.text = reason;
  nicknameHint.visible = true;
}

void AuthBehaviour::ChangeVolume() {
  audio_.ChangeVolume(volumeSlider.Value());
  volumeText.text = platform::Format("Sound Volume: {0:0}%", volumeSlider.Value() * 100.0f);
}

void AuthBehaviour::Cancel() {
  if (!changingSettings || !form.visible) return;
  audio_.ChangeVolume(shownVolume_);
  if (onSettingsCancelled) onSettingsCancelled();
  Hide();
}

void AuthBehaviour::Hide() {
  form.visible = false;
  nicknameHint.visible = false;
}

WarningBehaviour::WarningBehaviour() {
  panel.name = "WarningPanel";
  panel.visible = false;
  message.text = kText;
  continueButton.label = "Continue";
  continueButton.onClick = [this] { ContinueButton(); };
}

}  // namespace shell
