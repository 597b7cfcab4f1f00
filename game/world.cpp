// world.cpp -- the record tables, their allocation, the resets before every game and the game's end
#include "game/world.h"

#include <cmath>
#include <climits>

#include "framework/state.h"
#include "game/random.h"
#include "game/world_local.h"

using namespace world;

// ---- tables ----

Array<float> bb_truv_obj(10240);
Array<float> bb_truv_plr(1024);
Array<float> bb_truv_part(2600);
Array<float> bb_truv_astar(2600);
Array<float> bb_truv_grid(5500000);

// ---- world state ----

int bb_truv_TRUV_Partto = 0;
int bb_truv_TRUV_EndofGame = 0;
int bb_truv_TRUV_EndReason = 0;

// ---- internal helpers ----

namespace world {

int TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace world

// Only values that are not already +0 are written, so pages of a table that was never used stay untouched (and
// cost no memory): the grid store is cleared before every game but this game never writes to it.
static void Clear(const Array<float>& table, int count) {
    for (int i = 0; i < count; i++) {
        if (table[i] != 0 || std::signbit(table[i])) table[i] = 0;
    }
}

// The ring never searches for a free record: the oldest one is simply overwritten.
static int NextParticle() {
    bb_truv_TRUV_Partto = (bb_truv_TRUV_Partto % kParticleRing + 1) % kParticleRing;
    if (bb_truv_TRUV_Partto < 0) bb_truv_TRUV_Partto += kParticleRing;
    return bb_truv_TRUV_Partto * kRecord;
}

// ---- records ----

int bb_truv_Gimme(float points, float x, float y, int player) {
    if (x != kGimmeNoNumber) {
        int p = NextParticle();
        bb_truv_part[p + 0] = 10;
        bb_truv_part[p + 1] = x;
        bb_truv_part[p + 2] = y;
        for (int i = 3; i <= 6; i++) bb_truv_part[p + i] = 0;
        bb_truv_part[p + 7] = 1;
        bb_truv_part[p + 8] = points;
        bb_truv_part[p + 9] = 3;
    }
    if (player >= 1 && player <= 7) {
        int base = (player - 1) * kPlayerRecord;
        bb_truv_plr[base + 50] += points;
        bb_truv_plr[base + 52] += 1;
    }
    return 0;
}

int bb_truv_ThrowParticle(float x, float y, float kind, float colour, float angle, float speed) {
    int p = NextParticle();
    double radians = angle * (M_PI / 180.0);
    bb_truv_part[p + 0] = kind;
    bb_truv_part[p + 1] = x;
    bb_truv_part[p + 2] = y;
    bb_truv_part[p + 3] = static_cast<float>(std::sin(radians) * speed);
    bb_truv_part[p + 4] = static_cast<float>(-std::cos(radians) * speed);
    bb_truv_part[p + 7] = 1;
    bb_truv_part[p + 5] = bb_random_Rnd() * 360;
    bb_truv_part[p + 6] = bb_random_Rnd() * 6 - 3;
    bb_truv_part[p + 8] = std::floor(bb_random_Rnd() * 15.99f);
    if (kind == 3) bb_truv_part[p + 8] = y + bb_random_Rnd() * 32 - 16;
    bb_truv_part[p + 9] = colour;
    return 0;
}

int bb_truv_FreeObjIn(int first, int last, int stride) {
    // Only records and elements inside the table are tested, so a wide range or odd stride cannot read past it.
    if (first < 0) first = 0;
    if (last >= bb_truv_obj.Length()) last = bb_truv_obj.Length() - 1;
    for (int i = first; i <= last; i++) {
        long long element = static_cast<long long>(stride) * i;
        if (element < 0 || element >= bb_truv_obj.Length()) continue;
        if (bb_truv_obj[static_cast<int>(element)] == 0) return kRecord * i;
    }
    return -1;
}

int bb_truv_FreeObj(int last, int stride) { return bb_truv_FreeObjIn(0, last, stride); }

// ---- resets ----

int bb_truv_ResetGrid() {
    Clear(bb_truv_grid, 5000000);
    return 0;
}

int bb_truv_ResetPlrs() {
    Clear(bb_truv_plr, bb_truv_plr.Length());
    return 0;
}

int bb_truv_ResetObjs() {
    Clear(bb_truv_obj, 5100);
    return 0;
}

int bb_truv_ResetParticles() {
    Clear(bb_truv_part, 2501);
    return 0;
}

// Nothing in this game draws the stars, but filling them is how every game's random sequence begins: a clock
// reseed followed by 1506 draws, so the table stays.
int bb_truv_ResetStars() {
    bb_truv_SeedRnd(kSeedFromClock);
    for (int s = 0; s < 251; s++) {
        int e = s * kRecord;
        bb_truv_astar[e + 0] = std::floor(bb_random_Rnd() * 15.99f);
        bb_truv_astar[e + 1] = bb_random_Rnd() * static_cast<float>(bb_truv_jscrw + 256) - 128;
        bb_truv_astar[e + 2] = bb_random_Rnd() * static_cast<float>(bb_truv_jscrh + 256) - 128;
        bb_truv_astar[e + 3] = bb_random_Rnd() * 0.65f + 0.25f;
        bb_truv_astar[e + 5] = bb_random_Rnd() * 360;
        bb_truv_astar[e + 6] = bb_random_Rnd() * 4 - 2;
    }
    return 0;
}

int bb_truv_FlushGame(int grid, int players, int objects) {
    if (grid == 1) bb_truv_ResetGrid();
    if (players == 1) bb_truv_ResetPlrs();
    if (objects == 1) bb_truv_ResetObjs();
    bb_truv_ResetParticles();
    bb_truv_ResetStars();
    bb_truv_TRUV_EndofGame = 0;
    bb_truv_TRUV_EndReason = 0;
    return 0;
}

int bb_truv_EndGame(int reason) {
    if (bb_truv_TRUV_EndofGame != 0) return 0;
    bb_truv_TRUV_EndofGame = 1;
    bb_truv_TRUV_EndReason = reason;
    return 0;
}

// ---- geometry and the math module's plain helpers ----

float bb_truv_Dist(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1;
    float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

int bb_math_Abs(int value) {
    if (value == INT_MIN) return INT_MAX;
    return value < 0 ? -value : value;
}

float bb_math_Abs2(float value) { return std::fabs(value); }

int bb_math_Max(int a, int b) { return a > b ? a : b; }

float bb_math_Max2(float a, float b) { return a > b ? a : b; }
