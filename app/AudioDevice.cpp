#include "app/AudioDevice.h"

namespace app {

bool AudioDevice::Open(platform::AudioMixer& mixer, std::string& error) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL cannot start its audio: ") + SDL_GetError();
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = platform::AudioClip::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;  // about 23 ms: short enough for a click to feel immediate
  want.callback = &AudioDevice::Pull;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts our mono floats to whatever the card takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = std::string("SDL cannot open a sound device: ") + SDL_GetError();
    Close();
    return false;
  }
  mixer_ = &mixer;
  driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
  rate_ = have.freq;
  mixer.SetOutputAttached(true);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioDevice::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // returns once the callback has finished for good
    device_ = 0;
  }
  if (mixer_) {
    mixer_->SetOutputAttached(false);
    mixer_ = nullptr;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
  driver_.clear();
  rate_ = 0;
}

void AudioDevice::Pull(void* mixer, Uint8* stream, int bytes) {
  static_cast<platform::AudioMixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                                 static_cast<size_t>(bytes) / sizeof(float));
}

}  // namespace app
