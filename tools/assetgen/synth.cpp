// synth.cpp -- sound building blocks: sample buffers, band-limited oscillators, envelopes, filters, noise
#include "tools/assetgen/synth.h"

#include <algorithm>
#include <cmath>

// ---- internal helpers ------------------------------------------------------------------------------------------

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Smooths a step discontinuity at phase 0 of a cycle advancing by `step` per sample.
float PolyBlep(float phase, float step) {
  if (phase < step) {
    const float t = phase / step;
    // This is the correction in the first step after the wrap. It equals -(1-t)², running from -1
    // at t = 0 to 0 at t = 1.
    return t + t - t * t - 1.0f;
  }
  if (phase > 1.0f - step) {
    const float t = (phase - 1.0f) / step;
    // This is the correction in the last step before the wrap, with t in (-1, 0]. It equals
    // (t+1)², running from 0 to 1. Both halves meet at the jump and round it off.
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

}  // namespace

// ---- oscillators and shapes ------------------------------------------------------------------------------------

float SineAt(float phase) { return std::sin(kTwoPi * phase); }

// The plain saw rises from -1 to 1 and drops at the wrap. Subtracting the correction smooths that
// drop.
float SawAt(float phase, float step) { return 2.0f * phase - 1.0f - PolyBlep(phase, step); }

float SquareAt(float phase, float step, float width) {
  float value = phase < width ? 1.0f : -1.0f;
  // The rising edge at phase 0 gets the correction added. The falling edge at width gets it
  // subtracted, using the phase shifted and wrapped into [0, 1). For width 0.3 and phase 0.1, the
  // shifted phase is 0.8.
  value += PolyBlep(phase, step);
  float shifted = phase - width;
  if (shifted < 0) shifted += 1.0f;
  value -= PolyBlep(shifted, step);
  return value;
}

// The triangle runs from -1 at phase 0 up to +1 at 0.5, then back down.
float TriangleAt(float phase) { return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase; }

float Oscillator::Step() {
  const float before = phase_;
  phase_ += Increment();
  // Step returns the phase from before the advance, so the first call yields 0. Subtracting the
  // floor keeps the phase in [0, 1) even if the increment is above 1.
  phase_ -= std::floor(phase_);
  return before;
}

float LowPass::Run(float input, float cutoffHertz) {
  // This is a one-pole coefficient applied twice in series for a steeper roll-off, with the cutoff
  // capped at 18000 Hz. The state persists between calls, so each signal needs its own LowPass.
  const float k = 1.0f - std::exp(-kTwoPi * std::min(cutoffHertz, 18000.0f) / float(kSampleRate));
  a_ += (input - a_) * k;
  b_ += (a_ - b_) * k;
  return b_;
}

// The attack is a linear ramp to 1, then the level falls linearly to sustain and holds until
// length. If length falls inside the attack or decay, the release starts from the level reached at
// that point.
float Envelope(float t, float attack, float decay, float sustain, float length, float release) {
  auto held = [&](float u) {
    if (u < 0) return 0.0f;
    if (u < attack) return u / attack;
    if (u < attack + decay) return 1.0f - (1.0f - sustain) * (u - attack) / decay;
    return sustain;
  };
  if (t < length) return held(t);
  const float r = (t - length) / release;
  // The release is quadratic: halfway through it the level is a quarter of its starting value, and
  // it is 0 from the end onward.
  return r >= 1 ? 0.0f : held(length) * (1.0f - r) * (1.0f - r);
}

float Pluck(float t, float attack, float halfLife) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  // After the linear attack the level halves every halfLife. With halfLife 0.06 it is 0.5 at
  // attack + 0.06 s.
  return std::exp2(-(t - attack) / halfLife);
}

// MIDI 69 is 440 Hz, and each 12 notes doubles the frequency: 81 gives 880 Hz.
float MidiToHertz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

// ---- buffers ---------------------------------------------------------------------------------------------------

size_t SecondsToSamples(float seconds) { return size_t(std::lround(seconds * float(kSampleRate))); }

void MixInto(std::vector<float>& into, const std::vector<float>& sound, float start, float gain) {
  const size_t offset = SecondsToSamples(start);
  // The buffer only grows, padded with silence; a shorter sound mixes in without shrinking it.
  if (into.size() < offset + sound.size()) into.resize(offset + sound.size(), 0.0f);
  for (size_t i = 0; i < sound.size(); ++i) into[offset + i] += sound[i] * gain;
}

void Normalise(std::vector<float>& samples, float peak) {
  float loudest = 0;
  for (float s : samples) loudest = std::max(loudest, std::fabs(s));
  // An all-silent buffer is left unchanged rather than divided by zero.
  if (loudest <= 0) return;
  const float scale = peak / loudest;
  for (float& s : samples) s *= scale;
}

void FadeEdges(std::vector<float>& samples, float fadeInSeconds, float fadeOutSeconds) {
  const size_t in = std::min(samples.size(), SecondsToSamples(fadeInSeconds));
  const size_t out = std::min(samples.size(), SecondsToSamples(fadeOutSeconds));
  // Both fades are clipped to the buffer length. On a short buffer they overlap and multiply.
  for (size_t i = 0; i < in; ++i) samples[i] *= float(i) / float(in);
  // The last sample is scaled by 0 and the first sample by 0 too. With out = 100, the 100th sample
  // from the end keeps 99%.
  for (size_t i = 0; i < out; ++i) samples[samples.size() - 1 - i] *= float(i) / float(out);
}
