// pg_link.cpp -- connecting, preparing and running pipelined statements with a deadline on one connection
#include "server/pg_link.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <libpq-fe.h>
#include <poll.h>

namespace scores {

namespace {

// ---- internal helpers ----

// Beyond the server's own statement time-out: the round trip and a busy machine's pauses.
constexpr int kGraceMs = 1000;
// However long a failed connection attempt took, the next one waits no longer than this.
constexpr int64_t kLongestRetryWaitMs = 5000;

int64_t NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// libpq ends its messages with a newline, sometimes several lines; one log line reads better.
std::string OneLine(const char* message) {
    std::string text = message ? message : "";
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\t'; }, ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text.empty() ? "no message" : text;
}

bool Send(PGconn* conn, const PgCall& call) {
    std::vector<const char*> values;
    for (const std::string& param : call.params) values.push_back(param.c_str());
    const int count = static_cast<int>(values.size());
    if (call.statement->name) {
        return PQsendQueryPrepared(conn, call.statement->name, count, values.data(), nullptr, nullptr, 0) == 1;
    }
    return PQsendQueryParams(conn, call.statement->sql, count, nullptr, values.data(), nullptr, nullptr, 0) == 1;
}

}  // namespace

// ---- results ----

void PgResults::Clear() {
    for (PGresult* result : results_) PQclear(result);
    results_.clear();
}

const char* PgValue(const PGresult* result, int row, int column) {
    return PQgetisnull(result, row, column) ? "" : PQgetvalue(result, row, column);
}

// ---- the link ----

PgLink::PgLink(std::string uri, int timeoutMs, const std::vector<PgStatement>* prepared)
    : uri_(std::move(uri)), timeoutMs_(timeoutMs), prepared_(prepared) {}

PgLink::~PgLink() {
    if (conn_) PQfinish(conn_);
}

bool PgLink::Ready(std::string* error) {
    if (conn_) return true;
    // While the database is away, requests are refused at once instead of each waiting for a connection
    // attempt: a refused one costs nothing to repeat, one that hung until its time-out is not repeated for
    // as long again.
    if (NowMillis() < retryAt_) {
        *error = "the database is unreachable; trying again shortly";
        return false;
    }
    const int64_t started = NowMillis();
    if (Connect(error)) return true;
    retryAt_ = NowMillis() + std::min(NowMillis() - started, kLongestRetryWaitMs);
    return false;
}

bool PgLink::Connect(std::string* error) {
    // Before the URI, so that the URI's own settings win; a password comes from the URI, PGPASSWORD or
    // ~/.pgpass as libpq finds it.
    const std::string connectSeconds = std::to_string(std::max(2, (timeoutMs_ + 999) / 1000));
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {connectSeconds.c_str(), "glimmerdeck-scores", uri_.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const std::string why = conn_ ? OneLine(PQerrorMessage(conn_)) : "out of memory";
        if (conn_) PQfinish(conn_);
        conn_ = nullptr;
        *error = "cannot connect to the database: " + why;
        return false;
    }
    if (PQenterPipelineMode(conn_) != 1) {
        Drop(PgOutcome::kLost, "cannot pipeline", error);
        return false;
    }
    // The session's time-out and every statement, in one round trip.
    const PgStatement timeout{nullptr, "SELECT set_config('statement_timeout', $1, false)"};
    bool sent = Send(conn_, PgCall{&timeout, {std::to_string(timeoutMs_)}});
    for (const PgStatement& statement : *prepared_) {
        sent = sent && PQsendPrepare(conn_, statement.name, statement.sql, 0, nullptr) == 1;
    }
    if (!sent || PQpipelineSync(conn_) != 1) {
        Drop(PgOutcome::kLost, OneLine(PQerrorMessage(conn_)), error);
        return false;
    }
    PgResults results;
    if (Collect(1 + prepared_->size(), &results, error) == PgOutcome::kDone) return true;
    // A statement the server cannot prepare means tables not as this program made them.
    if (conn_) Drop(PgOutcome::kLost, "cannot prepare: " + *error, error);
    return false;
}

PgOutcome PgLink::Run(const std::vector<PgCall>& calls, PgResults* results, std::string* error) {
    results->Clear();
    lastState_.clear();
    if (!conn_) return Drop(PgOutcome::kLost, "not connected", error);
    for (const PgCall& call : calls) {
        if (!Send(conn_, call)) return Drop(PgOutcome::kLost, OneLine(PQerrorMessage(conn_)), error);
    }
    if (PQpipelineSync(conn_) != 1) return Drop(PgOutcome::kLost, OneLine(PQerrorMessage(conn_)), error);
    return Collect(calls.size(), results, error);
}

// Each statement's result, then the end of its results, and last the pipeline's sync point.
PgOutcome PgLink::Collect(size_t count, PgResults* results, std::string* error) {
    const int64_t deadline = NowMillis() + timeoutMs_ + kGraceMs;
    PgOutcome outcome = PgOutcome::kDone;
    for (size_t i = 0; i <= count; ++i) {
        if (const PgOutcome waited = WaitForResult(deadline); waited != PgOutcome::kDone) {
            return Drop(waited, "no answer", error);
        }
        PGresult* result = PQgetResult(conn_);
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (i == count) {
            PQclear(result);
            if (status != PGRES_PIPELINE_SYNC) return Drop(PgOutcome::kLost, "unexpected answer", error);
            break;
        }
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            results->Add(result);
        } else {
            // After the first failure the server skips the rest of the transaction (PGRES_PIPELINE_ABORTED).
            if (outcome == PgOutcome::kDone) {
                *error = OneLine(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
                const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
                lastState_ = state ? state : "";
            }
            PQclear(result);
            outcome = PgOutcome::kRefused;
            // Class 08 and 57P..: the connection failed, or the server is shutting down or restarting.
            const bool connectionGone = lastState_.rfind("08", 0) == 0 || lastState_.rfind("57P", 0) == 0;
            if (!result || connectionGone || PQstatus(conn_) != CONNECTION_OK) {
                return Drop(PgOutcome::kLost, *error, error);
            }
        }
        if (const PgOutcome waited = WaitForResult(deadline); waited != PgOutcome::kDone) {
            return Drop(waited, "no answer", error);
        }
        if (PGresult* extra = PQgetResult(conn_)) {
            PQclear(extra);
            return Drop(PgOutcome::kLost, "unexpected answer", error);
        }
    }
    if (outcome != PgOutcome::kDone) results->Clear();
    return outcome;
}

std::string PgLink::Describe() const {
    if (!conn_) return "(not connected)";
    const char* host = PQhost(conn_);
    const char* port = PQport(conn_);
    return std::string(PQdb(conn_)) + " on " + (host ? host : "") + ":" + (port ? port : "");
}

PgOutcome PgLink::WaitForResult(int64_t deadline) {
    while (PQisBusy(conn_)) {
        const int64_t left = deadline - NowMillis();
        if (left <= 0) return PgOutcome::kTimedOut;
        pollfd readable{PQsocket(conn_), POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) return PgOutcome::kLost;
        if (ready > 0 && PQconsumeInput(conn_) != 1) return PgOutcome::kLost;
    }
    return PgOutcome::kDone;
}

// A connection in an unknown state is never reused: whatever it was in the middle of dies with it.
PgOutcome PgLink::Drop(PgOutcome outcome, const std::string& why, std::string* error) {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    *error = (outcome == PgOutcome::kTimedOut ? "the database did not answer in time" : "lost the database: " + why);
    return outcome;
}

}  // namespace scores
