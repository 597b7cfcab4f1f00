// pg_link.h -- one PostgreSQL connection: reconnects by itself, prepares its statements, never waits unbounded
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

//   bool       PgLink::Ready(&error)                      connected and prepared, connecting first when needed
//   PgOutcome  PgLink::Run(calls, &results, &error)       the calls as one transaction, in one round trip
//   bool       PgLink::Connected()                        holds a working connection now
//   const char* PgValue(result, row, column)             a field as text ("" for NULL)
//
// Every call goes out in pipeline mode: the statements of one Run reach the server together and run in one
// implicit transaction, so a submission costs one round trip. Nothing waits longer than the time-out plus a
// moment's grace, whatever the network does: the server's statement_timeout bounds the work, the deadline
// here bounds a server that stopped answering.

namespace scores {

// ---- types ----

// name == nullptr: sent as plain text each time (the layout work before the tables exist); otherwise
// prepared under that name on every new connection.
struct PgStatement {
    const char* name;
    const char* sql;
};

struct PgCall {
    const PgStatement* statement;
    std::vector<std::string> params;  // text form; the server casts them as the statement says
};

enum class PgOutcome {
    kDone,
    kRefused,   // the server ran it and said no (a constraint, a deadlock, a time-out): the connection is fine
    kLost,      // the connection broke: dropped, the next Ready reconnects
    kTimedOut,  // no answer in time: dropped
};

// The results of one Run, one per call, freed with it.
class PgResults {
public:
    PgResults() = default;
    PgResults(const PgResults&) = delete;
    PgResults& operator=(const PgResults&) = delete;
    ~PgResults() { Clear(); }

    void Add(PGresult* result) { results_.push_back(result); }
    void Clear();
    PGresult* operator[](size_t i) const { return results_[i]; }

private:
    std::vector<PGresult*> results_;
};

class PgLink {
public:
    PgLink(std::string uri, int timeoutMs, const std::vector<PgStatement>* prepared);
    PgLink(const PgLink&) = delete;
    PgLink& operator=(const PgLink&) = delete;
    ~PgLink();

    bool Ready(std::string* error);
    PgOutcome Run(const std::vector<PgCall>& calls, PgResults* results, std::string* error);
    bool Connected() const { return conn_ != nullptr; }
    // The SQLSTATE of the last kRefused ("40P01" for a deadlock).
    const std::string& LastState() const { return lastState_; }
    // Where it is connected, without the password: "database on host:port".
    std::string Describe() const;

private:
    bool Connect(std::string* error);
    PgOutcome Collect(size_t count, PgResults* results, std::string* error);
    PgOutcome WaitForResult(int64_t deadline);
    PgOutcome Drop(PgOutcome outcome, const std::string& why, std::string* error);

    std::string uri_;
    int timeoutMs_;
    const std::vector<PgStatement>* prepared_;
    PGconn* conn_ = nullptr;
    // After a failed attempt, when the next may start (steady-clock milliseconds).
    int64_t retryAt_ = 0;
    std::string lastState_;
};

const char* PgValue(const PGresult* result, int row, int column);

}  // namespace scores
