#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/AudioMixer.h"
#include "platform/Resources.h"
#include "platform/SpriteSet.h"

namespace platform {

// Plays clips of a sound set by exact name, once each, overlapping, at the shared volume.
class AudioPlayer {
 public:
  // `volume` is where the game keeps the volume (saved with the game state).
  AudioPlayer(const SpriteSet& sounds, const Resources& resources, AudioMixer& mixer, float& volume)
      : sounds_(&sounds), resources_(&resources), mixer_(&mixer), volume_(&volume) {}

  // Plays once the clip named exactly `soundName`; a name the set lacks plays nothing.
  void PlaySound(std::string_view soundName);
  // Stores the volume and sets the output to it.
  void ChangeVolume(float value);
  // Points the volume at another place (the game state is replaced when a save is loaded).
  void BindVolume(float& volume) {
    volume_ = &volume;
    mixer_->SetVolume(*volume_);
  }
  float Volume() const { return *volume_; }
  const std::string& LastPlayed() const { return lastPlayed_; }
  const std::string& LastError() const { return lastError_; }

 private:
  std::shared_ptr<const AudioClip> Clip(const std::string& name);

  const SpriteSet* sounds_;
  const Resources* resources_;
  AudioMixer* mixer_;
  float* volume_;
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
  std::string lastPlayed_;
  std::string lastError_;
};

}  // namespace platform
