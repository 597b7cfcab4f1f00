// pg_pool.h -- a few PostgreSQL connections shared by the threads that answer requests, one request each at a time
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/pg_link.h"

//   void   PgPool::Open(uri, timeoutMs, prepared, size)   size links, none connected yet
//   Lease  PgPool::Take()                                 a free link, waiting at most the time-out for one
//
// A lease hands its link back when it goes. Links connect on first use and after a loss, each on its own, so
// an outage costs every request one refused attempt at most, never a wait for all of them.

namespace scores {

// ---- types ----

class PgPool {
public:
    class Lease {
    public:
        Lease(PgPool* pool, PgLink* link) : pool_(pool), link_(link) {}
        Lease(Lease&& other) noexcept : pool_(other.pool_), link_(other.link_) { other.link_ = nullptr; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (link_) pool_->Give(link_);
        }
        explicit operator bool() const { return link_ != nullptr; }
        PgLink* operator->() const { return link_; }

    private:
        PgPool* pool_;
        PgLink* link_;
    };

    void Open(const std::string& uri, int timeoutMs, const std::vector<PgStatement>* prepared, int size);
    Lease Take();

private:
    void Give(PgLink* link);

    int timeoutMs_ = 0;
    std::vector<std::unique_ptr<PgLink>> links_;
    std::mutex guard_;
    std::condition_variable returned_;
    std::vector<PgLink*> free_;
};

}  // namespace scores
