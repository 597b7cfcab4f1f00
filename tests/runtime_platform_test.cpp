// runtime_platform_test.cpp -- the POSIX platform services: executable path, sleeping, threads, URL opening
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "runtime/platform.h"

TEST(Platform, ExecutablePathNamesThisProgram) {
    std::string path = platform::ExecutablePath();
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "runtime_platform_test");
}

TEST(Platform, SleepNeverReturnsEarly) {
    auto start = std::chrono::steady_clock::now();
    platform::SleepMillis(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(Platform, DetachedThreadRunsItsWork) {
    std::atomic<bool> ran{false};
    platform::StartDetachedThread([&ran] { ran = true; });
    for (int i = 0; i < 500 && !ran; ++i) platform::SleepMillis(10);
    EXPECT_TRUE(ran);
}

TEST(Platform, OpeningAUrlLeavesNoChildToReap) {
    // Without an opener on the path the grandchild fails at once; either way nothing is left for us to wait for.
    const char* oldPath = std::getenv("PATH");
    std::string saved = oldPath ? oldPath : "";
    setenv("PATH", "/nonexistent", 1);
    platform::OpenUrl("https://example.invalid/");
    setenv("PATH", saved.c_str(), 1);
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}
