// server_connection_guard_test.cpp -- which connections the score service lets go, and how many it can hold
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "server/connection_guard.h"

using scores::ConnectionGuard;

namespace {

// The guard only compares connections, so any distinct addresses stand for them.
MHD_Connection* Client(uintptr_t n) { return reinterpret_cast<MHD_Connection*>(0x1000 + 16 * n); }

std::vector<MHD_Connection*> Clients(std::vector<uintptr_t> numbers) {
    std::vector<MHD_Connection*> clients;
    for (uintptr_t n : numbers) clients.push_back(Client(n));
    return clients;
}

}  // namespace

TEST(ConnectionGuard, AHeadThatIsLateIsLetGoOnceAndAnAnsweredRequestStopsTheClock) {
    ConnectionGuard guard(2000, 100);
    guard.Opened(Client(1), 0);
    guard.Opened(Client(2), 500);
    guard.Opened(Client(3), 1000);
    guard.RequestArrived(Client(2));
    EXPECT_EQ(Clients({}), guard.ToLetGo(1999));
    EXPECT_EQ(Clients({1}), guard.ToLetGo(2000));
    EXPECT_EQ(Clients({}), guard.ToLetGo(2001)) << "already on its way out";
    // A kept-alive connection waits for its next request from the moment its answer went out.
    guard.RequestFinished(Client(2), 2100);
    EXPECT_EQ(Clients({3}), guard.ToLetGo(4099));
    EXPECT_EQ(Clients({2}), guard.ToLetGo(4100));
    for (uintptr_t n : {1, 2, 3}) guard.Closed(Client(n));
    EXPECT_EQ(Clients({}), guard.ToLetGo(100000));
}

TEST(ConnectionGuard, WhenSlotsRunShortTheLongestWaitingGoFirstAndABusyOneStays) {
    // 16 slots: letting go starts with 14 open and goes on until 11 are left.
    ConnectionGuard guard(60000, 16);
    for (uintptr_t n = 0; n < 13; ++n) guard.Opened(Client(n), static_cast<int64_t>(n));
    guard.RequestArrived(Client(0));
    EXPECT_EQ(Clients({}), guard.ToLetGo(100));
    guard.Opened(Client(13), 13);
    EXPECT_EQ(Clients({1, 2, 3}), guard.ToLetGo(100));
    // Those let go no longer count, even before the library has closed them.
    guard.Opened(Client(14), 14);
    guard.Opened(Client(15), 15);
    EXPECT_EQ(Clients({}), guard.ToLetGo(100));
    for (uintptr_t n : {1, 2, 3}) guard.Closed(Client(n));
    guard.Opened(Client(16), 16);
    EXPECT_EQ(Clients({4, 5, 6}), guard.ToLetGo(100));
}

// Run in a child, as lowering a hard limit cannot be undone.
TEST(ConnectionGuard, TheOpenFileLimitIsRaisedAsFarAsTheHardLimitAllows) {
    struct Case {
        rlim_t soft, hard;
        unsigned wanted, held;
    } cases[] = {
        {64, 4096, 2048, 2048},  // raised to fit
        {64, 1040, 2048, 1024},  // raised to the hard limit, 16 kept for other files
        {8, 8, 2048, 1},         // nothing to spare: one connection at a time still
    };
    for (const Case& c : cases) {
        const pid_t child = fork();
        if (child == 0) {
            const rlimit start{c.soft, c.hard};
            if (setrlimit(RLIMIT_NOFILE, &start) != 0) _exit(100);
            const unsigned held = scores::MakeRoomForConnections(c.wanted);
            rlimit now;
            getrlimit(RLIMIT_NOFILE, &now);
            _exit(held == c.held && now.rlim_cur >= std::min<rlim_t>(c.hard, held + 16) ? 0 : 1);
        }
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.soft << " " << c.hard;
    }
}
