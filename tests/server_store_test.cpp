// server_store_test.cpp -- the score database: rankings, best only rising, reopening, damaged and foreign files
#include <gtest/gtest.h>

#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "server/score_store_sqlite.h"
#include "tests/server_test_support.h"

using namespace scores;
using scores_test::Id;
using scores_test::Payload;

namespace {

// Every scoring event paid 5.
ScorePayload Player(int n, const char* name, long long easy, long long normal = 0, long long hard = 0) {
    // Each scoring event pays 5, so events are score / 5; for example, 1005 gives 201. Callers
    // pass names already padded with spaces.
    return Payload(Id(n).c_str(), name, {{easy, easy / 5}, {normal, normal / 5}, {hard, hard / 5}});
}

// Every test gets a fresh scratch folder with path_ inside it, so no database file carries over
// between tests.
class ScoreDatabase : public ::testing::Test {
protected:
    void SetUp() override { path_ = folder_.Path("scores.db"); }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Replaces the whole file with the given bytes.
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The busy time-out defaults to 2000 ms; the busy test passes 50. The open report is kept in
    // report_ for failure messages.
    StoreOpen OpenStore(SqliteScoreStore* store, int busyTimeoutMs = 2000) {
        std::string report;
        const StoreOpen opened = store->Open(path_, busyTimeoutMs, &report);
        report_ = report;
        return opened;
    }
    // An ASSERT inside a void helper ends only the helper, not the test; the test goes on after a
    // failed submission.
    void Submit(SqliteScoreStore* store, const ScorePayload& payload) {
        std::string error;
        ASSERT_TRUE(store->Submit(payload, &error)) << error;
    }
    // The shown names of a difficulty, first word each, "," after every one.
    static std::string Names(SqliteScoreStore* store, int difficulty) {
        ScoreBoard board;
        std::string error;
        // If the read fails, the failure is recorded and the names come out as "".
        EXPECT_TRUE(store->ReadBoard(&board, &error)) << error;
        std::string names;
        for (const ScoreEntry& entry : board.Ranking(difficulty)) names += entry.name.substr(0, entry.name.find(' ')) + ",";
        return names;
    }
    std::string Rows() const { return scores_test::DatabaseRows(path_); }
    // Opens its own connection beside any store. sqlite3_open creates a missing file, which is how
    // the foreign-database test makes its database.
    static void Sql(const std::string& path, const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
        char* message = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, &message)) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    scores_test::ScratchFolder folder_;
    std::string path_;
    std::string report_;
};

}  // namespace

// Easy: Bob 300, Di 300, Cy 200, Ann 100. Normal: Di 400, then Ann and Cy at 50 in arrival order.
// Hard: Bob 20, Di 10. A zero score leaves a player out of that difficulty.
TEST_F(ScoreDatabase, RanksSeveralPlayersPerDifficulty) {
    SqliteScoreStore store;
    ASSERT_EQ(StoreOpen::kCreated, OpenStore(&store)) << report_;
    Submit(&store, Player(1, "Ann          ", 100, 50));
    Submit(&store, Player(2, "Bob          ", 300, 0, 20));
    Submit(&store, Player(3, "Cy           ", 200, 50, 0));
    Submit(&store, Player(4, "Di           ", 300, 400, 10));

    // Equal scores keep the order they arrived in.
    EXPECT_EQ("Bob,Di,Cy,Ann,", Names(&store, 0));
    EXPECT_EQ("Di,Ann,Cy,", Names(&store, 1));
    EXPECT_EQ("Bob,Di,", Names(&store, 2));
}

TEST_F(ScoreDatabase, APlayersBestOnlyRisesAndTheLatestNameShowsEverywhere) {
    SqliteScoreStore store;
    ASSERT_EQ(StoreOpen::kCreated, OpenStore(&store)) << report_;
    Submit(&store, Player(1, "Ann          ", 100, 0, 15));
    Submit(&store, Player(2, "Bob          ", 150));
    // The snapshot holds Ann's Easy 100 and Hard 15.
    const std::string before = Rows();
    // Equal to Ann's best. It also sends Hard 0, which must not lower or remove her Hard row.
    Submit(&store, Player(1, "Ann          ", 100));
    Submit(&store, Player(1, "Ann          ", 50));
    EXPECT_EQ(before, Rows()) << "an equal or lower best changes nothing";

    // A lower score with a new name. Only the name changes, and it changes on every one of her
    // rows, Hard included, while Bob's 150 stays first.
    Submit(&store, Player(1, "Annie        ", 50));
    EXPECT_EQ("Bob,Annie,", Names(&store, 0));
    EXPECT_EQ("Annie,", Names(&store, 2));
    // 200 beats Bob's 150, so Annie moves ahead.
    Submit(&store, Player(1, "Annie        ", 200));
    EXPECT_EQ("Annie,Bob,", Names(&store, 0));

    // A best reached later than an equal one ranks after it.
    Submit(&store, Player(2, "Bob          ", 200));
    // Bob's 200 ties Annie's, but he reached it later, so he stays second.
    EXPECT_EQ("Annie,Bob,", Names(&store, 0));
}

TEST_F(ScoreDatabase, TableRequestsAndUnplayedDifficultiesWriteNothing) {
    SqliteScoreStore store;
    ASSERT_EQ(StoreOpen::kCreated, OpenStore(&store)) << report_;
    // An empty score list in a table request (mode 1).
    ScorePayload tablesOnly = Payload(Id(1).c_str(), "Ann          ", {});
    tablesOnly.mode = 1;
    Submit(&store, tablesOnly);
    // Every difficulty unplayed.
    Submit(&store, Player(1, "Ann          ", 0, 0, 0));
    EXPECT_EQ("", Rows());
}

TEST_F(ScoreDatabase, AFullRankingKeepsOnlyTheBest) {
    SqliteScoreStore store;
    ASSERT_EQ(StoreOpen::kCreated, OpenStore(&store)) << report_;
    std::string error;
    // Player n scores 1000 + 5n, so player 1 holds the lowest kept score, 1005.
    for (int n = 1; n <= kKeptPerDifficulty; ++n) Submit(&store, Player(n, "Many         ", 1000 + 5 * n));
    Submit(&store, Player(5000, "Late         ", 1005));  // ties the last, arrived later: falls off
    Submit(&store, Player(5001, "Better       ", 1010));  // pushes the last one out
    ScoreBoard board;
    ASSERT_TRUE(store.ReadBoard(&board, &error)) << error;
    const std::string reply = board.ReplyText(4127);
    // The reply must give the kept count as the number of Easy players, even though three more
    // players submitted.
    EXPECT_NE(std::string::npos, reply.find("{1{" + std::to_string(kKeptPerDifficulty) + "{")) << reply;
    const std::string rows = Rows();
    // Late, who tied the last kept score after it, has no row.
    EXPECT_EQ(std::string::npos, rows.find(Id(5000)));
    EXPECT_NE(std::string::npos, rows.find(Id(5001)));
    // Player 1, the lowest once Better arrived, has no row left.
    EXPECT_EQ(std::string::npos, rows.find(Id(1) + "|"));
}

TEST_F(ScoreDatabase, ReopeningKeepsEverything) {
    {
        SqliteScoreStore store;
        ASSERT_EQ(StoreOpen::kCreated, OpenStore(&store)) << report_;
        Submit(&store, Player(1, "Ann          ", 100, 50));
        Submit(&store, Player(2, "Bob          ", 100, 60));
    }
    SqliteScoreStore store;
    // The second Open finds the file and reports kOpened instead of kCreated.
    ASSERT_EQ(StoreOpen::kOpened, OpenStore(&store)) << report_;
    EXPECT_EQ("Ann,Bob,", Names(&store, 0));
    // Easy keeps Ann before Bob, who tied her at 100 later; on Normal, Bob's 60 beats Ann's 50.
    EXPECT_EQ("Bob,Ann,", Names(&store, 1));
    // New arrivals still rank after the older equal scores.
    Submit(&store, Player(3, "Cy           ", 100));
    EXPECT_EQ("Ann,Bob,Cy,", Names(&store, 0));
}

TEST_F(ScoreDatabase, ADamagedFileIsSetAsideUntouchedAndANewOneStarts) {
    // Two damaged files: plain text, and a file that begins with the SQLite header followed only
    // by filler bytes.
    const std::string cases[] = {
        std::string("not a database at all, just text\n"),
        std::string("SQLite format 3") + std::string(1, '\0') + std::string(200, '\x5a'),
    };
    for (const std::string& damaged : cases) {
        Write(path_, damaged);
        // A stale write-ahead log is placed beside each damaged file. It must be moved aside with
        // that file rather than applied to the new database.
        Write(path_ + "-wal", "stale log");
        SqliteScoreStore store;
        // The damaged file is set aside and a new, usable database starts in its place.
        EXPECT_EQ(StoreOpen::kSetAside, OpenStore(&store)) << report_;
        Submit(&store, Player(1, "Ann          ", 100));
        EXPECT_EQ("Ann,", Names(&store, 0));
    }
    // Both damaged files are kept, each with the log that belonged to it, even within the same second.
    int kept = 0;
    // Copies set aside are named "scores.db.damaged-..."; the ones ending "-wal" are their logs.
    // Two kept files mean the second setting-aside did not overwrite the first.
    for (const std::string& name : folder_.Files()) {
        if (name.find("scores.db.damaged-") != 0) continue;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0) {
            EXPECT_EQ("stale log", Read(folder_.Path(name)));
            continue;
        }
        const std::string text = Read(folder_.Path(name));
        EXPECT_TRUE(text == cases[0] || text == cases[1]) << name;
        ++kept;
    }
    EXPECT_EQ(2, kept);
}

TEST_F(ScoreDatabase, ACutOffDatabaseIsSetAside) {
    {
        SqliteScoreStore store;
        ASSERT_EQ(StoreOpen::kCreated, OpenStore(&store)) << report_;
        // 300 players make the file large enough that cutting it in half loses stored content.
        for (int n = 1; n <= 300; ++n) Submit(&store, Player(n, "Many         ", 5 * n));
    }
    // Copies the log into the main file and empties the log, so the halved file below is the whole
    // database.
    Sql(path_, "PRAGMA wal_checkpoint(TRUNCATE)");
    const std::string whole = Read(path_);
    ASSERT_GT(whole.size(), 8192u);
    Write(path_, whole.substr(0, whole.size() / 2));
    SqliteScoreStore store;
    EXPECT_EQ(StoreOpen::kSetAside, OpenStore(&store)) << report_;
    // The store starts over with an empty ranking.
    EXPECT_EQ("", Names(&store, 0));
}

TEST_F(ScoreDatabase, AnotherProgramsDatabaseIsRefusedAndLeftAlone) {
    // A database that lacks this service's layout.
    Sql(path_, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me')");
    const std::string before = Read(path_);
    SqliteScoreStore store;
    EXPECT_EQ(StoreOpen::kRefused, OpenStore(&store));
    EXPECT_NE(std::string::npos, report_.find("not a Glimmerdeck score database")) << report_;
    // The refused file must stay byte-identical.
    EXPECT_EQ(before, Read(path_));

    std::string error;
    EXPECT_FALSE(store.Submit(Player(1, "Ann          ", 100), &error)) << "a refused store writes nothing";
    ScorePayload tablesOnly = Player(1, "Ann          ", 0);
    tablesOnly.mode = 1;
    // Even a table request, which writes nothing, is refused.
    EXPECT_FALSE(store.Submit(tablesOnly, &error));
    ScoreBoard board;
    EXPECT_FALSE(store.ReadBoard(&board, &error));
}

TEST_F(ScoreDatabase, ANewerLayoutIsRefused) {
    {
        SqliteScoreStore store;
        ASSERT_EQ(StoreOpen::kCreated, OpenStore(&store)) << report_;
    }
    // Raising user_version to 2 makes the store refuse the file and report a newer layout.
    Sql(path_, "PRAGMA user_version = 2");
    SqliteScoreStore store;
    EXPECT_EQ(StoreOpen::kRefused, OpenStore(&store));
    EXPECT_NE(std::string::npos, report_.find("newer")) << report_;
}

TEST_F(ScoreDatabase, AFileThatCannotBeOpenedIsRefused) {
    // A directory where the file should be.
    ASSERT_EQ(0, mkdir(path_.c_str(), 0755));
    SqliteScoreStore store;
    EXPECT_EQ(StoreOpen::kRefused, OpenStore(&store)) << report_;
    rmdir(path_.c_str());
    // A path whose folders do not exist. The same store object is opened a second time.
    path_ = folder_.Path("no/such/folder/scores.db");
    EXPECT_EQ(StoreOpen::kRefused, OpenStore(&store)) << report_;
}

TEST_F(ScoreDatabase, HandEditedRowsThatNoGameCouldSendAreRefusedByTheDatabase) {
    {
        SqliteScoreStore store;
        ASSERT_EQ(StoreOpen::kCreated, OpenStore(&store)) << report_;
    }
    // Each row breaks one rule; the trailing comment names the rule.
    const char* rows[] = {
        "('00000000000000001', 0, 'Ann          ', 103, 20, 1)",   // not a multiple of 5
        "('00000000000000001', 0, 'Ann          ', 500, 2, 1)",    // more than 10 an event
        "('00000000000000001', 3, 'Ann          ', 100, 20, 1)",   // no such difficulty
        "('0000000000000000x', 0, 'Ann          ', 100, 20, 1)",   // not an identifier
        "('00000000000000001', 0, 'Ann{', 100, 20, 1)",            // name of the wrong width
        "('00000000000000001', 0, 'Ann\t         ', 100, 20, 1)",  // not printable
        "('00000000000000001', 0, NULL, 100, 20, 1)",              // no name
        "('00000000000000001', 0, 'Ann          ', 'many', 20, 1)",// text where a number belongs
    };
    for (const char* row : rows) {
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(path_.c_str(), &db));
        const std::string sql = std::string("INSERT INTO scores VALUES ") + row;
        // These inserts go around the store, so only the database's own schema can refuse them.
        EXPECT_NE(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr)) << row;
        sqlite3_close(db);
    }
    // None of the rows landed.
    EXPECT_EQ("", Rows());
}

TEST_F(ScoreDatabase, ABusyDatabaseFailsTheRequestCleanlyAndRecovers) {
    SqliteScoreStore store;
    ASSERT_EQ(StoreOpen::kCreated, OpenStore(&store, 50)) << report_;
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path_.c_str(), &other));
    // The other connection takes the write lock and keeps it until its ROLLBACK.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    std::string error;
    // With a 50 ms busy time-out, the submission gives up quickly and reports an error message.
    EXPECT_FALSE(store.Submit(Player(1, "Ann          ", 100), &error));
    EXPECT_FALSE(error.empty());
    // Readers are not held up by the writer in WAL mode.
    ScoreBoard board;
    EXPECT_TRUE(store.ReadBoard(&board, &error)) << error;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the lock is released, the same store writes again.
    Submit(&store, Player(1, "Ann          ", 100));
    EXPECT_EQ("Ann,", Names(&store, 0));
}
