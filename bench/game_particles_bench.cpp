// game_particles_bench.cpp -- CPU time of one particle pass with the whole ring alive, every kind mixed
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/state.h"
#include "game/random.h"
#include "game/world.h"
#include "runtime/app.h"
#include "runtime/game.h"

namespace {

// A full ring (records 0..250) of every particle kind, thrown from the middle of the screen.
std::vector<float> FullRing() {
    const float kinds[] = {1, 11, 2, 3, 4, 5, 10};
    for (float& element : bb_truv_part) element = 0;
    bb_truv_SeedRnd(1);
    for (int i = 0; i < 250; i++) bb_truv_ThrowParticle(400, 300, kinds[i % 7], static_cast<float>(1 + i % 9), i * 1.44f, 2);
    bb_truv_ThrowParticle(400, 300, 4, 9, 0, 1);  // the 251st lands on record 0 again
    for (int i = 0; i < 10; i++) bb_truv_part[2500 + i] = bb_truv_part[i];  // record 250 is processed too
    return std::vector<float>(bb_truv_part.begin(), bb_truv_part.end());
}

// Each pass starts again from the full ring, so every pass moves, fades and records 251 particles.
void BM_ParticlePassFullRing(benchmark::State& state) {
    BBGame game;  // clock for the smoke's sway
    BBGame* previous = bb_app__game;
    bb_app__game = &game;
    for (int slot = 70; slot <= 72; slot++) bb_truv_TRUV_ImgD[slot] = 16;
    std::vector<float> ring = FullRing();
    for (auto _ : state) {
        std::copy(ring.begin(), ring.end(), bb_truv_part.begin());
        bb_truv_Sprtup = 0;
        bb_truv_DoParticles();
        benchmark::DoNotOptimize(bb_truv_Sprtup);
    }
    state.counters["commands"] = bb_truv_Sprtup;
    bb_app__game = previous;
}
BENCHMARK(BM_ParticlePassFullRing);

}  // namespace

BENCHMARK_MAIN();
