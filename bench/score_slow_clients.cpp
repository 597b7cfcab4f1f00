// score_slow_clients.cpp -- a crowd of slow clients from many loopback addresses against a running score service:
// what the service holds meanwhile and how long a normal client waits
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/server_slow_clients.h"

using namespace slow_clients;

// usage: score_slow_clients <port> <service pid> <request target> [seconds]   (default 10)
// Fails when a normal request is not answered with a board, or waits longer than a second.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: score_slow_clients <port> <service pid> <request target> [seconds]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const pid_t service = static_cast<pid_t>(std::atoi(argv[2]));
    const std::string request = std::string("GET ") + argv[3] + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    const int seconds = argc > 4 ? std::atoi(argv[4]) : 10;
    constexpr int kAddresses = 20, kPerAddress = 30, kByteEveryMs = 500;
    constexpr int64_t kLongestWaitMs = 1000;

    AllowAllOpenFiles();
    const int filesBefore = OpenFiles(service);
    const long memoryBeforeKiB = StatusKiB(service, "VmRSS");
    int mostFiles = filesBefore;
    long mostMemoryKiB = memoryBeforeKiB;
    Waits waits;
    int ended = 0;
    {
        TricklingCrowd crowd(port, kAddresses, kPerAddress, kByteEveryMs);
        waits = AskRepeatedly(port, request, seconds * 1000, 100, [&] {
            mostFiles = std::max(mostFiles, OpenFiles(service));
            mostMemoryKiB = std::max(mostMemoryKiB, StatusKiB(service, "VmRSS"));
        });
        ended = crowd.Ended();
    }
    std::printf("crowd: %d addresses x %d connections, a byte every %d ms each, for %d s; the service ended %d\n",
                kAddresses, kPerAddress, kByteEveryMs, seconds, ended);
    std::printf("service: at most %d connections held (%d files open at rest), resident memory %ld KiB at most "
                "(%ld KiB at rest)\n",
                mostFiles - filesBefore, filesBefore, mostMemoryKiB, memoryBeforeKiB);
    std::printf("normal client: %d of %d requests answered with a board, worst wait %lld ms\n", waits.boards,
                waits.asked, static_cast<long long>(waits.worstMs));
    return waits.boards == waits.asked && waits.worstMs <= kLongestWaitMs ? 0 : 1;
}
