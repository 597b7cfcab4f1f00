// synth.h -- sound building blocks: sample buffers, band-limited oscillators, envelopes, filters, noise
#pragma once

#include <cstddef>
#include <vector>

#include "tools/assetgen/seeded.h"

constexpr int kSampleRate = 44100;

// Interleaved samples, -1..1.
struct Wave {
  int channels = 1;
  std::vector<float> samples;
  size_t Frames() const { return samples.size() / size_t(channels); }
};

// Oscillators take a running phase in cycles (0..1) and its step per sample.
float SineAt(float phase);
float SawAt(float phase, float step);     // band-limited with polyBLEP
float SquareAt(float phase, float step, float width = 0.5f);
float TriangleAt(float phase);

class Oscillator {
 public:
  explicit Oscillator(float hertz = 0) : hertz_(hertz) {}
  void SetHertz(float hertz) { hertz_ = hertz; }
  // Advances one sample; returns the phase before the step.
  float Step();
  float Increment() const { return hertz_ / float(kSampleRate); }

 private:
  float hertz_;
  float phase_ = 0;
};

class LowPass {
 public:
  float Run(float input, float cutoffHertz);

 private:
  float a_ = 0, b_ = 0;  // two one-pole stages
};

// Attack / decay to sustain / release envelope; `length` is the time the note is held, in seconds.
float Envelope(float t, float attack, float decay, float sustain, float length, float release);
// A plucked shape: quick attack, exponential fall with the given half-life in seconds.
float Pluck(float t, float attack, float halfLife);

float MidiToHertz(float note);

// Mixes `sound` (mono) into a buffer of its own size or longer at `start` seconds, scaled by gain.
void MixInto(std::vector<float>& into, const std::vector<float>& sound, float start, float gain);
void Normalise(std::vector<float>& samples, float peak);
void FadeEdges(std::vector<float>& samples, float fadeInSeconds, float fadeOutSeconds);
size_t SecondsToSamples(float seconds);
