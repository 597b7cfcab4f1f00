// runtime_error_helper.cpp -- a tiny program for the runtime error tests: raises the error its argument names
#include <csignal>
#include <cstdio>
#include <cstring>

#include "runtime/app.h"
#include "runtime/input_device.h"

namespace {

class ThrowingDelegate : public BBGameDelegate {
public:
    // Throws a pointer to a static object, so the thrown object still exists when the top-level
    // handler catches it.
    void UpdateGame() override {
        static ThrowableObject error;
        throw &error;
    }
};

}  // namespace

// Each argument names one scenario; exit code 3 after "returned" means the scenario came back
// instead of ending the process.
int main(int argc, char** argv) {
    // Exit 2 without a scenario name.
    if (argc < 2) return 2;
    const char* what = argv[1];
    BBGame game;
    bb_app_InitGlobals();

    if (!std::strcmp(what, "second-app")) {
        std::make_shared<c_App>()->m_new();
        // The second m_new is the one that raises the already-created error.
        std::make_shared<c_App>()->m_new();
    } else if (!std::strcmp(what, "end-app")) {
        bb_app_EndApp();
    } else if (!std::strcmp(what, "close-key")) {
        // The window's close button as the desktop layer delivers it, to a started game.
        std::make_shared<c_App>()->m_new();
        bb_app__delegate->_input = std::make_shared<c_InputDevice>();
        bb_app__delegate->_input->m_new();
        // A plain delegate receives the start, then the app's delegate takes over and gets the key
        // on a game that has already started.
        game.SetDelegate(std::make_shared<BBGameDelegate>());
        game.StartGame();
        game.SetDelegate(bb_app__delegate);
        game.KeyEvent(c_BBGameEvent::KeyDown, 432);
        std::puts("close key ignored");
    } else if (!std::strcmp(what, "message")) {
        bbError(String(argv[2]));
    } else if (!std::strcmp(what, "print")) {
        bbPrint(String(u"\u00e9"));
        // Three code units with a zero in the middle; the test expects output to stop at the zero.
        bbPrint(String(u"a\0b", 3));
        return 0;
    } else if (!std::strcmp(what, "uncaught")) {
        game.SetDelegate(std::make_shared<ThrowingDelegate>());
        game.StartGame();
        game.UpdateGame();
    } else if (!std::strcmp(what, "fpe")) {
        std::signal(SIGFPE, sighandler);
        // Raising the signal drives sighandler without a real processor fault.
        std::raise(SIGFPE);
    } else if (!std::strcmp(what, "segv")) {
        std::signal(SIGSEGV, sighandler);
        std::raise(SIGSEGV);
    }
    std::puts("returned");
    return 3;
}
