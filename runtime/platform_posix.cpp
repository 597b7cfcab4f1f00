// platform_posix.cpp -- the system services of platform.h on Linux and other POSIX systems
#include "runtime/platform.h"
#include "runtime/platform_posix_local.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <thread>

namespace platform {

std::string ExecutablePath() { return ReadLinkTarget("/proc/self/exe"); }

void SleepMillis(int milliseconds) {
    if (milliseconds <= 0) return;
    timespec remaining{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

void StartDetachedThread(std::function<void()> work) {
    std::thread(std::move(work)).detach();
}

FILE* OpenFileUtf8(const std::string& path, const char* mode) {
    // Linux file names are bytes, and the path already holds them as the system gave them.
    return std::fopen(path.c_str(), mode);
}

FILE* OpenPlainFileForReading(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (!file) close(fd);
    return file;
}

void OpenUrl(const std::string& url) {
    // The opener runs as a grandchild that init adopts, so the game never has to reap it and leaves no zombie.
    pid_t child = fork();
    if (child == 0) {
        if (fork() == 0) {
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(0);
    }
    if (child > 0) waitpid(child, nullptr, 0);
}

}  // namespace platform
