// paddle_game.cpp -- the pause menu's paddle game: keep a ball inside a ring, and draw the rally as a chain
#include <algorithm>
#include <cmath>

#include "framework/controls.h"
#include "framework/draw.h"
#include "framework/menu.h"
#include "framework/menu_local.h"
#include "framework/state.h"
#include "game/random.h"
#include "runtime/app.h"

// ---- internal helpers ----

namespace {

// Elements of bb_truv_paused.
constexpr int kAngle = 0, kBallX = 1, kBallY = 2, kBallVX = 3, kBallVY = 4, kSpeed = 5, kCooldown = 6;
constexpr int kSpin = 7, kHits = 8, kBest = 9;
constexpr int kRecordedHits = 899;  // hit k keeps angle, drift and colour phase at 5k + 10 .. 5k + 12

constexpr float kRingRadius = 196;
constexpr float kPi = 3.14159265f;

float Sine(float degrees) { return std::sin(degrees * kPi / 180); }
float Cosine(float degrees) { return std::cos(degrees * kPi / 180); }
float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

// Angles go clockwise from straight up: a point at angle a on the ring is C + r (sin a, -cos a).
float RingX(float cx, float angle) { return cx + kRingRadius * Sine(angle); }
float RingY(float cy, float angle) { return cy - kRingRadius * Cosine(angle); }

void TurnPaddle(const Array<float>& paddle) {
    float stick = bb_truv_TRUV_MixControls == 1 ? bb_truv_PlayKey(kControlAnalogueX, 0)
                                                 : bb_truv_PlayKey(kControlAnalogueX, -3);
    if (bb_truv_mdAll != 0) stick = bb_truv_mPadx;
    float spin = paddle[kSpin] + stick * 0.25f;
    spin = spin > 0 ? std::max(0.0f, spin - 0.02f) : std::min(0.0f, spin + 0.02f);
    paddle[kSpin] = Clamp(spin, -4, 4);
    paddle[kAngle] = std::fmod(paddle[kAngle] + 4 * stick, 360.0f);
}

void NewRally(const Array<float>& paddle, float cx, float cy) {
    paddle[kBallX] = cx;
    paddle[kBallY] = cy;
    paddle[kSpeed] = 3;
    float direction = bb_random_Rnd() * 360;
    float pace = 1 + 1.5f * bb_random_Rnd();
    paddle[kBallVX] = Sine(direction) * pace;
    paddle[kBallVY] = -Cosine(direction) * pace;
    paddle[kBest] = std::max(paddle[kBest], paddle[kHits]);
    paddle[kHits] = 0;
}

// The ball comes back off the paddle towards the centre, a little faster each time, and the hit is recorded.
void Return(const Array<float>& paddle, float cx, float cy) {
    float pace = bb_random_Rnd2(paddle[kSpeed] - 1.5f, paddle[kSpeed]);
    bb_truv_PlaySFX(truv::kEffectMove);
    paddle[kBallVX] = Sine(paddle[kAngle] + 180) * pace;
    paddle[kBallVY] = -Cosine(paddle[kAngle] + 180) * pace;
    paddle[kSpeed] += 0.1f;
    paddle[kHits] += 1;
    if (paddle[kHits] < 900) {
        int at = 5 * static_cast<int>(paddle[kHits]) + 10;
        paddle[at] = std::atan2(paddle[kBallX] - cx, cy - paddle[kBallY]) * 180 / kPi;
        paddle[at + 1] = 0.5f + bb_random_Rnd();
        paddle[at + 2] = 20 * paddle[kHits];
    }
}

// The paddle is 33 squares along the ring; touching any of them holds the cooldown at 20.
void DrawPaddleAndBounce(const Array<float>& paddle, float cx, float cy) {
    bool touched = false;
    for (int i = -16; i <= 16; i++) {
        float x = RingX(cx, paddle[kAngle] + i), y = RingY(cy, paddle[kAngle] + i);
        bb_truv_Rect(x, y, 9, 9, 1, 1);
        if (std::fabs(paddle[kBallX] - x) <= 10 && std::fabs(paddle[kBallY] - y) <= 10) touched = true;
    }
    if (!touched) return;
    if (paddle[kCooldown] < 1) Return(paddle, cx, cy);
    paddle[kCooldown] = 20;
}

void DrawChain(const Array<float>& paddle, float cx, float cy, int now) {
    int hits = static_cast<int>(paddle[kHits]);
    if (hits > kRecordedHits) hits = kRecordedHits;
    float fromX = cx, fromY = cy;
    for (int k = 1; k <= hits + 1; k++) {
        bool closing = k > hits;
        int at = 5 * (closing ? 1 : k) + 10;
        float toX = closing ? cx : RingX(cx, paddle[at]);
        float toY = closing ? cy : RingY(cy, paddle[at]);
        bb_truv_InkRot(static_cast<float>(now / 24) + paddle[at + 2], 1, 1);
        bb_truv_Line(fromX, fromY, toX, toY);
        fromX = toX;
        fromY = toY;
        if (!closing) paddle[at] += paddle[at + 1] * paddle[kSpin] * 0.05f;
    }
}

}  // namespace

// ---- the paddle game ----

int bb_truv_PaddleGame() {
    const Array<float>& paddle = bb_truv_paused;
    float cx = static_cast<float>(bb_truv_jscrw - 256), cy = static_cast<float>(bb_truv_jscrh / 2);
    float w = static_cast<float>(bb_truv_jscrw), h = static_cast<float>(bb_truv_jscrh);
    TurnPaddle(paddle);

    bb_truv_ResetDraw();
    bb_truv_SetCol(100, 255, 100);
    float x = paddle[kBallX], y = paddle[kBallY];
    if (x < -32 || x > w + 32 || y < -32 || y > h + 32 || (x == 0 && y == 0)) NewRally(paddle, cx, cy);
    DrawPaddleAndBounce(paddle, cx, cy);

    paddle[kBallX] += paddle[kBallVX];
    paddle[kBallY] += paddle[kBallVY];
    bb_truv_Rect(paddle[kBallX], paddle[kBallY], 13, 13, 1, 1);
    float& cooldown = paddle[kCooldown];
    cooldown = cooldown >= 1 && cooldown <= 20 ? cooldown - 1 : -1;

    if (static_cast<int>(paddle[kHits]) > 0) DrawChain(paddle, cx, cy, bb_app_Millisecs());
    return 0;
}
