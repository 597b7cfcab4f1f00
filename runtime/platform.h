// platform.h -- the operating-system services the runtime needs, behind one interface; platform_posix*.cpp fill it
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace platform {

// ---- system ----

// Full path of the running executable, as UTF-8, with forward slashes; empty if it cannot be found.
std::string ExecutablePath();

// Blocks the calling thread for the given milliseconds; never returns early.
void SleepMillis(int milliseconds);

// Runs the work on a new thread nobody joins; the thread ends when the work returns.
void StartDetachedThread(std::function<void()> work);

// Opens a file whose path is UTF-8, with a C stdio mode such as "rb"; null when it cannot be opened.
FILE* OpenFileUtf8(const std::string& path, const char* mode);

// Hands a URL to the desktop's default handler; nothing is reported back.
void OpenUrl(const std::string& url);

}  // namespace platform
