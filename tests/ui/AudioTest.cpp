#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/AudioPlayer.h"

namespace {

platform::AudioClip Tone(size_t n, float v) {
  platform::AudioClip c;
  c.samples.assign(n, v);
  return c;
}

TEST(WavTest, RoundTripsAndRefusesDamagedFiles) {
  std::string error;
  const auto bytes = platform::EncodeWav(Tone(100, 0.5f));
  const auto back = platform::DecodeWav(bytes, error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->samples.size(), 100u);
  EXPECT_NEAR(back->samples[50], 0.5f, 1e-4f);

  struct Case {
    std::string bytes;
    std::string says;
  };
  std::string truncated = bytes.substr(0, 50);
  std::string badFormat = bytes;
  badFormat[20] = 3;  // float PCM
  std::string hugeChunk = bytes;
  hugeChunk[40] = hugeChunk[41] = hugeChunk[42] = hugeChunk[43] = '\xFF';
  const Case cases[] = {
      {"", "not a RIFF/WAVE"},
      {"RIFF\0\0\0\0WAVX", "not a RIFF/WAVE"},
      {truncated, "runs past the end"},
      {badFormat, "unsupported"},
      {hugeChunk, "runs past the end"},
      {bytes.substr(0, 36), "missing"},
  };
  for (const auto& c : cases) {
    error.clear();
    EXPECT_FALSE(platform::DecodeWav(c.bytes, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(MixerTest, VoicesOverlapScaleAndEnd) {
  platform::AudioMixer mixer;
  auto clip = std::make_shared<const platform::AudioClip>(Tone(4, 0.4f));
  mixer.Play(clip);
  EXPECT_EQ(mixer.Voices(), 0u) << "without an output nothing plays";
  mixer.SetOutputAttached(true);
  mixer.SetVolume(0.5f);
  mixer.Play(clip);
  float out[3];
  mixer.Mix(out, 3);
  mixer.Play(clip);  // starts while the first still plays
  float next[3];
  mixer.Mix(next, 3);
  EXPECT_FLOAT_EQ(out[0], 0.2f);
  EXPECT_FLOAT_EQ(next[0], 0.4f);  // both voices
  EXPECT_FLOAT_EQ(next[1], 0.2f);  // the first has ended
  EXPECT_EQ(mixer.Voices(), 1u);
  mixer.SetVolume(5);
  EXPECT_FLOAT_EQ(mixer.Volume(), 1);
}

TEST(AudioPlayerTest, PlaysKnownClipsAtTheStoredVolume) {
  const auto root = std::filesystem::path(GAME_TEST_BINARY_DIR) / "audio-player";
  std::filesystem::create_directories(root / "Sounds");
  std::ofstream(root / "Sounds" / "itemInspect.wav", std::ios::binary) << platform::EncodeWav(Tone(10, 0.1f));
  std::ofstream(root / "Sounds" / "broken.wav", std::ios::binary) << "RIFF";
  platform::Resources resources(root);
  platform::SpriteSet sounds("Sounds/");
  sounds.Add("itemInspect");
  sounds.Add("broken");
  platform::AudioMixer mixer;
  mixer.SetOutputAttached(true);
  float volume = 0.5f;
  platform::AudioPlayer player(sounds, resources, mixer, volume);

  player.PlaySound("missing");
  player.PlaySound("iteminspect");  // names are exact
  EXPECT_EQ(mixer.Played(), 0u);
  player.PlaySound("itemInspect");
  player.PlaySound("itemInspect");
  EXPECT_EQ(mixer.Voices(), 2u);
  player.PlaySound("broken");
  EXPECT_EQ(mixer.Voices(), 2u);
  EXPECT_NE(player.LastError().find("broken.wav"), std::string::npos);

  player.ChangeVolume(0.25f);
  EXPECT_FLOAT_EQ(volume, 0.25f);
  EXPECT_FLOAT_EQ(mixer.Volume(), 0.25f);
}

}  // namespace
