// glfw_game.cpp -- the desktop game object: the window, the fixed-rate loop, focus, time and display modes
#include "runtime/glfw_game.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/platform.h"

// ---- state ----

int glfwGraphicsSeq = 0;
// The one desktop game object, set by the constructor; the static GLFW callbacks reach the game
// only through it.
BBGlfwGame* BBGlfwGame::_glfwGame = nullptr;

// ---- internal helpers ----

namespace {

// At most this many updates run in one loop pass; at 60 Hz a stall longer than four periods (about
// 67 ms) drops the backlog instead of replaying it.
const int kMaxCatchUpUpdates = 4;
const int kLastGlfwKey = 348;

// Default loop clock over GLFW's timer; Sleep truncates to whole milliseconds, so 0.0167 s sleeps
// 16 ms.
class GlfwLoopClock : public BBLoopClock {
public:
    double Now() override { return glfwGetTime(); }
    void Sleep(double seconds) override { platform::SleepMillis(static_cast<int>(seconds * 1000.0)); }
};

}  // namespace

void onGlfwError(int err, const char* msg) {
    std::printf("GLFW Error: err=%i, msg=%s\n", err, msg);
    std::fflush(stdout);
}

// Function-local static: every caller shares one clock, built on first use.
BBLoopClock* bbGlfwLoopClock() {
    static GlfwLoopClock clock;
    return &clock;
}

// ---- construction ----

BBGlfwGame::BBGlfwGame() : _clock(bbGlfwLoopClock()), _joysticks(bbGlfwJoystickSource()) {
    // Set before anything else so the static callbacks registered later by SetDeviceWindow find
    // this object.
    _glfwGame = this;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    // Without a primary monitor or its mode, _desktopVideoMode stays all zero and GetDesktopMode
    // reports 0×0.
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (mode) {
        _desktopVideoMode[0] = mode->width;
        _desktopVideoMode[1] = mode->height;
        _desktopVideoMode[2] = mode->redBits;
        _desktopVideoMode[3] = mode->greenBits;
        _desktopVideoMode[4] = mode->blueBits;
        _desktopVideoMode[5] = mode->refreshRate;
    }
}

BBGlfwGame::~BBGlfwGame() {
    if (_window) glfwDestroyWindow(_window);
    // Cleared only while it still names this object, so a newer game's registration survives.
    if (_glfwGame == this) _glfwGame = nullptr;
}

// ---- time ----

double BBGlfwGame::GetTime() { return _clock->Now(); }

void BBGlfwGame::Sleep(double seconds) { _clock->Sleep(seconds); }

// Seconds truncated to whole milliseconds, e.g. 1.2345 s gives 1234.
int BBGlfwGame::Millisecs() { return static_cast<int>(GetTime() * 1000.0); }

void BBGlfwGame::SetUpdateRate(int hz) {
    BBGame::SetUpdateRate(hz);
    // At rate 0 RunUpdates runs one update per frame and ignores the period; e.g. 60 Hz gives a
    // period of about 0.0167 s. Zeroing the next update time makes RunUpdates start a fresh
    // schedule from now.
    if (hz != 0) _updatePeriod = 1.0 / hz;
    _nextUpdateTime = 0;
}

// ---- the loop ----

void BBGlfwGame::Run() {
    // The start window, 640×480, resizable and decorated, exists before StartGame, so the game
    // starts with a current OpenGL context.
    SetDeviceWindow(640, 480, kWindowResizable | kWindowDecorated);
    StartGame();
    // Each pass renders and swaps, sleeps until the next update is due, takes events (which may
    // suspend or resume), then updates. OnWindowClose clears the should-close flag, so a close
    // request alone does not end this loop.
    while (!glfwWindowShouldClose(_window)) {
        RenderGame();
        glfwSwapBuffers(_window);
        WaitForUpdate();
        UpdateEvents();
        if (Suspended()) continue;
        RunUpdates();
    }
}

void BBGlfwGame::WaitForUpdate() {
    // Zero means no schedule: at rate 0 or after a reset there is nothing to wait for.
    if (_nextUpdateTime == 0) return;
    double delay = _nextUpdateTime - GetTime();
    if (delay > 0) Sleep(delay);
}

void BBGlfwGame::RunUpdates() {
    if (_updateRate == 0) {
        UpdateGame();
        return;
    }
    // The first scheduled pass anchors the schedule at the current time.
    if (_nextUpdateTime == 0) _nextUpdateTime = GetTime();
    for (int update = 0; update < kMaxCatchUpUpdates; ++update) {
        UpdateGame();
        // The update changed the rate: its new schedule starts in the next pass.
        if (_nextUpdateTime == 0) return;
        _nextUpdateTime += _updatePeriod;
        // Example at 0.0167 s with next 10.0 and now 10.02: the first update moves next to
        // 10.0167, still due; the second moves it to 10.0333, which is ahead, so the pass ends
        // after two updates.
        if (_nextUpdateTime > GetTime()) return;
    }
    // Still behind after the last catch-up: drop the backlog rather than chase it.
    _nextUpdateTime = 0;
}

void BBGlfwGame::UpdateEvents() {
    if (Suspended()) {
        glfwWaitEvents();
    } else {
        glfwPollEvents();
    }
    // Focus is read after the events are processed; regaining it resumes and drops the schedule,
    // so the time spent suspended is not caught up.
    if (glfwGetWindowAttrib(_window, GLFW_FOCUSED)) {
        _hadFocus = true;
        if (Suspended()) {
            ResumeGame();
            _nextUpdateTime = 0;
        }
    } else if (_hadFocus && !Suspended()) {
        // A window that has never been focused does not suspend the game.
        SuspendGame();
        _nextUpdateTime = 0;
    }
}

// ---- the window ----

void BBGlfwGame::SetDeviceWindow(int width, int height, int flags) {
    // The new window must gain focus once before losing it can suspend the game.
    _hadFocus = false;
    if (_window) {
        // No key may stay down across the change: the new window never reports its release.
        for (int code = 0; code <= kLastGlfwKey; ++code) {
            int key = TransKey(code);
            if (key && glfwGetKey(_window, code) == GLFW_PRESS) KeyEvent(c_BBGameEvent::KeyUp, key);
        }
        glfwDestroyWindow(_window);
        _window = nullptr;
    }

    // Example: flags 17 (fullscreen plus depth buffer) asks for a fullscreen window with a 32-bit
    // depth buffer.
    bool fullscreen = flags & kWindowFullscreen;
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, (flags & kWindowDepthBuffer) ? 32 : 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_RESIZABLE, (flags & kWindowResizable) ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DECORATED, (flags & kWindowDecorated) ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_FLOATING, (flags & kWindowFloating) ? GLFW_TRUE : GLFW_FALSE);
    // A window is shown only once it is in place.
    glfwWindowHint(GLFW_VISIBLE, fullscreen ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DOUBLEBUFFER, (flags & kWindowSingleBuffer) ? GLFW_FALSE : GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_REFRESH_RATE, 60);

    if (fullscreen) {
        int count = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&count);
        // Index clamps to the last monitor, so asking for a second monitor with only one uses the
        // first; with no monitor it is -1 and the monitor stays null.
        int index = (flags & kWindowSecondMonitor) ? 1 : 0;
        if (index > count - 1) index = count - 1;
        GLFWmonitor* monitor = (monitors && index >= 0) ? monitors[index] : nullptr;
        _window = glfwCreateWindow(width, height, "Glimmerdeck", monitor, nullptr);
    } else {
        _window = glfwCreateWindow(width, height, "Glimmerdeck", nullptr, nullptr);
        if (_window) {
            // Centred on the desktop size read at construction: a 640×480 window on 1920×1080 goes
            // to (640, 300).
            glfwSetWindowPos(_window, (_desktopVideoMode[0] - width) / 2, (_desktopVideoMode[1] - height) / 2);
            glfwShowWindow(_window);
        }
    }
    if (!_window) {
        bbPrint(String("glfwCreateWindow FAILED!"));
        // Without a window there is no context to draw into, so the process ends.
        std::abort();
    }

    // Bumped only after the window exists, so textures from the old context compare unequal.
    ++glfwGraphicsSeq;
    _windowWidth = width;
    _windowHeight = height;
    glfwMakeContextCurrent(_window);
    // The swap interval belongs to the context, so the stored value is applied again to every new
    // one; a negative value leaves the driver's setting.
    if (_swapInterval >= 0) glfwSwapInterval(_swapInterval);

    glfwSetKeyCallback(_window, OnKey);
    glfwSetCharCallback(_window, OnChar);
    glfwSetMouseButtonCallback(_window, OnMouseButton);
    glfwSetCursorPosCallback(_window, OnCursorPos);
    glfwSetWindowCloseCallback(_window, OnWindowClose);
    glfwSetWindowSizeCallback(_window, OnWindowSize);
}

// Follows OnWindowSize once the window is resized; before that, the size SetDeviceWindow asked
// for.
int BBGlfwGame::GetDeviceWidth() { return _windowWidth; }

int BBGlfwGame::GetDeviceHeight() { return _windowHeight; }

void BBGlfwGame::SetSwapInterval(int interval) {
    _swapInterval = interval;
    // Stored so SetDeviceWindow applies it to the next window as well.
    if (interval >= 0 && _window) glfwSwapInterval(interval);
}

void BBGlfwGame::OnWindowClose(GLFWwindow* window) {
    // The application decides whether a close request ends the game.
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    // The request reaches the game as a down and up of key code 432, like any other key.
    _glfwGame->KeyEvent(c_BBGameEvent::KeyDown, 432);
    _glfwGame->KeyEvent(c_BBGameEvent::KeyUp, 432);
}

void BBGlfwGame::OnWindowSize(GLFWwindow*, int width, int height) {
    _glfwGame->_windowWidth = width;
    _glfwGame->_windowHeight = height;
}

// ---- display modes and the desktop ----

Array<Ref<BBDisplayMode>> BBGlfwGame::GetDisplayModes() {
    // The first pass counts modes at 0 or 60 Hz to size the array and the second fills it; e.g.
    // modes at 60, 75 and 60 Hz give two entries.
    int count = 0;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* modes = monitor ? glfwGetVideoModes(monitor, &count) : nullptr;
    if (!modes) count = 0;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (modes[i].refreshRate == 0 || modes[i].refreshRate == 60) ++kept;
    }
    Array<Ref<BBDisplayMode>> result(kept);
    kept = 0;
    for (int i = 0; i < count; ++i) {
        if (modes[i].refreshRate != 0 && modes[i].refreshRate != 60) continue;
        result[kept++] = std::make_shared<BBDisplayMode>(modes[i].width, modes[i].height);
    }
    return result;
}

Ref<BBDisplayMode> BBGlfwGame::GetDesktopMode() {
    // Only the size is passed; depth, hertz and flags stay 0.
    return std::make_shared<BBDisplayMode>(_desktopVideoMode[0], _desktopVideoMode[1]);
}

void BBGlfwGame::OpenUrl(String url) { platform::OpenUrl(url.ToUtf8()); }

void BBGlfwGame::SetMouseVisible(bool visible) {
    // Does nothing until a window exists.
    if (_window) glfwSetInputMode(_window, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}
