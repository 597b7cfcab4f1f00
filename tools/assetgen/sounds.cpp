// sounds.cpp -- the short sound effects: chimes, bursts, the caught crash and lament, interface blips, the jingle
#include "tools/assetgen/sounds.h"

#include <algorithm>
#include <cmath>

// ---- internal helpers ------------------------------------------------------------------------------------------

namespace {

constexpr float kPeak = 0.8f;  // headroom: the mixer adds many effects at once

// A bell-like tone: a sine with a little octave and twelfth, plucked.
std::vector<float> Bell(float hertz, float seconds, float halfLife) {
  std::vector<float> out(SecondsToSamples(seconds));
  Oscillator a(hertz), b(hertz * 2.0f), c(hertz * 3.0f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / float(kSampleRate);
    // The octave and twelfth fade faster than the fundamental, with half-lives of 0.5 and 0.3
    // times halfLife, so the tone starts bright and settles to almost a pure sine. With halfLife
    // 0.07 the octave halves every 0.035 s.
    const float tone = SineAt(a.Step()) + 0.3f * SineAt(b.Step()) * std::exp2(-t / (halfLife * 0.5f)) +
                       0.12f * SineAt(c.Step()) * std::exp2(-t / (halfLife * 0.3f));
    // Pluck gives a 3 ms rise, then the whole tone halves every halfLife.
    out[i] = tone * Pluck(t, 0.003f, halfLife);
  }
  return out;
}

// The samples are taken by value and moved into the wave. Fading comes before normalising, so the
// peak is measured on the final shape. The fade-in is always 2 ms.
Wave Finish(std::vector<float> samples, float fadeOut) {
  FadeEdges(samples, 0.002f, fadeOut);
  Normalise(samples, kPeak);
  Wave wave;
  wave.samples = std::move(samples);
  return wave;
}

}  // namespace

// ---- the effects -----------------------------------------------------------------------------------------------

Wave MakeBonusChime() {
  std::vector<float> mix;
  // mix starts empty and MixInto grows it to fit each bell. The second bell enters 60 ms after the
  // first.
  MixInto(mix, Bell(MidiToHertz(88), 0.30f, 0.07f), 0.0f, 0.8f);  // E6
  MixInto(mix, Bell(MidiToHertz(93), 0.30f, 0.08f), 0.06f, 1.0f); // A6
  return Finish(mix, 0.03f);
}

Wave MakeLevelSweep() {
  std::vector<float> out(SecondsToSamples(0.45f));
  Oscillator osc;
  LowPass filter;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / float(kSampleRate);
    // The pitch rises two octaves, from MIDI 60 to 84, over the 0.45 s, with a 0.3-semitone wobble
    // on top.
    osc.SetHertz(MidiToHertz(60 + 24 * t / 0.45f + 0.3f * std::sin(t * 60)));
    // Sustain ends at 0.3 s and the 0.15 s release ends at 0.45 s, exactly where the buffer ends.
    out[i] = filter.Run(SquareAt(osc.Step(), osc.Increment(), 0.3f), 3500) * Envelope(t, 0.01f, 0.1f, 0.6f, 0.3f, 0.15f);
  }
  return Finish(out, 0.02f);
}

Wave MakeEnemyBurst(int variant) {
  // Each variant gets its own seed, so its noise differs from the others but repeats on every run.
  Seeded noise(unsigned(variant) * 7919u + 3u);
  const float length = 0.32f + 0.04f * float(variant);
  // Variant 0 lasts 0.32 s and falls from note 84 by 30 semitones. Variant 3 lasts 0.44 s and
  // falls from 75 by 42.
  const float startNote = 84 - 3.0f * float(variant), fall = 30 + 4.0f * float(variant);
  std::vector<float> out(SecondsToSamples(length));
  Oscillator zap;
  LowPass crackle, body;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / float(kSampleRate), u = t / length;
    // The square root makes the pitch fall fast at first, then slower.
    zap.SetHertz(MidiToHertz(startNote - fall * std::sqrt(u)));
    // Even variants use a square tone, odd variants a saw.
    const float tone = (variant % 2 == 0) ? SquareAt(zap.Step(), zap.Increment(), 0.35f)
                                          : SawAt(zap.Step(), zap.Increment());
    // The noise filter's cutoff sweeps from 6300 Hz down to 300 Hz across the sound.
    const float hiss = crackle.Run(noise.Range(-1, 1), 6000 * (1 - u) + 300);
    out[i] = (0.45f * body.Run(tone, 5000 - 3500 * u) * Pluck(t, 0.002f, 0.06f) +
              0.9f * hiss * Pluck(t, 0.001f, 0.05f + 0.01f * float(variant)));
  }
  return Finish(out, 0.05f);
}

Wave MakeCaughtCrash() {
  Seeded noise(88);
  std::vector<float> out(SecondsToSamples(1.3f));
  Oscillator boom;
  LowPass rumble;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / float(kSampleRate);
    // The boom glides from 145 Hz down towards 35 Hz.
    boom.SetHertz(35 + 110 * std::exp(-t * 9));
    const float thump = SineAt(boom.Step()) * Pluck(t, 0.003f, 0.22f);
    // The noise cutoff falls from 4200 Hz towards 200 Hz, faster than the boom's pitch.
    const float debris = rumble.Run(noise.Range(-1, 1), 200 + 4000 * std::exp(-t * 6)) * Pluck(t, 0.002f, 0.18f);
    out[i] = thump + 1.4f * debris;
  }
  return Finish(out, 0.2f);
}

Wave MakeCaughtLament() {
  // Four falling steps, the last one held with a widening wobble: the classic "too bad".
  const float notes[4] = {67, 66, 65, 64};
  const float starts[4] = {0.0f, 0.28f, 0.56f, 0.84f};
  const float lengths[4] = {0.24f, 0.24f, 0.24f, 0.85f};
  std::vector<float> mix;
  for (int n = 0; n < 4; ++n) {
    // Each note buffer runs 0.12 s past its note length, so the 0.1 s release ends inside it.
    std::vector<float> note(SecondsToSamples(lengths[n] + 0.12f));
    Oscillator osc;
    LowPass filter;
    for (size_t i = 0; i < note.size(); ++i) {
      const float t = float(i) / float(kSampleRate);
      // Only the last note wobbles. Its depth grows to 0.35 semitone over the first half second,
      // at 5.5 Hz.
      const float wobble = n == 3 ? 0.35f * std::min(1.0f, t * 2) * std::sin(t * 6.28f * 5.5f) : 0.0f;
      // Notes sound an octave lower than listed. The last note also slides down 1.5 semitones per
      // second.
      osc.SetHertz(MidiToHertz(notes[n] - 12 + wobble - (n == 3 ? t * 1.5f : 0.0f)));
      const float phase = osc.Step();
      const float tone = 0.6f * SquareAt(phase, osc.Increment(), 0.5f) + 0.4f * TriangleAt(phase);
      note[i] = filter.Run(tone, 1800) * Envelope(t, 0.01f, 0.08f, 0.75f, lengths[n], 0.1f);
    }
    MixInto(mix, note, starts[n], 1.0f);
  }
  return Finish(mix, 0.08f);
}

Wave MakeJingle() {
  // An upward arpeggio that settles on a bright chord.
  const float notes[4] = {72, 76, 79, 84};
  std::vector<float> mix;
  // The four arpeggio bells enter 90 ms apart, at 0 to 0.27 s. The five-note chord then enters
  // together at 0.42 s.
  for (int n = 0; n < 4; ++n) MixInto(mix, Bell(MidiToHertz(notes[n]), 1.0f, 0.12f), 0.09f * float(n), 0.7f);
  for (float note : {72.0f, 76.0f, 79.0f, 84.0f, 88.0f})
    MixInto(mix, Bell(MidiToHertz(note), 1.2f, 0.28f), 0.42f, 0.45f);
  return Finish(mix, 0.15f);
}

Wave MakeTick() {
  std::vector<float> out(SecondsToSamples(0.06f));
  Oscillator osc(MidiToHertz(95));
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / float(kSampleRate);
    out[i] = SineAt(osc.Step()) * Pluck(t, 0.002f, 0.012f);
  }
  Wave wave = Finish(out, 0.01f);
  // This scaling comes after Finish, so the tick peaks at 0.56 instead of kPeak's 0.8.
  for (float& s : wave.samples) s *= 0.7f;  // quieter than the rest: it plays on every move
  return wave;
}

Wave MakeConfirm() {
  std::vector<float> mix;
  // A quick two-bell rise, the second bell entering 60 ms later.
  MixInto(mix, Bell(MidiToHertz(81), 0.12f, 0.03f), 0.0f, 0.8f);
  MixInto(mix, Bell(MidiToHertz(88), 0.18f, 0.05f), 0.06f, 1.0f);
  return Finish(mix, 0.03f);
}
