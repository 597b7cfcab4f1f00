// menu_buttons.cpp -- the menus' widgets: the text button and the option row with its toggle and scale
#include <algorithm>
#include <cstdint>

#include "framework/draw.h"
#include "framework/menu.h"
#include "framework/menu_local.h"
#include "framework/text.h"
#include "game/my_game.h"

using namespace truv;

// ---- internal helpers ----

namespace {

constexpr float kRowWidth = 420;
constexpr float kRowHeight = 68;
constexpr int kTopRow = 0;  // the "Back" row of the option screens

// The value text of a toggle, padded to equal length so that it sits still around its centre.
String ToggleText(int value, int style) {
    if (style == kToggleStandardInverted) return String(value == 1 ? "Inverted   " : "   Standard");
    return String(value == 1 ? "    On" : "Off   ");
}

void Toggle(float y, int& value, bool highlighted, int style) {
    float x = static_cast<float>(bb_truv_jscrw / 2 + 72);
    bb_truv_Text(x, y - 8, ToggleText(value, style), 1, 1, 0, 0);
    if (!highlighted || !bb_truv_MouseIn_Centered(x, y, 220, 62)) return;
    if (bb_truv_kdis[kTapLock] != 0 || (bb_truv_kdis[kPressLock] != 0 && bb_truv_kdis[kPressLock] != -2)) return;
    value = 1 - value;
    bb_truv_PlaySFX(kEffectMove);
    bb_truv_kdis[kTapLock] = 1;
    bb_truv_kdis[kPressLock] = 1;
}

// Eleven marks rising to the right; the current value is a "#". A press on a mark, or a drag along them, sets
// the value, even the press that has just highlighted the row: one touch sets a volume. The press then belongs
// to the scale, so the list does not scroll under the finger.
void Scale(float y, int& value, bool highlighted) {
    for (int i = 0; i <= 10; i++) {
        float x = static_cast<float>(bb_truv_jscrw / 2 + 22 * i - 88);
        if (value == i) bb_truv_Text(x, y + 2, String("#"), 1, 1, 0, 0);
        else bb_truv_Text(x, y - 2 * i + 2, String("."), 1, 1, 0, 0);
        if (!highlighted || !bb_truv_MouseIn_Centered(x - 6, y, 22, 46)) continue;
        bb_truv_kdis[kPressLock] = -2;
        if (value != i) bb_truv_PlaySFX(kEffectMove);
        value = i;
    }
}

}  // namespace

// ---- the text button ----

int c_MyGame::p_TBut(float x, float y, String label, int mode, int height) {
    float width = 0;
    if (mode == 0 || mode == 1) {
        String text = mode == 1 ? String("> ") + label : label;
        int end = bb_truv_Text(x, y, text, 0, 1, 0, 0);
        // Without a font nothing is drawn and nothing can be pressed.
        if (bb_truv_TRUV_Font != 0) width = static_cast<float>(end) - x;
    }
    return bb_truv_MouseIn(x, y - (height - 8) / 2, width, static_cast<float>(height - 8));
}

// ---- the option row ----

int bb_truv_Option(float y, int setting, int row, int icon, String label, int min, int max, int style) {
    const Array<int>& menu = bb_truv_TRUV_MenuPos;
    const Array<int>& lock = bb_truv_kdis;
    float w = static_cast<float>(bb_truv_jscrw), h = static_cast<float>(bb_truv_jscrh);
    float x0 = static_cast<float>(bb_truv_jscrw / 2 - 210);

    // The highlighted row keeps itself on screen.
    if (menu[49] == row && lock[kAutoScrollLock] == 0) {
        if (y < 64) menu[47] += 16;
        if (y >= h - 63) menu[47] -= 16;
    }
    if (y < -96 || y > h + 96) return 0;
    if (setting < 0 || setting >= bb_truv_TRUV_Set.Length()) setting = kActionSetting;
    int& value = bb_truv_TRUV_Set[setting];

    bb_truv_ResetDraw();
    bool highlighted = menu[49] == row;
    bb_truv_Ink(row % 9 + 1, highlighted ? 1.25f : 0.6f);
    bb_truv_Alpha(highlighted ? 0.75f : 0.5f);
    bb_truv_Rect(x0, y - 34, kRowWidth, kRowHeight, 0, 0);
    if (bb_truv_MouseIn(x0, y - 34, kRowWidth, kRowHeight) && lock[kPressLock] == 0) {
        lock[kAutoScrollLock] = 0;
        if (!highlighted) {
            menu[49] = row;
            lock[kTapLock] = 1;
            lock[kPressLock] = 1;
            bb_truv_PlaySFX(kEffectMove);
            highlighted = true;
        }
    }

    bb_truv_SetCol(0, 0, 0, 0.5f);
    bb_truv_Rect(x0 + 1, y - 33, 66, 66, 0, 0);
    bb_truv_SetCol(255, 255, 255, 1);
    bb_truv_DrawImg(kOptionIcons, x0 + 33, y, icon);
    bb_truv_SetSize(0.5f);
    bb_truv_Text(x0 + 4, y - 44, label, 0, 1, 0, 0);
    bb_truv_SetSize(1);

    if (min == 0 && max == 1) Toggle(y, value, highlighted, style);
    else if (min == 0 && max == 10) Scale(y, value, highlighted);

    if (highlighted) {
        if (lock[kStepLock] == 0 && (Held(kControlLeft) || Held(kControlRight))) {
            // Stepped in wide arithmetic and clamped before it is an int again: a stored value at either end of
            // the int range (a hand-made record) must not overflow on its way into the range.
            int64_t stepped = int64_t{value} + (Held(kControlRight) ? 1 : 0) - (Held(kControlLeft) ? 1 : 0);
            value = static_cast<int>(std::max<int64_t>(min, std::min<int64_t>(max, stepped)));
            lock[kStepLock] = 1;
            bb_truv_PlaySFX(kEffectMove);
        }
        value = ClampInt(value, min, max);
        if (lock[kJumpLock] == 0 && (Held(kControlButton1) || Held(kButton2))) {
            value = value == min ? max : min;
            Act(kEffectActivate);
            return 1;
        }
    }

    // A press on the highlighted "Back" row anywhere across the screen takes it.
    return row == kTopRow && highlighted && lock[kPressLock] == 0 && bb_truv_MouseIn(64, y - 34, w - 128, kRowHeight)
               ? 1
               : 0;
}
