#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A sound clip: mono float samples at the mixer's rate.
struct AudioClip {
  static constexpr int kSampleRate = 44100;
  std::vector<float> samples;
  double Seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

// Reads a RIFF/WAVE file of 8- or 16-bit PCM, mono or stereo (stereo is folded to mono), at any
// rate (resampled to 44100 Hz). Bounded: damaged or huge files give an error, never a crash.
std::optional<AudioClip> DecodeWav(std::string_view bytes, std::string& error);
std::optional<AudioClip> LoadWav(const std::filesystem::path& file, std::string& error);
// 16-bit mono PCM at 44100 Hz.
std::string EncodeWav(const AudioClip& clip);

// Mixes one-shot clips: every Play adds a voice, voices overlap, each ends when its clip does.
// The output pulls mixed samples; without an output nothing is kept playing.
// A sound device pulls from its own thread, so every member takes the mixer's lock; Mix keeps it
// while it fills one buffer and never allocates, so Play waits at most that long.
class AudioMixer {
 public:
  AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  void Play(std::shared_ptr<const AudioClip> clip);
  void SetVolume(float volume);
  float Volume() const;
  // An output is attached (a sound device); without one, Play is a no-op.
  void SetOutputAttached(bool attached);
  bool OutputAttached() const;

  // Writes the next `frames` samples: every voice added, scaled by the volume as it is now, and
  // clipped to [-1, 1].
  void Mix(float* out, size_t frames);
  size_t Voices() const;
  uint64_t Played() const;

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    size_t at = 0;
  };
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  float volume_ = 1;
  bool attached_ = false;
  uint64_t played_ = 0;
};

}  // namespace platform
