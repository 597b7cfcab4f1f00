// score_store.cpp -- what both stores share: the submission they record, and choosing one at start-up
#include "server/score_store.h"

#include "server/score_store_postgres.h"
#include "server/score_store_sqlite.h"

namespace scores {

// ---- the store ----

bool ScoreStore::Submit(const ScorePayload& payload, std::string* error) {
    // Checked before ToRecord, so a closed store fails even for a tables-only payload.
    if (!IsOpen()) {
        *error = "cannot record: the score database is not open";
        return false;
    }
    Submission submission;
    // A tables-only payload returns true without writing anything.
    return !ToRecord(payload, &submission) || Record(submission, error);
}

bool ScoreStore::Exchange(const ScorePayload& payload, ScoreBoard* board, std::string* error) {
    Submission submission;
    // A tables-only payload goes straight to ReadBoard without the IsOpen check below.
    if (!ToRecord(payload, &submission)) return ReadBoard(board, error);
    if (!IsOpen()) {
        *error = "cannot record: the score database is not open";
        return false;
    }
    return RecordAndRead(submission, board, error);
}

bool ScoreStore::ToRecord(const ScorePayload& payload, Submission* submission) {
    if (payload.mode != 0) return false;
    submission->playerId = payload.playerId.ToNarrow();
    submission->name = payload.name.ToNarrow();
    // Bounded by both kDifficulties and the vector's size, so a short vector cannot be overrun.
    // Bests of 0 keep the Submission's default, meaning never played.
    for (int d = 0; d < kDifficulties && d < static_cast<int>(payload.scores.size()); ++d) {
        if (payload.scores[d].best > 0) submission->bests[d] = payload.scores[d];
    }
    return true;
}

// ---- opening ----

bool IsPostgresUri(const std::string& where) {
    // rfind at position 0 is a prefix test, and it is case-sensitive.
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

StoreOpen OpenScoreStore(const std::string& where, const StoreSettings& settings, std::unique_ptr<ScoreStore>* store,
                         std::string* report) {
    StoreOpen opened;
    if (IsPostgresUri(where)) {
        auto postgres = std::make_unique<PostgresScoreStore>();
        opened = postgres->Open(where, settings, report);
        *store = std::move(postgres);
    } else {
        auto sqlite = std::make_unique<SqliteScoreStore>();
        opened = sqlite->Open(where, settings.timeoutMs, report);
        *store = std::move(sqlite);
    }
    // On refusal the store is discarded, leaving *store null while report still carries the
    // reason.
    if (opened == StoreOpen::kRefused) store->reset();
    return opened;
}

}  // namespace scores
