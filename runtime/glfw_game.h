// glfw_game.h -- the desktop game object: window, fixed-rate loop, time, display modes and GLFW input callbacks
#pragma once

#include "runtime/game.h"
#include "runtime/joystick_source.h"
#include "runtime/loop_clock.h"

struct GLFWwindow;

// Bumped each time a window, and with it a new OpenGL context, is created; textures compare against it.
extern int glfwGraphicsSeq;

// GLFW's process-wide error callback: one line on standard output, and the program carries on.
void onGlfwError(int err, const char* msg);

// Bits of SetDeviceWindow's flags.
enum BBWindowFlags {
    kWindowFullscreen = 1,
    kWindowResizable = 2,
    kWindowDecorated = 4,
    kWindowFloating = 8,
    kWindowDepthBuffer = 16,
    kWindowSingleBuffer = 32,
    kWindowSecondMonitor = 64,
};

class BBGlfwGame : public BBGame {
public:
    BBGlfwGame();
    ~BBGlfwGame() override;

    static BBGlfwGame* _glfwGame;

    void SetUpdateRate(int hz) override;
    int Millisecs() override;
    int CountJoysticks(bool rescan) override;
    bool PollJoystick(int port, Array<float> x, Array<float> y, Array<float> z, Array<bool> buttons) override;
    void SetMouseVisible(bool visible) override;
    void OpenUrl(String url) override;
    int GetDeviceWidth() override;
    int GetDeviceHeight() override;
    void SetDeviceWindow(int width, int height, int flags) override;
    Array<Ref<BBDisplayMode>> GetDisplayModes() override;
    Ref<BBDisplayMode> GetDesktopMode() override;
    void SetSwapInterval(int interval) override;
    String PathToFilePath(String path) override;
    // Defined by the graphics layer (image decoding) and the audio layer (sound decoding).
    unsigned char* LoadImageData(String path, int* width, int* height, int* depth) override;
    unsigned char* LoadAudioData(String path, int* length, int* channels, int* format, int* hertz) override;
    bool LoadAudioDataInto(String path, SampleStorage& storage) override;

    // Opens the start window, starts the game and loops until the window's should-close flag is set.
    void Run();
    void UpdateEvents();
    double GetTime();
    void Sleep(double seconds);
    static int TransKey(int key);
    static int KeyToChar(int key);

    GLFWwindow* Window() const { return _window; }
    // Replaceable for tests; the defaults are GLFW's timer and joysticks. Neither is owned.
    void SetLoopClock(BBLoopClock* clock) { _clock = clock; }
    void SetJoystickSource(BBJoystickSource* source) { _joysticks = source; }

    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void OnChar(GLFWwindow* window, unsigned int codepoint);
    static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void OnCursorPos(GLFWwindow* window, double x, double y);
    static void OnWindowClose(GLFWwindow* window);
    static void OnWindowSize(GLFWwindow* window, int width, int height);

protected:
    // Sleeps until the next update is due, when a schedule exists.
    void WaitForUpdate();
    // The updates of one loop pass: one per frame at rate 0, else catch up at most 4 behind the schedule.
    void RunUpdates();

    int _desktopVideoMode[6] = {};
    GLFWwindow* _window = nullptr;
    int _windowWidth = 0;
    int _windowHeight = 0;
    int _swapInterval = 1;
    bool _hadFocus = true;
    double _updatePeriod = 0;
    double _nextUpdateTime = 0;
    String _appDir;
    String _internalDir;
    int _joyIndex[4] = {};
    int _joyCount = 0;
    bool _joysCounted = false;

    BBLoopClock* _clock;
    BBJoystickSource* _joysticks;
};

// The final game class; only adds the process entry.
class BBVelkorGame : public BBGlfwGame {
public:
    static void Main(int argc, const char** argv);
};
