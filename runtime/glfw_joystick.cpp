// glfw_joystick.cpp -- joystick scanning and polling: GLFW's gamepad mapping where it knows the pad, else layouts A and B
#include <GLFW/glfw3.h>

#include "runtime/glfw_game.h"

// ---- types ----

namespace {

// Where one stick or trigger value comes from in a raw layout.
struct AxisSource {
    int index;
    bool negate;
    bool fromButton;  // a pressed button reads 1.0, else 0.0
};

// A raw layout: the sources of x[0], y[0], z[0], x[1], y[1], z[1], then the device button of game buttons 0..13.
struct RawLayout {
    AxisSource values[6];
    int buttons[14];
};

// The pad with 5 axes and 14 buttons: one axis carries both triggers.
const RawLayout kLayoutA = {
    {{0, false, false}, {1, true, false}, {2, false, false}, {4, false, false}, {3, true, false}, {2, true, false}},
    {0, 1, 2, 3, 4, 5, 6, 7, 13, 10, 11, 12, 8, 9},
};

// Every other device: triggers are buttons 6 and 7.
const RawLayout kLayoutB = {
    {{0, false, false}, {1, false, false}, {6, false, true}, {2, false, false}, {3, true, false}, {7, false, true}},
    {1, 2, 0, 3, 4, 5, 8, 9, 15, 12, 13, 14, 10, 11},
};

// Game buttons 0..13 in the roles the raw layouts give them: A, B, X, Y, left and right shoulder, back, start,
// pad left, up, right, down, left and right stick press.
const int kGamepadButtonOfGameButton[14] = {
    GLFW_GAMEPAD_BUTTON_A,          GLFW_GAMEPAD_BUTTON_B,           GLFW_GAMEPAD_BUTTON_X,
    GLFW_GAMEPAD_BUTTON_Y,          GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER,
    GLFW_GAMEPAD_BUTTON_BACK,       GLFW_GAMEPAD_BUTTON_START,       GLFW_GAMEPAD_BUTTON_DPAD_LEFT,
    GLFW_GAMEPAD_BUTTON_DPAD_UP,    GLFW_GAMEPAD_BUTTON_DPAD_RIGHT,  GLFW_GAMEPAD_BUTTON_DPAD_DOWN,
    GLFW_GAMEPAD_BUTTON_LEFT_THUMB, GLFW_GAMEPAD_BUTTON_RIGHT_THUMB,
};

const int kMaxJoystickIds = 16;
const int kPorts = 4;

// ---- internal helpers ----

float ReadAxisSource(const BBJoystickReading& reading, const AxisSource& source) {
    if (source.fromButton) {
        bool pressed = source.index < reading.buttonCount && reading.buttons[source.index] == GLFW_PRESS;
        return pressed ? 1.0f : 0.0f;
    }
    if (source.index >= reading.axisCount) return 0.0f;
    float value = reading.axes[source.index];
    return source.negate ? -value : value;
}

void FillFromRawLayout(const BBJoystickReading& reading, Array<float> x, Array<float> y, Array<float> z,
                       Array<bool> buttons) {
    const RawLayout& layout = (reading.axisCount == 5 && reading.buttonCount == 14) ? kLayoutA : kLayoutB;
    x[0] = ReadAxisSource(reading, layout.values[0]);
    y[0] = ReadAxisSource(reading, layout.values[1]);
    z[0] = ReadAxisSource(reading, layout.values[2]);
    x[1] = ReadAxisSource(reading, layout.values[3]);
    y[1] = ReadAxisSource(reading, layout.values[4]);
    z[1] = ReadAxisSource(reading, layout.values[5]);
    for (int i = 0; i < 14; ++i) {
        int device = layout.buttons[i];
        buttons[i] = device < reading.buttonCount && reading.buttons[device] == GLFW_PRESS;
    }
}

// The mapping reports stick y positive downward; the 5-axis, 14-button pad the controls were tuned for delivers
// it negated (up positive), and the stored "invert y" settings assume that, so both sticks' y are negated here.
// Triggers go from GLFW's -1..1 to 0..1, resting at 0 like the raw layouts' trigger buttons.
void FillFromGamepad(const BBJoystickReading& reading, Array<float> x, Array<float> y, Array<float> z,
                     Array<bool> buttons) {
    const float* axes = reading.gamepadAxes;
    x[0] = axes[GLFW_GAMEPAD_AXIS_LEFT_X];
    y[0] = -axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
    z[0] = (axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] + 1.0f) * 0.5f;
    x[1] = axes[GLFW_GAMEPAD_AXIS_RIGHT_X];
    y[1] = -axes[GLFW_GAMEPAD_AXIS_RIGHT_Y];
    z[1] = (axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] + 1.0f) * 0.5f;
    for (int i = 0; i < 14; ++i) buttons[i] = reading.gamepadButtons[kGamepadButtonOfGameButton[i]] == GLFW_PRESS;
}

class GlfwJoystickSource : public BBJoystickSource {
public:
    bool Present(int id) override { return glfwJoystickPresent(id) == GLFW_TRUE; }

    bool Read(int id, BBJoystickReading* reading) override {
        reading->axes = glfwGetJoystickAxes(id, &reading->axisCount);
        reading->buttons = glfwGetJoystickButtons(id, &reading->buttonCount);
        if (!reading->axes || !reading->buttons) return false;
        GLFWgamepadstate state;
        reading->isGamepad = glfwJoystickIsGamepad(id) && glfwGetGamepadState(id, &state);
        if (reading->isGamepad) {
            for (int i = 0; i < BBJoystickReading::kGamepadButtons; ++i) reading->gamepadButtons[i] = state.buttons[i];
            for (int i = 0; i < BBJoystickReading::kGamepadAxes; ++i) reading->gamepadAxes[i] = state.axes[i];
        }
        return true;
    }
};

}  // namespace

BBJoystickSource* bbGlfwJoystickSource() {
    static GlfwJoystickSource source;
    return &source;
}

// ---- the game object's joystick operations ----

int BBGlfwGame::CountJoysticks(bool rescan) {
    if (_joysCounted && !rescan) return _joyCount;
    _joysCounted = true;
    _joyCount = 0;
    for (int id = 0; id < kMaxJoystickIds && _joyCount < kPorts; ++id) {
        if (_joysticks->Present(id)) _joyIndex[_joyCount++] = id;
    }
    return _joyCount;
}

bool BBGlfwGame::PollJoystick(int port, Array<float> x, Array<float> y, Array<float> z, Array<bool> buttons) {
    CountJoysticks(false);
    if (port < 0 || port >= _joyCount) return false;
    BBJoystickReading reading;
    if (!_joysticks->Read(_joyIndex[port], &reading)) return false;
    for (bool& button : buttons) button = false;
    if (reading.isGamepad) {
        FillFromGamepad(reading, x, y, z, buttons);
    } else {
        FillFromRawLayout(reading, x, y, z, buttons);
    }
    return true;
}
