// score_store_sqlite.cpp -- recording a submission and reading the rankings, each in one SQLite transaction
#include "server/score_store_sqlite.h"

#include <sqlite3.h>

namespace scores {

namespace {

// ---- statements ----

constexpr char kRenameSql[] = "UPDATE scores SET name = ?1 WHERE player = ?2 AND name <> ?1";
// A new best takes a fresh arrival number, so it ranks after the equal scores that were there first.
constexpr char kRaiseSql[] =
    "INSERT INTO scores (player, difficulty, name, score, events, arrival) "
    "VALUES (?1, ?2, ?3, ?4, ?5, (SELECT ifnull(max(arrival), 0) + 1 FROM scores)) "
    "ON CONFLICT (player, difficulty) DO UPDATE SET score = excluded.score, events = excluded.events, "
    "arrival = excluded.arrival WHERE excluded.score > scores.score";
// Removes the rows of one difficulty ranked past place ?2, by score and then by arrival, so of
// equal scores the later one goes first; SQLite needs a LIMIT before an OFFSET, and -1 means no
// limit. With ?2 = 3 and five rows, the two lowest are deleted.
constexpr char kTrimSql[] =
    "DELETE FROM scores WHERE difficulty = ?1 AND player IN (SELECT player FROM scores WHERE difficulty = ?1 "
    "ORDER BY score DESC, arrival LIMIT -1 OFFSET ?2)";
// The ordering matches the scores_ranking index (difficulty, score DESC, arrival), so the shown
// places come off the index in order.
constexpr char kTopSql[] =
    "SELECT name, score, events FROM scores WHERE difficulty = ?1 ORDER BY score DESC, arrival LIMIT ?2";
constexpr char kCountSql[] = "SELECT count(*) FROM scores WHERE difficulty = ?1";
// The primary key is (player, difficulty), so this yields at most one row per difficulty.
constexpr char kPlayerSql[] = "SELECT difficulty, name, score FROM scores WHERE player = ?1";

// ---- internal helpers ----

// Resets the statement whatever happens, so it never holds a read or write lock past its use.
class Using {
public:
    // Does not own the statement: the store keeps it prepared and finalizes it only in Close.
    explicit Using(sqlite3_stmt* statement) : statement_(statement) {}
    ~Using() {
        // Reset ends the statement's read or write; clearing the bindings keeps one call's values
        // out of the next, where unbound parameters are NULL.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    operator sqlite3_stmt*() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may be gone before the statement
    // steps.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

// ---- the store ----

SqliteScoreStore::~SqliteScoreStore() { Close(); }

bool SqliteScoreStore::Record(const Submission& submission, std::string* error) {
    // The mutex is held across the check and the writes, so two threads cannot interleave on the
    // one connection.
    std::lock_guard<std::mutex> hold(using_);
    bool changes = false;
    // This read runs outside any transaction; an unchanged submission returns here without taking
    // the write lock.
    if (!WouldChange(submission, &changes, error)) return false;
    if (!changes) return true;
    // Taking the write lock at the start lets the busy time-out wait for it instead of failing midway.
    if (!Exec("BEGIN IMMEDIATE", error)) return false;
    bool written = true;
    {
        Using rename(rename_);
        BindText(rename, 1, submission.name);
        BindText(rename, 2, submission.playerId);
        if (sqlite3_step(rename) != SQLITE_DONE) {
            *error = Failure("cannot rename the player");
            written = false;
        }
    }
    // A best of 0 means no score: such a row would fail the CHECK score > 0 anyway.
    for (int d = 0; written && d < kDifficulties; ++d) {
        if (submission.bests[d].best > 0) written = Raise(submission, d, error);
    }
    if (written && Exec("COMMIT", error)) return true;
    // Also reached when COMMIT itself fails; the null error keeps the first message.
    Exec("ROLLBACK", nullptr);
    return false;
}

// The game sends its bests every time it returns to the menu, so most exchanges repeat what is stored:
// those need no write lock. Should another process change the rows meanwhile, the conditional writes still
// keep only the higher best.
bool SqliteScoreStore::WouldChange(const Submission& submission, bool* changes, std::string* error) {
    // Zeros stand for missing rows, so any positive best on an unplayed difficulty counts as a
    // change.
    long long stored[kDifficulties] = {};
    Using player(player_);
    BindText(player, 1, submission.playerId);
    int step;
    *changes = false;
    while ((step = sqlite3_step(player)) == SQLITE_ROW) {
        const int difficulty = sqlite3_column_int(player, 0);
        const unsigned char* storedName = sqlite3_column_text(player, 1);
        // One stored row with another name is enough to need the rename.
        if (!storedName || submission.name != reinterpret_cast<const char*>(storedName)) *changes = true;
        // Guards the array against a difficulty outside the range.
        if (difficulty >= 0 && difficulty < kDifficulties) stored[difficulty] = sqlite3_column_int64(player, 2);
    }
    // Anything but SQLITE_DONE, such as a busy time-out, ends the loop as a failure.
    if (step != SQLITE_DONE) {
        *error = Failure("cannot read the player");
        return false;
    }
    for (int d = 0; d < kDifficulties; ++d) {
        if (submission.bests[d].best > stored[d]) *changes = true;
    }
    return true;
}

bool SqliteScoreStore::Raise(const Submission& submission, int difficulty, std::string* error) {
    {
        Using raise(raise_);
        BindText(raise, 1, submission.playerId);
        sqlite3_bind_int(raise, 2, difficulty);
        BindText(raise, 3, submission.name);
        sqlite3_bind_int64(raise, 4, submission.bests[difficulty].best);
        sqlite3_bind_int64(raise, 5, submission.bests[difficulty].events);
        if (sqlite3_step(raise) != SQLITE_DONE) {
            *error = Failure("cannot record a score");
            return false;
        }
    }
    // No change means the upsert's WHERE excluded.score > scores.score refused it, so the ranking
    // is unchanged and needs no trim.
    if (sqlite3_changes(db_) == 0) return true;
    // The trim runs inside Record's transaction, so the raise and the trim commit or roll back
    // together.
    Using trim(trim_);
    sqlite3_bind_int(trim, 1, difficulty);
    sqlite3_bind_int(trim, 2, kKeptPerDifficulty);
    if (sqlite3_step(trim) != SQLITE_DONE) {
        *error = Failure("cannot trim a ranking");
        return false;
    }
    return true;
}

bool SqliteScoreStore::ReadBoard(ScoreBoard* board, std::string* error) {
    std::lock_guard<std::mutex> hold(using_);
    if (!db_) {
        *error = Failure("cannot read the rankings");
        return false;
    }
    // One read transaction: every difficulty comes from the same moment.
    if (!Exec("BEGIN", error)) return false;
    ScoreBoard read;
    bool ok = true;
    for (int d = 0; ok && d < kDifficulties; ++d) {
        // Declared inside the loop, so both statements are reset before the next difficulty binds
        // them.
        Using top(top_);
        sqlite3_bind_int(top, 1, d);
        sqlite3_bind_int(top, 2, kShownPlaces);
        int step;
        while ((step = sqlite3_step(top)) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(top, 0);
            read.Add(d, ScoreEntry{name ? reinterpret_cast<const char*>(name) : "", sqlite3_column_int64(top, 1),
                                   sqlite3_column_int64(top, 2)});
        }
        Using count(count_);
        sqlite3_bind_int(count, 1, d);
        // The count is only stepped once the top query finished with SQLITE_DONE.
        ok = step == SQLITE_DONE && sqlite3_step(count) == SQLITE_ROW;
        if (ok) read.SetPlayers(d, sqlite3_column_int64(count, 0));
    }
    if (!ok) *error = Failure("cannot read the rankings");
    Exec(ok ? "COMMIT" : "ROLLBACK", nullptr);
    // The caller's board is left untouched on failure.
    if (ok) *board = read;
    return ok;
}

bool SqliteScoreStore::Answers(std::string* error) {
    std::lock_guard<std::mutex> hold(using_);
    if (!db_) {
        *error = Failure("cannot read");
        return false;
    }
    Using count(count_);
    // Counting difficulty 0 proves the table and a prepared statement still work.
    sqlite3_bind_int(count, 1, 0);
    if (sqlite3_step(count) == SQLITE_ROW) return true;
    *error = Failure("cannot read");
    return false;
}

bool SqliteScoreStore::Prepare(std::string* error) {
    const struct {
        const char* sql;
        sqlite3_stmt** statement;
    } statements[] = {{kRenameSql, &rename_}, {kRaiseSql, &raise_}, {kTrimSql, &trim_},
                      {kTopSql, &top_},       {kCountSql, &count_}, {kPlayerSql, &player_}};
    for (const auto& s : statements) {
        // A failed prepare means the tables do not fit these statements; statements already
        // prepared stay set until Close finalizes them.
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr) != SQLITE_OK) {
            *error = Failure("unexpected table layout");
            return false;
        }
    }
    return true;
}

bool SqliteScoreStore::Exec(const char* sql, std::string* error) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    // error may be null, as in the rollback paths, where the earlier message is kept.
    if (error) *error = Failure(sql);
    return false;
}

std::string SqliteScoreStore::Failure(const std::string& what) const {
    // sqlite3_errmsg describes the connection's most recent failure.
    return what + ": " + (db_ ? sqlite3_errmsg(db_) : "no database");
}

void SqliteScoreStore::Close() {
    // Every statement is finalized before the connection closes, since sqlite3_close refuses a
    // connection with live statements; finalizing a null pointer does nothing, so repeated Close
    // calls find nothing left to free.
    for (sqlite3_stmt** statement : {&rename_, &raise_, &trim_, &top_, &count_, &player_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

}  // namespace scores
