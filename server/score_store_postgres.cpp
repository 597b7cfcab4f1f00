// score_store_postgres.cpp -- recording a submission and reading the rankings, each one statement batch on a pooled link
#include "server/score_store_postgres.h"

#include <cstdlib>
#include <libpq-fe.h>

namespace scores {

namespace {

// ---- statements ----

// The player's lock keeps two instances recording the same player from interleaving a rename with a raise;
// the arrival number taken here is the one every best this submission raises carries, so later equal scores
// rank after it and the trim below knows which rankings it changed.
const PgStatement kBegin{"glim_begin",
                         "SELECT pg_advisory_xact_lock(1198288211, hashtext($1)), nextval('glimmerdeck_arrival')"};
const PgStatement kRename{"glim_rename",
                          "UPDATE glimmerdeck_scores SET name = $2 WHERE player = $1 AND name <> $2"};
// Most submissions repeat what is stored (the game resends its bests after every game): those only read, so
// their transaction writes nothing and waits for no flush to disk. The condition is checked again against the
// row as it is when its lock is granted, so a best never falls, whatever another instance did in between.
const PgStatement kRaise{
    "glim_raise",
    "INSERT INTO glimmerdeck_scores AS kept (player, difficulty, name, score, events, arrival) "
    "SELECT $1, sent.place - 1, $2, sent.score, sent.events, currval('glimmerdeck_arrival') "
    "FROM unnest($3::bigint[], $4::bigint[]) WITH ORDINALITY AS sent (score, events, place) "
    "WHERE sent.score > coalesce((SELECT score FROM glimmerdeck_scores "
    " WHERE player = $1 AND difficulty = sent.place - 1), 0) "
    "ON CONFLICT (player, difficulty) DO UPDATE SET score = excluded.score, events = excluded.events, "
    "arrival = excluded.arrival WHERE excluded.score > kept.score"};
const PgStatement kTrim{
    "glim_trim",
    "DELETE FROM glimmerdeck_scores WHERE (difficulty, player) IN ("
    " SELECT raised.difficulty, past.player FROM glimmerdeck_scores AS raised"
    " CROSS JOIN LATERAL (SELECT player FROM glimmerdeck_scores WHERE difficulty = raised.difficulty"
    "  ORDER BY score DESC, arrival OFFSET $2) AS past"
    " WHERE raised.player = $1 AND raised.arrival = currval('glimmerdeck_arrival'))"};
// One statement, so every difficulty comes from the same moment; the ranking index serves both halves.
const PgStatement kBoard{
    "glim_board",
    "SELECT d, ranked.name, ranked.score, ranked.events, counted.players "
    "FROM generate_series(0, $1::integer - 1) AS d "
    "CROSS JOIN LATERAL (SELECT count(*) AS players FROM glimmerdeck_scores WHERE difficulty = d) AS counted "
    "LEFT JOIN LATERAL (SELECT name, score, events, arrival FROM glimmerdeck_scores WHERE difficulty = d "
    " ORDER BY score DESC, arrival LIMIT $2) AS ranked ON true "
    "ORDER BY d, ranked.score DESC, ranked.arrival"};
const PgStatement kAlive{"glim_alive", "SELECT count(*) FROM glimmerdeck_layout"};

const std::vector<PgStatement> kPrepared{kBegin, kRename, kRaise, kTrim, kBoard, kAlive};

// ---- internal helpers ----

std::string ArrayOf(const Submission& submission, long long DifficultyScore::*field) {
    std::string text = "{";
    for (int d = 0; d < kDifficulties; ++d) text += (d > 0 ? "," : "") + std::to_string(submission.bests[d].*field);
    return text + "}";
}

long long Number(const PGresult* result, int row, int column) {
    return std::strtoll(PgValue(result, row, column), nullptr, 10);
}

}  // namespace

// ---- the store ----

const std::vector<PgStatement>* PostgresScoreStore::Statements() { return &kPrepared; }

bool PostgresScoreStore::Record(const Submission& submission, std::string* error) {
    PgResults results;
    return Run(RecordCalls(submission), &results, error);
}

bool PostgresScoreStore::ReadBoard(ScoreBoard* board, std::string* error) {
    PgResults results;
    if (!Run({BoardCall()}, &results, error)) return false;
    *board = BoardOf(results[0]);
    return true;
}

bool PostgresScoreStore::RecordAndRead(const Submission& submission, ScoreBoard* board, std::string* error) {
    std::vector<PgCall> calls = RecordCalls(submission);
    calls.push_back(BoardCall());
    PgResults results;
    if (!Run(calls, &results, error)) return false;
    *board = BoardOf(results[calls.size() - 1]);
    return true;
}

std::vector<PgCall> PostgresScoreStore::RecordCalls(const Submission& submission) {
    return {
        {&kBegin, {submission.playerId}},
        {&kRename, {submission.playerId, submission.name}},
        {&kRaise,
         {submission.playerId, submission.name, ArrayOf(submission, &DifficultyScore::best),
          ArrayOf(submission, &DifficultyScore::events)}},
        {&kTrim, {submission.playerId, std::to_string(kKeptPerDifficulty)}},
    };
}

PgCall PostgresScoreStore::BoardCall() {
    return {&kBoard, {std::to_string(kDifficulties), std::to_string(kShownPlaces)}};
}

ScoreBoard PostgresScoreStore::BoardOf(const PGresult* rows) {
    ScoreBoard board;
    for (int row = 0; row < PQntuples(rows); ++row) {
        const int difficulty = static_cast<int>(Number(rows, row, 0));
        board.SetPlayers(difficulty, Number(rows, row, 4));
        if (PQgetisnull(rows, row, 2)) continue;  // a difficulty nobody has played
        board.Add(difficulty, ScoreEntry{PgValue(rows, row, 1), Number(rows, row, 2), Number(rows, row, 3)});
    }
    return board;
}

bool PostgresScoreStore::Answers(std::string* error) {
    PgResults results;
    return Run({{&kAlive, {}}}, &results, error);
}

bool PostgresScoreStore::Run(const std::vector<PgCall>& calls, PgResults* results, std::string* error) {
    if (!open_) {
        *error = "the score database is not open";
        return false;
    }
    PgPool::Lease link = pool_.Take();
    if (!link) {
        *error = "every database connection stayed busy";
        return false;
    }
    // A connection that broke while it sat idle (the database restarted meanwhile) gets one fresh attempt,
    // and so does a transaction the server gave up to break a deadlock: a submission may safely be repeated.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool wasConnected = link->Connected();
        if (!link->Ready(error)) return false;
        const PgOutcome outcome = link->Run(calls, results, error);
        if (outcome == PgOutcome::kDone) return true;
        const bool again = (outcome == PgOutcome::kLost && wasConnected) ||
                           (outcome == PgOutcome::kRefused && (link->LastState() == "40P01" || link->LastState() == "40001"));
        if (!again) return false;
    }
    return false;
}

}  // namespace scores
