// score_store_postgres.h -- the rankings in a PostgreSQL database that any number of service instances share
#pragma once

#include <string>
#include <vector>

#include "server/pg_pool.h"
#include "server/score_store.h"

//   StoreOpen PostgresScoreStore::Open(uri, settings, &report)   checks or creates the tables, then serves
//
// The tables carry a layout row naming this program and the layout's version; a database holding anything
// else, or a newer layout, is refused untouched. Instances starting together create the tables once: the
// check and the creation run under one advisory lock. A submission is one transaction in one round trip that
// only ever raises a best, whichever instances write the same player at once.

namespace scores {

// ---- types ----

class PostgresScoreStore : public ScoreStore {
public:
    StoreOpen Open(const std::string& uri, const StoreSettings& settings, std::string* report);
    bool ReadBoard(ScoreBoard* board, std::string* error) override;
    bool Answers(std::string* error) override;

protected:
    bool IsOpen() const override { return open_; }
    bool Record(const Submission& submission, std::string* error) override;
    // One round trip: the board is read in the transaction that recorded the submission.
    bool RecordAndRead(const Submission& submission, ScoreBoard* board, std::string* error) override;

private:
    enum class Found { kEmpty, kOurs, kForeign, kNewer, kUnknown, kFailed };

    static const std::vector<PgStatement>* Statements();
    Found Inspect(PgLink* link, std::string* why);
    bool Create(PgLink* link, std::string* error);
    bool Run(const std::vector<PgCall>& calls, PgResults* results, std::string* error);
    static std::vector<PgCall> RecordCalls(const Submission& submission);
    static PgCall BoardCall();
    static ScoreBoard BoardOf(const PGresult* rows);

    bool open_ = false;
    PgPool pool_;
};

}  // namespace scores
