// input_device.cpp -- keys down and hit, typed characters, mouse mirrored as touch finger 0, joystick polling
#include "runtime/input_device.h"

#include "runtime/game.h"

// ---- internal helpers ----

namespace {

const int kMouseLeft = 1;
const int kFirstFinger = 384;
const int kFirstJoyButton = 256;
const int kPorts = 4;
const int kJoyButtons = 32;

bool IsKeyCode(int key) { return key >= 0 && key < c_InputDevice::kKeyCodes; }

}  // namespace

c_JoyState* c_JoyState::m_new() { return this; }

c_InputDevice* c_InputDevice::m_new() {
    for (int port = 0; port < kPorts; ++port) {
        m__joyStates[port] = std::make_shared<c_JoyState>();
        m__joyStates[port]->m_new();
    }
    return this;
}

// A full queue still lets the key go down; only the hit is lost.
void c_InputDevice::PutKeyHit(int key) {
    if (m__keyHitPut >= kHitQueue) return;
    m__keyHitCount[key] += 1;
    m__keyHitQueue[m__keyHitPut++] = key;
}

void c_InputDevice::KeyDown(int key) {
    if (!IsKeyCode(key) || m__keyDown[key]) return;
    m__keyDown[key] = true;
    PutKeyHit(key);
    // The left mouse button and the first finger are one pointer.
    if (key == kMouseLeft) {
        m__keyDown[kFirstFinger] = true;
        PutKeyHit(kFirstFinger);
    } else if (key == kFirstFinger) {
        m__keyDown[kMouseLeft] = true;
        PutKeyHit(kMouseLeft);
    }
}

void c_InputDevice::KeyUp(int key) {
    if (!IsKeyCode(key) || !m__keyDown[key]) return;
    m__keyDown[key] = false;
    if (key == kMouseLeft) m__keyDown[kFirstFinger] = false;
    if (key == kFirstFinger) m__keyDown[kMouseLeft] = false;
}

void c_InputDevice::SetTouchPosition(int finger, float x, float y) {
    if (finger < 0 || finger >= kFingers) return;
    m__touchX[finger] = x;
    m__touchY[finger] = y;
    if (finger == 0) {
        m__mouseX = x;
        m__mouseY = y;
    }
}

// ---- events ----

int c_InputDevice::p_KeyEvent(int event, int data) {
    switch (event) {
        case c_BBGameEvent::KeyDown:
            KeyDown(data);
            break;
        case c_BBGameEvent::KeyUp:
            KeyUp(data);
            break;
        case c_BBGameEvent::KeyChar:
            if (m__charPut < kCharQueue) m__charQueue[m__charPut++] = data;
            break;
        default:
            break;
    }
    return 0;
}

int c_InputDevice::p_MouseEvent(int event, int data, float x, float y) {
    switch (event) {
        case c_BBGameEvent::MouseDown:
            KeyDown(data + 1);
            SetTouchPosition(0, x, y);
            break;
        case c_BBGameEvent::MouseUp:
            // A release leaves the pointer where it was last seen moving.
            KeyUp(data + 1);
            break;
        case c_BBGameEvent::MouseMove:
            SetTouchPosition(0, x, y);
            break;
        default:
            break;
    }
    return 0;
}

// Fingers beyond 31 have no key code or position of their own and are ignored.
int c_InputDevice::p_TouchEvent(int event, int data, float x, float y) {
    if (data < 0 || data >= kFingers) return 0;
    switch (event) {
        case c_BBGameEvent::TouchDown:
            KeyDown(kFirstFinger + data);
            SetTouchPosition(data, x, y);
            break;
        case c_BBGameEvent::TouchUp:
            KeyUp(kFirstFinger + data);
            break;
        case c_BBGameEvent::TouchMove:
            SetTouchPosition(data, x, y);
            break;
        default:
            break;
    }
    return 0;
}

int c_InputDevice::p_MotionEvent(int, int, float x, float y, float z) {
    m__accelX = x;
    m__accelY = y;
    m__accelZ = z;
    return 0;
}

// ---- the update bracket ----

int c_InputDevice::p_BeginUpdate() {
    for (int port = 0; port < kPorts; ++port) {
        Ref<c_JoyState>& joy = m__joyStates[port];
        if (!BBGame::_game->PollJoystick(port, joy->m_axisX, joy->m_axisY, joy->m_axisZ, joy->m_buttons)) break;
        for (int button = 0; button < kJoyButtons; ++button) {
            int key = kFirstJoyButton + kJoyButtons * port + button;
            // Buttons are polled, not evented: a release simply clears the key, with no mirroring.
            if (!joy->m_buttons[button]) {
                m__keyDown[key] = false;
            } else if (!m__keyDown[key]) {
                m__keyDown[key] = true;
                PutKeyHit(key);
            }
        }
    }
    return 0;
}

int c_InputDevice::p_EndUpdate() {
    for (int i = 0; i < m__keyHitPut; ++i) m__keyHitCount[m__keyHitQueue[i]] = 0;
    m__keyHitPut = 0;
    m__charGet = 0;
    m__charPut = 0;
    return 0;
}

int c_InputDevice::p_GetChar() {
    if (m__charGet >= m__charPut) return 0;
    return m__charQueue[m__charGet++];
}
