// controls.cpp -- the control table: keys and pads mapped to abstract controls, ramps, dead zone and mixing
#include <cmath>

#include "framework/controls.h"
#include "framework/state.h"
#include "runtime/input.h"

// ---- internal helpers ----

namespace {

constexpr int kSlots = 5;          // the keyboard, then joysticks 0..3
constexpr int kSlotSize = 100;
constexpr float kStickThreshold = 0.3f;
constexpr float kRampStep = 0.4f;
constexpr float kReturnStep = 0.25f;
constexpr int kInvertLeftStickSetting = 11;
constexpr int kInvertRightStickSetting = 12;

// Keyboard keys (game key codes) behind each digital control; 0 ends a list.
struct KeyBinding {
    int control;
    int keys[5];
};
const KeyBinding kKeyboard[] = {
    {kControlUp, {38, 'W', 104}},          // up, W, keypad 8
    {kControlLeft, {37, 'A', 100}},        // left, A, keypad 4
    {kControlRight, {39, 'D', 102}},       // right, D, keypad 6
    {kControlDown, {40, 'S', 98, 101}},    // down, S, keypad 2, keypad 5
    {kControlButton1, {'Z', 'J', 32, 13}}, // space, enter
    {kControlButton1 + 1, {'X', 'K', 17}}, // control
    {kControlButton1 + 2, {'C', 'L', 16}}, // shift
    {kControlButton1 + 3, {'V', 'I'}},
    {kControlButton1 + 4, {'B', 'U'}},
    {kControlButton1 + 5, {'N', 'O'}},
    {kControlMenu, {27, 192, 46, 8}},      // escape, tilde, delete, backspace
};

// Pad buttons (the input device's game buttons) behind each digital control; -1 ends a list.
struct PadBinding {
    int control;
    int buttons[3];
};
const PadBinding kPad[] = {
    {kControlUp, {9, -1}},       // pad up
    {kControlLeft, {8, -1}},     // pad left
    {kControlRight, {10, -1}},   // pad right
    {kControlDown, {11, -1}},    // pad down
    {kControlButton1, {0, -1}},      // A
    {kControlButton1 + 1, {1, -1}},  // B
    {kControlButton1 + 2, {2, -1}},  // X
    {kControlButton1 + 3, {3, -1}},  // Y
    {kControlButton1 + 4, {4, -1}},  // left shoulder
    {kControlButton1 + 5, {5, -1}},  // right shoulder
    {kControlMenu, {6, 7, 14}},      // back, start, menu
};

bool KeyboardHeld(const int* keys) {
    for (int index = 0; index < 5 && keys[index] != 0; index++)
        if (bb_input_KeyDown(keys[index])) return true;
    return false;
}

bool PadHeld(const int* buttons, int port) {
    for (int index = 0; index < 3 && buttons[index] >= 0; index++)
        if (bb_input_JoyDown(buttons[index], port)) return true;
    return false;
}

float MoveTowardsZero(float value, float step) {
    if (value > 0) return value > step ? value - step : 0;
    return value < -step ? value + step : 0;
}

float ClampUnit(float value) { return value < -1 ? -1 : (value > 1 ? 1 : value); }

void FillSlot(int slot) {
    float* control = bb_truv_TRUV_Control.begin() + slot * kSlotSize;
    const int clearedControls[] = {0, 3, 5, 8, 10, 11, 12, 13, 14, 15, 20, 31, 32};
    for (int index : clearedControls) control[index] = 0;

    bool pad = slot > 0;
    int port = slot - 1;
    bool held[kControlMenu + 1] = {};
    float leftX = 0, leftY = 0;
    if (!pad) {
        for (const KeyBinding& binding : kKeyboard) held[binding.control] = KeyboardHeld(binding.keys);
    } else {
        for (const PadBinding& binding : kPad) held[binding.control] = PadHeld(binding.buttons, port);
        float rightX = bb_input_JoyX(1, port);
        float rightY = bb_input_JoyY(1, port);
        if (bb_truv_TRUV_Set[kInvertRightStickSetting] == 1) rightY = -rightY;
        if (std::fabs(rightX) > kStickThreshold || std::fabs(rightY) > kStickThreshold) {
            control[kControlAimX] = rightX;
            control[kControlAimY] = rightY;
        }
        leftX = bb_input_JoyX(0, port);
        leftY = bb_input_JoyY(0, port);
        if (bb_truv_TRUV_Set[kInvertLeftStickSetting] == 1) leftY = -leftY;
        if (std::fabs(leftX) < kStickThreshold && std::fabs(leftY) < kStickThreshold) leftX = leftY = 0;
    }
    for (int index = kControlButton1; index <= kControlMenu; index++)
        if (held[index]) control[index] = 1;

    float& analogueX = control[kControlAnalogueX];
    float& analogueY = control[kControlAnalogueY];
    if (!held[kControlLeft] && !held[kControlRight] && leftX == 0) analogueX = MoveTowardsZero(analogueX, kReturnStep);
    if (!held[kControlUp] && !held[kControlDown] && leftY == 0) analogueY = MoveTowardsZero(analogueY, kReturnStep);
    if (held[kControlLeft]) analogueX -= kRampStep;
    if (held[kControlRight]) analogueX += kRampStep;
    if (held[kControlUp]) analogueY -= kRampStep;
    if (held[kControlDown]) analogueY += kRampStep;
    analogueX = ClampUnit(analogueX);
    analogueY = ClampUnit(analogueY);
    if (std::fabs(leftX) >= kStickThreshold || std::fabs(leftY) >= kStickThreshold) {
        analogueX = leftX;
        analogueY = leftY;
    }

    if (held[kControlUp] || leftY < -kStickThreshold) control[kControlUp] = 1;
    if (held[kControlLeft] || leftX < -kStickThreshold) control[kControlLeft] = 1;
    if (held[kControlRight] || leftX > kStickThreshold) control[kControlRight] = 1;
    if (held[kControlDown] || leftY > kStickThreshold) control[kControlDown] = 1;

    if (pad && bb_truv_Joy_Disable[port] == 1)
        for (int index = 0; index <= kControlAimY; index++) control[index] = 0;
}

// The slot a player reads, or -1 for none; player -2 (all slots) is handled by the callers.
int SlotOfPlayer(int player) {
    if (player == -3) return 0;
    if (player == -1 && bb_truv_TRUV_MixControls == 1) return 1;
    if (player >= -1 && player <= 5) return player + 1;
    return -1;
}

}  // namespace

// ---- per-update input service ----

int bb_truv_DoControls() {
    for (int slot = 0; slot < kSlots; slot++) FillSlot(slot);
    // Slot 1's axes are never cleared, so what the keyboard added in earlier updates stays in them and returns to
    // centre from there: player one's stick rises faster and settles later than the keyboard's own.
    if (bb_truv_TRUV_MixControls == 1) {
        float* keyboard = bb_truv_TRUV_Control.begin();
        float* playerOne = keyboard + kSlotSize;
        for (int index = 0; index < kSlotSize; index++) playerOne[index] += keyboard[index];
        playerOne[kControlAnalogueX] = ClampUnit(playerOne[kControlAnalogueX]);
        playerOne[kControlAnalogueY] = ClampUnit(playerOne[kControlAnalogueY]);
    }
    return 0;
}

// ---- reading controls ----

float bb_truv_PlayKey(int control, int player) {
    if (control == 99) control = kControlMenu;
    if (control < 0 || control >= kSlotSize) return 0;
    if (player == -2) {
        float sum = 0;
        for (int slot = 0; slot < kSlots; slot++) sum += bb_truv_TRUV_Control[slot * kSlotSize + control];
        return sum;
    }
    int slot = SlotOfPlayer(player);
    return slot < 0 ? 0 : bb_truv_TRUV_Control[slot * kSlotSize + control];
}

float bb_truv_ControlX(int player, int stick) {
    if (bb_truv_mdAll >= 1 && player <= 0) return bb_truv_mPadx;
    return bb_truv_PlayKey(stick == 1 ? kControlAimX : kControlAnalogueX, player);
}

int bb_truv_GuessControlMethod() {
    bb_truv_KeyPadMouse = 1;
    for (int button = kControlButton1; button < kControlButton1 + 4; button++)
        if (bb_truv_TRUV_Control[button] != 0) bb_truv_KeyPadMouse = 0;
    if (bb_truv_mdAll != 0) bb_truv_KeyPadMouse = 2;
    return 0;
}

// ---- menu locks, modes and settings ----

int bb_truv_LockKeys() {
    for (int index = 0; index < 50; index++) bb_truv_kdis[index] = bb_truv_mdis[index] = 1;
    return 0;
}

int bb_truv_Goto(int mode, int type) {
    bb_truv_TRUV_GameMode = mode;
    if (type >= 0) bb_truv_TRUV_GameType = type;
    return 0;
}

int bb_truv_SetSet(int index, int value) {
    if (index < 0 || index > 249) return 0;
    if (value != kReadSetting) bb_truv_TRUV_Set[index] = value;
    return bb_truv_TRUV_Set[index];
}

// ---- options ----

int bb_truv_MixControls(int value) {
    bb_truv_TRUV_MixControls = value;
    return 0;
}

int bb_truv_AllowMouseAnalogue(int value) {
    bb_truv_TRUV_AllowMouseControl = value;
    return 0;
}

int bb_truv_AllowName(int value) {
    bb_truv_TRUV_AllowName = value;
    return 0;
}

int bb_truv_ShowQuitButton(int value) {
    bb_truv_HasQuit = value;
    return 0;
}

int bb_truv_SetOUYA(int value) {
    bb_truv_isOuya = value;
    if (value == 1) {
        bb_truv_HasQuit = 1;
        bb_truv_TRUV_AllowMouseControl = 0;
    }
    return 0;
}
