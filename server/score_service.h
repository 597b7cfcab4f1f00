// score_service.h -- the score service's HTTP front: libmicrohttpd on one thread, bounded in size, time and count
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/connection_guard.h"
#include "server/score_request.h"
#include "server/score_store.h"

struct MHD_Connection;
struct MHD_Daemon;

//   bool ScoreService::Open(options, &error)   listens, then opens the database; false when it cannot serve
//   int  ScoreService::Port()                  the bound port (useful after asking for port 0)
//   void ScoreService::Serve(stopRequested)    answers requests until stopRequested() is true
//   Answer ScoreService::Respond(method, target) the status and body for one request (scores or /health)

namespace scores {

// ---- types ----

struct ServiceOptions {
    std::string host = "127.0.0.1";
    int port = 8765;
    // A SQLite file, or a postgresql:// URI of a database that several instances may share.
    std::string databasePath = "glimmerdeck-scores.db";
    int gameNumber = 0;
    // A connection that sends or takes nothing for this long is closed, whatever state its request is in.
    unsigned connectionTimeoutSeconds = 5;
    // A request line and headers must arrive whole within this time, however steadily they trickle in. The game
    // sends its whole request at once, in a couple of hundred bytes.
    int requestDeadlineMs = 2000;
    // The open-file limit is raised to fit them (fewer are held when it cannot be); when nearly all are taken, the
    // connections that have waited longest for a request are let go.
    unsigned maxConnections = 2048;
    // So that one address cannot take every connection slot.
    unsigned maxConnectionsPerAddress = 32;
    // Request line and headers must fit; the game's client sends well under 1 KiB.
    size_t connectionMemoryBytes = 16 * 1024;
    // How long a request waits for the database (another process's write lock, a busy or absent server)
    // before it is refused.
    int busyTimeoutMs = 2000;
};

class ScoreService {
public:
    ScoreService() = default;
    ScoreService(const ScoreService&) = delete;
    ScoreService& operator=(const ScoreService&) = delete;
    ~ScoreService();

    bool Open(const ServiceOptions& options, std::string* error);
    int Port() const { return port_; }
    void Serve(const std::function<bool()>& stopRequested);

    // The answer to one request, as the HTTP front sends it: the status and the body.
    struct Answer {
        int status = 0;
        std::string body;
    };
    Answer Respond(const std::string& method, const std::string& target);

    // What the HTTP library tells of its connections, for the guard that decides which to let go.
    void ConnectionOpened(MHD_Connection* connection);
    void ConnectionClosed(MHD_Connection* connection);
    void RequestArrived(MHD_Connection* connection);
    void RequestFinished(MHD_Connection* connection);

private:
    void LetConnectionsGo();

    ServiceOptions options_;
    ScoreGame game_;
    std::unique_ptr<ScoreStore> store_;
    MHD_Daemon* daemon_ = nullptr;
    int port_ = 0;
    std::unique_ptr<ConnectionGuard> guard_;
};

}  // namespace scores
