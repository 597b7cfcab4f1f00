// player.cpp -- the runner on the grid lines, its auto-fire, and the shots' flight, hits, level-ups and bonuses
#include <cmath>

#include "framework/controls.h"
#include "framework/draw.h"
#include "framework/sound.h"
#include "framework/state.h"
#include "game/game_local.h"
#include "game/random.h"
#include "game/world.h"

namespace game {

// ---- state ----

constexpr float kPlayerSpeed = 0.1f;     // cells per update
constexpr float kShotSpeed = 0.4f;
constexpr float kRestInterval = 4;       // auto-fire interval when the fire control is up
constexpr float kIntervalGrowth = 0.75f;
constexpr float kCrossingTolerance = 0.2f;
constexpr float kHitReach = 0.5f;        // on both axes
constexpr int kShotPoints = 5;
constexpr int kBonusesPerHit = 4;
constexpr int kBurstParticles = 5;

// ---- internal helpers ----

// Velocity of a shot fired facing `direction`; a runner that has not moved yet fires down.
static void ShotVelocity(float direction, float* dx, float* dy) {
    switch (static_cast<int>(direction)) {
    case 1: *dx = 0; *dy = -kShotSpeed; return;
    case 2: *dx = kShotSpeed; *dy = 0; return;
    case 4: *dx = -kShotSpeed; *dy = 0; return;
    default: *dx = 0; *dy = kShotSpeed; return;
    }
}

// The scoring events that raise the level: fewer on harder difficulties.
static int EventsPerLevel() {
    if (bb_truv_TRUV_GameType == 1) return 35;
    if (bb_truv_TRUV_GameType == 3) return 15;
    return 25;
}

// Distance of a cell coordinate to its nearest whole number.
static float OffLine(float value) { return std::fabs(std::fabs(std::fmod(value + 0.5f, 1.0f)) - 0.5f); }

static void DropBonuses(float ex, float ey, float w, float h) {
    for (int i = 0; i < kBonusesPerHit; i++) {
        int b = FreeBonusRecord(10);
        if (b < 0) continue;
        const Array<float>& obj = bb_truv_obj;
        obj[b + kObjType] = kBonus;
        obj[b + kObjX] = Clamp(ex + bb_random_Rnd() * 5 - 2.5f, 0, w);
        obj[b + kObjY] = Clamp(ey + bb_random_Rnd() * 5 - 2.5f, 0, h);
        obj[b + kObjLife] = 60 + bb_random_Rnd() * 60;
    }
}

// The first free enemy in 60..100 within reach of the shot, or -1. Only free enemies can be hit: a shot
// never hits another shot, nor itself.
static int TargetOf(float x, float y) {
    const Array<float>& obj = bb_truv_obj;
    for (int n = kFirstTargetRecord; n <= kLastTargetRecord; n++) {
        int e = n * 10;
        float type = obj[e + kObjType];
        if (!(type > kFreeEnemyBase && type < 2 * kFreeEnemyBase)) continue;
        if (std::fabs(obj[e + kObjX] - x) < kHitReach && std::fabs(obj[e + kObjY] - y) < kHitReach) return e;
    }
    return -1;
}

static void Hit(int target, const Arena& arena) {
    const Array<float>& obj = bb_truv_obj;
    const Array<float>& plr = bb_truv_plr;
    float ex = obj[target + kObjX], ey = obj[target + kObjY];
    bb_truv_Gimme(kShotPoints, 32 * ex + arena.x0, 32 * ey + arena.y0 - 24, 1);
    obj[target + kObjType] = 0;
    bb_truv_PlaySFX(static_cast<int>(std::floor(4 + bb_random_Rnd() * 3.99f)));  // one of four kill sounds
    int events = static_cast<int>(plr[kPlrEvents]);
    if (events % EventsPerLevel() == 0) {
        plr[kPlrLevel] += 1;
        plr[kPlrKindLo] -= 1;
    }
    DropBonuses(ex, ey, arena.w, arena.h);
}

static void Burst(float px, float py) {
    for (int i = 0; i < kBurstParticles; i++) {
        float speed = 1 + 2 * bb_random_Rnd();
        float angle = 360 * bb_random_Rnd();
        float colour = std::floor(1 + 8.99f * bb_random_Rnd());
        bb_truv_ThrowParticle(px, py, 4, colour, angle, speed);
    }
}

// ---- fire ----

void FireControl() {
    const Array<float>& plr = bb_truv_plr;
    const Array<int>& countdown = bb_truv_kdis;
    int shot = bb_truv_FreeObj(kLastShotRecord, 10);
    if (bb_truv_PlayKey(kControlButton1, -2) == 0) {
        plr[kPlrFireInterval] = kRestInterval;
        countdown[kFireControlLock] = 0;
        return;
    }
    bool due = countdown[kFireControlLock] <= 0;
    if (!due) due = --countdown[kFireControlLock] == 0;
    if (!due || bb_truv_TRUV_EndofGame != 0 || shot < 0) return;

    countdown[kFireControlLock] = static_cast<int>(plr[kPlrFireInterval]);
    plr[kPlrFireInterval] += kIntervalGrowth;
    const Array<float>& obj = bb_truv_obj;
    obj[shot + kObjType] = kShot;
    obj[shot + kObjX] = plr[kPlrX];
    obj[shot + kObjY] = plr[kPlrY];
    float dx, dy;
    ShotVelocity(plr[kPlrDir], &dx, &dy);
    obj[shot + kObjDx] = dx;
    obj[shot + kObjDy] = dy;
}

// ---- shots ----

void UpdateShot(int e, const Arena& arena) {
    const Array<float>& obj = bb_truv_obj;
    obj[e + kObjX] += obj[e + kObjDx];
    obj[e + kObjY] += obj[e + kObjDy];
    float x = obj[e + kObjX], y = obj[e + kObjY];
    float px = arena.PixelX(x), py = arena.PixelY(y);
    bb_truv_DrawImg(kSpriteSheet, px, py, kFrameShot);

    bool off = x < -0.5f || y < -0.5f || x > arena.w + 0.5f || y > arena.h + 0.5f;
    bool hit = false;
    if (!off) {
        int target = TargetOf(x, y);
        if (target >= 0) {
            Hit(target, arena);
            hit = true;
        }
    }
    if (off || hit) {
        obj[e + kObjType] = 0;
        Burst(px, py);
    }
}

// ---- the player ----

void MovePlayer(const Arena& arena) {
    const Array<float>& plr = bb_truv_plr;
    float x = plr[kPlrX], y = plr[kPlrY];
    bool atCrossing = OffLine(x) < kCrossingTolerance && OffLine(y) < kCrossingTolerance;
    if (atCrossing || plr[kPlrDir] == 0) {
        // One-sided tests: a turn is taken at or just after the crossing; the vertical checks come last, so
        // left with up turns up.
        bool onRow = PastWhole(y) < kCrossingTolerance, onColumn = PastWhole(x) < kCrossingTolerance;
        if (bb_truv_PlayKey(kControlLeft, -2) != 0 && onRow) plr[kPlrDir] = 4;
        if (bb_truv_PlayKey(kControlRight, -2) != 0 && onRow) plr[kPlrDir] = 2;
        if (bb_truv_PlayKey(kControlUp, -2) != 0 && onColumn) plr[kPlrDir] = 1;
        if (bb_truv_PlayKey(kControlDown, -2) != 0 && onColumn) plr[kPlrDir] = 3;
    }
    if (bb_truv_TRUV_EndofGame == 0) {
        switch (static_cast<int>(plr[kPlrDir])) {
        case 1: y -= kPlayerSpeed; x = std::trunc(x); break;
        case 2: x += kPlayerSpeed; y = std::trunc(y); break;
        case 3: y += kPlayerSpeed; x = std::trunc(x); break;
        case 4: x -= kPlayerSpeed; y = std::trunc(y); break;
        default: break;
        }
    }
    x = Clamp(x, 0, arena.w);
    y = Clamp(y, 0, arena.h);
    plr[kPlrX] = x;
    plr[kPlrY] = y;
    plr[kPlrPixelX] = arena.PixelX(x);
    plr[kPlrPixelY] = arena.PixelY(y);
    if (bb_truv_TRUV_EndofGame == 0) bb_truv_DrawImg(kSpriteSheet, plr[kPlrPixelX], plr[kPlrPixelY], kFramePlayer);
}

}  // namespace game
