// net_test_support.h -- loopback listeners, a scripted HTTP server and pump helpers for the network tests
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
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

// One request as a client sent it: the header block and a body of its Content-Length (or what came within ten
// seconds of silence).
inline std::string ReceiveHttpRequest(int connection) {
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
    return received;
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
        request_ = ReceiveHttpRequest(connection);
        for (const std::string& piece : pieces_) {
            send(connection, piece.data(), piece.size(), MSG_NOSIGNAL);
            if (pauseMillis_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMillis_));
        }
        while (hang_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        close(connection);
    }

    Listener listener_;
    std::vector<std::string> pieces_;
    bool hang_;
    int pauseMillis_;
    std::atomic<bool> stop_{false};
    std::string request_;
    std::thread worker_;
};

// A host that does not play fair. Its first connection gets the script, which writes to it until it returns, the
// client goes away or the server is destroyed; every later connection has its request read and kept, then is
// closed unanswered. Sends give up after a tenth of a second without room, so a client that stops reading but
// keeps the connection never blocks the server's end.
class HostileHttpServer {
public:
    // Sends the bytes, true once all of them went; false when the client has gone or the server is stopping.
    using Send = std::function<bool(const std::string& bytes)>;
    using Script = std::function<void(const Send& send)>;

    explicit HostileHttpServer(Script script) : script_(std::move(script)) {
        worker_ = std::thread([this] { Serve(); });
    }
    ~HostileHttpServer() {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
    }
    HostileHttpServer(const HostileHttpServer&) = delete;
    HostileHttpServer& operator=(const HostileHttpServer&) = delete;

    int Port() const { return listener_.Port(); }
    // Bytes of the script that the client's end took before it closed or the script ended.
    size_t Sent() const { return sent_; }
    bool ScriptEnded() const { return scriptEnded_; }
    std::vector<std::string> LaterRequests() {
        std::lock_guard<std::mutex> hold(lock_);
        return later_;
    }

    // ---- scripts ----

    // prefix, then filler again and again up to total bytes in all.
    static Script Flood(std::string prefix, std::string filler, size_t total) {
        return [=](const Send& send) {
            if (!send(prefix)) return;
            std::string block;
            while (block.size() < 65536) block += filler;
            for (size_t sent = prefix.size(); sent < total; sent += block.size()) {
                if (!send(block.substr(0, std::min(block.size(), total - sent)))) return;
            }
        };
    }

    // A status line, then header lines for as long as the client takes them (or a minute).
    static Script EndlessHeaders() {
        return [](const Send& send) {
            if (!send("HTTP/1.0 200 OK\r\n")) return;
            auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
                if (!send("X-Line-" + std::to_string(i) + ": more\r\n")) return;
                if (i % 64 == 63) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
    }

    // The whole text at once, then the end of the stream.
    static Script Answer(std::string text) {
        return [=](const Send& send) { send(text); };
    }

    // The prompt part at once, then the text one byte at a time, a pause before each.
    static Script Trickle(std::string text, int pauseMillis, std::string prompt = std::string()) {
        return [=](const Send& send) {
            if (!prompt.empty() && !send(prompt)) return;
            for (char unit : text) {
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMillis));
                if (!send(std::string(1, unit))) return;
            }
        };
    }

    // Takes the request and says nothing until the client goes or the server stops.
    static Script Silent() {
        return [](const Send& send) {
            while (send(std::string())) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
    }

private:
    void Serve() {
        bool first = true;
        while (!stop_) {
            int connection = listener_.Accept(50);
            if (connection < 0) continue;
            timeval limit{0, 100000};
            setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            std::string request = ReceiveHttpRequest(connection);
            if (first) {
                first = false;
                script_([&](const std::string& bytes) { return SendAll(connection, bytes); });
                scriptEnded_ = true;
            } else {
                std::lock_guard<std::mutex> hold(lock_);
                later_.push_back(request);
            }
            close(connection);
        }
    }

    bool SendAll(int connection, const std::string& bytes) {
        // An empty send only asks whether the client is still there.
        if (bytes.empty()) {
            pollfd gone{connection, POLLRDHUP, 0};
            return !stop_ && !(poll(&gone, 1, 0) == 1 && (gone.revents & (POLLRDHUP | POLLHUP | POLLERR)));
        }
        size_t done = 0;
        while (done < bytes.size()) {
            if (stop_) return false;
            ssize_t n = send(connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
            sent_ += static_cast<size_t>(n);
        }
        return true;
    }

    Listener listener_;
    Script script_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> sent_{0};
    std::atomic<bool> scriptEnded_{false};
    std::mutex lock_;
    std::vector<std::string> later_;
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
