/*
 * Converts WAV bytes to and from mono float clips and sums playing clips into an output buffer.
 * LoadWav checks the size and hands the bytes to DecodeWav, whose clips all end up at the mixer's
 * rate, so Mix can add samples one for one. Play appends a voice, and Mix advances each voice's
 * position and drops the finished ones. The mutex guards the voices, volume, attached flag and
 * play count. An output has to be attached before Play, or the clip is dropped.
 */
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

constexpr size_t kMaxWavBytes = 32u << 20;
constexpr size_t kMaxVoices = 64;

// Little-endian: bytes 44 AC 00 00 (hex) give 44100. The caller must make sure four bytes exist at
// this position. The unsigned char casts stop bytes above 127 from spreading sign bits.
uint32_t U32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}

}  // namespace

std::optional<AudioClip> DecodeWav(std::string_view b, std::string& error) {
  if (b.size() > kMaxWavBytes) {
    error = "sound file is larger than 32 MiB";
    return std::nullopt;
  }
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  std::string_view data;
  bool haveFormat = false, haveData = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string_view id = b.substr(at, 4);
    const uint32_t size = U32(b, at + 4);
    at += 8;
    // The loop condition keeps the position within the buffer, so this subtraction cannot wrap.
    // The reads below rely on the check.
    if (size > b.size() - at) {
      error = "chunk \"" + std::string(id) + "\" runs past the end of the file";
      return std::nullopt;
    }
    // Chunks of other kinds are skipped. Samples are decoded after the loop, so format and data
    // may come in either order.
    if (id == "fmt " && size >= 16) {
      format = U16(b, at);
      channels = U16(b, at + 2);
      rate = U32(b, at + 4);
      bits = U16(b, at + 14);
      haveFormat = true;
    } else if (id == "data") {
      data = b.substr(at, size);
      haveData = true;
    }
    // Chunks are padded to even length: a size of 5 advances by 6. If the last pad byte is absent,
    // the position passes the end and the loop stops.
    at += size + (size & 1);
  }
  if (!haveFormat || !haveData) {
    error = "missing the format or the data chunk";
    return std::nullopt;
  }
  // Also guards the arithmetic below: frameBytes can only be 1, 2 or 4, and the resampling step is
  // above zero.
  if (format != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate < 1000 || rate > 192000) {
    error = "unsupported sound format (want 8- or 16-bit PCM, mono or stereo)";
    return std::nullopt;
  }
  const size_t frameBytes = static_cast<size_t>(bits / 8) * channels;
  // Rounds down, so an incomplete frame at the end is dropped.
  const size_t frames = data.size() / frameBytes;
  std::vector<float> mono(frames);
  for (size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (size_t c = 0; c < channels; ++c) {
      const size_t p = f * frameBytes + c * (bits / 8);
      // 8-bit samples are unsigned around 128 (0 gives -1, 128 gives 0); 16-bit ones are signed.
      sum += bits == 8 ? (static_cast<unsigned char>(data[p]) - 128) / 128.0f
                       : static_cast<int16_t>(U16(data, p)) / 32768.0f;
    }
    mono[f] = sum / channels;
  }
  AudioClip clip;
  if (rate == AudioClip::kSampleRate) {
    clip.samples = std::move(mono);
    return clip;
  }
  // Linear resampling is plenty for short effects.
  const double step = static_cast<double>(rate) / AudioClip::kSampleRate;
  // At 22050 Hz the step is 0.5, so 3 frames become 6. The last output reads position 2.5, whose
  // right neighbour is clamped to frame 2, repeating the final sample. With no frames the loop
  // does not run, so frames - 1 is not evaluated.
  const size_t outFrames = static_cast<size_t>(static_cast<double>(frames) / step);
  clip.samples.resize(outFrames);
  for (size_t i = 0; i < outFrames; ++i) {
    const double src = static_cast<double>(i) * step;
    const size_t k = static_cast<size_t>(src);
    const float t = static_cast<float>(src - static_cast<double>(k));
    const float a = mono[std::min(k, frames - 1)];
    const float c = mono[std::min(k + 1, frames - 1)];
    clip.samples[i] = a + (c - a) * t;
  }
  return clip;
}

std::optional<AudioClip> LoadWav(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  if (size > kMaxWavBytes) {
    error = file.string() + ": sound file is larger than 32 MiB";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  auto clip = DecodeWav(ss.str(), error);
  if (!clip) error = file.string() + ": " + error;
  return clip;
}

std::string EncodeWav(const AudioClip& clip) {
  std::string s;
  const auto dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  s += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 3 samples make 6 data bytes, a size of 42 and
  // a file of 50.
  Put32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, 1);
  Put32(s, AudioClip::kSampleRate);
  Put32(s, AudioClip::kSampleRate * 2);
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, dataBytes);
  for (const float v : clip.samples) {
    // Clamping first keeps the scaled value within int16_t; full scale becomes 32767 or -32767.
    const float c = std::clamp(v, -1.0f, 1.0f);
    Put16(s, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  return s;
}

AudioMixer::AudioMixer() { voices_.reserve(kMaxVoices); }

void AudioMixer::Play(std::shared_ptr<const AudioClip> clip) {
  if (!clip || clip->samples.empty()) return;
  const std::lock_guard lock(mutex_);
  if (!attached_) return;
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());  // the oldest gives way
  voices_.push_back({std::move(clip), 0});
  ++played_;
}

void AudioMixer::SetVolume(float volume) {
  // clamp would let NaN through, and it would then spoil every mixed sample, so NaN becomes
  // silence.
  const float v = std::isnan(volume) ? 0 : std::clamp(volume, 0.0f, 1.0f);
  const std::lock_guard lock(mutex_);
  volume_ = v;
}

float AudioMixer::Volume() const {
  const std::lock_guard lock(mutex_);
  return volume_;
}

void AudioMixer::SetOutputAttached(bool attached) {
  std::vector<Voice> ended;  // the clips are let go outside the lock
  const std::lock_guard lock(mutex_);
  attached_ = attached;
  if (!attached) ended.swap(voices_);
  // The swap leaves voices_ without capacity; reserving again means Play need not grow it.
  voices_.reserve(kMaxVoices);
}

bool AudioMixer::OutputAttached() const {
  const std::lock_guard lock(mutex_);
  return attached_;
}

size_t AudioMixer::Voices() const {
  const std::lock_guard lock(mutex_);
  return voices_.size();
}

uint64_t AudioMixer::Played() const {
  const std::lock_guard lock(mutex_);
  return played_;
}

void AudioMixer::Mix(float* out, size_t frames) {
  std::fill(out, out + frames, 0.0f);
  const std::lock_guard lock(mutex_);
  for (auto& v : voices_) {
    const auto& s = v.clip->samples;
    // Stored voices always have samples left, since Play refuses empty clips and finished voices
    // are erased below, so the subtraction cannot wrap. A 100-sample clip pulled 64 at a time adds
    // 64, then 36, and is removed.
    const size_t n = std::min(frames, s.size() - v.at);
    for (size_t i = 0; i < n; ++i) out[i] += s[v.at + i];
    v.at += n;
  }
  std::erase_if(voices_, [](const Voice& v) { return v.at >= v.clip->samples.size(); });
  // Volume applies to the sum before clipping: two voices at 0.8 with volume 0.5 give 0.8, while
  // clipping first would give 0.5.
  for (size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i] * volume_, -1.0f, 1.0f);
}

}  // namespace platform
