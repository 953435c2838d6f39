#pragma once
#include <SDL.h>

#include <string>

#include "platform/AudioMixer.h"

namespace app {

// The sound card: an SDL audio device whose callback pulls mono samples from the game's mixer on
// SDL's audio thread. While it is open the mixer counts as attached, so clips play; without a
// device the game simply stays silent.
class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice() { Close(); }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default output (SDL_AUDIODRIVER picks the driver) and starts pulling from `mixer`,
  // which must outlive the device or its Close. False with a reason when there is no device.
  bool Open(platform::AudioMixer& mixer, std::string& error);
  // Stops the callback (SDL waits for a running one), detaches the mixer and releases the device.
  void Close();

  bool IsOpen() const { return device_ != 0; }
  // The driver SDL chose ("pulseaudio", "alsa", "dummy", ...); empty while closed.
  const std::string& Driver() const { return driver_; }
  int SampleRate() const { return rate_; }

 private:
  static void Pull(void* mixer, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  platform::AudioMixer* mixer_ = nullptr;
  bool subsystem_ = false;
  std::string driver_;
  int rate_ = 0;
};

}  // namespace app
