// server_scale_out_test.cpp -- two instances of the built service on one PostgreSQL database: sharing, racing, outages
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/score_payload.h"
#include "tests/server_postgres.h"
#include "tests/server_program.h"
#include "tests/server_test_support.h"

using namespace scores;
using namespace scores_test;

namespace {

// ---- players ----

std::string NameOf(int n) {
    // Pads the name with blanks to kNameLength, or cuts it there if longer. For example, player 7
    // becomes "P7" followed by blanks, and the board reads it back trimmed as "P7".
    std::string name = "P" + std::to_string(n);
    name.resize(kNameLength, ' ');
    return name;
}

// A score request of player n; every scoring event paid 5.
std::string Submitting(int player, long long easy, long long normal, long long hard) {
    // Each difficulty claims score / 5 scoring events, so 150 becomes 30 events. Every submission
    // therefore stays at exactly 5 per event, which is never too much for one event to pay.
    return GameRequest(FormatPayload(
        Payload(Id(player).c_str(), NameOf(player).c_str(), {{easy, easy / 5}, {normal, normal / 5}, {hard, hard / 5}})));
}

// `rfind(..., 0) == 0` is a prefix test: the reply counts as a board only when the body begins
// with "OnlineScores{".
bool IsBoard(const std::string& response) {
    return Status(response) == 200 && Body(response).rfind("OnlineScores{", 0) == 0;
}

// A refusal is a 503 whose body does not begin with "OnlineScores", so the game cannot mistake it
// for rankings.
bool IsRefusal(const std::string& response) {
    return Status(response) == 503 && Body(response).rfind("OnlineScores", 0) != 0;
}

// With WNOHANG, waitpid returns 0 only while the child is still running. Any other result means it
// has ended and been reaped, or that the pid is unknown.
bool Alive(const Program& program) { return waitpid(program.pid, nullptr, WNOHANG) == 0; }

// ---- the database and the instances ----

class ScaleOut : public ::testing::Test {
protected:
    // Needs a PostgreSQL server already running, and a fresh "scores" database. An empty string
    // from CreateDatabase means it succeeded.
    void SetUp() override {
        ASSERT_TRUE(server_.Running()) << server_.Error();
        ASSERT_EQ("", server_.CreateDatabase("scores"));
    }
    // Stops every instance this test started and expects a clean exit 0. Entries with pid <= 0 are
    // failed launches and are skipped.
    void TearDown() override {
        for (const Program& program : started_) {
            if (program.pid > 0) {
                EXPECT_EQ(0, Stop(program)) << "an instance ended badly";
            }
        }
    }
    // Instances started together, each on a free port.
    std::vector<Program> StartInstances(int count, const std::string& database = "scores") {
        // Each thread writes only its own slot of `programs`, and all threads are joined before
        // the vector is read. This makes the instances start at the same moment, which the
        // empty-database test relies on.
        std::vector<Program> programs(count);
        std::vector<std::thread> starting;
        for (int i = 0; i < count; ++i) {
            starting.emplace_back([&, i] { programs[i] = StartProgram(server_.Uri(database)); });
        }
        for (std::thread& thread : starting) thread.join();
        // Adds the new instances to `started_` so that TearDown stops them even when a later
        // assertion ends the test early.
        started_.insert(started_.end(), programs.begin(), programs.end());
        return programs;
    }

    PostgresServer server_;
    std::vector<Program> started_;
};

}  // namespace

TEST_F(ScaleOut, AScoreSentToOneInstanceIsOnTheBoardReadFromTheOther) {
    // The second names the database in the URI's other spelling.
    const std::string uri = server_.Uri("scores");
    // The second instance gets the same URI from its first ':' onward, but with "postgres" as the
    // scheme. Both instances still name the same database.
    const std::vector<Program> instances = {StartProgram(uri), StartProgram("postgres" + uri.substr(uri.find(':')))};
    // Recorded before the assertions, so that TearDown stops both instances even if one failed to
    // report a port.
    started_ = instances;
    ASSERT_GT(instances[0].port, 0);
    ASSERT_GT(instances[1].port, 0);
    for (const Program& instance : instances) {
        // `Connection: close` makes the service end the connection after answering, which is what
        // lets ReadToEnd return.
        const std::string health = Exchange(instance.port, "GET /health HTTP/1.1\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(200, Status(health));
        EXPECT_EQ("ok", Body(health));
    }
    ASSERT_TRUE(IsBoard(Exchange(instances[0].port, Submitting(1, 150, 0, 40))));
    // The score goes in through instance 0 and is read back through instance 1, so the board can
    // only come from the shared database. Difficulty indexes follow the Payload order: 0 easy, 1
    // normal, 2 hard.
    const std::vector<std::string> fields = ReplyFields(Body(Exchange(instances[1].port, TablesRequest())));
    EXPECT_EQ("P1", ReplyPlace(fields, 0, 0).name);
    EXPECT_EQ("150", ReplyPlace(fields, 0, 0).score);
    EXPECT_EQ("40", ReplyPlace(fields, 2, 0).score);
}

TEST_F(ScaleOut, TwoHundredPlayersAtOnceThroughBothInstancesEndWithTheExactTopFive) {
    const std::vector<Program> instances = StartInstances(2);
    ASSERT_GT(instances[0].port, 0);
    ASSERT_GT(instances[1].port, 0);
    // Each player sends two submissions, one through each instance, each beating the other on one difficulty:
    // whichever lands last, the player's bests are the higher of the two.
    constexpr int kPlayers = 200;
    std::atomic<bool> go{false};
    std::atomic<int> failed{0};
    std::vector<std::thread> players;
    for (int n = 0; n < kPlayers; ++n) {
        // Player n's bests are easy 5*(1000+n) from the second submission, normal 5*(2000+3n) from
        // the first, and hard 5*(10+n) only for odd n. For n = 199 that gives 5995, 12985 and
        // 1045.
        players.emplace_back([&, n] {
            const std::string from = "127.0.1." + std::to_string(n + 1);
            while (!go) std::this_thread::yield();
            const std::string sent[2] = {Submitting(n, 5 * (500 + n), 5 * (2000 + 3 * n), n % 2 ? 5 * (10 + n) : 0),
                                         Submitting(n, 5 * (1000 + n), 5 * (100 + n), 0)};
            for (int i = 0; i < 2; ++i) {
                // `(n + i) % 2` sends a player's two submissions to different instances. Even
                // players start on instance 0, odd players on instance 1.
                if (!IsBoard(Exchange(instances[(n + i) % 2].port, sent[i], from.c_str()))) ++failed;
            }
        });
    }
    go = true;
    for (std::thread& player : players) player.join();
    EXPECT_EQ(0, failed.load());

    for (const Program& instance : instances) {
        const std::vector<std::string> fields = ReplyFields(Body(Exchange(instance.port, TablesRequest())));
        for (int place = 0; place < 5; ++place) {
            // The top five on easy and normal are players 199 down to 195. On hard, only odd
            // players scored, so the top five are 199, 197, 195, 193 and 191. For example, at
            // place 1: 5990, 12970, and player 197 with 1035.
            const int best = kPlayers - 1 - place;
            const int oddBest = kPlayers - 1 - 2 * place;
            EXPECT_EQ("P" + std::to_string(best), ReplyPlace(fields, 0, place).name);
            EXPECT_EQ(std::to_string(5 * (1000 + best)), ReplyPlace(fields, 0, place).score);
            EXPECT_EQ("P" + std::to_string(best), ReplyPlace(fields, 1, place).name);
            EXPECT_EQ(std::to_string(5 * (2000 + 3 * best)), ReplyPlace(fields, 1, place).score);
            EXPECT_EQ("P" + std::to_string(oddBest), ReplyPlace(fields, 2, place).name);
            EXPECT_EQ(std::to_string(5 * (10 + oddBest)), ReplyPlace(fields, 2, place).score);
        }
        // After 2 leading fields, each difficulty takes 22 fields, and field 21 of each block is
        // the expected player count. Easy expects all 200 players; hard expects only the 100 odd
        // ones, since even players sent 0 there.
        EXPECT_EQ(std::to_string(kPlayers), fields.at(2 + 21));
        EXPECT_EQ(std::to_string(kPlayers / 2), fields.at(2 + 2 * 22 + 21));
    }
}

TEST_F(ScaleOut, TwoInstancesStartingAtOnceOnAnEmptyDatabaseBothServe) {
    // A few rounds, each on a database that starts empty, so that the two really meet while creating.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string database = "empty" + std::to_string(round);
        ASSERT_EQ("", server_.CreateDatabase(database));
        const std::vector<Program> instances = StartInstances(2, database);
        for (int i = 0; i < 2; ++i) {
            ASSERT_GT(instances[i].port, 0) << "instance " << i << " did not start";
            // Player 0 sends 100 (20 events) and player 1 sends 105 (21 events), each on easy
            // only.
            EXPECT_TRUE(IsBoard(Exchange(instances[i].port, Submitting(i, 100 + 5 * i, 0, 0))));
        }
        // Two rows are expected, one per player, so difficulties sent as 0 add no row. Sql returns
        // each field followed by '|'.
        EXPECT_EQ("2|\n", server_.Sql(database, "SELECT count(*) FROM glimmerdeck_scores"));
    }
}

TEST_F(ScaleOut, ADatabaseOutageIsRefusedAndNothingAcknowledgedIsLost) {
    const std::vector<Program> instances = StartInstances(2);
    ASSERT_GT(instances[0].port, 0);
    ASSERT_GT(instances[1].port, 0);

    // Players keep submitting through both instances; what came back with a board is written down.
    std::mutex guard;
    std::map<int, long long> acknowledged;
    std::atomic<int> refusedAfterStop{0}, strange{0};
    std::atomic<bool> stopped{false}, done{false};
    std::vector<std::thread> load;
    for (int t = 0; t < 4; ++t) {
        load.emplace_back([&, t] {
            for (int k = 0; !done; ++k) {
                // Threads use disjoint player ranges (1000–1049, 2000–2049, …). Each player comes
                // back every 50 rounds with a higher best, 5*(k+1), so a later submission always
                // beats an earlier one.
                const int player = 1000 * (t + 1) + k % 50;
                const long long best = 5 * (k + 1);
                const std::string response = Exchange(instances[t % 2].port, Submitting(player, best, 0, 0));
                if (IsBoard(response)) {
                    std::lock_guard<std::mutex> hold(guard);
                    // `operator[]` inserts 0 for a new player, so the first acknowledged best is
                    // always kept.
                    acknowledged[player] = std::max(acknowledged[player], best);
                } else if (IsRefusal(response)) {
                    // Refusals before the database stops are not counted. `stopped` is set only
                    // after Stop returns, so only refusals seen after that point count.
                    if (stopped) ++refusedAfterStop;
                } else {
                    ++strange;
                }
            }
        });
    }
    auto acknowledgedCount = [&] {
        std::lock_guard<std::mutex> hold(guard);
        return acknowledged.size();
    };
    // Bounded waits, so that a fault ends the test with its findings rather than at ctest's time-out.
    auto waitFor = [](const std::function<bool()>& reached) {
        // The wait is bounded at 6000 steps of 10 ms, about 60 s.
        for (int i = 0; i < 6000 && !reached(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return reached();
    };
    // At least 40 distinct players must have been acknowledged before the outage begins.
    EXPECT_TRUE(waitFor([&] { return acknowledgedCount() >= 40; }));
    const bool databaseStopped = server_.Stop();
    stopped = true;
    EXPECT_TRUE(databaseStopped);
    // During the outage, both instances must keep answering with refusals instead of failing or
    // hanging.
    EXPECT_TRUE(waitFor([&] { return refusedAfterStop >= 40; }));
    for (const Program& instance : instances) {
        EXPECT_TRUE(Alive(instance));
        // While the database is down, the health check is a refusal too. It is not a 200.
        EXPECT_TRUE(IsRefusal(Exchange(instance.port, "GET /health HTTP/1.0\r\n\r\n")));
    }
    done = true;
    for (std::thread& thread : load) thread.join();
    EXPECT_EQ(0, strange.load()) << "every request got a board or a refusal";

    // Only the database restarts; the same two instances must recover and serve boards and health
    // again.
    ASSERT_TRUE(server_.Start());
    for (const Program& instance : instances) {
        EXPECT_TRUE(IsBoard(Exchange(instance.port, TablesRequest())));
        EXPECT_EQ(200, Status(Exchange(instance.port, "GET /health HTTP/1.0\r\n\r\n")));
    }
    // `>=` is used because `acknowledged` records only replies that came back with a board. The
    // stored best may be higher, but never lower. A missing row parses as 0, which fails for any
    // best of 5 or more.
    for (const auto& [player, best] : acknowledged) {
        const std::string stored =
            server_.Sql("scores", "SELECT score FROM glimmerdeck_scores WHERE difficulty = 0 AND player = '" +
                                      Id(player) + "'");
        EXPECT_GE(std::atoll(stored.c_str()), best) << "player " << player << " lost an acknowledged best";
    }
}
