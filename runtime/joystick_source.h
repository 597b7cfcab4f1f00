// joystick_source.h -- where joystick readings come from: GLFW in the game, a stand-in in tests
#pragma once

// A joystick's state as the platform reports it. Axes run -1..1; buttons are pressed when non-zero.
// The gamepad fields are filled only when the platform knows the device as a gamepad (it has a mapping).
struct BBJoystickReading {
    static constexpr int kGamepadButtons = 15;
    static constexpr int kGamepadAxes = 6;

    const float* axes = nullptr;
    int axisCount = 0;
    const unsigned char* buttons = nullptr;
    int buttonCount = 0;
    bool isGamepad = false;
    unsigned char gamepadButtons[kGamepadButtons] = {};  // in GLFW_GAMEPAD_BUTTON_* order
    float gamepadAxes[kGamepadAxes] = {};               // in GLFW_GAMEPAD_AXIS_* order
};

class BBJoystickSource {
public:
    virtual ~BBJoystickSource() = default;
    virtual bool Present(int id) = 0;
    // False when the device cannot be read (its axes or buttons are unavailable).
    virtual bool Read(int id, BBJoystickReading* reading) = 0;
};

// GLFW's joysticks, with its gamepad mapping database.
BBJoystickSource* bbGlfwJoystickSource();
