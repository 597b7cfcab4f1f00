// connection_guard.cpp -- the head deadline, letting the longest waiting go when slots run short, the open-file limit
#include "server/connection_guard.h"

#include <algorithm>
#include <sys/resource.h>

namespace scores {

// ---- functions ----

// Every connection holds a descriptor; asking for more than the process may open would only trade refusals for
// failed accepts.
unsigned MakeRoomForConnections(unsigned wanted) {
    // The listening socket, the database and its side files, standard streams, the event set.
    constexpr rlim_t kKeptForOtherFiles = 16;
    rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return wanted;
    const rlim_t needed = wanted + kKeptForOtherFiles;
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < needed) {
        rlimit raised = files;
        raised.rlim_cur = files.rlim_max == RLIM_INFINITY ? needed : std::min(needed, files.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
    }
    if (files.rlim_cur == RLIM_INFINITY) return wanted;
    if (files.rlim_cur <= kKeptForOtherFiles) return 1;
    return static_cast<unsigned>(std::min<rlim_t>(wanted, files.rlim_cur - kKeptForOtherFiles));
}

// ---- the guard ----

// An eighth of the slots is kept free for newcomers, and each round of letting go frees another eighth, so that a
// crowd arriving steadily does not make the service end connections on every turn.
ConnectionGuard::ConnectionGuard(int64_t headDeadlineMs, unsigned slots)
    : headDeadlineMs_(headDeadlineMs),
      shedAt_(std::max<size_t>(1, slots - slots / 8)),
      shedTo_(shedAt_ - 1 - std::min<size_t>(shedAt_ - 1, slots / 8)) {}

void ConnectionGuard::Opened(MHD_Connection* connection, int64_t now) {
    // A connection at an address the library used before is a new one: nothing of the old may linger.
    Closed(connection);
    connections_[connection] = Connection{now, true, false};
    waiting_.insert({now, connection});
}

void ConnectionGuard::Closed(MHD_Connection* connection) {
    const auto found = connections_.find(connection);
    if (found == connections_.end()) return;
    StopWaiting(connection, &found->second);
    if (found->second.lettingGo) --lettingGo_;
    connections_.erase(found);
}

// The answer is small and goes out at once; the library's idle time-out covers a client that will not take it.
void ConnectionGuard::RequestArrived(MHD_Connection* connection) {
    const auto found = connections_.find(connection);
    if (found != connections_.end()) StopWaiting(connection, &found->second);
}

// A kept-alive connection gets the same time for its next request as a new one.
void ConnectionGuard::RequestFinished(MHD_Connection* connection, int64_t now) {
    const auto found = connections_.find(connection);
    if (found == connections_.end() || found->second.lettingGo) return;
    StopWaiting(connection, &found->second);
    found->second.waiting = true;
    found->second.waitingSince = now;
    waiting_.insert({now, connection});
}

std::vector<MHD_Connection*> ConnectionGuard::ToLetGo(int64_t now) {
    std::vector<MHD_Connection*> out;
    while (!waiting_.empty() && waiting_.begin()->first + headDeadlineMs_ <= now) {
        LetGo(waiting_.begin()->second, &out);
    }
    if (connections_.size() - lettingGo_ >= shedAt_) {
        while (!waiting_.empty() && connections_.size() - lettingGo_ > shedTo_) LetGo(waiting_.begin()->second, &out);
    }
    return out;
}

void ConnectionGuard::StopWaiting(MHD_Connection* connection, Connection* entry) {
    if (!entry->waiting) return;
    waiting_.erase({entry->waitingSince, connection});
    entry->waiting = false;
}

void ConnectionGuard::LetGo(MHD_Connection* connection, std::vector<MHD_Connection*>* out) {
    Connection& entry = connections_[connection];
    StopWaiting(connection, &entry);
    entry.lettingGo = true;
    ++lettingGo_;
    out->push_back(connection);
}

}  // namespace scores
