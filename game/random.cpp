// random.cpp -- the shared linear congruential generator: a seed replays every draw of a game in order
#include "game/random.h"

#include <cmath>
#include <cstdint>

#include "game/world_local.h"
#include "runtime/app.h"

// ---- state ----

int bb_random_Seed = 1234;
int bb_truv_TRUV_Seed = 123456;

// ---- internal helpers ----

static uint32_t Step(uint32_t state) { return state * 1664525u + 1013904223u; }

// ---- draws ----

float bb_random_Rnd() {
    uint32_t state = Step(static_cast<uint32_t>(bb_random_Seed));
    bb_random_Seed = static_cast<int>(state);
    return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
}

float bb_random_Rnd2(float lo, float hi) { return lo + bb_random_Rnd() * (hi - lo); }

float bb_random_Rnd3(float range) { return bb_random_Rnd() * range; }

int bb_truv_Rand(float lo, float hi) {
    float r = bb_random_Rnd();
    return world::TruncToInt(std::floor(lo + r * (hi + 0.99f - lo)));
}

// ---- seeding ----

int bb_truv_SeedRnd(int seed) {
    if (seed == kSeedFromClock) seed = bb_app_Millisecs();
    bb_truv_TRUV_Seed = seed;
    uint32_t state = static_cast<uint32_t>(seed);
    // A short warm-up so that neighbouring seeds (consecutive clock readings) do not start alike.
    for (int i = 0; i < 21; i++) state = Step(state);
    bb_random_Seed = static_cast<int>(state);
    return 0;
}
