// server_store_postgres_test.cpp -- the PostgreSQL store: foreign and newer databases, starting together, losing the server
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/score_store_postgres.h"
#include "tests/server_postgres.h"
#include "tests/server_test_support.h"

using namespace scores;
using scores_test::Payload;

namespace {

// Ann scores 100 on Easy and 15 on Hard; Bob scores only 150 on Easy, so he ranks above Ann there.
const ScorePayload kAnn = Payload("00000000000000001", "Ann          ", {{100, 20}, {0, 0}, {15, 3}});
const ScorePayload kBob = Payload("00000000000000002", "Bob          ", {{150, 30}, {0, 0}, {0, 0}});

// Each test gets its own PostgreSQL server through server_. SetUp stops a test at once if the
// server is not running.
class PostgresStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.Running()) << server_.Error(); }

    // A fresh database of the test's own.
    std::string Database(const std::string& name) {
        // EXPECT rather than ASSERT, because this helper returns a value. A failure is recorded
        // and the name is still returned.
        EXPECT_EQ("", server_.CreateDatabase(name));
        return name;
    }
    // The 2000 ms default is roomy; the lock and freeze tests pass 300 so that failures come
    // quickly.
    StoreOpen Open(PostgresScoreStore* store, const std::string& database, int timeoutMs = 2000) {
        StoreSettings settings;
        settings.timeoutMs = timeoutMs;
        return store->Open(server_.Uri(database), settings, &report_);
    }
    // Everything a database holds that a store could change: its relations and the rows of ours.
    std::string Contents(const std::string& database) {
        // Lists every relation in the public schema, so any table, index or sequence a store
        // created or dropped shows up as a difference.
        std::string contents = server_.Sql(database,
                                           "SELECT relname, relkind FROM pg_class WHERE relnamespace = "
                                           "'public'::regnamespace ORDER BY relname");
        // "notes" is included because the first refusal case keeps a foreign row there that must
        // survive.
        for (const char* table : {"glimmerdeck_layout", "glimmerdeck_scores", "notes"}) {
            contents += server_.Sql(database, std::string("SELECT * FROM ") + table + " ORDER BY 1");
        }
        return contents;
    }

    scores_test::PostgresServer server_;
    std::string report_;
};

}  // namespace

TEST_F(PostgresStore, ADatabaseOfAnotherProgramOrANewerLayoutIsRefusedUntouched) {
    // setUp is SQL run on the empty database. nullptr instead means a genuine store database whose
    // layout version is then raised.
    struct Case {
        const char* what;
        const char* setUp;
        const char* says;
    } cases[] = {
        {"another program's tables", "CREATE TABLE notes (text text); INSERT INTO notes VALUES ('keep me')",
         "not a Glimmerdeck score database"},
        {"a layout row of another program",
         "CREATE TABLE glimmerdeck_layout (program text, version integer);"
         "INSERT INTO glimmerdeck_layout VALUES ('someone-else', 1)",
         "not a Glimmerdeck score database"},
        {"a newer layout", nullptr, "newer"},
        {"our layout row without its tables",
         "CREATE TABLE glimmerdeck_layout (program text, version integer);"
         "INSERT INTO glimmerdeck_layout VALUES ('glimmerdeck-scores', 1)",
         "not as this service made them"},
    };
    // Gives each case a database name of its own on the shared server.
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string database = Database("refused" + std::to_string(number++));
        if (c.setUp) {
            ASSERT_EQ("", server_.Sql(database, c.setUp));
        } else {
            // Builds a genuine layout with one row in it before its version is raised to 2, which
            // the store reports as "newer".
            PostgresScoreStore made;
            ASSERT_EQ(StoreOpen::kCreated, Open(&made, database)) << report_;
            std::string error;
            ASSERT_TRUE(made.Submit(kAnn, &error)) << error;
            ASSERT_EQ("", server_.Sql(database, "UPDATE glimmerdeck_layout SET version = 2"));
        }
        // The snapshot taken before the refused Open; it must equal the one taken after.
        const std::string before = Contents(database);
        PostgresScoreStore store;
        EXPECT_EQ(StoreOpen::kRefused, Open(&store, database));
        EXPECT_NE(std::string::npos, report_.find(c.says)) << report_;
        EXPECT_EQ(before, Contents(database));
        std::string error;
        // After a refused Open, every later write and read must fail too.
        EXPECT_FALSE(store.Submit(kBob, &error)) << "a refused store writes nothing";
        ScoreBoard board;
        EXPECT_FALSE(store.ReadBoard(&board, &error));
    }
}

// Six stores open one empty database at the same moment. Exactly one of them may report kCreated,
// and every store must then serve requests.
TEST_F(PostgresStore, StoresOpeningAnEmptyDatabaseTogetherCreateItOnceAndAllServe) {
    const std::string database = Database("together");
    constexpr int kStores = 6;
    std::vector<std::unique_ptr<PostgresScoreStore>> stores;
    StoreOpen opened[kStores];
    std::string reports[kStores];
    std::vector<std::thread> starting;
    for (int i = 0; i < kStores; ++i) {
        stores.push_back(std::make_unique<PostgresScoreStore>());
        starting.emplace_back([&, i] { opened[i] = stores[i]->Open(server_.Uri(database), StoreSettings(), &reports[i]); });
    }
    // All threads are joined before any result is read.
    for (std::thread& thread : starting) thread.join();
    int created = 0;
    for (int i = 0; i < kStores; ++i) {
        EXPECT_TRUE(opened[i] == StoreOpen::kCreated || opened[i] == StoreOpen::kOpened) << reports[i];
        created += opened[i] == StoreOpen::kCreated;
    }
    // The count of kCreated must be exactly one, so the layout was made only once.
    EXPECT_EQ(1, created);
    std::string error;
    // Ann goes in through the first store and Bob through the last. Every store reading both shows
    // that they share one database.
    ASSERT_TRUE(stores[0]->Submit(kAnn, &error)) << error;
    ASSERT_TRUE(stores[kStores - 1]->Submit(kBob, &error)) << error;
    for (auto& store : stores) {
        ScoreBoard board;
        ASSERT_TRUE(store->ReadBoard(&board, &error)) << error;
        ASSERT_EQ(2u, board.Ranking(0).size());
        EXPECT_EQ("Bob          ", board.Ranking(0)[0].name);
    }
}

TEST_F(PostgresStore, AConnectionEndedByTheServerIsReplacedWithoutFailingARequest) {
    PostgresScoreStore store;
    ASSERT_EQ(StoreOpen::kCreated, Open(&store, Database("ended"))) << report_;
    std::string error;
    ASSERT_TRUE(store.Submit(kAnn, &error)) << error;
    // Ends every server session named 'glimmerdeck-scores', which includes the store's connection.
    // bool_and over no rows is NULL, so "t|\n" also proves at least one session matched and that
    // every termination succeeded.
    ASSERT_EQ("t|\n", server_.Sql("postgres",
                                  "SELECT bool_and(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                  "WHERE application_name = 'glimmerdeck-scores'"));
    // The store's connection is gone by now, so this submission succeeds only if the store
    // connects again without reporting an error.
    EXPECT_TRUE(store.Submit(kBob, &error)) << error;
    ScoreBoard board;
    ASSERT_TRUE(store.ReadBoard(&board, &error)) << error;
    EXPECT_EQ(2u, board.Ranking(0).size());
}

TEST_F(PostgresStore, ARequestWaitingOnAnotherSessionIsRefusedAtTheTimeOutAndTheNextOneServed) {
    const std::string database = Database("waiting");
    PostgresScoreStore store;
    // Opens with a 300 ms time-out, so the blocked submission below fails quickly.
    ASSERT_EQ(StoreOpen::kCreated, Open(&store, database, 300)) << report_;
    std::string error;
    ASSERT_TRUE(store.Submit(kAnn, &error)) << error;
    // Another session holds Ann's row until it is told to let go.
    PGconn* other = PQconnectdb(server_.Uri(database).c_str());
    ASSERT_EQ(CONNECTION_OK, PQstatus(other));
    PQclear(PQexec(other, "BEGIN"));
    // Inside the open transaction this locks every row, Ann's among them, until the ROLLBACK
    // below.
    PQclear(PQexec(other, "SELECT * FROM glimmerdeck_scores FOR UPDATE"));
    ScorePayload raised = kAnn;
    // Raises Easy to 200 in 40 events, so the write must change Ann's locked row.
    raised.scores[0] = {200, 40};
    EXPECT_FALSE(store.Submit(raised, &error));
    // The failure must be the time-out, not an endless wait.
    EXPECT_NE(std::string::npos, error.find("statement timeout")) << error;
    ScoreBoard board;
    EXPECT_TRUE(store.ReadBoard(&board, &error)) << "reading waits for no row lock: " << error;
    // Releases the locks; the next submission must then go through.
    PQclear(PQexec(other, "ROLLBACK"));
    PQfinish(other);
    ASSERT_TRUE(store.Submit(raised, &error)) << error;
    ASSERT_TRUE(store.ReadBoard(&board, &error)) << error;
    EXPECT_EQ(200, board.Ranking(0)[0].score);
}

TEST_F(PostgresStore, AServerThatStopsAnsweringFailsRequestsInsteadOfHoldingThemAndIsUsedAgainWhenBack) {
    PostgresScoreStore store;
    ASSERT_EQ(StoreOpen::kCreated, Open(&store, Database("frozen"), 300)) << report_;
    std::string error;
    ASSERT_TRUE(store.Submit(kAnn, &error)) << error;
    // From here the server stops answering until Freeze(false).
    server_.Freeze(true);
    ScoreBoard board;
    EXPECT_FALSE(store.ReadBoard(&board, &error));
    EXPECT_NE(std::string::npos, error.find("did not answer in time")) << error;
    // A new connection cannot be made either; while its time-out lasts, requests are refused without trying.
    EXPECT_FALSE(store.Submit(kBob, &error));
    // Answers() also reports the server as out of reach while it is frozen.
    EXPECT_FALSE(store.Answers(&error));
    server_.Freeze(false);
    bool served = false;
    // Up to 100 attempts 100 ms apart, about ten seconds in all; the first attempt does not wait.
    // The loop covers the store's own wait before it tries to connect again.
    for (int attempt = 0; attempt < 100 && !served; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        served = store.Submit(kBob, &error);
    }
    EXPECT_TRUE(served) << error;
    ASSERT_TRUE(store.ReadBoard(&board, &error)) << error;
    EXPECT_EQ(2u, board.Ranking(0).size());
}

TEST_F(PostgresStore, ADatabaseThatCannotBeReachedIsRefusedAtOpening) {
    // A database that does not exist on the running server, and port 1 on loopback. Both must
    // refuse at Open with "cannot connect".
    for (const std::string& uri : {server_.Uri("no_such_database"), std::string("postgresql://postgres@127.0.0.1:1/x")}) {
        PostgresScoreStore store;
        StoreSettings settings;
        EXPECT_EQ(StoreOpen::kRefused, store.Open(uri, settings, &report_)) << uri;
        EXPECT_NE(std::string::npos, report_.find("cannot connect")) << report_;
    }
}
