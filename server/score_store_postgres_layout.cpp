// score_store_postgres_layout.cpp -- opening a PostgreSQL score database: telling ours from foreign or newer, creating it
#include "server/score_store_postgres.h"

#include <cstdlib>
#include <libpq-fe.h>

namespace scores {

namespace {

// ---- types ----

constexpr char kProgram[] = "glimmerdeck-scores";
constexpr int kLayoutVersion = 1;

// ---- statements ----

const PgStatement kBeginWork{nullptr, "BEGIN"};
const PgStatement kCommit{nullptr, "COMMIT"};
// Held to the end of the transaction: of instances starting together, one looks and creates while the others
// wait, then find the tables made. The first key is the one the submissions lock players under.
const PgStatement kLockLayout{nullptr, "SELECT pg_advisory_xact_lock(1198288211, 0)"};
// Relations of the schema the tables would go into, and whether our layout row's table is among them.
const PgStatement kLook{
    nullptr,
    "SELECT count(*), count(*) FILTER (WHERE c.relname = 'glimmerdeck_layout' AND c.relkind = 'r') "
    "FROM pg_class AS c JOIN pg_namespace AS n ON n.oid = c.relnamespace "
    "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f')"};
const PgStatement kReadLayout{
    nullptr,
    "SELECT program, version, to_regclass('glimmerdeck_scores') IS NOT NULL, "
    "to_regclass('glimmerdeck_arrival') IS NOT NULL FROM glimmerdeck_layout"};

// The checks repeat what the payload reader enforces, so a hand-edited row cannot put on the board what no
// request could.
const std::string kScoresTable =
    "CREATE TABLE glimmerdeck_scores ("
    " player text NOT NULL CHECK (player ~ '^[0-9]{" + std::to_string(kPlayerIdLength) + "}$'),"
    " difficulty integer NOT NULL CHECK (difficulty >= 0 AND difficulty < " + std::to_string(kDifficulties) + "),"
    " name text NOT NULL CHECK (name ~ '^[ -~]{" + std::to_string(kNameLength) + "}$'),"
    " score bigint NOT NULL CHECK (score > 0 AND score % 5 = 0 AND score BETWEEN 5 * events AND 10 * events),"
    " events bigint NOT NULL,"
    " arrival bigint NOT NULL,"
    " PRIMARY KEY (player, difficulty))";
const std::string kStamp = "INSERT INTO glimmerdeck_layout VALUES ('" + std::string(kProgram) + "', " +
                           std::to_string(kLayoutVersion) + ")";
const PgStatement kCreate[] = {
    {nullptr, "CREATE SEQUENCE glimmerdeck_arrival"},
    {nullptr, kScoresTable.c_str()},
    {nullptr, "CREATE INDEX glimmerdeck_scores_ranking ON glimmerdeck_scores (difficulty, score DESC, arrival)"},
    {nullptr, "CREATE TABLE glimmerdeck_layout (program text NOT NULL, version integer NOT NULL)"},
    {nullptr, kStamp.c_str()},
    kCommit,
};

// ---- internal helpers ----

bool RunOn(PgLink* link, const std::vector<PgCall>& calls, PgResults* results, std::string* error) {
    return link->Run(calls, results, error) == PgOutcome::kDone;
}

}  // namespace

// ---- opening ----

StoreOpen PostgresScoreStore::Open(const std::string& uri, const StoreSettings& settings, std::string* report) {
    open_ = false;
    // Its own connection, closed when opening ends, so that a refusal leaves no transaction or lock behind.
    static const std::vector<PgStatement> kNothingPrepared;
    PgLink setup(uri, settings.timeoutMs, &kNothingPrepared);
    std::string why;
    Found found = setup.Ready(&why) ? Inspect(&setup, &why) : Found::kFailed;
    const std::string where = setup.Connected() ? " " + setup.Describe() : "";
    if (found == Found::kEmpty && !Create(&setup, &why)) found = Found::kFailed;
    if (found == Found::kOurs) {
        PgResults results;
        if (!RunOn(&setup, {{&kCommit, {}}}, &results, &why)) found = Found::kFailed;
    }
    if (found == Found::kEmpty || found == Found::kOurs) {
        pool_.Open(uri, settings.timeoutMs, Statements(), settings.connections);
        open_ = true;
        // One link connected now proves the statements fit the tables before the first player comes.
        if (Answers(&why)) {
            *report = (found == Found::kEmpty ? "created the score tables in" : "opened the score tables in") + where;
            return found == Found::kEmpty ? StoreOpen::kCreated : StoreOpen::kOpened;
        }
        open_ = false;
    } else if (found == Found::kForeign) {
        why = "it holds tables that are not a Glimmerdeck score database";
    } else if (found == Found::kNewer) {
        why = "written by a newer score service";
    } else if (found == Found::kUnknown) {
        why = "the score tables are not as this service made them";
    }
    *report = "cannot use the database" + where + ": " + why;
    return StoreOpen::kRefused;
}

// Leaves the transaction and its lock open when the tables are ours or missing, for the commit or the creation.
PostgresScoreStore::Found PostgresScoreStore::Inspect(PgLink* link, std::string* why) {
    PgResults looked;
    if (!RunOn(link, {{&kBeginWork, {}}, {&kLockLayout, {}}, {&kLook, {}}}, &looked, why)) return Found::kFailed;
    const long long relations = std::atoll(PgValue(looked[2], 0, 0));
    const long long marked = std::atoll(PgValue(looked[2], 0, 1));
    if (marked == 0) return relations == 0 ? Found::kEmpty : Found::kForeign;

    PgResults layout;
    if (!RunOn(link, {{&kReadLayout, {}}}, &layout, why)) return Found::kFailed;
    const PGresult* rows = layout[0];
    if (PQntuples(rows) != 1 || std::string(PgValue(rows, 0, 0)) != kProgram) return Found::kForeign;
    const long long version = std::atoll(PgValue(rows, 0, 1));
    if (version > kLayoutVersion) return Found::kNewer;
    const bool tables = std::string(PgValue(rows, 0, 2)) == "t" && std::string(PgValue(rows, 0, 3)) == "t";
    return version == kLayoutVersion && tables ? Found::kOurs : Found::kUnknown;
}

bool PostgresScoreStore::Create(PgLink* link, std::string* error) {
    std::vector<PgCall> calls;
    for (const PgStatement& statement : kCreate) calls.push_back({&statement, {}});
    PgResults results;
    if (RunOn(link, calls, &results, error)) return true;
    *error = "cannot create the score tables: " + *error;
    return false;
}

}  // namespace scores
