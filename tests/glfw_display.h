// glfw_display.h -- GLFW started on the test's X server, with the reason when it cannot be
#pragma once

#include <GLFW/glfw3.h>

#include <chrono>
#include <string>
#include <thread>

// What GLFW said about its last failure, for a test's message.
inline std::string GlfwError() {
    const char* description = nullptr;
    glfwGetError(&description);
    return description ? description : "no X display: run under tools/with-xvfb.sh";
}

// A few tries: while other tests start and stop X servers of their own, the test's server now and then refuses
// one connection and takes the next.
inline bool StartGlfw() {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (glfwInit()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}
