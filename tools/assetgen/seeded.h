// seeded.h -- deterministic random numbers for pictures and sounds: the same seed gives the same bytes every run
#pragma once

class Seeded {
 public:
  explicit Seeded(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
  float Unit() {  // 0..1
    state_ = state_ * 1664525u + 1013904223u;
    return float(state_ >> 8) * (1.0f / 16777216.0f);
  }
  float Range(float low, float high) { return low + (high - low) * Unit(); }

 private:
  unsigned state_;
};
