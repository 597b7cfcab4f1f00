// server_slow_clients_test.cpp -- the score service under a crowd of slow clients from many loopback addresses
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "server/score_service.h"
#include "tests/server_program.h"
#include "tests/server_slow_clients.h"
#include "tests/server_test_support.h"

using namespace scores;
using namespace slow_clients;
using scores_test::TablesRequest;

namespace {

// What the game expects of the service however many others are connected.
constexpr int64_t kLongestWaitMs = 1000;

}  // namespace

// 600 connections from 20 addresses, 30 each (under the limit per address), each sending a byte every half second:
// the built program with its own settings.
TEST(ScoreServiceUnderSlowClients, ACrowdFromManyAddressesLeavesANormalClientServedPromptly) {
    scores_test::ScratchFolder folder;
    const scores_test::Program program = scores_test::StartProgram(folder.Path("scores.db"));
    ASSERT_GT(program.port, 0);
    // Only now, so that the service starts with the open-file limit it was given.
    AllowAllOpenFiles();
    // The first request opens the database's side files: they belong to the service's resting state.
    Waits first;
    AskOnce(program.port, TablesRequest(), &first);
    ASSERT_EQ(1, first.boards);
    // (Its connection is closed on the service's next turn.)
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int filesBefore = OpenFiles(program.pid);
    const long memoryBeforeKiB = StatusKiB(program.pid, "VmRSS");

    int mostFiles = filesBefore;
    Waits waits;
    {
        TricklingCrowd crowd(program.port, 20, 30, 500);
        // Let the crowd take what it can before the normal client starts asking.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        waits = AskRepeatedly(program.port, TablesRequest(), 8000, 200,
                              [&] { mostFiles = std::max(mostFiles, OpenFiles(program.pid)); });
        std::printf("crowd: %d connections sending, %d ended by the service; service: at most %d files open "
                    "(%d before), memory %ld KiB (%ld before, peak %ld); normal client: %d of %d answered, "
                    "worst wait %lld ms\n",
                    crowd.Sending(), crowd.Ended(), mostFiles, filesBefore, StatusKiB(program.pid, "VmRSS"),
                    memoryBeforeKiB, StatusKiB(program.pid, "VmHWM"), waits.boards, waits.asked,
                    static_cast<long long>(waits.worstMs));
    }
    EXPECT_GT(waits.asked, 10);
    EXPECT_EQ(waits.asked, waits.boards);
    EXPECT_LE(waits.worstMs, kLongestWaitMs);

    // Every connection costs the service one descriptor, within its connection limit, and the memory it may
    // give a connection.
    const ServiceOptions defaults;
    EXPECT_LE(mostFiles - filesBefore, static_cast<int>(defaults.maxConnections));
#if !defined(__SANITIZE_ADDRESS__)
    // (The address sanitizer keeps freed memory aside on purpose, so its builds say nothing about this.)
    const long perConnectionKiB = static_cast<long>(defaults.connectionMemoryBytes / 1024) + 4;
    EXPECT_LE(StatusKiB(program.pid, "VmHWM") - memoryBeforeKiB,
              static_cast<long>(mostFiles - filesBefore) * perConnectionKiB + 4096);
#endif
    // Once the crowd has gone, so are its connections.
    int filesAfter = OpenFiles(program.pid);
    for (int attempt = 0; attempt < 50 && filesAfter > filesBefore; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        filesAfter = OpenFiles(program.pid);
    }
    EXPECT_LE(filesAfter, filesBefore);
    EXPECT_EQ(0, scores_test::Stop(program));
}

// With far fewer slots than slow connections and no deadline that would end them soon, room for a newcomer is
// made by letting go of the connections that have waited longest for a request head.
TEST(ScoreServiceUnderSlowClients, WhenSlotsRunShortTheLongestWaitingGoFirst) {
    scores_test::RunningService service([](ServiceOptions* options) {
        options->connectionTimeoutSeconds = 60;
        options->requestDeadlineMs = 60000;
        options->maxConnections = 40;
        options->maxConnectionsPerAddress = 4;
    });
    ASSERT_TRUE(service.Started()) << service.Error();
    TricklingCrowd crowd(service.Port(), 20, 3, 500);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Waits waits = AskRepeatedly(service.Port(), TablesRequest(), 3000, 200);
    EXPECT_GT(waits.asked, 5);
    EXPECT_EQ(waits.asked, waits.boards);
    EXPECT_LE(waits.worstMs, kLongestWaitMs);
    EXPECT_GT(crowd.Ended(), 0);
}
