// enemies.cpp -- the object pass: bonuses fading and collected, hatching in the nest, caged and free enemies, the catch
#include <cmath>

#include "framework/draw.h"
#include "framework/sound.h"
#include "framework/state.h"
#include "game/game_local.h"
#include "game/my_game.h"
#include "game/random.h"
#include "game/world.h"
#include "runtime/app.h"

namespace game {

// ---- state ----

// Speed factor by kind 1..7: the low kinds are the fast ones that later levels bring in.
static const float kKindSpeed[8] = {0, 0.35f, 0.325f, 0.275f, 0.225f, 0.175f, 0.125f, 0.1f};

constexpr float kHatchChance = 320;        // one in this many per empty enemy record per update
constexpr float kNestRadiusSquared = 14400;
constexpr float kCatchReach = 0.55f;       // on both axes
constexpr float kCollectReach = 1;
constexpr int kBonusPoints = 10;
constexpr int kCatchParticles = 65;
constexpr int kAnimationPeriod = 700;      // milliseconds for both frames

// ---- internal helpers ----

static float SpeedOfKind(int kind) {
    if (kind < 1) kind = 1;
    if (kind > 7) kind = 7;
    return kKindSpeed[kind];
}

// Second animation frame for half of every period, with a phase that differs by record.
static int AnimationOffset(int record) {
    long long phase = static_cast<long long>(bb_app_Millisecs()) + 30LL * record;
    phase %= kAnimationPeriod;
    if (phase < 0) phase += kAnimationPeriod;
    return phase > kAnimationPeriod / 2 ? 7 : 0;
}

static void DrawEnemy(int kind, int record, float px, float py) {
    bb_truv_DrawImg(kSpriteSheet, px, py, kFrameEnemy + kind + AnimationOffset(record));
}

static void Step(int e) {
    const Array<float>& obj = bb_truv_obj;
    float speed = obj[e + kObjSpeed];
    switch (static_cast<int>(obj[e + kObjDir])) {
    case 1: obj[e + kObjY] -= speed; break;
    case 2: obj[e + kObjX] += speed; break;
    case 3: obj[e + kObjY] += speed; break;
    default: obj[e + kObjX] -= speed; break;  // 0 and 4: left
    }
}

// Now and then an enemy at a crossing turns a quarter, half or three-quarter turn and snaps onto the lines.
static void MaybeTurn(int e) {
    const Array<float>& obj = bb_truv_obj;
    if (!(PastWhole(obj[e + kObjX]) < 0.2f && PastWhole(obj[e + kObjY]) < 0.2f)) return;
    if (!(40 * bb_random_Rnd() < 2)) return;
    float turn = std::floor(1 + 2.99f * bb_random_Rnd());
    obj[e + kObjDir] = std::fmod(obj[e + kObjDir] + turn, 4.0f);
    obj[e + kObjX] = std::trunc(obj[e + kObjX]);
    obj[e + kObjY] = std::trunc(obj[e + kObjY]);
}

static bool MovingLeft(float direction) { return direction == 0 || direction == 4; }

// A released enemy turns round, then heads back towards the centre along its axis.
static void Release(int e, const Arena& arena) {
    const Array<float>& obj = bb_truv_obj;
    obj[e + kObjCage] -= 1;
    obj[e + kObjType] += kFreeEnemyBase;
    float direction = std::fmod(obj[e + kObjDir] + 2, 4.0f);
    float x = obj[e + kObjX], y = obj[e + kObjY];
    if (MovingLeft(direction) && x < arena.w / 2) direction = 2;
    else if (direction == 2 && x > arena.w / 2) direction = 4;
    else if (direction == 1 && y < arena.h / 2) direction = 3;
    else if (direction == 3 && y > arena.h / 2) direction = 1;
    obj[e + kObjDir] = direction;
}

static void BounceOffEdges(int e, const Arena& arena) {
    const Array<float>& obj = bb_truv_obj;
    if (MovingLeft(obj[e + kObjDir]) && obj[e + kObjX] < 0) {
        obj[e + kObjDir] = 2;
        obj[e + kObjX] = 0;
    }
    if (obj[e + kObjDir] == 2 && obj[e + kObjX] > arena.w) {
        obj[e + kObjDir] = 4;
        obj[e + kObjX] = arena.w;
    }
    if (obj[e + kObjDir] == 1 && obj[e + kObjY] < 0) {
        obj[e + kObjDir] = 3;
        obj[e + kObjY] = 0;
    }
    if (obj[e + kObjDir] == 3 && obj[e + kObjY] > arena.h) {
        obj[e + kObjDir] = 1;
        obj[e + kObjY] = arena.h;
    }
}

// An enemy touching the runner's position of the previous update ends the game in a shower of fire colours.
static void CatchTest(int e) {
    const Array<float>& obj = bb_truv_obj;
    const Array<float>& plr = bb_truv_plr;
    if (bb_truv_TRUV_EndofGame != 0) return;
    if (!(std::fabs(obj[e + kObjX] - plr[kPlrX]) < kCatchReach && std::fabs(obj[e + kObjY] - plr[kPlrY]) < kCatchReach))
        return;
    bb_truv_TRUV_EndofGame = 1;
    bb_truv_TRUV_EndReason = 0;
    bb_truv_StopTune();
    bb_truv_PlaySFX(8);
    bb_truv_PlaySFX(9);
    for (int i = 0; i < kCatchParticles; i++) {
        float speed = 3 + 4 * bb_random_Rnd();
        float angle = 360 * bb_random_Rnd();
        float colour = std::floor(1 + 2.99f * bb_random_Rnd());
        float kind = std::floor(4 + 1.99f * bb_random_Rnd());
        bb_truv_ThrowParticle(plr[kPlrPixelX], plr[kPlrPixelY], kind, colour, angle, speed);
    }
}

static void UpdateBonus(int e, const Arena& arena) {
    const Array<float>& obj = bb_truv_obj;
    const Array<float>& plr = bb_truv_plr;
    obj[e + kObjLife] -= 0.7f + 0.2f * bb_random_Rnd();
    float life = obj[e + kObjLife];
    // A bonus that has just faded is still drawn and can still be collected in this update.
    if (life < 1) obj[e + kObjType] = 0;
    float px = arena.PixelX(obj[e + kObjX]), py = arena.PixelY(obj[e + kObjY]);
    bb_truv_DrawImg(kSpriteSheet, px, py, std::fmod(life, 15.0f) > 7 ? kFrameBonusBlink : kFrameBonus);
    if (std::fabs(plr[kPlrX] - obj[e + kObjX]) < kCollectReach && std::fabs(plr[kPlrY] - obj[e + kObjY]) < kCollectReach) {
        obj[e + kObjType] = 0;
        bb_truv_Gimme(kBonusPoints, px, py, 1);
        bb_truv_PlaySFX(2);
    }
}

static void MaybeHatch(int e, const Arena& arena) {
    const Array<float>& obj = bb_truv_obj;
    const Array<float>& plr = bb_truv_plr;
    if (!(kHatchChance * bb_random_Rnd() < 1)) return;
    // Once the lowest kind has bottomed out, each level-up lowers the highest kind instead.
    if (plr[kPlrKindLo] < 1) {
        plr[kPlrKindLo] = 1;
        plr[kPlrKindHi] -= 1;
    }
    if (plr[kPlrKindHi] < 2) plr[kPlrKindHi] = 2;
    int kind = bb_truv_Rand(plr[kPlrKindLo], plr[kPlrKindHi]);
    obj[e + kObjType] = static_cast<float>(kind);
    obj[e + kObjX] = static_cast<float>(bb_truv_Rand(-1, 1) + static_cast<int>(arena.w / 2));
    obj[e + kObjY] = static_cast<float>(bb_truv_Rand(-1, 1) + static_cast<int>(arena.h / 2));
    obj[e + kObjSpeed] = SpeedOfKind(kind) * (0.1f + 0.15f * bb_random_Rnd());
    obj[e + kObjDir] = std::floor(1 + 3.99f * bb_random_Rnd());
    obj[e + kObjCage] = 0;
}

static void UpdateCagedEnemy(int e, int record, const Arena& arena) {
    const Array<float>& obj = bb_truv_obj;
    int kind = static_cast<int>(obj[e + kObjType]);
    float px = arena.PixelX(obj[e + kObjX]), py = arena.PixelY(obj[e + kObjY]);
    Step(e);
    MaybeTurn(e);
    float fromCentreX = static_cast<float>(arena.cx) - px, fromCentreY = static_cast<float>(arena.cy) - py;
    if (fromCentreX * fromCentreX + fromCentreY * fromCentreY > kNestRadiusSquared) Release(e, arena);
    CatchTest(e);
    // Drawn as the kind it hatched as, also on the update it breaks out.
    DrawEnemy(kind, record, px, py);
}

static void UpdateFreeEnemy(int e, int record, const Arena& arena) {
    const Array<float>& obj = bb_truv_obj;
    float px = arena.PixelX(obj[e + kObjX]), py = arena.PixelY(obj[e + kObjY]);
    Step(e);
    MaybeTurn(e);
    BounceOffEdges(e, arena);
    CatchTest(e);
    DrawEnemy(static_cast<int>(obj[e + kObjType]) - kFreeEnemyBase, record, px, py);
}

// ---- the object pass ----

// Each block tests the type as the block before it left it: an enemy set free runs as a free enemy in the same
// update, and a record emptied earlier in the pass may hatch at once.
void ObjectPass(const Arena& arena) {
    const Array<float>& obj = bb_truv_obj;
    for (int record = kLastObjectRecord; record >= 0; record--) {
        int e = record * 10;
        if (obj[e + kObjType] == kBonus) UpdateBonus(e, arena);
        if (obj[e + kObjType] == kShot) UpdateShot(e, arena);
        if (record >= kFirstEnemyRecord && record <= kLastEnemyRecord && obj[e + kObjType] == 0) MaybeHatch(e, arena);
        if (obj[e + kObjType] > 0 && obj[e + kObjType] < kFreeEnemyBase) UpdateCagedEnemy(e, record, arena);
        if (obj[e + kObjType] > kFreeEnemyBase && obj[e + kObjType] < 2 * kFreeEnemyBase) UpdateFreeEnemy(e, record, arena);
    }
}

int FreeBonusRecord(int stride) { return bb_truv_FreeObjIn(101, kLastObjectRecord, stride); }

}  // namespace game

int c_MyGame::m_FreeObj2(int stride) { return game::FreeBonusRecord(stride); }
