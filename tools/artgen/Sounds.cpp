/*
 * Synthesises sound effects from simple tones and filtered noise and writes each one as a WAV
 * file. A recipe adds layers into a buffer of fixed length and the result is collected under its
 * name; the weapon list then adds a near and a distant shot for each named weapon. Layers may sum
 * past full scale, because the level is brought down only when a buffer becomes a clip. Writing
 * starts after the weapon list has been read, so a bad list gives -1 and no files.
 */
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "Art.h"
#include "Paint.h"
#include "platform/AudioMixer.h"

namespace artgen {
namespace {

// A double, so that dividing a sample index by it gives fractions of a second.
constexpr double kRate = platform::AudioClip::kSampleRate;

// A clip under construction: layers of tones and noise added into one buffer.
struct Synth {
  std::vector<float> s;
  // Generator state. Recipes that leave it alone share this start and so the same noise sequence;
  // others set it to vary the sound.
  uint32_t noise = 22222;

  explicit Synth(double seconds) : s(static_cast<size_t>(seconds * kRate), 0.0f) {}
  double Noise() {
    noise = noise * 1664525u + 1013904223u;
    // The upper 24 bits over 2 to the 23rd give [0, 2), shifted to [-1, 1).
    return (noise >> 8) / 8388608.0 - 1.0;
  }
  // A tone from `f0` gliding to `f1`, with an attack and an exponential decay.
  void Tone(double at, double length, double f0, double f1, double gain, double decay, int shape = 0) {
    double phase = 0;
    const size_t from = static_cast<size_t>(at * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    // A layer that runs past the end of the buffer is cut off there, so a recipe's length must
    // cover its last start plus the time it needs to die away.
    for (size_t i = 0; i < n && from + i < s.size(); ++i) {
      const double t = i / kRate;
      const double f = f0 + (f1 - f0) * (t / length);
      // Adding up the phase step by step keeps the wave continuous while the pitch glides.
      phase += 2 * M_PI * f / kRate;
      double v = std::sin(phase);
      if (shape == 1) v = v > 0 ? 0.7 : -0.7;                       // square
      if (shape == 2) v = 2 * std::fmod(phase / (2 * M_PI), 1) - 1;  // saw
      // The 4 ms rise avoids a click at the start. The decay is a rate per second: at 60, a tone
      // is down to about 5 percent after 0.05 s.
      const double env = std::min(1.0, t / 0.004) * std::exp(-t * decay);
      s[from + i] += static_cast<float>(v * gain * env);
    }
  }
  // Filtered noise burst: `cut` from 0 (dull) to 1 (bright).
  void Burst(double at, double length, double gain, double decay, double cut) {
    double lp = 0;
    const size_t from = static_cast<size_t>(at * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < n && from + i < s.size(); ++i) {
      const double t = i / kRate;
      // A one-pole low-pass: the value moves by the share `cut` towards each new noise sample. At
      // 1 the noise passes unchanged; at 0.08 it follows slowly, which leaves a dull and also
      // quieter rumble.
      lp += (Noise() - lp) * cut;
      const double env = std::min(1.0, t / 0.002) * std::exp(-t * decay);
      s[from + i] += static_cast<float>(lp * gain * env);
    }
  }
  platform::AudioClip Clip() const {
    platform::AudioClip c;
    c.samples = s;
    // Keep well inside full scale.
    float peak = 0;
    for (const float v : c.samples) peak = std::max(peak, std::fabs(v));
    // Only loud clips are scaled, so quiet ones keep their level relative to each other, and
    // silence never leads to a division by zero. A peak of 1.8 halves every sample.
    if (peak > 0.9f)
      for (auto& v : c.samples) v *= 0.9f / peak;
    return c;
  }
};

// A gunshot shaped by weapon class: snipers boom, pistols crack, SMGs are short.
Synth Shot(const std::string& type, uint32_t h, bool distant) {
  Synth s(distant ? 0.7 : 0.45);
  // Seeded from the caller's hash, so a weapon sounds the same on every run.
  s.noise = h | 1;
  double body = 120, crack = 0.9, decay = 16, gain = 0.9;
  // The commas keep all the assignments under the condition. "Rifle" and unknown types match none
  // of these lines and keep the defaults above.
  if (type == "Pistol") body = 180, decay = 22;
  if (type == "SMG") body = 200, decay = 30, gain = 0.7;
  if (type == "Shotgun") body = 90, decay = 12, crack = 0.6, gain = 1;
  if (type == "Heavy") body = 110, decay = 18;
  if (type == "SniperRifle") body = 70, decay = 8, gain = 1;
  // Raises the pitch by 0 to 19 percent so weapons of one type differ: a pistol whose hash leaves
  // 10 gets 180 * 1.1 = 198 Hz, which falls to 99.
  body *= 1 + (h % 20) / 100.0;
  if (distant) {
    // The distant form starts 20 ms late, is quieter, fades more slowly and loses its bright noise
    // through the low cut.
    s.Burst(0.02, 0.6, gain * 0.35, decay * 0.45, 0.08);
    s.Tone(0.02, 0.5, body * 0.6, body * 0.4, gain * 0.25, decay * 0.4);
  } else {
    s.Burst(0, 0.4, gain, decay, crack);
    s.Tone(0, 0.3, body, body * 0.5, gain * 0.7, decay);
    s.Burst(0.05, 0.35, gain * 0.2, decay * 0.5, 0.1);  // room tail
  }
  return s;
}

}  // namespace

// Returns the number of files written, or -1 with `error` set when the weapon list cannot be used.
// A count below the number of clips means that some files failed.
int MakeSounds(const std::filesystem::path& assets, const std::filesystem::path& out, std::string& error) {
  std::vector<std::pair<std::string, Synth>> clips;
  auto add = [&](std::string name, Synth s) { clips.emplace_back(std::move(name), std::move(s)); };
  // Runs the recipe at once on a fresh buffer, so a recipe may capture locals by reference.
  auto make = [](double seconds, const std::function<void(Synth&)>& draw) {
    Synth s(seconds);
    draw(s);
    return s;
  };

  add("caseScroll", make(0.06, [](Synth& s) { s.Tone(0, 0.05, 1800, 1500, 0.5, 60), s.Burst(0, 0.02, 0.3, 200, 0.8); }));
  add("stickerScroll", make(0.06, [](Synth& s) { s.Tone(0, 0.05, 1200, 1000, 0.5, 70); }));
  add("stickerSelect", make(0.25, [](Synth& s) { s.Tone(0, 0.1, 700, 900, 0.5, 25), s.Tone(0.08, 0.15, 1100, 1300, 0.4, 20); }));
  for (int i = 1; i <= 3; ++i) {
    add("stickerScratch" + std::to_string(i), make(0.35, [i](Synth& s) {
          s.noise = static_cast<uint32_t>(i * 977);
          // Besides its own noise, each scratch fades faster and is brighter than the one before:
          // the third has decay 9 and cut 0.8.
          s.Burst(0, 0.3, 0.6, 6 + i, 0.5 + i * 0.1);
        }));
  }
  add("itemInspect", make(0.5, [](Synth& s) { s.Burst(0, 0.4, 0.4, 9, 0.2), s.Tone(0, 0.3, 300, 500, 0.3, 8); }));
  add("letterPickup", make(0.4, [](Synth& s) { s.Burst(0, 0.35, 0.5, 8, 0.35); }));
  for (int i = 1; i <= 3; ++i) {
    add("contractChar" + std::to_string(i), make(0.07, [i](Synth& s) {
          s.noise = static_cast<uint32_t>(i * 4241);
          s.Burst(0, 0.05, 0.6, 80, 0.9), s.Tone(0, 0.04, 900.0 + i * 120, 700, 0.2, 90);
        }));
  }
  add("contractApprove", make(0.6, [](Synth& s) { s.Burst(0, 0.1, 0.9, 30, 0.4), s.Tone(0, 0.4, 140, 90, 0.6, 10); }));
  add("matchReady", make(1.2, [](Synth& s) {
        s.Tone(0, 0.3, 523, 523, 0.4, 4), s.Tone(0.2, 0.3, 659, 659, 0.4, 4), s.Tone(0.4, 0.7, 784, 784, 0.5, 3);
      }));
  add("matchBeep", make(0.15, [](Synth& s) { s.Tone(0, 0.12, 1000, 1000, 0.4, 15, 1); }));
  add("matchPlaying", make(1.5, [](Synth& s) {
        // A factor of 1.26 is close to a major third, so the four notes are about 392, 494, 622
        // and 784 Hz, together an octave.
        for (int k = 0; k < 4; ++k) s.Tone(k * 0.2, 0.6, 392.0 * std::pow(1.26, k), 392.0 * std::pow(1.26, k), 0.3, 3);
      }));
  add("bombTicking", make(0.12, [](Synth& s) { s.Tone(0, 0.1, 2200, 2200, 0.45, 30, 1); }));
  add("bombPlanted", make(0.9, [](Synth& s) {
        for (int k = 0; k < 3; ++k) s.Tone(k * 0.22, 0.18, 1500, 1500, 0.4, 12, 1);
      }));
  add("bombDefused", make(0.8, [](Synth& s) { s.Tone(0, 0.3, 900, 600, 0.4, 6), s.Tone(0.3, 0.4, 600, 300, 0.35, 6); }));
  add("bombExploded", make(2.0, [](Synth& s) { s.Burst(0, 1.9, 1.0, 2.2, 0.15), s.Tone(0, 1.5, 60, 30, 0.8, 2.5); }));
  auto fanfare = [](std::vector<double> notes) {
    // The notes are captured by value because the returned recipe outlives the parameter.
    return [notes](Synth& s) {
      for (size_t k = 0; k < notes.size(); ++k) {
        // A saw carries each note, with a softer sine an octave above. Notes start 0.18 s apart
        // but last 0.5, so they overlap; the fourth ends at 1.04 s, inside the lengths used below.
        s.Tone(k * 0.18, 0.5, notes[k], notes[k], 0.35, 3, 2);
        s.Tone(k * 0.18, 0.5, notes[k] * 2, notes[k] * 2, 0.15, 4);
      }
    };
  };
  add("CTWin", make(1.4, fanfare({392, 523, 659, 784})));
  add("TWin", make(1.4, fanfare({330, 392, 494, 659})));
  add("drop", make(0.6, [](Synth& s) { s.Tone(0, 0.4, 880, 1320, 0.4, 6), s.Tone(0.1, 0.4, 1320, 1760, 0.3, 6); }));
  add("dropIndustrial", make(0.5, [](Synth& s) { s.Tone(0, 0.4, 660, 880, 0.4, 7); }));
  add("XP1", make(0.5, [](Synth& s) { s.Tone(0, 0.4, 660, 990, 0.35, 5); }));
  add("XPScroll", make(0.05, [](Synth& s) { s.Tone(0, 0.04, 1500, 1700, 0.25, 60); }));
  add("skillgroupUp", make(1.3, fanfare({523, 659, 784, 1047})));
  add("skillgroupDown", make(1.3, fanfare({523, 466, 392, 330})));
  // A rare item won: the fanfare rising an octave, with a shimmer on top.
  add("rareReveal", make(1.8, [&](Synth& s) {
    // Plays straight into this buffer, so the glide below is mixed on top. The fifth note ends at
    // 1.22 s and the glide at 1.65, both within the 1.8.
    fanfare({523, 659, 784, 1047, 1319})(s);
    s.Tone(0.55, 1.1, 2093, 2637, 0.12, 4);
  }));
  add("coins", make(0.5, [](Synth& s) {
        for (int k = 0; k < 4; ++k) s.Tone(k * 0.07, 0.25, 2000.0 + k * 300, 2100.0 + k * 300, 0.25, 14);
      }));
  add("notification", make(0.35, [](Synth& s) { s.Tone(0, 0.15, 880, 880, 0.3, 12), s.Tone(0.12, 0.2, 1320, 1320, 0.3, 10); }));

  // A shot and its distant form for every weapon of the match.
  std::ifstream in(assets / "weaponList.json");
  std::stringstream ss;
  ss << in.rdbuf();
  // Parsing without exceptions gives a discarded value on bad input. A file that cannot be opened
  // leaves the text empty, which fails the same way and reaches the same error.
  const auto weapons = nlohmann::json::parse(ss.str(), nullptr, false);
  if (weapons.is_discarded() || !weapons.is_array()) {
    error = "weaponList.json is missing or not a JSON array";
    return -1;
  }
  // The order matters, as a numeric weaponType is an index into it: 2 is "Heavy", 5 is
  // "SniperRifle".
  const std::vector<std::string> types{"Pistol", "Shotgun", "Heavy", "SMG", "Rifle", "SniperRifle"};
  for (const auto& w : weapons) {
    // An entry without a name in text form is skipped, since the name is both the file name and
    // the seed.
    if (!w.is_object() || !w.contains("weaponName") || !w["weaponName"].is_string()) continue;
    const std::string name = w["weaponName"];
    std::string type = "Rifle";
    if (w.contains("weaponType")) {
      const auto& t = w["weaponType"];
      if (t.is_string()) type = t.get<std::string>();
      // A number outside 0 to 5 leaves the type at "Rifle".
      if (t.is_number_integer() && t.get<int>() >= 0 && t.get<int>() < 6) type = types[static_cast<size_t>(t.get<int>())];
    }
    add(name, Shot(type, Hash(name), false));
    add(name + "distant", Shot(type, Hash(name), true));
  }

  // A failure here is not reported by itself: the files then fail to open and are missing from the
  // count.
  std::error_code ec;
  std::filesystem::create_directories(out / "Sounds", ec);
  int written = 0;
  for (const auto& [name, synth] : clips) {
    std::ofstream file(out / "Sounds" / (name + ".wav"), std::ios::binary);
    file << platform::EncodeWav(synth.Clip());
    // The stream turns false if opening or writing failed; the loop then goes on with the next
    // clip.
    if (file) ++written;
  }
  return written;
}

}  // namespace artgen
