// app.h -- the application module: the application base class, the delegate that feeds it, and bb_app_ functions
#pragma once

#include "core/array.h"
#include "core/object.h"
#include "core/string.h"
#include "runtime/files.h"
#include "runtime/game.h"

class gxtkGraphics;
class gxtkAudio;
class c_InputDevice;

// ---- types ----

// The application; the game derives from it and overrides the four virtual hooks.
class c_App : public Object {
public:
    // Registers this object as the one application and attaches a new delegate to the game object.
    // Call on an object already held by a Ref.
    c_App* m_new();

    virtual int p_OnCreate();
    virtual int p_OnResume();
    virtual int p_OnUpdate();
    virtual int p_OnRender();

    // Hooks with a fixed meaning here: the first three do nothing, back and close end the program.
    int p_OnSuspend();
    int p_OnResize();
    int p_OnLoading();
    int p_OnBack();
    int p_OnClose();
};

// Creates the devices, feeds events into the input device and brackets every update and frame.
class c_GameDelegate : public Object, public BBGameDelegate {
public:
    c_GameDelegate* m_new();

    void StartGame() override;
    void SuspendGame() override;
    void ResumeGame() override;
    void UpdateGame() override;
    void RenderGame() override;
    void KeyEvent(int event, int data) override;
    void MouseEvent(int event, int data, float x, float y) override;
    void TouchEvent(int event, int data, float x, float y) override;
    void MotionEvent(int event, int data, float x, float y, float z) override;
    void DiscardGraphics() override;

    Ref<gxtkGraphics> _graphics;
    Ref<gxtkAudio> _audio;
    Ref<c_InputDevice> _input;
};

class c_DisplayMode : public Object {
public:
    c_DisplayMode* m_new(int width, int height);
    int p_Width();
    int p_Height();

    int m__width = 0;
    int m__height = 0;
};

// ---- state ----

extern Ref<c_App> bb_app__app;
extern Ref<c_GameDelegate> bb_app__delegate;
extern BBGame* bb_app__game;
extern int bb_app__devWidth;
extern int bb_app__devHeight;
extern Array<Ref<c_DisplayMode>> bb_app__displayModes;
extern Ref<c_DisplayMode> bb_app__desktopMode;
extern int bb_app__updateRate;

// Start values of this module's globals (part of bbInit).
void bb_app_InitGlobals();

// ---- the module's functions ----

int bb_app_SetUpdateRate(int hz);
int bb_app_Millisecs();
int bb_app_DeviceWidth();
int bb_app_DeviceHeight();
int bb_app_ValidateDeviceWindow(bool notify);
int bb_app_SetDeviceWindow(int width, int height, int flags);
Ref<c_DisplayMode> bb_app_DesktopMode();
int bb_app_EnumDisplayModes();
int bb_app_GetDate(Array<int> date);
Array<int> bb_app_GetDate2();
[[noreturn]] int bb_app_EndApp();

// ---- program start-up (defined beside main) ----

int bb_std_main(int argc, const char** argv);
int bbInit();
int bbMain();
