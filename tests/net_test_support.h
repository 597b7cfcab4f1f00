// net_test_support.h -- loopback listeners, a scripted HTTP server and pump helpers for the network tests
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/net.h"

namespace nettest {

// Runs the event pump, as the game's update does, until done() holds or ten seconds have passed.
inline bool PumpUntil(const std::function<bool()>& done, int limitMillis = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMillis);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        bb_asyncevent_UpdateAsyncEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Keeps pumping for a while, for checks that something does NOT happen.
inline void PumpFor(int millis) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (std::chrono::steady_clock::now() < deadline) {
        bb_asyncevent_UpdateAsyncEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A TCP socket listening on 127.0.0.1 at a port the system picks.
class Listener {
public:
    explicit Listener(int backlog = 8) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, backlog);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int Port() const { return port_; }

    // The next connection's handle, or -1 when none comes within the limit.
    int Accept(int limitMillis = 10000) {
        pollfd waiting{fd_, POLLIN, 0};
        if (poll(&waiting, 1, limitMillis) != 1) return -1;
        return accept(fd_, nullptr, nullptr);
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens, so a connect there is refused.
inline int RefusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// Serves one connection: reads the request (header block and a body of its Content-Length), answers with the
// given pieces, pausing between them so that they tend to arrive in separate receives, then closes, or with
// hang set keeps the connection open and silent until the server is destroyed.
class ScriptedHttpServer {
public:
    ScriptedHttpServer(std::vector<std::string> pieces, bool hang = false, int pauseMillis = 0)
        : pieces_(std::move(pieces)), hang_(hang), pauseMillis_(pauseMillis) {
        worker_ = std::thread([this] { Serve(); });
    }
    ~ScriptedHttpServer() { Stop(); }

    int Port() const { return listener_.Port(); }

    // Ends the connection (a hanging one too) and gives everything the client sent.
    std::string Stop() {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
        return request_;
    }

private:
    void Serve() {
        int connection = listener_.Accept();
        if (connection < 0) return;
        ReadRequest(connection);
        for (const std::string& piece : pieces_) {
            send(connection, piece.data(), piece.size(), MSG_NOSIGNAL);
            if (pauseMillis_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMillis_));
        }
        while (hang_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        close(connection);
    }

    void ReadRequest(int connection) {
        std::string received;
        size_t wanted = std::string::npos;
        char chunk[4096];
        while (received.size() < wanted) {
            pollfd waiting{connection, POLLIN, 0};
            if (poll(&waiting, 1, 10000) != 1) break;
            ssize_t n = recv(connection, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            received.append(chunk, static_cast<size_t>(n));
            size_t headerEnd = received.find("\r\n\r\n");
            if (headerEnd != std::string::npos && wanted == std::string::npos) {
                size_t length = 0;
                size_t field = received.find("Content-Length: ");
                if (field != std::string::npos && field < headerEnd) length = std::strtoul(&received[field + 16], nullptr, 10);
                wanted = headerEnd + 4 + length;
            }
        }
        request_ = received;
    }

    Listener listener_;
    std::vector<std::string> pieces_;
    bool hang_;
    int pauseMillis_;
    std::atomic<bool> stop_{false};
    std::string request_;
    std::thread worker_;
};

// Turns stdout into stderr and puts stdin at its end, so a death test sees the runtime error report and the
// debugger prompt after it ends the process at once.
inline void AsRuntimeErrorChild() {
    std::fflush(stdout);
    dup2(2, 1);
    if (!std::freopen("/dev/null", "r", stdin)) std::abort();
}

}  // namespace nettest
