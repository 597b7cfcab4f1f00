// server_service_test.cpp -- the score service on a loopback port: real HTTP exchanges, hostile clients, restarts
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "server/score_service.h"
#include "tests/server_program.h"
#include "tests/server_test_support.h"

using namespace scores;
using scores_test::Body;
using scores_test::Connect;
using scores_test::DatabaseRows;
using scores_test::Exchange;
using scores_test::GameRequest;
using scores_test::Launch;
using scores_test::Payload;
using scores_test::Program;
using scores_test::ReplyFields;
using scores_test::ReadToEnd;
using scores_test::ReplyPlace;
using scores_test::ScoreValue;
using scores_test::ScratchFolder;
using scores_test::SendAll;
using scores_test::StartProgram;
using scores_test::Status;
using scores_test::Stop;
using scores_test::TablesRequest;
using scores_test::Wait;

namespace {

// The name is padded with blanks, and the board returns it trimmed as "Alice". Easy is 150 over 20
// events and hard is 40 over 5 events; normal is empty.
const ScorePayload kAlice = Payload("20261212123456789", "Alice        ", {{150, 20}, {0, 0}, {40, 5}});

// ---- the service running in this process ----

class ScoreServiceLoop : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs the service inside this process with tight limits. Adjust is called last, so a
        // subclass can override any of them.
        service_ = std::make_unique<scores_test::RunningService>([this](ServiceOptions* options) {
            // Short enough to watch them act, long enough that a loaded machine's pauses do not trip them.
            options->connectionTimeoutSeconds = 2;
            options->requestDeadlineMs = 3000;
            // OneAddressCannotTakeEveryConnection depends on this limit of 4.
            options->maxConnectionsPerAddress = 4;
            Adjust(options);
        });
        ASSERT_TRUE(service_->Started()) << service_->Error();
        port_ = service_->Port();
    }
    // Does nothing by default; ScoreServicePatient overrides it.
    virtual void Adjust(ServiceOptions*) {}
    std::string database() const { return service_->Database(); }

    std::unique_ptr<scores_test::RunningService> service_;
    int port_ = 0;
};

// Idle connections that stay put for as long as a test needs them.
class ScoreServicePatient : public ScoreServiceLoop {
protected:
    void Adjust(ServiceOptions* options) override {
        // The idle connections in the per-address test must outlive the whole test, so both limits
        // are raised to 60 s.
        options->connectionTimeoutSeconds = 60;
        options->requestDeadlineMs = 60000;
    }
};

}  // namespace

TEST_F(ScoreServiceLoop, TheGamesRequestIsRecordedAndAnsweredWithTheRankings) {
    const std::string response = Exchange(port_, GameRequest(FormatPayload(kAlice)));
    EXPECT_EQ(200, Status(response));
    const std::vector<std::string> fields = ReplyFields(Body(response));
    EXPECT_EQ("OnlineScores", fields[0]);
    EXPECT_EQ("Alice", ReplyPlace(fields, 0, 0).name);
    EXPECT_EQ("150", ReplyPlace(fields, 0, 0).score);
    // Alice sent 0 on normal, so that board's first place has no name.
    EXPECT_EQ("", ReplyPlace(fields, 1, 0).name);
    EXPECT_EQ("40", ReplyPlace(fields, 2, 0).score);
    // The hard score is stored under difficulty 2 with the padded name, the score and the event
    // count, fields separated by '|'.
    EXPECT_NE(std::string::npos, DatabaseRows(database()).find("20261212123456789|2|Alice        |40|5|"));
}

TEST_F(ScoreServiceLoop, AcceptsEveryFormOfTheTarget) {
    const std::string value = ScoreValue(FormatPayload(kAlice));
    for (const std::string& target : {std::string("/Scores.php"), std::string("//Scores.php"),
                                      std::string("///Scores.php"), std::string("http://127.0.0.1:8765/Scores.php")}) {
        for (const char* version : {"HTTP/1.0", "HTTP/1.1"}) {
            const std::string request = "GET " + target + "?Game=4127&Score=" + value + " " + version +
                                        "\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
            EXPECT_EQ(200, Status(Exchange(port_, request))) << target << " " << version;
        }
    }
}

TEST_F(ScoreServiceLoop, HostileRequestsGetARefusalAndChangeNothing) {
    ASSERT_EQ(200, Status(Exchange(port_, GameRequest(FormatPayload(kAlice)))));
    const std::string rowsBefore = DatabaseRows(database());
    ASSERT_NE("", rowsBefore);

    const std::string value = ScoreValue(FormatPayload(kAlice));
    ScorePayload forged = kAlice;
    // 100000 points claimed for one scoring event.
    forged.scores[0] = {100000, 1};  // far more than one scoring event can pay
    ScorePayload otherGame = kAlice;
    // The same payload, but naming game 4128.
    otherGame.gameNumber = 4128;
    ScorePayload renamed = kAlice;  // a forged copy must not even rename the player
    renamed.name = String("Mallory      ");
    // Also changes the normal score, so this is more than a pure rename.
    renamed.scores[1] = {7, 1};
    // status 0: the HTTP layer may refuse or drop it itself; either way no board comes back.
    struct Case {
        std::string request;
        int status;
    } cases[] = {
        {GameRequest(FormatPayload(forged)), 400},
        {GameRequest(FormatPayload(otherGame)), 400},
        {GameRequest(FormatPayload(renamed)), 400},
        {"GET //Scores.php?Game=4128&Score=" + value + " HTTP/1.0\r\n\r\n", 400},
        {"GET //Scores.php?Game=4127 HTTP/1.0\r\n\r\n", 400},
        {"GET //Scores.php?Game=4127&Score=" + value + "&Score=" + value + " HTTP/1.0\r\n\r\n", 400},
        {"GET //Scores.php?Game=4127&Score={" + value + " HTTP/1.0\r\n\r\n", 400},  // a bare "{"
        {"GET //Scores.php?Game=4127&Score=~" + value + " HTTP/1.0\r\n\r\n", 400},  // outside the alphabet
        {"GET //Scores.php?Game=4127&Score=" + value.substr(0, 40) + " HTTP/1.0\r\n\r\n", 400},
        {"GET //Scores.php?Game=4127&Score=" + value + "xyz HTTP/1.0\r\n\r\n", 400},
        {"GET //Scores.php?Game=4127&Score=%2A%21U%21%2A HTTP/1.0\r\n\r\n", 400},  // no percent-decoding
        {"GET //Scores.php?Game=4127&Score=" + value + "+ HTTP/1.0\r\n\r\n", 400},
        {"POST //Scores.php?Game=4127&Score=" + value + " HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello", 405},
        {"GET //index.html HTTP/1.0\r\n\r\n", 404},
        {"GET //Scores.php\r\n\r\n", 0},
        {std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), 0},
    };
    for (const Case& c : cases) {
        const std::string response = Exchange(port_, c.request);
        if (c.status != 0) {
            EXPECT_EQ(c.status, Status(response)) << c.request;
        }
        // Passes when "OnlineScores" is missing or anywhere but the start, so an empty reply
        // passes too. No hostile request may get a board.
        EXPECT_NE(0u, Body(response).find("OnlineScores")) << c.request;
    }
    // The stored rows must be byte-for-byte what they were before the hostile requests.
    EXPECT_EQ(rowsBefore, DatabaseRows(database()));
    EXPECT_EQ(200, Status(Exchange(port_, TablesRequest()))) << "the service goes on";
}

TEST_F(ScoreServiceLoop, AnOversizedRequestIsRefusedAndTheServiceGoesOn) {
    // A 40000-byte target, with no headers.
    const std::string response = Exchange(port_, "GET //Scores.php?x=" + std::string(40000, 'a') + " HTTP/1.0\r\n\r\n");
    EXPECT_GE(Status(response), 400) << response.substr(0, 200);
    EXPECT_NE(0u, Body(response).find("OnlineScores"));
    // As many small headers as the big target: the memory limit per connection bounds both.
    std::string many = "GET " + TablesRequest().substr(4, TablesRequest().find("\r\n") - 4) + "\r\n";
    for (int i = 0; i < 2000; ++i) many += "X-Filler-" + std::to_string(i) + ": padding padding\r\n";
    EXPECT_GE(Status(Exchange(port_, many + "\r\n")), 400);
    // The service still serves a normal request after both oversized ones.
    EXPECT_EQ(200, Status(Exchange(port_, TablesRequest())));
}

TEST_F(ScoreServiceLoop, ASlowClientDoesNotHoldTheServiceAndIsDroppedInTime) {
    const int slow = Connect(port_);
    ASSERT_GE(slow, 0);
    // Sends half a request line and then goes silent.
    SendAll(slow, "GET //Scores.php?Game=4127&Sc");
    // The silent connection must not delay this other client.
    EXPECT_EQ(200, Status(Exchange(port_, GameRequest(FormatPayload(kAlice)))));
    // The service ends the connection without an answer once its time is up (well inside the 10 s net).
    EXPECT_EQ("", ReadToEnd(slow));
    close(slow);
}

TEST_F(ScoreServiceLoop, AClientTricklingItsRequestIsCutOffAtTheDeadline) {
    const int trickler = Connect(port_);
    ASSERT_GE(trickler, 0);
    // A byte every 300 ms is never idle long enough for the idle time-out; the whole request would take 30 s.
    const std::string request = TablesRequest();
    bool cutOff = false;
    // One byte every 300 ms stays under the 2 s idle limit. The 3000 ms request deadline should
    // cut the connection after about 10 bytes, long before 100.
    for (size_t sent = 0; sent < 100 && !cutOff; ++sent) {
        // A failed send means the service has already closed or reset the connection.
        if (send(trickler, request.data() + sent, 1, MSG_NOSIGNAL) != 1) cutOff = true;
        pollfd closed{trickler, POLLIN, 0};
        // The service never answers a cut-off request, so the socket becomes readable only at end
        // of file or reset.
        if (poll(&closed, 1, 300) > 0) cutOff = true;  // only the end of the connection can come back
    }
    EXPECT_TRUE(cutOff);
    // The connection ends without any answer.
    EXPECT_EQ("", ReadToEnd(trickler));
    close(trickler);
    EXPECT_EQ(200, Status(Exchange(port_, TablesRequest())));
}

TEST_F(ScoreServicePatient, OneAddressCannotTakeEveryConnection) {
    std::vector<int> idle;
    for (int i = 0; i < 4; ++i) idle.push_back(Connect(port_, "127.0.0.7"));
    // The fifth from the same address is turned away without an answer...
    EXPECT_EQ("", Exchange(port_, TablesRequest(), "127.0.0.7"));
    // ...while another address is served at once.
    EXPECT_EQ(200, Status(Exchange(port_, TablesRequest(), "127.0.0.8")));

    // Once they are gone the address is served again (as soon as the service has counted them gone, which
    // may be a moment after they close).
    for (int fd : idle) close(fd);
    int status = 0;
    // Up to 50 tries, 100 ms apart, about 5 s, for the service to notice the closed connections.
    for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
        if (attempt > 0) usleep(100 * 1000);
        status = Status(Exchange(port_, TablesRequest(), "127.0.0.7"));
    }
    EXPECT_EQ(200, status);
}

// ---- the built program ----

namespace {

// Reads the pipe to end of file, then closes it. This drains the child's output so it can write
// freely and exit.
std::string ReadAll(int fd) {
    std::string text;
    char block[1024];
    ssize_t got;
    while ((got = read(fd, block, sizeof block)) > 0) text.append(block, static_cast<size_t>(got));
    close(fd);
    return text;
}

std::string ReadFile(const std::string& path) {
    // Reads the whole file as bytes. A missing file reads as "".
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(ScoreServiceProgram, RanksSeveralPlayersAndDifficultiesAndKeepsThemAcrossARestart) {
    ScratchFolder folder;
    const std::string database = folder.Path("scores.db");
    Program first = StartProgram(database);
    ASSERT_GT(first.port, 0);
    struct Sent {
        const char* name;
        long long easy, normal, hard;
    } sent[] = {
        {"Ann          ", 100, 0, 55},  {"Bob          ", 300, 35, 0}, {"Cy           ", 250, 0, 60},
        {"Di           ", 200, 40, 0},  {"Ed           ", 150, 0, 0},  {"Flo          ", 350, 0, 55},
    };
    for (int n = 0; n < 6; ++n) {
        // Seventeen-character ids, "0000000000000000" followed by the player number.
        const std::string id = "0000000000000000" + std::to_string(n);
        const Sent& s = sent[n];
        // Hard events are hard / 10 + 1, so 55 becomes 6 and 60 becomes 7. Easy and normal use
        // score / 5.
        ScorePayload payload = Payload(id.c_str(), s.name, {{s.easy, s.easy / 5}, {s.normal, s.normal / 5},
                                                            {s.hard, s.hard > 0 ? s.hard / 10 + 1 : 0}});
        ASSERT_EQ(200, Status(Exchange(first.port, GameRequest(FormatPayload(payload))))) << n;
    }
    // A clean stop leaves the file ready for the second run to reopen.
    EXPECT_EQ(0, Stop(first));

    Program second = StartProgram(database);
    ASSERT_GT(second.port, 0);
    const std::vector<std::string> fields = ReplyFields(Body(Exchange(second.port, TablesRequest())));
    const std::vector<std::vector<std::pair<std::string, std::string>>> expected = {
        {{"Flo", "350"}, {"Bob", "300"}, {"Cy", "250"}, {"Di", "200"}, {"Ed", "150"}},
        {{"Di", "40"}, {"Bob", "35"}, {"", "0"}, {"", "0"}, {"", "0"}},
        {{"Cy", "60"}, {"Ann", "55"}, {"Flo", "55"}, {"", "0"}, {"", "0"}},  // equal scores: first to arrive first
    };
    for (int d = 0; d < 3; ++d) {
        for (int e = 0; e < 5; ++e) {
            EXPECT_EQ(expected[d][e].first, ReplyPlace(fields, d, e).name) << d << " " << e;
            EXPECT_EQ(expected[d][e].second, ReplyPlace(fields, d, e).score) << d << " " << e;
        }
    }
    EXPECT_EQ(0, Stop(second));
}

TEST(ScoreServiceProgram, ADamagedDatabaseIsSetAsideAndTheServiceStartsEmpty) {
    ScratchFolder folder;
    const std::string database = folder.Path("scores.db");
    const std::string garbage = "SQLite format 3 -- but not really\n";
    // The file begins with a database-like header, but the rest is not a valid database.
    std::ofstream(database, std::ios::binary) << garbage;

    Program program = StartProgram(database);
    ASSERT_GT(program.port, 0);
    const std::vector<std::string> fields = ReplyFields(Body(Exchange(program.port, TablesRequest())));
    ASSERT_EQ("OnlineScores", fields.at(0));
    EXPECT_EQ("", ReplyPlace(fields, 0, 0).name);
    EXPECT_EQ(200, Status(Exchange(program.port, GameRequest(FormatPayload(kAlice)))));
    EXPECT_EQ(0, Stop(program));

    std::string setAside;
    for (const std::string& name : folder.Files()) {
        // Finds the file the damaged database was renamed to. Only the prefix of its name is
        // fixed.
        if (name.find("scores.db.damaged-") == 0) setAside = name;
    }
    ASSERT_FALSE(setAside.empty());
    // The set-aside file keeps its damaged bytes unchanged. Meanwhile, a new database at the
    // original path holds Alice.
    EXPECT_EQ(garbage, ReadFile(folder.Path(setAside)));
    EXPECT_NE(std::string::npos, DatabaseRows(database).find("Alice"));
}

TEST(ScoreServiceProgram, ADatabaseItMustNotUseEndsItCleanly) {
    ScratchFolder folder;
    const std::string database = folder.Path("notes.db");
    sqlite3* db = nullptr;
    // A valid SQLite file, but its only table is "notes".
    ASSERT_EQ(SQLITE_OK, sqlite3_open(database.c_str(), &db));
    sqlite3_exec(db, "CREATE TABLE notes (text TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string before = ReadFile(database);

    int out = -1, err = -1;
    const pid_t pid = Launch({"--port", "0", "--db", database}, &out, &err);
    // stdout is drained to end of file before stderr is read.
    ReadAll(out);
    const std::string complaint = ReadAll(err);
    EXPECT_EQ(1, Wait(pid));
    EXPECT_NE(std::string::npos, complaint.find("not a Glimmerdeck score database")) << complaint;
    // The exit code 1 and the complaint must leave the file byte-for-byte unchanged.
    EXPECT_EQ(before, ReadFile(database));
}

TEST(ScoreServiceProgram, ASecondCopyOnABusyPortLeavesAndTouchesNothing) {
    ScratchFolder folder;
    Program first = StartProgram(folder.Path("scores.db"));
    ASSERT_GT(first.port, 0);
    // A damaged file. Unlike in the earlier test, it must not be set aside here.
    std::ofstream(folder.Path("other.db"), std::ios::binary) << "damaged";
    int out = -1;
    // Asks for the port the first instance already holds.
    const pid_t second = Launch({"--port", std::to_string(first.port), "--db", folder.Path("other.db")}, &out);
    ReadAll(out);
    EXPECT_EQ(1, Wait(second));
    EXPECT_EQ("damaged", ReadFile(folder.Path("other.db")));
    // The first instance keeps serving after the second one fails.
    EXPECT_EQ(200, Status(Exchange(first.port, TablesRequest())));
    EXPECT_EQ(0, Stop(first));
}

TEST(ScoreServiceProgram, OptionsAreCheckedBeforeAnythingStarts) {
    struct Case {
        std::vector<std::string> options;
        int exitCode;
        const char* says;  // in the standard output or error
    } cases[] = {
        {{"--help"}, 0, "--db FILE"},
        {{"--port", "70000"}, 2, "bad option"},
        {{"--port", "80x"}, 2, "bad option"},
        {{"--db"}, 2, "needs a value"},
        {{"--db", ""}, 2, "bad option"},
        {{"--store", "x.txt"}, 2, "unknown option"},
        {{"--host", "no.such.host.invalid", "--port", "0", "--db", "/nonexistent/x.db"}, 1, "cannot resolve"},
    };
    for (const Case& c : cases) {
        int out = -1, err = -1;
        const pid_t pid = Launch(c.options, &out, &err);
        // Reads stdout to end of file, then stderr, and checks the message against both together.
        const std::string said = ReadAll(out) + ReadAll(err);
        EXPECT_EQ(c.exitCode, Wait(pid)) << c.options[0];
        EXPECT_NE(std::string::npos, said.find(c.says)) << said;
    }
}
