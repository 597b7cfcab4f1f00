// score_service.cpp -- accepting, reading, answering and closing connections with bounded size and time
#include "server/score_service.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server/score_store.h"

namespace scores {

namespace {

// ---- internal helpers ----

int64_t NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Log(const std::string& line) { std::fprintf(stderr, "glimmerdeck-scores: %s\n", line.c_str()); }

std::string AddressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    }
    return text;
}

int LocalPort(int fd) {
    sockaddr_storage local;
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
    if (local.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(local).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port);
}

int Listen(const std::string& address, int port, std::string* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const int lookup = getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0) {
        *error = "cannot resolve " + address + ": " + gai_strerror(lookup);
        return -1;
    }
    int listener = -1;
    for (addrinfo* at = found; at && listener < 0; at = at->ai_next) {
        listener = socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
        if (listener < 0) continue;
        const int yes = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (bind(listener, at->ai_addr, at->ai_addrlen) != 0 || listen(listener, SOMAXCONN) != 0) {
            *error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
            close(listener);
            listener = -1;
        }
    }
    freeaddrinfo(found);
    return listener;
}

// Every connection holds a descriptor; running out of them would leave the listener ready but unacceptable.
int ConnectionsTheProcessCanHold(int wanted) {
    constexpr rlim_t kKeptForOtherFiles = 16;
    rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return wanted;
    if (files.rlim_cur <= kKeptForOtherFiles) return 1;
    return static_cast<int>(std::min<rlim_t>(static_cast<rlim_t>(wanted), files.rlim_cur - kKeptForOtherFiles));
}

bool HeadComplete(const std::string& received) {
    return received.find("\r\n\r\n") != std::string::npos || received.find("\n\n") != std::string::npos;
}

}  // namespace

// ---- the service ----

ScoreService::~ScoreService() {
    for (Connection& connection : connections_) Close(connection);
    if (listener_ >= 0) close(listener_);
}

bool ScoreService::Open(const ServiceOptions& options, std::string* error) {
    options_ = options;
    options_.maxConnections = ConnectionsTheProcessCanHold(options.maxConnections);
    game_ = MakeScoreGame(options.gameNumber);
    // Listen first: a second copy that cannot bind must not touch the store of the running one.
    listener_ = Listen(options.bindAddress, options.port, error);
    if (listener_ < 0) return false;
    port_ = LocalPort(listener_);
    std::string report;
    const StoreLoad loaded = LoadScoreStore(options.storePath, &board_, &report);
    if (loaded == StoreLoad::kFailed) {
        *error = report;
        close(listener_);
        listener_ = -1;
        return false;
    }
    Log(report);
    return true;
}

void ScoreService::Serve(const std::function<bool()>& stopRequested) {
    while (!stopRequested()) Step(100);
}

void ScoreService::Step(int waitMs) {
    int64_t now = NowMillis();
    int64_t wakeAt = now + waitMs;
    std::vector<pollfd> watched;
    for (Connection& connection : connections_) {
        wakeAt = std::min(wakeAt, connection.deadline);
        const short events = connection.phase == Phase::kWriting ? POLLOUT : POLLIN;
        watched.push_back(pollfd{connection.fd, events, 0});
    }
    // At the connection cap new clients wait in the listen queue until a slot frees.
    const bool accepting = static_cast<int>(connections_.size()) < options_.maxConnections;
    if (accepting) watched.push_back(pollfd{listener_, POLLIN, 0});
    const int wait = static_cast<int>(std::max<int64_t>(0, wakeAt - now));
    if (poll(watched.data(), watched.size(), wait) < 0 && errno != EINTR) Log(std::strerror(errno));

    now = NowMillis();
    for (size_t i = 0; i < connections_.size(); ++i) {
        Connection& connection = connections_[i];
        if (watched[i].revents != 0) {
            if (connection.phase == Phase::kReading) Read(connection, now);
            else if (connection.phase == Phase::kWriting) Write(connection, now);
            else if (connection.phase == Phase::kDraining) Drain(connection);
        }
        if (connection.phase != Phase::kClosed && now >= connection.deadline) Close(connection);
    }
    connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                      [](const Connection& c) { return c.phase == Phase::kClosed; }),
                       connections_.end());
    if (accepting && watched.back().revents != 0) AcceptWaiting(now);
}

void ScoreService::AcceptWaiting(int64_t now) {
    while (static_cast<int>(connections_.size()) < options_.maxConnections) {
        sockaddr_storage peer;
        socklen_t length = sizeof peer;
        const int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
                Log(std::string("accept: ") + std::strerror(errno));
            }
            return;
        }
        const std::string address = AddressText(peer);
        if (OpenConnectionsFrom(address) >= options_.maxConnectionsPerAddress) {
            const std::string busy = HttpResponse(503, "Refused{too many connections");
            send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            close(fd);
            continue;
        }
        Connection connection;
        connection.fd = fd;
        connection.address = address;
        connection.deadline = now + options_.requestTimeoutMs;
        connections_.push_back(std::move(connection));
    }
}

void ScoreService::Read(Connection& connection, int64_t now) {
    char block[4096];
    const size_t room = static_cast<size_t>(options_.maxRequestBytes) - connection.received.size();
    const ssize_t got = recv(connection.fd, block, std::min(room, sizeof block), 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (got <= 0) {
        // The client went away before finishing its request: nothing to answer.
        Close(connection);
        return;
    }
    connection.received.append(block, static_cast<size_t>(got));
    if (HeadComplete(connection.received)) {
        Answer(connection, now);
    } else if (connection.received.size() >= static_cast<size_t>(options_.maxRequestBytes)) {
        connection.reply = HttpResponse(431, "Refused{request too large");
        connection.phase = Phase::kWriting;
        connection.deadline = now + options_.replyTimeoutMs;
        Write(connection, now);
    }
}

void ScoreService::Answer(Connection& connection, int64_t now) {
    const ScoreAnswer answer = AnswerRequest(connection.received, game_, &board_);
    if (answer.boardChanged) {
        std::string error;
        if (!SaveScoreStore(options_.storePath, board_, &error)) Log(error + " (the rankings stay in memory)");
    }
    connection.received.clear();
    connection.reply = answer.response;
    connection.phase = Phase::kWriting;
    connection.deadline = now + options_.replyTimeoutMs;
    Write(connection, now);
}

void ScoreService::Write(Connection& connection, int64_t now) {
    while (connection.replySent < connection.reply.size()) {
        const ssize_t sent = send(connection.fd, connection.reply.data() + connection.replySent,
                                  connection.reply.size() - connection.replySent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) {
            Close(connection);
            return;
        }
        connection.replySent += static_cast<size_t>(sent);
    }
    // The client reads until the connection ends; closing our side says the reply is whole. Anything it
    // still sends is read and dropped so the close does not turn into a reset that could lose the reply.
    shutdown(connection.fd, SHUT_WR);
    connection.phase = Phase::kDraining;
    connection.deadline = std::min(connection.deadline, now + options_.replyTimeoutMs);
}

void ScoreService::Drain(Connection& connection) {
    char block[4096];
    const ssize_t got = recv(connection.fd, block, sizeof block, 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (got <= 0) Close(connection);
}

void ScoreService::Close(Connection& connection) {
    if (connection.fd >= 0) close(connection.fd);
    connection.fd = -1;
    connection.phase = Phase::kClosed;
}

int ScoreService::OpenConnectionsFrom(const std::string& address) const {
    return static_cast<int>(std::count_if(connections_.begin(), connections_.end(),
                                          [&](const Connection& c) { return c.address == address; }));
}

}  // namespace scores
