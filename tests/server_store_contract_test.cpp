// server_store_contract_test.cpp -- one table of submission histories, run against the SQLite and the PostgreSQL store
#include <gtest/gtest.h>

#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "server/score_store.h"
#include "tests/server_postgres.h"
#include "tests/server_test_support.h"

using namespace scores;
using scores_test::Id;

namespace {

// One submission of a case's history. PayloadOf turns each score into a pair of score and score /
// 5 events.
struct Sent {
    int player;
    const char* name;
    long long easy, normal, hard;  // every scoring event paid 5
    // The default lets the five-value initializers in kCases leave a plain score submission. Any
    // other value makes PayloadOf send no scores at all.
    int mode = 0;
};

// One history with what both stores must show after it: the names ranked in each difficulty, and
// the player count each reply carries.
struct Case {
    const char* what;
    std::vector<Sent> history;
    // The shown names of Easy, Normal and Hard, first word each, "," after every one.
    std::string names[kDifficulties];
    // Counts every player with a row in that difficulty, not only the shown ones. In the "five are
    // shown" case, seven players give 7, while only five names appear.
    long long players[kDifficulties];
};

// Builds the payload a game would send for one Sent. Both stores receive exactly these payloads,
// so any difference in the results comes from the stores.
ScorePayload PayloadOf(const Sent& sent) {
    std::string name = sent.name;
    // Pads the name with spaces to the fixed width; a longer name would be cut. Names() later
    // keeps only the part before the first space.
    name.resize(kNameLength, ' ');
    ScorePayload payload = scores_test::Payload(
        Id(sent.player).c_str(), name.c_str(),
        {{sent.easy, sent.easy / 5}, {sent.normal, sent.normal / 5}, {sent.hard, sent.hard / 5}});
    payload.mode = sent.mode;
    // A non-zero mode is a table request, so it carries no scores.
    if (sent.mode != 0) payload.scores.clear();
    return payload;
}

// A ranking filled past what a store keeps: the last of the kept places is tied by a later arrival, which
// falls off, then beaten, which pushes the last one out.
std::vector<Sent> FullRanking() {
    // Player n scores 1000 + 5n, so player 1 holds the lowest kept score, 1005. "Late" ties it but
    // arrives later and is not kept. "Better" scores 1010, which beats player 1 and pushes it out,
    // and it also gives Hard its only entry.
    std::vector<Sent> history;
    for (int n = 1; n <= kKeptPerDifficulty; ++n) history.push_back({n, "Many", 1000 + 5 * n, 0, 0});
    history.push_back({5000, "Late", 1005, 0, 0});
    history.push_back({5001, "Better", 1010, 0, 5});
    return history;
}

// In the first case Bob and Di both score 300 on Easy; Bob arrived first, so Bob ranks first. Zero
// scores leave a difficulty without that player.
const Case kCases[] = {
    {"several players ranked per difficulty, equal scores in the order they arrived",
     {{1, "Ann", 100, 50, 0}, {2, "Bob", 300, 0, 20}, {3, "Cy", 200, 50, 0}, {4, "Di", 300, 400, 10}},
     {"Bob,Di,Cy,Ann,", "Di,Ann,Cy,", "Bob,Di,"},
     {4, 3, 2}},
    {"a best only rises, and reaching an equal best later ranks after it",
     {{1, "Ann", 100, 0, 15}, {2, "Bob", 150, 0, 0}, {1, "Ann", 100, 0, 15}, {1, "Ann", 50, 0, 5},
      {1, "Ann", 200, 0, 0}, {2, "Bob", 200, 0, 0}},
     {"Ann,Bob,", "", "Ann,"},
     {2, 0, 1}},
    {"the latest name shows on every row of the player, even one it sends nothing for",
     {{1, "Ann", 100, 0, 15}, {2, "Bob", 150, 0, 0}, {1, "Annie", 50, 0, 0}, {3, "Cy", 0, 0, 20},
      {3, "Cyd", 0, 0, 0}},
     {"Bob,Annie,", "", "Cyd,Annie,"},
     {2, 0, 2}},
    {"table requests and unplayed difficulties record nothing",
     {{1, "Ann", 0, 0, 0, 1}, {2, "Bob", 0, 0, 0}, {3, "Cy", 0, 0, 0, 7}},
     {"", "", ""},
     {0, 0, 0}},
    {"every player counts, five are shown",
     {{1, "A", 10, 0, 0}, {2, "B", 20, 0, 0}, {3, "C", 30, 0, 0}, {4, "D", 40, 0, 0}, {5, "E", 50, 0, 0},
      {6, "F", 60, 0, 0}, {7, "G", 5, 0, 0}},
     {"F,E,D,C,B,", "", ""},
     {7, 0, 0}},
    {"a full ranking keeps only the best",
     FullRanking(),
     {"Many,Many,Many,Many,Many,", "", "Better,"},
     {kKeptPerDifficulty, 0, 1}},
};

// Joins the first word of each shown name with a "," after each one. An empty ranking gives "".
std::string Names(const ScoreBoard& board, int difficulty) {
    std::string names;
    for (const ScoreEntry& entry : board.Ranking(difficulty)) names += entry.name.substr(0, entry.name.find(' ')) + ",";
    return names;
}

// What each store holds, in one form: player, difficulty, name, score, events (arrival numbers are the
// store's own and only their order shows, in the rankings).
const char kRowsSql[] = "SELECT player, difficulty, name, score, events FROM %s ORDER BY player, difficulty";

// Reads the SQLite file on its own read-only connection. Each row becomes its values with "|"
// after each and a newline at the end, the same form as postgres.Sql, so the two outputs can be
// compared as strings. If the file cannot be opened, the result is "".
std::string SqliteRows(const std::string& path) {
    sqlite3* db = nullptr;
    std::string rows;
    char sql[256];
    // The SQLite store's table is "scores"; the PostgreSQL side reads "glimmerdeck_scores"
    // instead.
    std::snprintf(sql, sizeof sql, kRowsSql, "scores");
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, sql,
            [](void* out, int columns, char** values, char**) {
                // The callback must capture nothing so that it converts to the C function pointer
                // sqlite3_exec takes. The output string arrives through the void* argument.
                for (int c = 0; c < columns; ++c) *static_cast<std::string*>(out) += std::string(values[c]) + "|";
                *static_cast<std::string*>(out) += "\n";
                // Returning 0 lets sqlite3_exec go on to the next row; a non-zero return would
                // abort the query.
                return 0;
            },
            &rows, nullptr);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace

// Each case gets a fresh SQLite file and a fresh PostgreSQL database and replays the same history
// into both. The test then checks names and counts in each store and requires byte-equal replies
// and equal stored rows between them.
TEST(ScoreStoreContract, BothStoresRankTheSameHistoryAlikeAndAnswerWithTheSameBytes) {
    scores_test::PostgresServer postgres;
    ASSERT_TRUE(postgres.Running()) << postgres.Error();
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        scores_test::ScratchFolder folder;
        // The PostgreSQL server outlives the loop, so each case needs a database name of its own.
        const std::string database = "contract" + std::to_string(number++);
        ASSERT_EQ("", postgres.CreateDatabase(database));
        // Index 0 is the SQLite file and index 1 the PostgreSQL URI; OpenScoreStore chooses the
        // kind of store from the place.
        const std::string places[] = {folder.Path("scores.db"), postgres.Uri(database)};
        std::string replies[2], rows[2];
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE(places[s]);
            std::unique_ptr<ScoreStore> store;
            std::string report;
            ASSERT_EQ(StoreOpen::kCreated, OpenScoreStore(places[s], StoreSettings(), &store, &report)) << report;
            std::string error;
            EXPECT_TRUE(store->Answers(&error)) << error;
            for (const Sent& sent : c.history) ASSERT_TRUE(store->Submit(PayloadOf(sent), &error)) << error;
            ScoreBoard board;
            ASSERT_TRUE(store->ReadBoard(&board, &error)) << error;
            for (int d = 0; d < kDifficulties; ++d) EXPECT_EQ(c.names[d], Names(board, d)) << "difficulty " << d;
            // The reply is split into fields. fields.at throws if the reply is shorter than the
            // index below expects, which fails the case instead of reading past the end.
            const std::vector<std::string> fields = scores_test::ReplyFields(board.ReplyText(kGlimmerdeckGameNumber));
            for (int d = 0; d < kDifficulties; ++d) {
                // Two leading fields come first, then 22 fields per difficulty, and the test reads
                // the last of each group as the player count. For Normal (d = 1) that is field 2 +
                // 22 + 21 = 45.
                EXPECT_EQ(std::to_string(c.players[d]), fields.at(2 + 22 * d + 21)) << "players of " << d;
            }
            replies[s] = board.ReplyText(kGlimmerdeckGameNumber);
        }
        char sql[256];
        std::snprintf(sql, sizeof sql, kRowsSql, "glimmerdeck_scores");
        rows[0] = SqliteRows(places[0]);
        // The same query over PostgreSQL's table, formatted by postgres.Sql.
        rows[1] = postgres.Sql(database, sql);
        EXPECT_EQ(replies[0], replies[1]);
        EXPECT_EQ(rows[0], rows[1]);
    }
}
