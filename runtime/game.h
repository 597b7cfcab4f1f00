// game.h -- the lifecycle hub every platform game object derives from, the delegate it calls, display mode records
#pragma once

#include <cstdio>

#include "core/array.h"
#include "core/object.h"
#include "core/string.h"
#include "runtime/error.h"

// ---- types ----

class SampleStorage;  // where the audio layer lets a sound be decoded in place

// A display mode as the platform reports it; this platform leaves the last three fields 0.
class BBDisplayMode : public Object {
public:
    BBDisplayMode(int width = 0, int height = 0) : width(width), height(height) {}

    int width;
    int height;
    int depth = 0;
    int hertz = 0;
    int flags = 0;
};

// What the hub calls once its guards let an event through; every operation does nothing unless overridden.
class BBGameDelegate {
public:
    virtual ~BBGameDelegate() = default;

    virtual void StartGame() {}
    virtual void SuspendGame() {}
    virtual void ResumeGame() {}
    virtual void UpdateGame() {}
    virtual void RenderGame() {}
    virtual void KeyEvent(int /*event*/, int /*data*/) {}
    virtual void MouseEvent(int /*event*/, int /*data*/, float /*x*/, float /*y*/) {}
    virtual void TouchEvent(int /*event*/, int /*data*/, float /*x*/, float /*y*/) {}
    virtual void MotionEvent(int /*event*/, int /*data*/, float /*x*/, float /*y*/, float /*z*/) {}
    virtual void DiscardGraphics() {}
};

// Event codes of KeyEvent, MouseEvent, TouchEvent and MotionEvent.
struct c_BBGameEvent {
    static constexpr int KeyDown = 1;
    static constexpr int KeyUp = 2;
    static constexpr int KeyChar = 3;
    static constexpr int MouseDown = 4;
    static constexpr int MouseUp = 5;
    static constexpr int MouseMove = 6;
    static constexpr int TouchDown = 7;
    static constexpr int TouchUp = 8;
    static constexpr int TouchMove = 9;
    static constexpr int MotionAccel = 10;
};

// The one game object of the process: knows whether the game has started or is suspended, filters events
// accordingly and hands them to its delegate. Platform classes override the device operations.
class BBGame {
public:
    BBGame();
    virtual ~BBGame();

    static BBGame* _game;

    virtual void SetDelegate(Ref<BBGameDelegate> delegate);
    virtual Ref<BBGameDelegate> Delegate();
    virtual void SetKeyboardEnabled(bool enabled);
    virtual bool KeyboardEnabled();
    virtual void SetUpdateRate(int hz);
    virtual int UpdateRate();
    virtual bool Started();
    virtual bool Suspended();
    virtual int Millisecs();
    virtual void GetDate(Array<int> date);
    virtual int SaveState(String state);
    virtual String LoadState();
    virtual String LoadString(String path);
    virtual int CountJoysticks(bool rescan);
    virtual bool PollJoystick(int port, Array<float> x, Array<float> y, Array<float> z, Array<bool> buttons);
    virtual void OpenUrl(String url);
    virtual void SetMouseVisible(bool visible);
    virtual int GetDeviceWidth();
    virtual int GetDeviceHeight();
    virtual void SetDeviceWindow(int width, int height, int flags);
    virtual Array<Ref<BBDisplayMode>> GetDisplayModes();
    virtual Ref<BBDisplayMode> GetDesktopMode();
    virtual void SetSwapInterval(int interval);
    virtual String PathToFilePath(String path);
    virtual FILE* OpenFile(String path, String mode);
    // malloc'd, released by the caller with free(); null on failure, leaving size alone.
    virtual unsigned char* LoadData(String path, int* size);
    virtual unsigned char* LoadImageData(String path, int* width, int* height, int* depth);
    virtual unsigned char* LoadAudioData(String path, int* length, int* channels, int* format, int* hertz);
    // Decodes a sound straight into memory the sound device offers, where the file allows it; false otherwise.
    virtual bool LoadAudioDataInto(String path, SampleStorage& storage);
    [[noreturn]] virtual void Die(ThrowableObject* error);

    virtual void StartGame();
    virtual void SuspendGame();
    virtual void ResumeGame();
    virtual void UpdateGame();
    virtual void RenderGame();
    virtual void KeyEvent(int event, int data);
    virtual void MouseEvent(int event, int data, float x, float y);
    virtual void TouchEvent(int event, int data, float x, float y);
    virtual void MotionEvent(int event, int data, float x, float y, float z);
    virtual void DiscardGraphics();

protected:
    Ref<BBGameDelegate> _delegate;
    bool _keyboardEnabled = false;
    int _updateRate = 0;
    bool _started = false;
    bool _suspended = false;
};
