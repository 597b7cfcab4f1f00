// score_store.h -- where the service keeps its rankings: one interface, a SQLite file or a PostgreSQL database behind it
#pragma once

#include <memory>
#include <string>

#include "server/score_board.h"
#include "server/score_payload.h"

//   StoreOpen OpenScoreStore(where, settings, &store, &report)  a file path or a postgresql:// URI, opened
//   bool      IsPostgresUri(where)                              which of the two where names
//   bool      ScoreStore::Submit(payload, &error)               records a validated payload, all or nothing
//   bool      ScoreStore::ReadBoard(&board, &error)             the top places and player counts of one moment
//   bool      ScoreStore::Exchange(payload, &board, &error)     both, as a request needs them
//   bool      ScoreStore::Answers(&error)                       the store can be reached and used right now
//
// Every store keeps one row per player and difficulty: the best score, the scoring events of the game that
// made it, the player's latest name and the order in which that best arrived (the earlier of two equal scores
// ranks higher). What a request may carry is decided before it reaches a store, and the reply is made from
// the board above it, so both stores answer the same history of submissions with the same bytes.

namespace scores {

// ---- types ----

enum class StoreOpen {
    kOpened,    // an existing score database
    kCreated,   // a new, empty one
    kSetAside,  // the file was damaged: it was renamed out of the way and a new one started
    kRefused,   // cannot be used (unreadable, unreachable, another program's, a newer layout): untouched
};

// Enough to show a player how far off the top five they are; bounds what a stream of invented players
// can make the database grow to.
constexpr int kKeptPerDifficulty = 1000;

struct StoreSettings {
    // The longest one database operation may wait (for a lock or for the database server) before the
    // request is refused.
    int timeoutMs = 2000;
    // How many requests the store serves at the same moment; each PostgreSQL connection serves one.
    int connections = 1;
};

// One submission as the stores record it: a best of 0 means that difficulty was never played.
struct Submission {
    std::string playerId;
    std::string name;
    DifficultyScore bests[kDifficulties];
};

class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Only mode 0 records anything: the player's best rises where the payload beats it and the latest name
    // goes onto all the player's rows. False, with nothing written, when the store cannot do it now.
    bool Submit(const ScorePayload& payload, std::string* error);
    virtual bool ReadBoard(ScoreBoard* board, std::string* error) = 0;
    // The board as it is after the payload was recorded; false when either cannot be done.
    bool Exchange(const ScorePayload& payload, ScoreBoard* board, std::string* error);
    virtual bool Answers(std::string* error) = 0;

protected:
    virtual bool IsOpen() const = 0;
    virtual bool Record(const Submission& submission, std::string* error) = 0;
    // A store that can do both in one go overrides this.
    virtual bool RecordAndRead(const Submission& submission, ScoreBoard* board, std::string* error) {
        return Record(submission, error) && ReadBoard(board, error);
    }

private:
    // False for a payload that records nothing (a request for the tables only).
    static bool ToRecord(const ScorePayload& payload, Submission* submission);
};

// ---- opening ----

bool IsPostgresUri(const std::string& where);
StoreOpen OpenScoreStore(const std::string& where, const StoreSettings& settings, std::unique_ptr<ScoreStore>* store,
                         std::string* report);

}  // namespace scores
