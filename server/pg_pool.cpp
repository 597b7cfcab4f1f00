// pg_pool.cpp -- handing out and taking back the links of one PostgreSQL pool
#include "server/pg_pool.h"

#include <chrono>

namespace scores {

// ---- the pool ----

void PgPool::Open(const std::string& uri, int timeoutMs, const std::vector<PgStatement>* prepared, int size) {
    // The lists are rebuilt without taking guard_, so Open must run before any thread takes a
    // lease. The links do not connect yet.
    timeoutMs_ = timeoutMs;
    links_.clear();
    free_.clear();
    for (int i = 0; i < size; ++i) {
        links_.push_back(std::make_unique<PgLink>(uri, timeoutMs, prepared));
        free_.push_back(links_.back().get());
    }
}

PgPool::Lease PgPool::Take() {
    std::unique_lock<std::mutex> hold(guard_);
    // The predicate absorbs spurious wake-ups. If none is free after timeoutMs_, an empty lease is
    // returned, which tests false.
    if (!returned_.wait_for(hold, std::chrono::milliseconds(timeoutMs_), [this] { return !free_.empty(); })) {
        return Lease(this, nullptr);
    }
    PgLink* link = free_.back();
    free_.pop_back();
    return Lease(this, link);
}

void PgPool::Give(PgLink* link) {
    {
        std::lock_guard<std::mutex> hold(guard_);
        free_.push_back(link);
    }
    // Notified after unlocking, so the woken waiter can take the mutex at once.
    returned_.notify_one();
}

}  // namespace scores
