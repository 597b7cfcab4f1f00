// score_store_sqlite_open.cpp -- opening the SQLite score file: telling ours from damaged or foreign files, creating it
#include "server/score_store_sqlite.h"

#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <sys/stat.h>

namespace scores {

namespace {

// ---- types ----

// Marks the file as ours ("GlmS"), so the service never takes over another program's database.
constexpr int kApplicationId = 0x476c6d53;
constexpr int kLayoutVersion = 1;

// The checks repeat what the payload reader enforces, so a hand-edited row cannot put on the board what no
// request could.
std::string SchemaSql() {
    return "CREATE TABLE scores ("
           " player TEXT NOT NULL CHECK (length(player) = 17 AND player NOT GLOB '*[^0-9]*'),"
           " difficulty INTEGER NOT NULL CHECK (difficulty >= 0 AND difficulty < " +
           std::to_string(kDifficulties) +
           "),"
           " name TEXT NOT NULL CHECK (length(name) = 13 AND name NOT GLOB '*[^ -~]*'),"
           " score INTEGER NOT NULL CHECK (score > 0 AND score % 5 = 0 AND score BETWEEN 5 * events AND 10 * events),"
           " events INTEGER NOT NULL,"
           " arrival INTEGER NOT NULL,"
           " PRIMARY KEY (player, difficulty)"
           ") STRICT, WITHOUT ROWID;"
           "CREATE INDEX scores_ranking ON scores (difficulty, score DESC, arrival);"
           "CREATE INDEX scores_arrival ON scores (arrival);";
}

// ---- internal helpers ----

// The first column of the first row of sql, or the result code when there is none.
int QueryInt(sqlite3* db, const char* sql, long long* value) {
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (result == SQLITE_OK) {
        result = sqlite3_step(statement);
        if (result == SQLITE_ROW) *value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return result == SQLITE_ROW ? SQLITE_OK : (result == SQLITE_DONE ? SQLITE_ERROR : result);
}

// "ok" from SQLite's own structure check, or what it found.
int QuickCheck(sqlite3* db, std::string* found) {
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    if (result == SQLITE_OK && (result = sqlite3_step(statement)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        *found = text ? reinterpret_cast<const char*>(text) : "";
        result = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return result;
}

bool IsDamage(int result) {
    const int primary = result & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool Exists(const std::string& path) {
    struct stat found;
    return lstat(path.c_str(), &found) == 0;
}

// Renames the file and its write-ahead log to <path>.damaged-<date>[-n], never over an earlier one. The log
// must go with it: left behind, it would be replayed into the new database.
bool SetAside(const std::string& path, std::string* movedTo) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        std::string target = path + ".damaged-" + stamp;
        if (attempt > 1) target += "-" + std::to_string(attempt);
        if (Exists(target) || Exists(target + "-wal")) continue;
        if (Exists(path + "-wal") && std::rename((path + "-wal").c_str(), (target + "-wal").c_str()) != 0) return false;
        if (std::rename(path.c_str(), target.c_str()) != 0) return false;
        std::remove((path + "-shm").c_str());
        *movedTo = target;
        return true;
    }
    return false;
}

}  // namespace

// ---- opening ----

StoreOpen SqliteScoreStore::Open(const std::string& path, int busyTimeoutMs, std::string* report) {
    Close();
    std::string why;
    Found found = OpenFile(path, busyTimeoutMs, &why);
    std::string setAside;
    if (found == Found::kDamaged) {
        Close();
        std::string movedTo;
        if (!SetAside(path, &movedTo)) {
            *report = "the database " + path + " is damaged (" + why + ") and cannot be moved aside";
            return StoreOpen::kRefused;
        }
        setAside = "the database " + path + " was damaged (" + why + "); kept it as " + movedTo + " and started empty";
        found = OpenFile(path, busyTimeoutMs, &why);
    }
    std::string error;
    if (found == Found::kEmpty && !Create(&error)) {
        found = Found::kFailed;
        why = error;
    }
    if (found == Found::kEmpty || found == Found::kOurs) {
        // WAL lets readers work beside the writer; NORMAL syncs at checkpoints, which a crash of the
        // service cannot undo (only a power cut can cost the last moments).
        if (Exec("PRAGMA journal_mode = WAL", &error) && Exec("PRAGMA synchronous = NORMAL", &error) &&
            Prepare(&error)) {
            if (!setAside.empty()) {
                *report = setAside;
                return StoreOpen::kSetAside;
            }
            *report = (found == Found::kEmpty ? "created the database " : "opened the database ") + path;
            return found == Found::kEmpty ? StoreOpen::kCreated : StoreOpen::kOpened;
        }
        why = error;
    } else if (found == Found::kForeign) {
        why = "not a Glimmerdeck score database";
    } else if (found == Found::kNewer) {
        why = "written by a newer score service";
    }
    *report = "cannot use the database " + path + ": " + why;
    Close();
    return StoreOpen::kRefused;
}

SqliteScoreStore::Found SqliteScoreStore::OpenFile(const std::string& path, int busyTimeoutMs, std::string* why) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        *why = Failure("cannot open");
        return Found::kFailed;
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    return Inspect(why);
}

SqliteScoreStore::Found SqliteScoreStore::Inspect(std::string* why) {
    long long applicationId = 0, version = 0, tables = 0;
    int result = QueryInt(db_, "PRAGMA application_id", &applicationId);
    if (result == SQLITE_OK) result = QueryInt(db_, "PRAGMA user_version", &version);
    if (result == SQLITE_OK) result = QueryInt(db_, "SELECT count(*) FROM sqlite_schema", &tables);
    std::string check;
    if (result == SQLITE_OK && applicationId == kApplicationId) result = QuickCheck(db_, &check);
    if (result != SQLITE_OK) {
        *why = sqlite3_errstr(result);
        return IsDamage(result) ? Found::kDamaged : Found::kFailed;
    }
    if (applicationId == 0 && tables == 0) return Found::kEmpty;
    if (applicationId != kApplicationId) return Found::kForeign;
    if (version > kLayoutVersion) return Found::kNewer;
    if (check != "ok" || version != kLayoutVersion) {
        *why = check != "ok" ? check : "unknown layout";
        return Found::kDamaged;
    }
    return Found::kOurs;
}

bool SqliteScoreStore::Create(std::string* error) {
    const std::string stamp = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kLayoutVersion) + ";";
    if (!Exec("BEGIN IMMEDIATE", error)) return false;
    if (Exec(SchemaSql().c_str(), error) && Exec(stamp.c_str(), error) && Exec("COMMIT", error)) return true;
    Exec("ROLLBACK", nullptr);
    return false;
}

}  // namespace scores
