// input_device.h -- the input device: keys down and hit, typed characters, mouse, touch and joystick state
#pragma once

#include "core/array.h"
#include "core/object.h"

// ---- types ----

// One joystick port: two sticks (index 0 first, 1 second), two triggers in axisZ, 32 buttons.
class c_JoyState : public Object {
public:
    c_JoyState* m_new();

    Array<float> m_axisX = Array<float>(2);
    Array<float> m_axisY = Array<float>(2);
    Array<float> m_axisZ = Array<float>(2);
    Array<bool> m_buttons = Array<bool>(32);
};

class c_InputDevice : public Object {
public:
    static constexpr int kKeyCodes = 512;
    static constexpr int kHitQueue = 33;
    static constexpr int kCharQueue = 32;
    static constexpr int kFingers = 32;

    c_InputDevice* m_new();

    // Update bracket: joysticks are polled at the start; hits and characters are forgotten at the end.
    int p_BeginUpdate();
    int p_EndUpdate();

    int p_KeyEvent(int event, int data);
    int p_MouseEvent(int event, int data, float x, float y);
    int p_TouchEvent(int event, int data, float x, float y);
    int p_MotionEvent(int event, int data, float x, float y, float z);

    // Next typed character of this update, 0 when none is left.
    int p_GetChar();

    Array<Ref<c_JoyState>> m__joyStates = Array<Ref<c_JoyState>>(4);
    Array<bool> m__keyDown = Array<bool>(kKeyCodes);
    int m__keyHitPut = 0;
    Array<int> m__keyHitQueue = Array<int>(kHitQueue);
    Array<int> m__keyHitCount = Array<int>(kKeyCodes);
    int m__charGet = 0;
    int m__charPut = 0;
    Array<int> m__charQueue = Array<int>(kCharQueue);
    float m__mouseX = 0;
    float m__mouseY = 0;
    Array<float> m__touchX = Array<float>(kFingers);
    Array<float> m__touchY = Array<float>(kFingers);
    float m__accelX = 0;
    float m__accelY = 0;
    float m__accelZ = 0;

private:
    void PutKeyHit(int key);
    void KeyDown(int key);
    void KeyUp(int key);
    void SetTouchPosition(int finger, float x, float y);
};
