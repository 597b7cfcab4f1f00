// options.cpp -- the options screen: a scrolling, flickable list of option rows; every way out saves
#include <algorithm>
#include <cmath>

#include "framework/draw.h"
#include "framework/menu.h"
#include "framework/menu_local.h"
#include "framework/settings.h"
#include "runtime/app.h"

using namespace truv;

// ---- internal helpers ----

namespace {

// Row n's top edge sits at top + 116 n, so with the list at rest (top 128) row 2 is drawn at 360.
constexpr int kRowSpacing = 116;
// Scroll caps the target here before adding the velocity, so the list never rests lower than this;
// a target of 140 with no velocity becomes 128.
constexpr int kScrollRest = 128;  // the list's top row rests this far down
constexpr int kMaxVelocity = 8;

// One option row: setting is the entry bb_truv_Option edits, or kActionSetting for rows that act
// rather than hold a value; min and max bound that value, icon is the frame drawn beside it.
struct Row {
    const char* label;
    int setting;
    int icon;
    int min, max;
    int style;
};

// The rows in order; "Overscan" only exists on a television console.
const Row kBack = {"Back", kActionSetting, 0, 0, 0, kToggleOffOn};
const Row kOverscan = {"Overscan", 21, 3, 0, 10, kToggleOffOn};
const Row kFullscreen = {"Fullscreen [F11]", kActionSetting, 3, 0, 0, kToggleOffOn};
const Row kLaterRows[] = {
    {"SFX", 1, 1, 0, 10, kToggleOffOn},
    {"Music", 0, 2, 0, 10, kToggleOffOn},
    {"Invert Y - Left Stick", 11, 4, 0, 1, kToggleStandardInverted},
    {"Invert Y - Right Stick", 12, 5, 0, 1, kToggleStandardInverted},
    {"Screenshot Mode [F2]", 23, 3, 0, 1, kToggleOffOn},
    {"Framerate [F1]", 22, 47, 0, 1, kToggleOffOn},
};

// Returns bb_truv_Option's result; callers take 1 as the row being activated.
int OptionRow(const Row& row, int number, int top) {
    return bb_truv_Option(static_cast<float>(top + kRowSpacing * number), row.setting, number, row.icon,
                          String(row.label), row.min, row.max, row.style);
}

// The Back row and the leave buttons both end here, so every way out saves.
void Leave() {
    bb_truv_TRUV_OptCred = 0;
    bb_truv_Save();
}

// The hue turns and the icon pattern drifts diagonally with the clock.
void DrawBackdrop(int now) {
    bb_truv_BGRot(static_cast<float>(now / 64), 1, 0.4f);
    bb_truv_ResetDraw();
    bb_truv_Alpha(0.2f);
    // The drift runs 0 to 63, one tile's width, so the pattern wraps without a jump; column i = -1
    // fills the gap that opens on the left.
    int drift = (now / 64) % 64;
    for (int i = -1; i <= 14; i++) {
        for (int j = 0; j <= 14; j++) {
            bb_truv_DrawImg(kOptionIcons, static_cast<float>(64 * i + drift), static_cast<float>(64 * j - drift), 48);
        }
    }
}

// The list eases towards its target; a flick's velocity carries the target and dies down by one a update.
void Scroll() {
    // Entries 46 to 48 hold the velocity, the target and the shown top; entry 49 is the selected
    // row.
    const Array<int>& menu = bb_truv_TRUV_MenuPos;
    int& velocity = menu[46];
    int& target = menu[47];
    int& shown = menu[48];
    // The shown top closes an eighth of the gap each update, truncated to an int: from 0 towards
    // 128 it moves to 16.
    shown = static_cast<int>(shown - (shown - target) * 0.125f);
    if (std::abs(shown - target) < 1) shown = target;
    velocity = ClampInt(velocity, -kMaxVelocity, kMaxVelocity);
    target = velocity + std::min(target, kScrollRest);
    // Velocity falls 0.9 towards zero and is truncated, so it loses one per update: 5 becomes 4, 1
    // becomes 0, -3 becomes -2.
    float slowed = velocity > 0 ? velocity - 0.9f : velocity + 0.9f;
    velocity = std::fabs(static_cast<float>(velocity)) < 0.9f ? 0 : static_cast<int>(slowed);
}

void DrawOverscanMarks() {
    float w = static_cast<float>(bb_truv_jscrw), h = static_cast<float>(bb_truv_jscrh);
    bb_truv_ResetDraw();
    const float corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (const auto& corner : corners) {
        // Each corner gets two bars, 64 by 24 and 24 by 64; corners on the right or bottom edge
        // pass 2 for that axis, the others 0.
        bb_truv_Rect(corner[0], corner[1], 64, 24, corner[0] > 0 ? 2 : 0, corner[1] > 0 ? 2 : 0);
        bb_truv_Rect(corner[0], corner[1], 24, 64, corner[0] > 0 ? 2 : 0, corner[1] > 0 ? 2 : 0);
    }
}

}  // namespace

// ---- the options screen ----

int bb_truv_Options() {
    const Array<int>& menu = bb_truv_TRUV_MenuPos;
    const Array<int>& lock = bb_truv_kdis;
    DrawBackdrop(bb_app_Millisecs());
    // Scrolling runs before the rows, so they draw at this update's position.
    Scroll();

    int top = menu[48];
    int number = 0;
    // Back is only acted on after every row has drawn, so the screen still draws fully on the
    // update it is left.
    bool back = OptionRow(kBack, number++, top) == 1;
    // The overscan row takes index 1 and pushes the later rows down; its marks show only while it
    // is selected.
    if (bb_truv_isOuya == 1) {
        OptionRow(kOverscan, number, top);
        if (menu[49] == number) DrawOverscanMarks();
        number++;
    }
    if (OptionRow(kFullscreen, number++, top) == 1) bb_truv_FullscreenFlip();
    for (const Row& row : kLaterRows) OptionRow(row, number++, top);
    // Eight rows give 7, nine on the console give 8.
    int lastRow = number - 1;
    // The modes follow settings 23 and 22 each update, so a row's change takes effect at once.
    bb_truv_TRUV_ScreenshotMode = bb_truv_TRUV_Set[23];
    bb_truv_TRUV_DebugMode = bb_truv_TRUV_Set[22];

    if (back) {
        // The next visit starts on the Back row; locking the keys keeps this press from reaching
        // the screen behind.
        menu[49] = 0;
        bb_truv_LockKeys();
        bb_truv_PlaySFX(kEffectActivate);
        Leave();
    }

    // A list dragged up past the middle of the screen is pulled back down.
    if (top + kRowSpacing * lastRow + kRowSpacing < bb_truv_jscrh / 2) menu[47] += 8;

    // A press lock of -1 marks a drag this screen already owns; the pointer's vertical move since
    // the last update, doubled, feeds the velocity.
    if (bb_truv_mdAll != 0 && (lock[kPressLock] == 0 || lock[kPressLock] == -1)) {
        lock[kPressLock] = -1;
        menu[46] += 2 * bb_truv_msy;
        if (std::abs(menu[46]) > 3) lock[kAutoScrollLock] = 1;
    }

    // Each lock clears only once its buttons are all released, so a held button acts once.
    if (!Held(kControlButton1) && !Held(kButton2)) lock[kJumpLock] = 0;
    if (!Held(kControlLeft) && !Held(kControlRight)) lock[kStepLock] = 0;
    if (!Held(kControlUp) && !Held(kControlDown)) lock[kRowLock] = 0;
    if (bb_truv_mdAll == 0) lock[kTapLock] = lock[kPressLock] = 0;

    if (lock[kRowLock] == 0 && (Held(kControlUp) || Held(kControlDown))) {
        // Rows step by one and stop at both ends, with no wrap.
        menu[49] = ClampInt(menu[49] + (Held(kControlDown) ? 1 : -1), 0, lastRow);
        lock[kRowLock] = 1;
        lock[kAutoScrollLock] = 0;
        bb_truv_PlaySFX(kEffectMove);
    }

    if (lock[kLeaveLock] == 0 && (Held(kButton3) || Held(kControlMenu))) {
        Act(kEffectActivate);
        lock[kAutoScrollLock] = 0;
        Leave();
    }
    if (!Held(kButton3) && !Held(kControlMenu)) lock[kLeaveLock] = 0;
    return 0;
}
