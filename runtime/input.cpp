// input.cpp -- the input module's functions over the one input device
#include "runtime/input.h"

// ---- state ----

Ref<c_InputDevice> bb_input_device;

// Every other function here dereferences the device, so bb_input_SetInputDevice must run before
// them.
void bb_input_InitGlobals() { bb_input_device = nullptr; }

// ---- internal helpers ----

namespace {

// Keys, mouse buttons, touches and joystick buttons share one down table over codes 1..511; any
// code outside reads as up.
bool KeyCodeDown(int key) { return key >= 1 && key <= 511 && bb_input_device->m__keyDown[key]; }

}  // namespace

// ---- the module's functions ----

int bb_input_SetInputDevice(Ref<c_InputDevice> device) {
    bb_input_device = std::move(device);
    return 0;
}

bool bb_input_KeyDown(int key) { return KeyCodeDown(key); }

int bb_input_KeyHit(int key) {
    // Out-of-range codes report no hits instead of indexing the table.
    if (key < 1 || key > 511) return 0;
    return bb_input_device->m__keyHitCount[key];
}

int bb_input_GetChar() { return bb_input_device->p_GetChar(); }

// Mouse button b reads code b + 1: button 0 is code 1, button 2 is code 3.
bool bb_input_MouseDown(int button) { return button >= 0 && button <= 510 && KeyCodeDown(button + 1); }

float bb_input_MouseX() { return bb_input_device->m__mouseX; }

float bb_input_MouseY() { return bb_input_device->m__mouseY; }

// Finger f reads code 384 + f, so finger 5 is code 389; the key range check is the only bound.
bool bb_input_TouchDown(int finger) { return KeyCodeDown(384 + finger); }

float bb_input_TouchX(int finger) {
    if (finger < 0 || finger > 31) return 0;
    return bb_input_device->m__touchX[finger];
}

float bb_input_TouchY(int finger) {
    if (finger < 0 || finger > 31) return 0;
    return bb_input_device->m__touchY[finger];
}

bool bb_input_JoyDown(int button, int port) {
    // Button 3 on port 1 gives 256 | 32 | 3 = 291; a negative port or button turns into a huge
    // unsigned value above 511 and reads as up.
    unsigned code = 256u | static_cast<unsigned>(port) << 5 | static_cast<unsigned>(button);
    return code <= 511 && KeyCodeDown(static_cast<int>(code));
}

// Out-of-range ports and indices read as a centred stick.
float bb_input_JoyX(int index, int port) {
    if (port < 0 || port > 3 || index < 0 || index > 1) return 0;
    return bb_input_device->m__joyStates[port]->m_axisX[index];
}

float bb_input_JoyY(int index, int port) {
    if (port < 0 || port > 3 || index < 0 || index > 1) return 0;
    return bb_input_device->m__joyStates[port]->m_axisY[index];
}
