#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/AudioDevice.h"
#include "platform/AudioPlayer.h"

namespace {

// SDL reads SDL_AUDIODRIVER each time its audio starts; the device quits the audio on Close.
struct AudioDriver {
  explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
  ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

struct SoundSet {
  std::filesystem::path root = std::filesystem::path(GAME_TEST_BINARY_DIR) / "audio-device";
  platform::Resources resources{root};
  platform::SpriteSet sounds{"Sounds/"};
  platform::AudioMixer mixer;
  float volume = 0.8f;
  platform::AudioPlayer player{sounds, resources, mixer, volume};

  SoundSet() {
    std::filesystem::create_directories(root / "Sounds");
    platform::AudioClip click;
    click.samples.assign(platform::AudioClip::kSampleRate / 10, 0.3f);  // a tenth of a second
    std::ofstream(root / "Sounds" / "coins.wav", std::ios::binary) << platform::EncodeWav(click);
    sounds.Add("coins");
  }
};

// Waits for the device's thread to drain the mixer; generous, since a loaded machine may be slow.
bool Drained(const platform::AudioMixer& mixer) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (mixer.Voices() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return mixer.Voices() == 0;
}

TEST(AudioDeviceTest, TheDummyDriverPullsOverlappingClipsToTheirEnd) {
  const AudioDriver driver("dummy");
  SoundSet set;
  app::AudioDevice device;
  std::string error;
  ASSERT_TRUE(device.Open(set.mixer, error)) << error;
  EXPECT_EQ(device.Driver(), "dummy");
  EXPECT_EQ(device.SampleRate(), platform::AudioClip::kSampleRate);
  EXPECT_TRUE(set.mixer.OutputAttached());

  set.player.PlaySound("coins");
  set.player.PlaySound("coins");  // overlaps the first
  set.player.ChangeVolume(0.4f);
  EXPECT_FLOAT_EQ(set.mixer.Volume(), 0.4f);
  EXPECT_EQ(set.mixer.Played(), 2u);
  EXPECT_TRUE(Drained(set.mixer)) << "the device's callback never pulled the clips";

  device.Close();
  EXPECT_FALSE(device.IsOpen());
  EXPECT_FALSE(set.mixer.OutputAttached());
  set.player.PlaySound("coins");
  EXPECT_EQ(set.mixer.Played(), 2u) << "a closed device plays nothing";

  // It opens again, as after a driver change.
  ASSERT_TRUE(device.Open(set.mixer, error)) << error;
  set.player.PlaySound("coins");
  EXPECT_TRUE(Drained(set.mixer));
}

TEST(AudioDeviceTest, WithoutADeviceTheGameStaysSilent) {
  const AudioDriver driver("no-such-driver");
  SoundSet set;
  app::AudioDevice device;
  std::string error;
  EXPECT_FALSE(device.Open(set.mixer, error));
  EXPECT_NE(error.find("SDL cannot"), std::string::npos) << error;
  EXPECT_FALSE(device.IsOpen());
  EXPECT_FALSE(set.mixer.OutputAttached());
  set.player.PlaySound("coins");
  EXPECT_EQ(set.mixer.Played(), 0u);
  EXPECT_EQ(set.player.LastPlayed(), "coins");
  device.Close();  // closing what never opened is harmless
}

}  // namespace
