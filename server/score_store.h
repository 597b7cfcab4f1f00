// score_store.h -- the service's SQLite database: each player's best per difficulty, ranked, kept across runs
#pragma once

#include <string>
#include <vector>

#include "server/score_board.h"
#include "server/score_payload.h"

struct sqlite3;
struct sqlite3_stmt;

//   StoreOpen ScoreStore::Open(path, busyTimeoutMs, &report)   opens, creates or sets a damaged file aside
//   bool      ScoreStore::Submit(payload, &error)              records a validated payload in one transaction
//   bool      ScoreStore::ReadBoard(&board, &error)            the top places and player counts
//
// One row per player and difficulty holds the best score, the scoring events of the game that made it,
// the player's latest name and the order in which that best arrived (the earlier of two equal scores
// ranks higher). The database runs in WAL mode with a busy time-out, so another process may read it (or
// briefly write it) while the service runs.

namespace scores {

// ---- types ----

enum class StoreOpen {
    kOpened,    // an existing score database
    kCreated,   // a new, empty one
    kSetAside,  // the file was damaged: it was renamed out of the way and a new one started
    kRefused,   // cannot be used (unreadable, locked, another program's database, a newer layout): untouched
};

// Enough to show a player how far off the top five they are; bounds what a stream of invented players
// can make the file grow to.
constexpr int kKeptPerDifficulty = 1000;

class ScoreStore {
public:
    ScoreStore() = default;
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;
    ~ScoreStore();

    StoreOpen Open(const std::string& path, int busyTimeoutMs, std::string* report);
    // Mode 0 only: raises the player's best where the payload beats it and puts the latest name on all the
    // player's rows. False, with nothing written, when the database fails or stays busy too long.
    bool Submit(const ScorePayload& payload, std::string* error);
    bool ReadBoard(ScoreBoard* board, std::string* error);

private:
    enum class Found { kEmpty, kOurs, kForeign, kNewer, kDamaged, kFailed };

    Found OpenFile(const std::string& path, int busyTimeoutMs, std::string* why);
    Found Inspect(std::string* why);
    bool Create(std::string* error);
    bool Prepare(std::string* error);
    bool Exec(const char* sql, std::string* error);
    bool WouldChange(const std::string& playerId, const std::string& name, const std::vector<DifficultyScore>& sent,
                     bool* changes, std::string* error);
    bool Record(const std::string& playerId, int difficulty, const std::string& name, const DifficultyScore& score,
                std::string* error);
    std::string Failure(const std::string& what) const;
    void Close();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* rename_ = nullptr;  // the latest name onto every row of the player
    sqlite3_stmt* raise_ = nullptr;   // insert or raise one best
    sqlite3_stmt* trim_ = nullptr;    // drop the places past kKeptPerDifficulty
    sqlite3_stmt* top_ = nullptr;     // the shown places of a difficulty
    sqlite3_stmt* count_ = nullptr;   // the players of a difficulty
    sqlite3_stmt* player_ = nullptr;  // the rows of one player
};

}  // namespace scores
