// score_store_sqlite.h -- the rankings in one SQLite file: the embedded default, kept across runs
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "server/score_store.h"

struct sqlite3;
struct sqlite3_stmt;

//   StoreOpen SqliteScoreStore::Open(path, busyTimeoutMs, &report)   opens, creates or sets a damaged file aside
//
// Each submission is one transaction. The database runs in WAL mode with a busy time-out, so another process
// may read it (or briefly write it) while the service runs.

namespace scores {

// ---- types ----

class SqliteScoreStore : public ScoreStore {
public:
    SqliteScoreStore() = default;
    SqliteScoreStore(const SqliteScoreStore&) = delete;
    SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;
    ~SqliteScoreStore() override;

    StoreOpen Open(const std::string& path, int busyTimeoutMs, std::string* report);
    bool ReadBoard(ScoreBoard* board, std::string* error) override;
    bool Answers(std::string* error) override;

protected:
    bool IsOpen() const override { return db_ != nullptr; }
    bool Record(const Submission& submission, std::string* error) override;

private:
    enum class Found { kEmpty, kOurs, kForeign, kNewer, kDamaged, kFailed };

    Found OpenFile(const std::string& path, int busyTimeoutMs, std::string* why);
    Found Inspect(std::string* why);
    bool Create(std::string* error);
    bool Prepare(std::string* error);
    bool Exec(const char* sql, std::string* error);
    bool WouldChange(const Submission& submission, bool* changes, std::string* error);
    bool Raise(const Submission& submission, int difficulty, std::string* error);
    std::string Failure(const std::string& what) const;
    void Close();

    // One connection serves every request, whichever thread it comes from.
    std::mutex using_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* rename_ = nullptr;  // the latest name onto every row of the player
    sqlite3_stmt* raise_ = nullptr;   // insert or raise one best
    sqlite3_stmt* trim_ = nullptr;    // drop the places past kKeptPerDifficulty
    sqlite3_stmt* top_ = nullptr;     // the shown places of a difficulty
    sqlite3_stmt* count_ = nullptr;   // the players of a difficulty
    sqlite3_stmt* player_ = nullptr;  // the rows of one player
};

}  // namespace scores
