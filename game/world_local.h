// world_local.h -- helpers shared by the world's own files only
#pragma once

namespace world {

// Record sizes and ring length of the tables.
constexpr int kRecord = 10;
constexpr int kPlayerRecord = 100;
constexpr int kParticleRing = 250;
constexpr int kLastParticle = 250;  // processed, though no spawner writes it

// Truncates toward zero like the language's conversion, but saturates instead of overflowing (NaN gives 0).
int TruncToInt(double value);

}  // namespace world
