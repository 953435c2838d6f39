#include "platform/AudioPlayer.h"

namespace platform {

std::shared_ptr<const AudioClip> AudioPlayer::Clip(const std::string& name) {
  if (const auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::shared_ptr<const AudioClip> clip;
  const auto file = resources_->LocateSound(sounds_->Folder() + name);
  if (!file.empty()) {
    std::string error;
    if (auto loaded = LoadWav(file, error)) {
      clip = std::make_shared<const AudioClip>(std::move(*loaded));
    } else {
      lastError_ = error;
    }
  }
  clips_.emplace(name, clip);  // a damaged clip is tried once, then stays silent
  return clip;
}

void AudioPlayer::PlaySound(std::string_view soundName) {
  const std::string name(soundName);
  if (!sounds_->Contains(name)) return;
  lastPlayed_ = name;
  mixer_->SetVolume(*volume_);
  if (!mixer_->OutputAttached()) return;  // no device: nothing to hear, nothing to load
  mixer_->Play(Clip(name));
}

void AudioPlayer::ChangeVolume(float value) {
  *volume_ = value;
  mixer_->SetVolume(value);
}

}  // namespace platform
