// particles.cpp -- the world update at the start of every update, and the particles' motion, fading and drawing
#include <algorithm>
#include <cmath>

#include "core/string.h"
#include "framework/controls.h"
#include "framework/draw.h"
#include "framework/sound.h"
#include "framework/state.h"
#include "framework/text.h"
#include "game/random.h"
#include "game/world.h"
#include "game/world_local.h"
#include "runtime/app.h"

using namespace world;

// ---- types ----

// How a particle kind looks and how fast it fades; its motion lives in MoveByKind.
struct ParticleLook {
    int slot;    // image slot; unused by the score number
    float size;  // both axes; smoke grows as it fades instead
    float fade;  // alpha lost per update
};

// ---- internal helpers ----

static const int kScoreNumber = 10;

static ParticleLook LookOf(int kind) {
    switch (kind) {
    case 1: return {72, 0, 0.02f};    // smoke
    case 11: return {72, 0, 0.01f};   // slow smoke
    case 2: return {70, 0.3f, 0.02f}; // falling spark
    case 3: return {70, 0.3f, 0.02f}; // bouncing spark
    case 4: return {71, 0.3f, 0.015f};
    case 5: return {71, 0.5f, 0.015f};
    case kScoreNumber: return {0, 0.3f, 0.02f};
    default: return {70, 1, 0.02f};
    }
}

// Smoke drifts sideways on a slow wave whose phase differs per record, so a puff does not move as one block.
static void Sway(int p, int record) {
    double degrees = (bb_app_Millisecs() / 24) + 35.0 * record;
    bb_truv_part[p + 1] += static_cast<float>(0.3 * std::sin(degrees * M_PI / 180.0));
}

// The kind's own motion after the common step; the draws happen in this exact order because a seed must
// replay a whole game.
static void MoveByKind(int kind, int p, int record) {
    const Array<float>& part = bb_truv_part;
    switch (kind) {
    case 1:
        part[p + 4] -= 0.025f + 0.075f * bb_random_Rnd();
        part[p + 3] *= 0.95f + 0.03f * bb_random_Rnd();
        Sway(p, record);
        break;
    case 11:
        part[p + 4] -= 0.0125f + 0.0375f * bb_random_Rnd();
        part[p + 3] *= 0.95f + 0.03f * bb_random_Rnd();
        Sway(p, record);
        break;
    case 2:
        part[p + 4] += 0.1f + 0.15f * bb_random_Rnd();
        part[p + 3] *= 0.95f + 0.03f * bb_random_Rnd();
        break;
    case 3:
        part[p + 4] += 0.15f + 0.15f * bb_random_Rnd();
        if (part[p + 2] > part[p + 8]) part[p + 4] = -(2.5f + 1.5f * bb_random_Rnd());
        part[p + 3] *= 0.985f + 0.014f * bb_random_Rnd();
        break;
    case 5:
        part[p + 3] *= 0.92f + 0.04f * bb_random_Rnd();
        part[p + 4] *= 0.92f + 0.04f * bb_random_Rnd();
        break;
    case kScoreNumber:
        part[p + 4] = std::max(part[p + 4] - 0.02f, -0.35f);
        break;
    default:
        break;
    }
}

static void DrawParticle(int kind, int p, int record, float x, float y) {
    const Array<float>& part = bb_truv_part;
    ParticleLook look = LookOf(kind);
    float alpha = std::min(std::max(part[p + 7], 0.0f), 1.0f);
    float size = (kind == 1 || kind == 11) ? 5 - 4 * alpha : look.size;
    bb_truv_Ink(TruncToInt(part[p + 9]), 1);
    bb_truv_SetSize(size, size);
    bb_truv_SetRot(part[p + 5]);
    bb_truv_Alpha(alpha);
    if (kind == kScoreNumber) {
        bb_truv_Text(x, y, String(TruncToInt(part[p + 8])), 1, 1, 0, 0);
    } else {
        bb_truv_DrawImg(look.slot, x, y, record % 16);
    }
}

// ---- per update ----

int bb_truv_UpdateWorld() {
    const Array<float>& data = bb_truv_TRUV_Data;
    data[48] += 1;
    data[8] += 1;
    int now = bb_app_Millisecs();
    if (std::fabs(static_cast<double>(now) - data[6]) >= 1000) {
        data[1] = data[8];
        data[8] = 0;
        data[6] = static_cast<float>(now);
    }

    if (bb_truv_TRUV_GameMode != 10) {
        bb_truv_TRUV_Paused = 0;
        bb_truv_TRUV_MenuPos[40] = 1;  // the pause menu opens on "resume"
    }

    bb_truv_UpdateFunctionKeys();

    bb_truv_EaseClearColour();

    bb_truv_UpdatePointer();

    // Volumes follow the settings every update, so a change in the options screen is heard at once.
    bb_truv_RefreshVolumes();
    return 0;
}

int bb_truv_DoParticles() {
    const Array<float>& part = bb_truv_part;
    bb_truv_ResetDraw();
    for (int record = 0; record <= kLastParticle; record++) {
        int p = record * kRecord;
        int kind = TruncToInt(part[p + 0]);
        if (!(part[p + 0] > 0)) continue;

        part[p + 1] += part[p + 3];
        part[p + 2] += part[p + 4];
        part[p + 5] = std::fmod(part[p + 5] + part[p + 6], 360.0f);
        float x = part[p + 1] - bb_truv_scrx;
        float y = part[p + 2] - bb_truv_scry;

        MoveByKind(kind, p, record);
        DrawParticle(kind, p, record, x, y);

        part[p + 7] -= LookOf(kind).fade;
        if (part[p + 7] <= 0) {
            part[p + 7] = 0;
            part[p + 0] = 0;
        }
        if (x < -128 || y < -128 || x > bb_truv_jscrw + 128 || y > bb_truv_jscrh + 128) part[p + 0] = 0;
    }
    bb_truv_ResetDraw();
    return 0;
}
