// random.h -- the one generator shared by the framework and the game, and its seeding
#pragma once

// ---- state ----

// Generator state, stepped as an unsigned 32-bit number; every random value in the program comes from it.
extern int bb_random_Seed;
// The last seed handed to bb_truv_SeedRnd, after the clock substitution.
extern int bb_truv_TRUV_Seed;

// Seed value that asks bb_truv_SeedRnd for the millisecond clock instead.
constexpr int kSeedFromClock = -37171650;

// ---- draws (each advances the generator once) ----

float bb_random_Rnd();                       // [0, 1) with 24 significant bits
float bb_random_Rnd2(float lo, float hi);    // lo + Rnd x (hi - lo)
float bb_random_Rnd3(float range);           // Rnd x range
int bb_truv_Rand(float lo, float hi);        // whole number in lo..hi, hi slightly rarer

// ---- seeding ----

int bb_truv_SeedRnd(int seed);
