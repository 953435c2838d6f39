/*
 * Covers sound from file bytes to mixed samples: the WAV encoder and decoder, the mixer, and the
 * player that ties names, files and mixer together. Tone makes constant-level clips, so each
 * expected sample is a plain sum of levels times the volume. The tests call Mix themselves in
 * place of a sound device, and must attach an output first, since the mixer drops clips played
 * without one. One test mixes on a second thread to check that plays and mixes can interleave
 * without losing samples.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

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
  // The tolerance leaves room for rounding when the sample is stored.
  EXPECT_NEAR(back->samples[50], 0.5f, 1e-4f);

  struct Case {
    std::string bytes;
    std::string says;
  };
  // The samples start at byte 44, so 50 bytes keep the whole header but only 6 bytes of the data
  // it promises.
  std::string truncated = bytes.substr(0, 50);
  std::string badFormat = bytes;
  // The format tag follows the 12-byte RIFF header and the 8-byte head of the fmt chunk.
  badFormat[20] = 3;  // float PCM
  std::string hugeChunk = bytes;
  // Bytes 40 to 43 hold the data chunk's size. At 0xFFFFFFFF, a bounds check that added it to an
  // offset in 32 bits would wrap round and accept the file.
  hugeChunk[40] = hugeChunk[41] = hugeChunk[42] = hugeChunk[43] = '\xFF';
  // The last case stops at byte 36, where the fmt chunk ends, so no data chunk follows.
  const Case cases[] = {
      {"", "not a RIFF/WAVE"},
      {"RIFF\0\0\0\0WAVX", "not a RIFF/WAVE"},
      {truncated, "runs past the end"},
      {badFormat, "unsupported"},
      {hugeChunk, "runs past the end"},
      {bytes.substr(0, 36), "missing"},
  };
  for (const auto& c : cases) {
    // Cleared so that the previous case's message cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(platform::DecodeWav(c.bytes, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(MixerTest, VoicesOverlapScaleAndEnd) {
  platform::AudioMixer mixer;
  auto clip = std::make_shared<const platform::AudioClip>(Tone(4, 0.4f));
  mixer.Play(clip);
  // The clip is dropped, not queued: attaching the output next does not bring it back.
  EXPECT_EQ(mixer.Voices(), 0u) << "without an output nothing plays";
  mixer.SetOutputAttached(true);
  mixer.SetVolume(0.5f);
  mixer.Play(clip);
  float out[3];
  mixer.Mix(out, 3);
  // The first clip has one of its four frames left, so the next mix gives 0.2 + 0.2, then 0.2 from
  // the second clip alone. Three frames on, the second has one left and is the single voice
  // counted.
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

// Each case plays, changes the volume, detaches and mixes in turn; every Mix is checked sample by
// sample.
TEST(MixerTest, MixingRules) {
  // What `value` and `frames` mean depends on the kind; a mix step ignores `value`, hence the 0
  // written there.
  struct Step {
    enum Kind { kPlay, kVolume, kAttach, kDetach, kMix } kind;
    float value = 0;  // the clip's level, the volume
    size_t frames = 0;  // the clip's length, the frames mixed
    std::vector<float> expect = {};
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // Voices with frames still to play once the last step is done.
    size_t voicesAfter;
  };
  using S = Step;
  // In the clipping case the first mix sums 0.7 + 0.7 - 0.9 = 0.5, then 0.7 - 0.9 = -0.2, then 0.7
  // alone. The two 0.6 clips then make 1.2, held to 1, and each has a frame left, so two voices
  // remain. At volume zero a 5-frame clip spends two frames in silence and two aloud, leaving one.
  // The NaN volume follows a volume of 0 and must still mix as silence.
  const Case cases[] = {
      {"a volume change reaches a clip already playing",
       {{S::kAttach}, {S::kPlay, 0.8f, 4}, {S::kMix, 0, 2, {0.8f, 0.8f}}, {S::kVolume, 0.25f},
        {S::kMix, 0, 3, {0.2f, 0.2f, 0}}},
       0},
      {"a new clip does not stop a playing one, and a louder sum is clipped",
       {{S::kAttach}, {S::kPlay, 0.7f, 3}, {S::kPlay, 0.7f, 1}, {S::kPlay, -0.9f, 2},
        {S::kMix, 0, 3, {0.5f, -0.2f, 0.7f}}, {S::kPlay, 0.6f, 2}, {S::kPlay, 0.6f, 2},
        {S::kMix, 0, 1, {1}}},
       2},
      {"volume zero mixes silence but the clips run on",
       {{S::kAttach}, {S::kVolume, 0}, {S::kPlay, 0.5f, 5}, {S::kMix, 0, 2, {0, 0}}, {S::kVolume, 1},
        {S::kMix, 0, 2, {0.5f, 0.5f}}},
       1},
      {"out-of-range volumes are held to 0..1",
       {{S::kAttach}, {S::kVolume, -3}, {S::kPlay, 0.5f, 4}, {S::kMix, 0, 1, {0}},
        {S::kVolume, std::numeric_limits<float>::quiet_NaN()}, {S::kMix, 0, 1, {0}}, {S::kVolume, 9},
        {S::kMix, 0, 1, {0.5f}}},
       1},
      {"detaching the output drops every voice; a later attach starts from silence",
       {{S::kAttach}, {S::kPlay, 0.5f, 8}, {S::kDetach}, {S::kPlay, 0.5f, 8}, {S::kAttach},
        {S::kMix, 0, 2, {0, 0}}},
       0},
      {"an empty clip adds no voice",
       {{S::kAttach}, {S::kPlay, 0.5f, 0}, {S::kMix, 0, 1, {0}}},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::AudioMixer mixer;
    for (const auto& s : c.steps) {
      switch (s.kind) {
        case S::kPlay:
          mixer.Play(std::make_shared<const platform::AudioClip>(Tone(s.frames, s.value)));
          break;
        case S::kVolume:
          mixer.SetVolume(s.value);
          break;
        case S::kAttach:
          mixer.SetOutputAttached(true);
          break;
        case S::kDetach:
          mixer.SetOutputAttached(false);
          // Voices go at the moment of detaching, not at the next mix.
          EXPECT_EQ(mixer.Voices(), 0u);
          break;
        case S::kMix: {
          std::vector<float> out(s.frames, 99.0f);  // Mix must overwrite, not add to, the buffer
          mixer.Mix(out.data(), out.size());
          // Fatal, because the loop below indexes `expect` by the size of `out`.
          ASSERT_EQ(out.size(), s.expect.size());
          for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], s.expect[i], 1e-6f) << "sample " << i;
          break;
        }
      }
    }
    EXPECT_EQ(mixer.Voices(), c.voicesAfter);
  }
}

TEST(MixerTest, TheOldestVoiceGivesWayPastTheLimit) {
  platform::AudioMixer mixer;
  mixer.SetOutputAttached(true);
  mixer.Play(std::make_shared<const platform::AudioClip>(Tone(1, 0.5f)));  // the oldest
  // These 64 fill the limit, so the last one pushes out the 0.5 clip. What remains sums to 64 *
  // 0.001 = 0.064; refusing the newest instead would give about 0.563. Played still counts the
  // dropped clip, hence 65.
  for (int i = 0; i < 64; ++i) mixer.Play(std::make_shared<const platform::AudioClip>(Tone(2, 0.001f)));
  EXPECT_EQ(mixer.Voices(), 64u);
  EXPECT_EQ(mixer.Played(), 65u);
  float out[1];
  mixer.Mix(out, 1);
  EXPECT_NEAR(out[0], 0.064f, 1e-5f) << "the first clip was dropped, the 64 newer ones sound";
}

// The sound device mixes on its own thread while the game plays clips on the frame loop: every
// clip started must be heard whole, once.
TEST(MixerTest, PlaysFromOneThreadWhileAnotherMixes) {
  platform::AudioMixer mixer;
  mixer.SetOutputAttached(true);
  mixer.SetVolume(0.5f);
  const auto clip = std::make_shared<const platform::AudioClip>(Tone(300, 0.001f));
  constexpr int kClips = 400;
  std::atomic<bool> playing{true};
  // Not atomic: only the device thread writes it, and it is read after the join.
  double heard = 0;
  std::thread device([&] {
    std::vector<float> buffer(64);
    for (;;) {
      // The flag must be read before Voices. Once it is false no clip can be added, so zero voices
      // means all were mixed; read the other way round, the last clip could slip in between and go
      // unheard.
      const bool more = playing.load();
      mixer.Mix(buffer.data(), buffer.size());
      for (const float v : buffer) heard += v;
      if (!more && mixer.Voices() == 0) break;
    }
  });
  for (int i = 0; i < kClips; ++i) {
    while (mixer.Voices() >= 32) std::this_thread::yield();  // stay under the voice limit
    // This thread alone adds clips, so after the wait there are at most 32 voices and none is
    // dropped for the limit.
    mixer.Play(clip);
  }
  playing = false;
  device.join();
  EXPECT_EQ(mixer.Played(), static_cast<uint64_t>(kClips));
  // The sum comes to 60, and a clip lost or mixed twice would shift it by 0.15, far beyond the
  // tolerance.
  EXPECT_NEAR(heard, kClips * 300 * 0.001 * 0.5, 1e-3);
}

TEST(AudioPlayerTest, PlaysKnownClipsAtTheStoredVolume) {
  const auto root = std::filesystem::path(GAME_TEST_BINARY_DIR) / "audio-player";
  std::filesystem::create_directories(root / "Sounds");
  // The stream is a temporary, so the file is closed and complete by the end of the statement.
  std::ofstream(root / "Sounds" / "itemInspect.wav", std::ios::binary) << platform::EncodeWav(Tone(10, 0.1f));
  std::ofstream(root / "Sounds" / "broken.wav", std::ios::binary) << "RIFF";
  platform::Resources resources(root);
  platform::SpriteSet sounds("Sounds/");
  sounds.Add("itemInspect");
  // Registered like a good clip, so it passes the name look-up and fails only when its four bytes
  // are decoded.
  sounds.Add("broken");
  platform::AudioMixer mixer;
  mixer.SetOutputAttached(true);
  // The player works on this variable itself: ChangeVolume below writes the new level here as well
  // as to the mixer.
  float volume = 0.5f;
  platform::AudioPlayer player(sounds, resources, mixer, volume);

  player.PlaySound("missing");
  player.PlaySound("iteminspect");  // names are exact
  EXPECT_EQ(mixer.Played(), 0u);
  player.PlaySound("itemInspect");
  player.PlaySound("itemInspect");
  EXPECT_EQ(mixer.Voices(), 2u);
  // A failed decode adds no voice and leaves the two playing clips alone; the error names the
  // file.
  player.PlaySound("broken");
  EXPECT_EQ(mixer.Voices(), 2u);
  EXPECT_NE(player.LastError().find("broken.wav"), std::string::npos);

  player.ChangeVolume(0.25f);
  EXPECT_FLOAT_EQ(volume, 0.25f);
  EXPECT_FLOAT_EQ(mixer.Volume(), 0.25f);
}

}  // namespace
