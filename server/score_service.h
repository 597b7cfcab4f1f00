// score_service.h -- the score service's network loop: one thread, non-blocking sockets, bounded requests
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/score_board.h"
#include "server/score_request.h"

//   bool ScoreService::Open(options, &error)   binds, then reads the store; false when it cannot serve
//   int  ScoreService::Port()                  the bound port (useful after asking for port 0)
//   void ScoreService::Serve(stopRequested)    answers requests until stopRequested() is true
//   void ScoreService::Step(waitMs)            one round of the loop

namespace scores {

// ---- types ----

struct ServiceOptions {
    std::string bindAddress = "127.0.0.1";
    int port = 8765;
    std::string storePath = "glimmerdeck-scores.txt";
    int gameNumber = 0;
    // A request head must arrive whole within this time of the connection being accepted.
    int requestTimeoutMs = 5000;
    // The reply must be taken and the connection closed by the client within this time.
    int replyTimeoutMs = 5000;
    int maxConnections = 256;
    // So that one address cannot take every connection slot.
    int maxConnectionsPerAddress = 32;
    // The game's client sends at most 4096 bytes; the rest is room for other HTTP clients' headers.
    int maxRequestBytes = 8192;
};

class ScoreService {
public:
    ScoreService() = default;
    ScoreService(const ScoreService&) = delete;
    ScoreService& operator=(const ScoreService&) = delete;
    ~ScoreService();

    bool Open(const ServiceOptions& options, std::string* error);
    int Port() const { return port_; }
    const ScoreBoard& Board() const { return board_; }
    void Serve(const std::function<bool()>& stopRequested);
    void Step(int waitMs);

private:
    enum class Phase { kReading, kWriting, kDraining, kClosed };
    struct Connection {
        int fd = -1;
        std::string address;
        Phase phase = Phase::kReading;
        std::string received;
        std::string reply;
        size_t replySent = 0;
        int64_t deadline = 0;
    };

    void AcceptWaiting(int64_t now);
    void Read(Connection& connection, int64_t now);
    void Answer(Connection& connection, int64_t now);
    void Write(Connection& connection, int64_t now);
    void Drain(Connection& connection);
    void Close(Connection& connection);
    int OpenConnectionsFrom(const std::string& address) const;

    ServiceOptions options_;
    ScoreGame game_;
    ScoreBoard board_;
    int listener_ = -1;
    int port_ = 0;
    std::vector<Connection> connections_;
};

}  // namespace scores
