// game.cpp -- the lifecycle hub: start and suspend guards, event delivery to the delegate, base device operations
#include "runtime/game.h"

#include <cstdlib>
#include <ctime>

// ---- state ----

BBGame* BBGame::_game = nullptr;

// ---- internal helpers ----

namespace {

// Runs one delegate call, if there is a delegate; a runtime error object escaping it is fatal.
template <class Call>
void Deliver(BBGame* game, Call call) {
    // An event that arrives before any delegate is set is dropped without notice, though the
    // caller has already changed its flags.
    if (!game->Delegate()) return;
    try {
        call();
    } catch (ThrowableObject* error) {
        // Only a thrown ThrowableObject pointer is caught here; any other exception leaves this
        // function unchanged.
        game->Die(error);
    }
}

}  // namespace

// ---- construction and settings ----

BBGame::BBGame() { _game = this; }

BBGame::~BBGame() {
    // Clears the global only while it still names this object, so destroying an older game after a
    // newer one was built keeps the newer one registered.
    if (_game == this) _game = nullptr;
}

void BBGame::SetDelegate(Ref<BBGameDelegate> delegate) { _delegate = std::move(delegate); }
Ref<BBGameDelegate> BBGame::Delegate() { return _delegate; }
void BBGame::SetKeyboardEnabled(bool enabled) { _keyboardEnabled = enabled; }
bool BBGame::KeyboardEnabled() { return _keyboardEnabled; }
void BBGame::SetUpdateRate(int hz) { _updateRate = hz; }
int BBGame::UpdateRate() { return _updateRate; }
bool BBGame::Started() { return _started; }
bool BBGame::Suspended() { return _suspended; }

// ---- device operations a platform replaces ----

int BBGame::Millisecs() { return 0; }

void BBGame::GetDate(Array<int> date) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Local time via the POSIX localtime_r; the last field is always 0.
    localtime_r(&now, &local);
    const int fields[7] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min,         local.tm_sec,     0};
    // Copies at most seven fields and no more than the caller's array holds, so a shorter array
    // gets only the leading fields.
    for (int i = 0; i < 7 && i < date.Length(); ++i) date[i] = fields[i];
}

int BBGame::CountJoysticks(bool) { return 0; }
bool BBGame::PollJoystick(int, Array<float>, Array<float>, Array<float>, Array<bool>) { return false; }
void BBGame::OpenUrl(String) {}
void BBGame::SetMouseVisible(bool) {}
int BBGame::GetDeviceWidth() { return 0; }
int BBGame::GetDeviceHeight() { return 0; }
void BBGame::SetDeviceWindow(int, int, int) {}
Array<Ref<BBDisplayMode>> BBGame::GetDisplayModes() { return Array<Ref<BBDisplayMode>>(); }
// No desktop mode here, which makes the display-mode listing fall back to the device size.
Ref<BBDisplayMode> BBGame::GetDesktopMode() { return nullptr; }
void BBGame::SetSwapInterval(int) {}
String BBGame::PathToFilePath(String path) { return path; }
unsigned char* BBGame::LoadImageData(String, int*, int*, int*) { return nullptr; }
unsigned char* BBGame::LoadAudioData(String, int*, int*, int*, int*) { return nullptr; }
bool BBGame::LoadAudioDataInto(String, SampleStorage&) { return false; }

void BBGame::Die(ThrowableObject*) {
    // The error object is ignored: every uncaught one gives the same message and exit code -1.
    bbPrint(String("Velkor Runtime Error : Uncaught Velkor Exception"));
    std::exit(-1);
}

// ---- events ----

// The flags change before the delegate runs, so a delegate that fails still leaves them set.

void BBGame::StartGame() {
    // A second start is ignored, so the delegate's StartGame runs at most once.
    if (_started) return;
    _started = true;
    Deliver(this, [&] { _delegate->StartGame(); });
}

void BBGame::SuspendGame() {
    // Suspend and resume each act only on a change of state, so repeated calls collapse into one
    // delivery.
    if (!_started || _suspended) return;
    _suspended = true;
    Deliver(this, [&] { _delegate->SuspendGame(); });
}

void BBGame::ResumeGame() {
    if (!_started || !_suspended) return;
    _suspended = false;
    Deliver(this, [&] { _delegate->ResumeGame(); });
}

void BBGame::UpdateGame() {
    // Updates stop while suspended, but rendering and input events below still reach the delegate.
    if (!_started || _suspended) return;
    Deliver(this, [&] { _delegate->UpdateGame(); });
}

void BBGame::RenderGame() {
    if (!_started) return;
    Deliver(this, [&] { _delegate->RenderGame(); });
}

void BBGame::KeyEvent(int event, int data) {
    if (!_started) return;
    Deliver(this, [&] { _delegate->KeyEvent(event, data); });
}

void BBGame::MouseEvent(int event, int data, float x, float y) {
    if (!_started) return;
    Deliver(this, [&] { _delegate->MouseEvent(event, data, x, y); });
}

void BBGame::TouchEvent(int event, int data, float x, float y) {
    if (!_started) return;
    Deliver(this, [&] { _delegate->TouchEvent(event, data, x, y); });
}

void BBGame::MotionEvent(int event, int data, float x, float y, float z) {
    if (!_started) return;
    Deliver(this, [&] { _delegate->MotionEvent(event, data, x, y, z); });
}

void BBGame::DiscardGraphics() {
    if (!_started) return;
    Deliver(this, [&] { _delegate->DiscardGraphics(); });
}
