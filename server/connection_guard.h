// connection_guard.h -- which connections the score service lets go, and how many it can hold at all
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

struct MHD_Connection;

//   unsigned MakeRoomForConnections(wanted)      raises the open-file limit; how many connections fit
//   ConnectionGuard guard(headDeadlineMs, slots)
//   void guard.Opened / Closed / RequestArrived / RequestFinished(connection, ...)   what the HTTP library saw
//   std::vector<MHD_Connection*> guard.ToLetGo(now)  connections to end now

namespace scores {

// ---- functions ----

// Raises this process's open-file limit as far as `wanted` connections need (never past the hard limit) and returns
// how many connections it can then hold.
unsigned MakeRoomForConnections(unsigned wanted);

// ---- types ----

// Every connection waits for a request head from the moment it is accepted or its last answer went out. A head must
// be whole within the deadline, and when slots run short the connections that have waited longest are let go first:
// an honest client sends its request at once, so the longer a connection has waited the less it is likely to be one.
class ConnectionGuard {
public:
    ConnectionGuard(int64_t headDeadlineMs, unsigned slots);

    void Opened(MHD_Connection* connection, int64_t now);
    void Closed(MHD_Connection* connection);
    void RequestArrived(MHD_Connection* connection);
    void RequestFinished(MHD_Connection* connection, int64_t now);

    // Connections whose head is late, then, while too few slots are free, those waiting longest. Each is returned
    // once; it stays counted until Closed, as the library only frees its slot then.
    std::vector<MHD_Connection*> ToLetGo(int64_t now);

private:
    struct Connection {
        int64_t waitingSince = 0;
        bool waiting = false;
        bool lettingGo = false;
    };
    void StopWaiting(MHD_Connection* connection, Connection* entry);
    void LetGo(MHD_Connection* connection, std::vector<MHD_Connection*>* out);

    int64_t headDeadlineMs_;
    // Letting go starts when this many are open and goes on until no more than shedTo_ are.
    size_t shedAt_;
    size_t shedTo_;
    std::unordered_map<MHD_Connection*, Connection> connections_;
    // The waiting ones, longest waiting first.
    std::set<std::pair<int64_t, MHD_Connection*>> waiting_;
    size_t lettingGo_ = 0;
};

}  // namespace scores
