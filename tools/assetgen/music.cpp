// music.cpp -- "Questions": a 64-second synthwave loop rendered on a circular timeline so its end flows into its start
#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "tools/assetgen/sounds.h"

// ---- state -----------------------------------------------------------------------------------------------------

namespace {

// With a 2-second bar, the 32 bars give a 64-second loop.
constexpr float kBeat = 0.5f;  // 120 beats a minute
constexpr float kSixteenth = kBeat / 4;
constexpr float kBar = kBeat * 4;
constexpr int kBars = 32;      // A (calm), B (theme), C (theme up high), D (breakdown leading back to A)
// The echo is a dotted eighth, 0.375 seconds.
constexpr float kEcho = kSixteenth * 3;

// One chord a bar, eight bars a round: Am F C G Am F G E; the last bar's E leaves each round asking.
const float kChords[8][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62},
                             {57, 60, 64}, {57, 60, 65}, {55, 59, 62}, {56, 59, 64}};
// Each bar's bass root, an octave below its chord's root in most bars. The E bar uses 40 under 56,
// 59 and 64.
const float kRoots[8] = {45, 41, 48, 43, 45, 41, 43, 40};

// The theme, a bar a line: note name and octave, then its length in sixteenths ("R" rests).
const char* const kThemeLow[8] = {
    "E5:4 C5:2 D5:2 E5:4 A4:4", "F5:4 E5:2 D5:2 C5:6 A4:2", "G5:4 E5:2 C5:2 G4:4 C5:4", "B4:4 D5:2 G5:2 F5:4 D5:4",
    "E5:4 C5:2 D5:2 E5:4 A5:4", "A5:4 G5:2 F5:2 C5:6 F5:2", "D5:4 B4:2 D5:2 G5:4 F5:4", "E5:6 G#5:2 B5:8"};
// Every line adds up to 16 sixteenths, one bar. PlayTheme does not check this and starts each line
// on its own bar anyway.
const char* const kThemeHigh[8] = {
    "A5:2 C6:2 B5:2 A5:2 E5:4 A5:4", "C6:4 A5:2 F5:2 A5:6 C6:2", "E6:4 D6:2 C6:2 G5:4 E5:4",
    "D6:4 B5:2 G5:2 B5:4 D6:4",     "C6:2 B5:2 A5:4 E5:4 A5:4", "F5:2 A5:2 C6:4 F6:4 E6:4",
    "D6:4 B5:4 G5:4 D6:4",          "E6:6 D6:2 B5:4 G#5:4"};

// ---- internal helpers ------------------------------------------------------------------------------------------

// A stereo timeline whose writes wrap around its end, so every tail and echo past the last bar sounds at the
// start: played in a loop there is no seam.
class Loop {
 public:
  // Both channels keep the same length; Add wraps both by the left channel's size.
  explicit Loop(size_t frames) : left_(frames, 0.0f), right_(frames, 0.0f) {}

  void Add(const std::vector<float>& mono, float start, float gain, float pan) {
    // Equal-power panning: pan -1..1 maps to an angle of 0..pi/2. At pan 0 both gains are
    // cos(pi/4) times sqrt 2, which is 1, so centred sounds keep unity gain. At pan -1 the left
    // gain is sqrt 2 and the right is 0.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
    const float gl = gain * std::cos(angle) * 1.41421356f, gr = gain * std::sin(angle) * 1.41421356f;
    // A start past the loop's end wraps, and so does each sample after it. A tail running past the
    // last bar therefore lands at the beginning.
    size_t at = SecondsToSamples(start) % left_.size();
    for (float s : mono) {
      left_[at] += s * gl;
      right_[at] += s * gr;
      if (++at == left_.size()) at = 0;
    }
  }

  Wave Interleave() const {
    Wave wave;
    wave.channels = 2;
    wave.samples.resize(left_.size() * 2);
    for (size_t i = 0; i < left_.size(); ++i) {
      wave.samples[2 * i] = left_[i];
      wave.samples[2 * i + 1] = right_[i];
    }
    return wave;
  }

 private:
  std::vector<float> left_, right_;
};

// Takes a letter A to G, an optional '#' and the octave, giving MIDI numbering. "C4" gives 0 + 12
// * 5 = 60, "A4" gives 69, and "G#5" gives 8 + 72 = 80.
float NoteNumber(const std::string& name) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int note = kSemitone[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++note;
    ++i;
  }
  return float(note + 12 * (std::stoi(name.substr(i)) + 1));
}

// The callback receives time in seconds and is called once per sample, in order. The callers'
// lambdas hold oscillators and filters by reference, so their state advances sample by sample.
std::vector<float> Render(float seconds, const std::function<float(float t)>& sample) {
  std::vector<float> out(SecondsToSamples(seconds));
  for (size_t i = 0; i < out.size(); ++i) out[i] = sample(float(i) / float(kSampleRate));
  return out;
}

std::vector<float> PadVoice(float note, float detune) {
  Oscillator osc(MidiToHertz(note + detune));
  LowPass filter;
  // The render runs 0.6 seconds past the bar, matching the envelope's last two arguments. The tail
  // overlaps the next bar's pads, which the loop wraps. The cutoff sweeps between 700 and 1200 Hz.
  return Render(kBar + 0.6f, [&](float t) {
    const float cutoff = 700 + 500 * (0.5f + 0.5f * std::sin(t * 2.2f));
    return filter.Run(SawAt(osc.Step(), osc.Increment()), cutoff) * Envelope(t, 0.3f, 0.4f, 0.8f, kBar, 0.6f);
  });
}

std::vector<float> BassNote(float note) {
  Oscillator osc(MidiToHertz(note));
  LowPass filter;
  return Render(0.24f, [&](float t) {
    const float phase = osc.Step();
    const float tone = 0.7f * SawAt(phase, osc.Increment()) + 0.5f * SineAt(phase);
    // The cutoff falls from 1850 Hz towards 250 Hz, with a time constant of 1/18 second, for a
    // plucked attack.
    return filter.Run(tone, 250 + 1600 * std::exp(-t * 18)) * Envelope(t, 0.004f, 0.08f, 0.6f, 0.17f, 0.06f);
  });
}

std::vector<float> ArpNote(float note) {
  Oscillator osc(MidiToHertz(note));
  LowPass filter;
  return Render(0.3f, [&](float t) {
    return filter.Run(SquareAt(osc.Step(), osc.Increment(), 0.25f), 3200) * Pluck(t, 0.003f, 0.05f) *
           (1.0f - t / 0.3f);
  });
}

std::vector<float> LeadNote(float note, float held) {
  Oscillator osc(MidiToHertz(note));
  LowPass filter;
  return Render(held + 0.15f, [&](float t) {
    // The vibrato is 0.18 semitone deep at 5.5 Hz. It fades in between 0.15 and 0.4 seconds, where
    // (t - 0.15) * 4 reaches 1.
    const float vibrato = 0.18f * std::min(1.0f, std::max(0.0f, (t - 0.15f) * 4)) * std::sin(t * 6.28318f * 5.5f);
    osc.SetHertz(MidiToHertz(note + vibrato));
    const float phase = osc.Step();
    const float tone = 0.55f * SawAt(phase, osc.Increment()) + 0.45f * SquareAt(phase, osc.Increment(), 0.5f);
    return filter.Run(tone, 2600) * Envelope(t, 0.012f, 0.12f, 0.7f, held, 0.14f);
  });
}

std::vector<float> BellNote(float note) {
  // The second partial sits at 3.01 times the fundamental, slightly off harmonic, and dies away
  // faster through exp(-6t).
  Oscillator a(MidiToHertz(note)), b(MidiToHertz(note) * 3.01f);
  return Render(1.4f, [&](float t) {
    return (SineAt(a.Step()) + 0.25f * SineAt(b.Step()) * std::exp(-t * 6)) * Pluck(t, 0.004f, 0.35f) *
           (1.0f - t / 1.4f);
  });
}

std::vector<float> Kick() {
  Oscillator osc;
  return Render(0.35f, [&](float t) {
    // The pitch drops from 156 Hz to 46 Hz within a few tens of milliseconds.
    osc.SetHertz(46 + 110 * std::exp(-t * 32));
    return SineAt(osc.Step()) * Pluck(t, 0.002f, 0.09f) * (1.0f - t / 0.35f);
  });
}

std::vector<float> Snare(unsigned seed) {
  Seeded noise(seed);
  Oscillator body(190);
  LowPass low, high;
  return Render(0.25f, [&](float t) {
    const float n = noise.Range(-1, 1);
    // Subtracting a 900 Hz low-pass from a 7000 Hz low-pass leaves roughly the band between them.
    const float band = low.Run(n, 7000) - high.Run(n, 900);
    return (0.9f * band * Pluck(t, 0.001f, 0.05f) + 0.4f * SineAt(body.Step()) * Pluck(t, 0.001f, 0.03f)) *
           (1.0f - t / 0.25f);
  });
}

std::vector<float> HiHat(unsigned seed) {
  Seeded noise(seed);
  LowPass low;
  return Render(0.07f, [&](float t) {
    const float n = noise.Range(-1, 1);
    // Noise minus its 6 kHz low-pass keeps only the hiss above it.
    return (n - low.Run(n, 6000)) * Pluck(t, 0.001f, 0.012f) * (1.0f - t / 0.07f);
  });
}

void PlayTheme(Loop& loop, int firstBar, const char* const bars[8]) {
  for (int b = 0; b < 8; ++b) {
    std::istringstream notes(bars[b]);
    std::string token;
    float at = float(firstBar + b) * kBar;
    while (notes >> token) {
      const size_t colon = token.find(':');
      const float length = float(std::stoi(token.substr(colon + 1))) * kSixteenth;
      if (token[0] != 'R') {
        // Holding the note 92% of its length leaves a short gap before the next note. LeadNote
        // adds a 0.15-second tail after the hold.
        const std::vector<float> note = LeadNote(NoteNumber(token.substr(0, colon)), length * 0.92f);
        loop.Add(note, at, 0.2f, 0.05f);
        // Two fading echoes, 3 and 6 sixteenths late, bounce from left to right.
        loop.Add(note, at + kEcho, 0.07f, -0.5f);
        loop.Add(note, at + 2 * kEcho, 0.035f, 0.5f);
      }
      at += length;
    }
  }
}

}  // namespace

// ---- the tune --------------------------------------------------------------------------------------------------

Wave MakeQuestionsTune() {
  Loop loop(SecondsToSamples(kBar * kBars));
  const std::vector<float> kick = Kick();
  // Every noise hit takes a fresh seed, so no two snares or hats are identical.
  unsigned seed = 1;
  for (int bar = 0; bar < kBars; ++bar) {
    // bar / 8 picks the section A to D (0..3); bar % 8 picks the chord, so each section runs
    // through the round once.
    const int section = bar / 8, chord = bar % 8;
    const float start = float(bar) * kBar;
    for (int n = 0; n < 3; ++n) {
      // Two copies of each chord note, detuned by 0.07 semitone in opposite directions and panned
      // apart, widen the pad.
      loop.Add(PadVoice(kChords[chord][n], -0.07f), start, 0.055f, -0.6f);
      loop.Add(PadVoice(kChords[chord][n], 0.07f), start, 0.055f, 0.6f);
    }
    // In section A every eighth stays on the root.
    for (int e = 0; e < 8; ++e)  // bass in eighths, the off-beats an octave up
      loop.Add(BassNote(kRoots[chord] + ((e % 2 == 1 && section != 0) ? 12.0f : 0.0f)), start + float(e) * kBeat / 2,
               0.3f, 0);
    for (int s = 0; s < 16; ++s) {  // arpeggio in sixteenths with a dotted-eighth echo
      const int order[4] = {0, 1, 2, 1};
      // The order runs root, middle, top, middle. The first half of the bar sits one octave up,
      // and the second half two octaves up.
      const float note = kChords[chord][order[s % 4]] + 12.0f + (s >= 8 ? 12.0f : 0.0f);
      const std::vector<float> arp = ArpNote(note);
      const float pan = (s % 2 == 0) ? -0.4f : 0.4f;
      loop.Add(arp, start + float(s) * kSixteenth, 0.06f, pan);
      loop.Add(arp, start + float(s) * kSixteenth + kEcho, 0.022f, -pan);
    }
    for (int beat = 0; beat < 4; ++beat) {
      const float at = start + float(beat) * kBeat;
      // Section A kicks only on beats 0 and 2, and more softly.
      const bool kickHere = section != 0 || beat % 2 == 0;
      if (kickHere) loop.Add(kick, at, section == 0 ? 0.45f : 0.6f, 0);
      if ((section == 1 || section == 2) && beat % 2 == 1) loop.Add(Snare(seed++), at, 0.3f, 0.1f);
      loop.Add(HiHat(seed++), at + kBeat / 2, 0.16f, 0.3f);
      if (section == 1 || section == 2) loop.Add(HiHat(seed++), at + kBeat / 4 * 3, 0.07f, 0.35f);
    }
    // In the breakdown, the chord's top note and then its middle note ring as bells two octaves
    // up, one per half bar.
    if (section == 3)
      for (int half = 0; half < 2; ++half)
        loop.Add(BellNote(kChords[chord][2 - half] + 24.0f), start + float(half) * kBar / 2, 0.07f, half ? 0.3f : -0.3f);
  }
  // The low theme covers bars 8 to 15 (section B) and the high theme bars 16 to 23 (section C).
  PlayTheme(loop, 8, kThemeLow);
  PlayTheme(loop, 16, kThemeHigh);
  // Gentle tape-like saturation tames the kick's peaks so the whole mix can sit louder; being memoryless it
  // cannot disturb the seam.
  Wave wave = loop.Interleave();
  Normalise(wave.samples, 1.0f);
  const float drive = 1.8f, makeUp = 1.0f / std::tanh(drive);
  // After normalising to 1, a peak of 1 stays at 1 through tanh(1.8s)/tanh(1.8), while 0.5 becomes
  // about 0.757. Quiet parts rise and the peaks are squeezed.
  for (float& s : wave.samples) s = std::tanh(drive * s) * makeUp;
  // Leaves headroom below full scale after the saturation.
  Normalise(wave.samples, 0.89f);
  return wave;
}
