// main.cpp -- process entry: GLFW start-up, the one game object, module start values, the application, the loop
#include <GLFW/glfw3.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "audio/audio.h"
#include "game/my_game.h"
#include "graphics/graphics.h"
#include "runtime/app.h"
#include "runtime/glfw_game.h"
#include "runtime/input.h"

// ---- state ----

namespace {

// The command line is kept for a debugger to inspect; the game takes no options from it.
int storedArgc = 0;
const char** storedArgv = nullptr;

}  // namespace

// ---- start-up ----

int bbInit() {
    bb_app_InitGlobals();
    bb_graphics_device = nullptr;
    bb_audio_device = nullptr;
    bb_input_InitGlobals();
    return 0;
}

int bbMain() {
    Ref<c_MyGame> game = std::make_shared<c_MyGame>();
    game->m_new();
    return 0;
}

int bb_std_main(int argc, const char** argv) {
    storedArgc = argc;
    storedArgv = argv;
    std::signal(SIGSEGV, sighandler);
    std::signal(SIGILL, sighandler);
    std::signal(SIGFPE, sighandler);
    if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");
    bbInit();
    bbMain();
    return 0;
}

void BBVelkorGame::Main(int argc, const char** argv) {
    glfwSetErrorCallback(onGlfwError);
    if (!glfwInit()) {
        std::puts("glfwInit failed");
        std::fflush(stdout);
        std::exit(-1);
    }
    // The one game object lives until the process ends.
    BBVelkorGame* game = new BBVelkorGame();
    try {
        bb_std_main(argc, argv);
    } catch (ThrowableObject* error) {
        glfwTerminate();
        game->Die(error);
    }
    if (game->Delegate()) game->Run();
    glfwTerminate();
}

int main(int argc, char** argv) {
    BBVelkorGame::Main(argc, const_cast<const char**>(argv));
    return 0;
}
