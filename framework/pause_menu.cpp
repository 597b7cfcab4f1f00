// pause_menu.cpp -- the pause menu: turning rings, the wavy title, and a sliding column of three icons
#include <cmath>

#include "framework/draw.h"
#include "framework/menu.h"
#include "framework/menu_local.h"
#include "framework/text.h"
#include "game/world.h"
#include "runtime/app.h"

using namespace truv;

// ---- internal helpers ----

namespace {

enum PauseIcon { kQuitIcon = 0, kResumeIcon = 1, kOptionsIcon = 2 };

constexpr int kQuitReason = 2;      // the game-over banner reads "Quit" / "Game"
constexpr float kIconSize = 0.75f;
constexpr int kColumnLimit = 64;    // the column's x runs from -64 (hidden) to 64
constexpr int kIdleHide = 580;      // updates without a press before the column slides away
constexpr int kIdleMax = 600;

float Sine(float degrees) { return std::sin(degrees * 3.14159265f / 180); }
float Cosine(float degrees) { return std::cos(degrees * 3.14159265f / 180); }

void DrawBackdrop(int now, float cx, float cy) {
    bb_truv_ResetDraw();
    bb_truv_Alpha(0.2f);
    const struct { int frame; float size; int divisor; } rings[] = {{1, 1, 48}, {2, 1.5f, -51}, {1, 2, 62}};
    for (const auto& ring : rings) {
        bb_truv_SetSize(ring.size);
        bb_truv_SetRot(static_cast<float>(now / ring.divisor));
        bb_truv_DrawImg(kRings, cx, cy, ring.frame);
    }
    bb_truv_ResetDraw();
    bb_truv_Text(cx + 64 * Sine(static_cast<float>(now / 40)), cy - 32 * Cosine(static_cast<float>(now / 30)),
                 String("Paused"), 1, 1, now * 0.25f, 16);
}

void DrawRallyScore() {
    const Array<float>& paddle = bb_truv_paused;
    bb_truv_ResetDraw();
    bb_truv_SetSize(0.5f);
    String text = String(static_cast<int>(paddle[8])) + String(":") + String(static_cast<int>(paddle[9]));
    bb_truv_Text(static_cast<float>(bb_truv_jscrw - 8), static_cast<float>(bb_truv_jscrh - 8), text, 2, 2, 0, 0);
}

// Draws the icons and returns the one pressed, or -1.
int DrawIcons(float x, float cy, int highlight) {
    const Array<int>& menu = bb_truv_TRUV_MenuPos;
    if (highlight == kOptionsIcon) menu[43] = (menu[43] + 1) % 360;
    float gear = static_cast<float>(menu[43]);

    bb_truv_ResetDraw();
    bb_truv_SetSize(1.025f);
    bb_truv_Alpha(0.5f);
    bb_truv_DrawImg(kInterfaceIcons, x, cy + 128.0f * highlight - 128, 6);

    bb_truv_ResetDraw();
    bb_truv_SetSize(kIconSize);
    int pressed = -1;
    if (bb_truv_Button(kInterfaceIcons, x, cy - 128, 1)) pressed = kQuitIcon;
    if (bb_truv_Button(kInterfaceIcons, x, cy, 3)) pressed = kResumeIcon;
    const struct { int frame; float turn; } gearParts[] = {{13, 1}, {12, -2}, {14, 4}};
    for (const auto& part : gearParts) {
        bb_truv_SetRot(gear * part.turn);
        if (bb_truv_Button(kInterfaceIcons, x, cy + 128, part.frame)) pressed = kOptionsIcon;
    }
    return pressed;
}

void Activate(int icon) {
    Act(kEffectActivate);
    switch (icon) {
    case kQuitIcon:
        bb_truv_TRUV_Paused = 0;
        // A game already over keeps the reason it ended with.
        bb_truv_EndGame(kQuitReason);
        break;
    case kResumeIcon:
        bb_truv_TRUV_Paused = 0;
        bb_truv_ResumeTune();
        break;
    default:
        bb_truv_TRUV_OptCred = 1;
        break;
    }
}

// The column comes in with a press or just after opening, and slides away after a long idle spell.
void SlideColumn() {
    const Array<int>& menu = bb_truv_TRUV_MenuPos;
    int& x = menu[41];
    int& idle = menu[42];
    if (bb_truv_mdAll != 0) {
        idle = 0;
        x += 8;
    }
    if (idle < 30) x += 8;
    if (idle > kIdleHide) x -= 4;
    x = ClampInt(x, -kColumnLimit, kColumnLimit);
    if (idle < kIdleMax) idle++;
}

}  // namespace

// ---- the pause menu ----

int bb_truv_Pause_Menu() {
    const Array<int>& menu = bb_truv_TRUV_MenuPos;
    const Array<int>& lock = bb_truv_kdis;
    int now = bb_app_Millisecs();
    float cx = static_cast<float>(bb_truv_jscrw - 256), cy = static_cast<float>(bb_truv_jscrh / 2);
    DrawBackdrop(now, cx, cy);
    bb_truv_PaddleGame();
    DrawRallyScore();

    int highlight = menu[40] = ClampInt(menu[40], kQuitIcon, kOptionsIcon);
    int pressed = DrawIcons(static_cast<float>(menu[41]), cy, highlight);

    if (lock[kPauseLock] == 0 && (Held(kControlUp) || Held(kControlDown))) {
        menu[40] = ClampInt(highlight + (Held(kControlDown) ? 1 : -1), kQuitIcon, kOptionsIcon);
        menu[42] = 0;
        lock[kPauseLock] = 1;
        bb_truv_PlaySFX(kEffectMove);
    } else if (lock[kPauseLock] == 0 && (Held(kControlButton1) || Held(kButton2))) {
        Activate(highlight);
    } else if (pressed >= 0 && bb_truv_mdis[0] == 0) {
        // A press acts once; the pointer must be lifted before the next.
        Activate(pressed);
    }
    if (!Held(kControlUp) && !Held(kControlDown) && !Held(kControlButton1) && !Held(kButton2)) {
        lock[kPauseLock] = 0;
    }
    SlideColumn();
    return 0;
}
