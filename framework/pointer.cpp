// pointer.cpp -- the per-update input service: function keys, pointer and touch sampling, the drag stick
#include <cmath>

#include "framework/controls.h"
#include "framework/draw.h"
#include "framework/state.h"
#include "runtime/error.h"
#include "runtime/input.h"

// ---- internal helpers ----

namespace {

// Key codes given to bb_input_KeyHit.
constexpr int kKeyF1 = 112;
constexpr int kKeyF2 = 113;
constexpr int kKeyF4 = 115;
constexpr int kKeyF11 = 122;
// Touch point p keeps a record of ten floats at 10 p: down flag, x and y in virtual pixels; the
// single pointer's record starts at 100, past all ten.
constexpr int kTouchPoints = 10;
constexpr int kPointerRecord = 100;
// Tests for a known position compare against kNoPosition + 1.
constexpr int kNoPosition = -100;
constexpr float kDragRange = 64;    // virtual pixels from the anchor for a full stick
constexpr int kAnchorFollow = 8;    // pixels the anchor is pulled along per update by a longer drag
constexpr int kStatisticsSetting = 22;
constexpr int kScreenshotSetting = 23;

// Any value but 1 becomes 1.
int Toggled(int value) { return value == 1 ? 0 : 1; }

// One axis of the drag stick; a drag beyond full range drags the anchor along behind the pointer.
float DragAxis(int pointer, int& anchor) {
    // The offset is a share of kDragRange: pointer 132 against anchor 100 gives 0.5; pointer 200
    // gives 1.5, so the anchor moves to 108 and 1 is returned.
    float offset = (pointer - anchor) / kDragRange;
    if (offset < -1) {
        anchor -= kAnchorFollow;
        return -1;
    }
    if (offset > 1) {
        anchor += kAnchorFollow;
        return 1;
    }
    return offset;
}

// Only ever sets down, never clears it, so a mouse press survives; the first touch with a position
// replaces the mouse's x and y.
void SampleTouches(float scale, bool& down, float& x, float& y) {
    Array<float>& touch = bb_truv_TRUV_Touch;
    bool found = false;
    for (int point = 0; point < kTouchPoints; point++) {
        if (!bb_input_TouchDown(point)) {
            // A lifted point keeps its old x and y; only its flag is cleared.
            touch[10 * point] = 0;
            continue;
        }
        if (bb_truv_isOuya == 1) {
            // The console's touchpad reports no screen position: a touch only counts as "down somewhere".
            touch[10 * point] = 0;
            touch[10 * point + 1] = touch[10 * point + 2] = kNoPosition;
            down = true;
            x = y = kNoPosition;
            continue;
        }
        touch[10 * point] = 1;
        // Screen pixels become virtual pixels.
        touch[10 * point + 1] = bb_input_TouchX(point) / scale;
        touch[10 * point + 2] = bb_input_TouchY(point) / scale;
        if (!found) {
            found = true;
            down = true;
            x = touch[10 * point + 1];
            y = touch[10 * point + 2];
        }
    }
}

void UpdateDragStick() {
    // The anchor is set on the first update of a press, since release resets it.
    if (bb_truv_mPadcx == kNoPosition) {
        bb_truv_mPadcx = bb_truv_mx;
        bb_truv_mPadcy = bb_truv_my;
    }
    // On the console the pointer sits at kNoPosition, so its anchor does too and the stick stays
    // off.
    if (bb_truv_mPadcx >= kNoPosition + 1 && bb_truv_TRUV_AllowMouseControl == 1) {
        bb_truv_mPadx = DragAxis(bb_truv_mx, bb_truv_mPadcx);
        bb_truv_mPady = DragAxis(bb_truv_my, bb_truv_mPadcy);
    }
    // The first update of a press has no previous position, so no move is computed then.
    if (bb_truv_mwx >= kNoPosition + 1) {
        bb_truv_msx = bb_truv_mx - bb_truv_mwx;
        bb_truv_msy = bb_truv_my - bb_truv_mwy;
    }
    bb_truv_mwx = bb_truv_mx;
    bb_truv_mwy = bb_truv_my;
}

bool TouchInside(float left, float top, float width, float height) {
    const Array<float>& touch = bb_truv_TRUV_Touch;
    for (int point = 0; point < kTouchPoints; point++) {
        // Only touch records with flag 1 are tested, and edges count as inside; the pointer record
        // at 100 is not consulted.
        if (touch[10 * point] != 1) continue;
        float x = touch[10 * point + 1];
        float y = touch[10 * point + 2];
        if (x >= left && x <= left + width && y >= top && y <= top + height) return true;
    }
    return false;
}

}  // namespace

// ---- per-update input service ----

int bb_truv_UpdateFunctionKeys() {
    if (bb_input_KeyHit(kKeyF1)) {
        bb_truv_TRUV_DebugMode = Toggled(bb_truv_TRUV_DebugMode);
        // Writing the setting too keeps the options screen's Framerate row in step, since that
        // screen copies setting 22 back each update.
        bb_truv_TRUV_Set[kStatisticsSetting] = bb_truv_TRUV_DebugMode;
    }
    if (bb_input_KeyHit(kKeyF2)) {
        bb_truv_TRUV_ScreenshotMode = Toggled(bb_truv_TRUV_ScreenshotMode);
        bb_truv_TRUV_Set[kScreenshotSetting] = bb_truv_TRUV_ScreenshotMode;
    }
    if (bb_input_KeyHit(kKeyF11)) bb_truv_FullscreenFlip();
    if (bb_input_KeyHit(kKeyF4)) bbError(String());
    return 0;
}

int bb_truv_UpdatePointer() {
    // Before the first render there is no scale yet; positions then count as virtual pixels.
    float scale = bb_truv_TRUV_Scale > 0 ? bb_truv_TRUV_Scale : 1;
    // The mouse is read first; any touch with a position overrides it.
    bool down = bb_input_MouseDown(0);
    float x = bb_input_MouseX() / scale;
    float y = bb_input_MouseY() / scale;
    SampleTouches(scale, down, x, y);
    Array<float>& touch = bb_truv_TRUV_Touch;
    touch[kPointerRecord] = down ? 1 : 0;
    touch[kPointerRecord + 1] = x;
    touch[kPointerRecord + 2] = y;

    bb_truv_mdAll = down ? 1 : 0;
    bb_truv_mx = static_cast<int>(x);
    bb_truv_my = static_cast<int>(y);
    if (down) {
        UpdateDragStick();
    } else {
        // Release clears the previous position and the anchor so the next press starts afresh, and
        // clears bb_truv_mdis[0], which the pause menu waits on before a press can act again.
        bb_truv_mwx = bb_truv_mwy = kNoPosition;
        bb_truv_mPadcx = kNoPosition;
        bb_truv_mdis[0] = 0;
    }
    // Controls are updated last, so they see this update's pointer.
    bb_truv_DoControls();
    return 0;
}

// ---- pointer ----

int bb_truv_MouseIn(float x, float y, float width, float height) {
    return TouchInside(x, y, width, height) ? 1 : 0;
}

// The box is centred on x, y: x 100 with width 40 spans 80 to 120.
int bb_truv_MouseIn_Centered(float x, float y, float width, float height) {
    return TouchInside(x - width * 0.5f, y - height * 0.5f, width, height) ? 1 : 0;
}

int bb_truv_MouseIn_Radius(float x, float y, float radius) {
    const Array<float>& touch = bb_truv_TRUV_Touch;
    for (int point = 0; point < kTouchPoints; point++) {
        if (touch[10 * point] != 1) continue;
        float dx = touch[10 * point + 1] - x;
        float dy = touch[10 * point + 2] - y;
        // Squared distances are compared, with the rim counting as inside.
        if (dx * dx + dy * dy <= radius * radius) return 1;
    }
    return 0;
}

int bb_truv_Button(int slot, float x, float y, int frame) {
    // Only slots 1 to 99 are drawn or tested; any other slot returns 0 with nothing drawn.
    if (slot < 1 || slot > 99) return 0;
    bb_truv_DrawImg(slot, x, y, frame);
    float size = bb_truv_TRUV_ImgW[slot];
    // The hit box is the image's bb_truv_TRUV_ImgW entry scaled by bb_truv_TRUV_DrawStyle[4] and
    // [5]; it reports 1 on every update a touch is inside, not just the first.
    return bb_truv_MouseIn_Centered(x, y, size * bb_truv_TRUV_DrawStyle[4], size * bb_truv_TRUV_DrawStyle[5]);
}
