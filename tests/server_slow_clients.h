// server_slow_clients.h -- many loopback addresses trickling request heads a byte at a time, a normal client timing
// its answers meanwhile, and what a process holds (descriptors, memory) read from /proc
#pragma once

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace slow_clients {

// ---- internal helpers ----

inline int64_t NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A TCP socket from the loopback address `from` towards 127.0.0.1:port (the whole of 127/8 is local).
inline int SocketTowards(int port, const std::string& from, bool blocking) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0) return -1;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS)) {
        close(fd);
        return -1;
    }
    return fd;
}

// ---- what a process holds ----

// The soft limit on open files raised to the hard one, so that a crowd of sockets fits in this process.
inline void AllowAllOpenFiles() {
    rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return;
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
}

inline int OpenFiles(pid_t pid) {
    int count = 0;
    if (DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.') ++count;
        }
        closedir(dir);
    }
    return count;
}

// A line of /proc/<pid>/status in KiB ("VmRSS", "VmHWM"); 0 when it cannot be read.
inline long StatusKiB(pid_t pid, const char* field) {
    FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!status) return 0;
    char line[256];
    long kib = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') kib = std::atol(line + length + 1);
    }
    std::fclose(status);
    return kib;
}

// ---- the crowd ----

// Connections from 127.0.0.2, 127.0.0.3, ... (perAddress from each) that send a request head one byte at a time
// and never finish it; whichever the service ends is replaced at once, as a determined attacker would.
class TricklingCrowd {
public:
    TricklingCrowd(int port, int addresses, int perAddress, int byteEveryMs)
        : port_(port), byteEveryMs_(byteEveryMs) {
        for (int a = 0; a < addresses; ++a) {
            for (int c = 0; c < perAddress; ++c) {
                Trickler trickler;
                trickler.from = "127.0.0." + std::to_string(2 + a);
                tricklers_.push_back(trickler);
            }
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~TricklingCrowd() {
        stop_ = true;
        thread_.join();
        for (const Trickler& trickler : tricklers_) {
            if (trickler.fd >= 0) close(trickler.fd);
        }
    }
    TricklingCrowd(const TricklingCrowd&) = delete;
    TricklingCrowd& operator=(const TricklingCrowd&) = delete;

    // Connections through which at least one byte went and that the service has not ended yet.
    int Sending() const { return sending_; }
    // Connections the service ended (each one replaced).
    int Ended() const { return ended_; }

private:
    struct Trickler {
        std::string from;
        int fd = -1;
        size_t sent = 0;
        int64_t nextByteAt = 0;
    };

    // A request line, then one header whose value never ends.
    static char ByteAt(size_t index) {
        static const std::string head = "GET //Scores.php?Game=4127 HTTP/1.0\r\nX-Wait: ";
        return index < head.size() ? head[index] : 'a';
    }

    void Drop(Trickler& trickler, int64_t now) {
        close(trickler.fd);
        trickler.fd = -1;
        if (trickler.sent > 0) {
            --sending_;
            ++ended_;
        }
        trickler.sent = 0;
        trickler.nextByteAt = now;
    }

    void Step(Trickler& trickler, int64_t now) {
        if (trickler.fd < 0) {
            trickler.fd = SocketTowards(port_, trickler.from, false);
            // Out of sockets or ports for a moment: try again a little later rather than spin.
            trickler.nextByteAt = now + (trickler.fd < 0 ? 100 : 0);
            return;
        }
        const char byte = ByteAt(trickler.sent);
        if (send(trickler.fd, &byte, 1, MSG_NOSIGNAL) != 1) {
            // Still connecting (the service has not taken it yet): the next tick tries again.
            if (errno != EAGAIN && errno != EWOULDBLOCK) Drop(trickler, now);
            return;
        }
        if (trickler.sent++ == 0) ++sending_;
        trickler.nextByteAt = now + byteEveryMs_;
        // Whatever comes back (an end, a refusal) means the service let this connection go.
        char answer;
        const ssize_t got = recv(trickler.fd, &answer, 1, MSG_DONTWAIT);
        if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) Drop(trickler, now);
    }

    void Run() {
        // Spread over one interval, so the bytes arrive steadily rather than in bursts.
        const int64_t start = NowMillis();
        for (size_t i = 0; i < tricklers_.size(); ++i) {
            tricklers_[i].nextByteAt = start + static_cast<int64_t>(i) * byteEveryMs_ / tricklers_.size();
        }
        while (!stop_) {
            const int64_t now = NowMillis();
            for (Trickler& trickler : tricklers_) {
                if (trickler.nextByteAt <= now) Step(trickler, now);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    const int port_;
    const int byteEveryMs_;
    std::vector<Trickler> tricklers_;
    std::atomic<int> sending_{0};
    std::atomic<int> ended_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// ---- the normal client ----

struct Waits {
    int asked = 0;
    int boards = 0;  // answers whose body begins "OnlineScores"
    int64_t worstMs = 0;
};

// One request from 127.0.0.1 as the game makes it: connect, send it whole, read to the end. The time covers all
// of it; a reply that is not a board counts as asked but not answered.
inline void AskOnce(int port, const std::string& request, Waits* waits) {
    const int64_t start = NowMillis();
    ++waits->asked;
    const int fd = SocketTowards(port, "127.0.0.1", true);
    if (fd < 0) return;
    timeval net{20, 0};  // a safety net against a hung run, far beyond any wait that passes
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &net, sizeof net);
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char block[4096];
    ssize_t got;
    while ((got = recv(fd, block, sizeof block, 0)) > 0) reply.append(block, static_cast<size_t>(got));
    close(fd);
    waits->worstMs = std::max(waits->worstMs, NowMillis() - start);
    const size_t body = reply.find("\r\n\r\n");
    if (body != std::string::npos && reply.compare(body + 4, 12, "OnlineScores") == 0) ++waits->boards;
}

// Asks again and again for durationMs with gapMs between requests; between requests `between` may look around.
inline Waits AskRepeatedly(int port, const std::string& request, int durationMs, int gapMs,
                           const std::function<void()>& between = nullptr) {
    Waits waits;
    const int64_t end = NowMillis() + durationMs;
    while (NowMillis() < end) {
        AskOnce(port, request, &waits);
        if (between) between();
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    }
    return waits;
}

}  // namespace slow_clients
