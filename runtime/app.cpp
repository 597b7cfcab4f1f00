// app.cpp -- the application module: the application object, its delegate, device size, display modes, date, end
#include "runtime/app.h"

#include "audio/audio.h"
#include "audio/audio_device.h"
#include "graphics/graphics.h"
#include "graphics/renderer.h"
#include "runtime/input.h"

// ---- state ----

Ref<c_App> bb_app__app;
Ref<c_GameDelegate> bb_app__delegate;
BBGame* bb_app__game = nullptr;
int bb_app__devWidth = 0;
int bb_app__devHeight = 0;
Array<Ref<c_DisplayMode>> bb_app__displayModes;
Ref<c_DisplayMode> bb_app__desktopMode;
int bb_app__updateRate = 0;

void bb_app_InitGlobals() {
    bb_app__app = nullptr;
    bb_app__delegate = nullptr;
    // Takes whatever game object exists at this moment (BBGame's constructor registers it), so the
    // game must be built before this runs; every bb_app_ function below goes through this pointer.
    bb_app__game = BBGame::_game;
    bb_app__devWidth = 0;
    bb_app__devHeight = 0;
    bb_app__displayModes = Array<Ref<c_DisplayMode>>();
    bb_app__desktopMode = nullptr;
    bb_app__updateRate = 0;
}

// ---- the application ----

c_App* c_App::m_new() {
    // A second application is a runtime error: the non-empty message makes bbError print the
    // report and stop.
    if (bb_app__app) bbError(String("App has already been created"));
    bb_app__app = SelfAs<c_App>();
    bb_app__delegate = std::make_shared<c_GameDelegate>();
    bb_app__delegate->m_new();
    // Until this attaches the delegate, the game's Deliver drops every event.
    bb_app__game->SetDelegate(bb_app__delegate);
    return this;
}

int c_App::p_OnCreate() { return 0; }
int c_App::p_OnResume() { return 0; }
int c_App::p_OnUpdate() { return 0; }
int c_App::p_OnRender() { return 0; }
int c_App::p_OnSuspend() { return 0; }
int c_App::p_OnResize() { return 0; }
int c_App::p_OnLoading() { return 0; }
int c_App::p_OnBack() { bb_app_EndApp(); }
int c_App::p_OnClose() { bb_app_EndApp(); }

// ---- the delegate ----

c_GameDelegate* c_GameDelegate::m_new() { return this; }

// The order matters: the device size is read before the display modes are listed, because the
// desktop mode falls back to that size, and the application's create hook runs last, once devices,
// size and modes are all in place.
void c_GameDelegate::StartGame() {
    _graphics = std::make_shared<gxtkGraphics>();
    bb_graphics_SetGraphicsDevice(_graphics);
    bb_graphics_SetFont(nullptr, 32);
    _audio = std::make_shared<gxtkAudio>();
    bb_audio_SetAudioDevice(_audio);
    _input = std::make_shared<c_InputDevice>();
    _input->m_new();
    bb_input_SetInputDevice(_input);
    bb_app_ValidateDeviceWindow(false);
    bb_app_EnumDisplayModes();
    bb_app__app->p_OnCreate();
}

void c_GameDelegate::SuspendGame() {
    // Audio is suspended before the application hears of it, and on resume it is restarted before
    // the application's hook runs.
    _audio->Suspend();
    bb_app__app->p_OnSuspend();
}

void c_GameDelegate::ResumeGame() {
    _audio->Resume();
    bb_app__app->p_OnResume();
}

void c_GameDelegate::UpdateGame() {
    // The size is refreshed first, so DeviceWidth and DeviceHeight inside the update hook give the
    // current window; the input device brackets the hook with begin and end.
    bb_app_ValidateDeviceWindow(true);
    _input->p_BeginUpdate();
    bb_app__app->p_OnUpdate();
    _input->p_EndUpdate();
}

void c_GameDelegate::RenderGame() {
    bb_app_ValidateDeviceWindow(true);
    // The device-level and module-level render calls wrap the hook and are closed in reverse
    // order.
    _graphics->BeginRender();
    bb_graphics_BeginRender();
    bb_app__app->p_OnRender();
    bb_graphics_EndRender();
    _graphics->EndRender();
}

void c_GameDelegate::KeyEvent(int event, int data) {
    // Only key down, key up and key char reach the input device; any other event is dropped.
    switch (event) {
        case c_BBGameEvent::KeyDown:
            _input->p_KeyEvent(event, data);
            // Back and close end the program before any update sees the key.
            if (data == 416) bb_app__app->p_OnBack();
            if (data == 432) bb_app__app->p_OnClose();
            break;
        case c_BBGameEvent::KeyUp:
        case c_BBGameEvent::KeyChar:
            _input->p_KeyEvent(event, data);
            break;
        default:
            break;
    }
}

void c_GameDelegate::MouseEvent(int event, int data, float x, float y) { _input->p_MouseEvent(event, data, x, y); }

void c_GameDelegate::TouchEvent(int event, int data, float x, float y) { _input->p_TouchEvent(event, data, x, y); }

void c_GameDelegate::MotionEvent(int event, int data, float x, float y, float z) {
    _input->p_MotionEvent(event, data, x, y, z);
}

void c_GameDelegate::DiscardGraphics() { _graphics->DiscardGraphics(); }

// ---- display modes ----

c_DisplayMode* c_DisplayMode::m_new(int width, int height) {
    m__width = width;
    m__height = height;
    return this;
}

int c_DisplayMode::p_Width() { return m__width; }
int c_DisplayMode::p_Height() { return m__height; }

namespace {

Ref<c_DisplayMode> NewDisplayMode(int width, int height) {
    Ref<c_DisplayMode> mode = std::make_shared<c_DisplayMode>();
    mode->m_new(width, height);
    return mode;
}

}  // namespace

int bb_app_EnumDisplayModes() {
    Array<Ref<BBDisplayMode>> modes = bb_app__game->GetDisplayModes();
    // Modes differing only in colour depth or rate are one mode to the game.
    Array<Ref<c_DisplayMode>> distinct(modes.Length());
    int count = 0;
    for (const Ref<BBDisplayMode>& mode : modes) {
        bool seen = false;
        // Linear search of the modes kept so far; the first occurrence of each size is kept, in
        // the platform's order. Example: 800x600 at 60 Hz, 800x600 at 75 Hz and 1024x768 give
        // count 2 with 800x600 then 1024x768.
        for (int i = 0; i < count && !seen; ++i) {
            seen = distinct[i]->m__width == mode->width && distinct[i]->m__height == mode->height;
        }
        if (!seen) distinct[count++] = NewDisplayMode(mode->width, mode->height);
    }
    // Copied into an array of exactly count entries, so its Length is the number of distinct
    // sizes.
    bb_app__displayModes = Array<Ref<c_DisplayMode>>(count);
    for (int i = 0; i < count; ++i) bb_app__displayModes[i] = distinct[i];

    Ref<BBDisplayMode> desktop = bb_app__game->GetDesktopMode();
    // With no desktop mode from the game object (the base one reports none) the current device
    // size stands in, which is 0 by 0 if the size was never read.
    bb_app__desktopMode = desktop ? NewDisplayMode(desktop->width, desktop->height)
                                  : NewDisplayMode(bb_app__devWidth, bb_app__devHeight);
    return 0;
}

Ref<c_DisplayMode> bb_app_DesktopMode() { return bb_app__desktopMode; }

// ---- device size, rate, time, date, end ----

int bb_app_ValidateDeviceWindow(bool) {
    // The notify argument is not used; the stored size simply follows what the game object
    // reports.
    int width = bb_app__game->GetDeviceWidth();
    int height = bb_app__game->GetDeviceHeight();
    if (width != bb_app__devWidth || height != bb_app__devHeight) {
        bb_app__devWidth = width;
        bb_app__devHeight = height;
    }
    return 0;
}

int bb_app_SetDeviceWindow(int width, int height, int flags) {
    bb_app__game->SetDeviceWindow(width, height, flags);
    // Read back after the change, so the stored size is what the game object reports rather than
    // the numbers asked for.
    bb_app_ValidateDeviceWindow(false);
    return 0;
}

int bb_app_DeviceWidth() { return bb_app__devWidth; }
int bb_app_DeviceHeight() { return bb_app__devHeight; }

int bb_app_SetUpdateRate(int hz) {
    bb_app__updateRate = hz;
    bb_app__game->SetUpdateRate(hz);
    return 0;
}

int bb_app_Millisecs() { return bb_app__game->Millisecs(); }

int bb_app_GetDate(Array<int> date) {
    bb_app__game->GetDate(date);
    return 0;
}

Array<int> bb_app_GetDate2() {
    // Seven slots: year, month, day, hour, minute, second, and a last field the base game object
    // sets to 0.
    Array<int> date(7);
    bb_app__game->GetDate(date);
    return date;
}

// The empty message makes bbError end the process with exit code 0, so this never returns; the
// back and close hooks rely on that.
int bb_app_EndApp() { bbError(String()); }
