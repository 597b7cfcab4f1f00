// server_service_test.cpp -- the score service on a loopback port: real HTTP/1.0 exchanges, hostile clients, restarts
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "server/score_service.h"
#include "tests/server_test_support.h"

using namespace scores;
using scores_test::GameRequest;
using scores_test::Payload;
using scores_test::ReplyFields;
using scores_test::ReplyPlace;
using scores_test::ScoreValue;

namespace {

// ---- a plain loopback client ----

int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval wait{10, 0};  // a safety net against a hung test, never a measurement
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void SendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) return;
        done += static_cast<size_t>(sent);
    }
}

// Everything the service sends until it closes, as the game's client reads it.
std::string ReadToEnd(int fd) {
    std::string received;
    char block[4096];
    ssize_t got;
    while ((got = recv(fd, block, sizeof block, 0)) > 0) received.append(block, static_cast<size_t>(got));
    return received;
}

std::string Exchange(int port, const std::string& request) {
    const int fd = Connect(port);
    if (fd < 0) return "";
    SendAll(fd, request);
    std::string response = ReadToEnd(fd);
    close(fd);
    return response;
}

int Status(const std::string& response) {
    // The game's client: the status line split at blanks, more than two parts, the first "HTTP/...".
    if (response.compare(0, 5, "HTTP/") != 0) return -1;
    return std::atoi(response.c_str() + response.find(' ') + 1);
}

std::string Body(const std::string& response) {
    const size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

std::string TablesRequest() {
    ScorePayload tables = Payload("00000000000000099", "Looker       ", {});
    tables.mode = 1;
    return GameRequest(FormatPayload(tables));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- a temporary folder for the store ----

class StoreFolder {
public:
    StoreFolder() {
        char pattern[] = "/tmp/glim-service-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    ~StoreFolder() {
        for (const std::string& name : Files()) unlink((folder_ + "/" + name).c_str());
        rmdir(folder_.c_str());
    }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        if (DIR* dir = opendir(folder_.c_str())) {
            while (dirent* entry = readdir(dir)) {
                if (entry->d_name[0] != '.') names.push_back(entry->d_name);
            }
            closedir(dir);
        }
        return names;
    }

private:
    std::string folder_;
};

// ---- the service running in this process ----

class ScoreServiceLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceOptions options;
        options.port = 0;
        options.storePath = store_.Path("scores.txt");
        options.gameNumber = kGlimmerdeckGameNumber;
        options.requestTimeoutMs = 1500;
        options.maxConnectionsPerAddress = 4;
        std::string error;
        ASSERT_TRUE(service_.Open(options, &error)) << error;
        port_ = service_.Port();
        loop_ = std::thread([this] { service_.Serve([this] { return stop_.load(); }); });
    }
    void TearDown() override {
        stop_ = true;
        if (loop_.joinable()) loop_.join();
    }

    StoreFolder store_;
    ScoreService service_;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread loop_;
};

const ScorePayload kAlice = Payload("20261212123456789", "Alice        ", {{150, 20}, {0, 0}, {40, 5}});

}  // namespace

TEST_F(ScoreServiceLoop, TheGamesRequestIsRecordedAndAnsweredWithTheRankings) {
    const std::string response = Exchange(port_, GameRequest(FormatPayload(kAlice)));
    EXPECT_EQ(200, Status(response));
    const std::vector<std::string> fields = ReplyFields(Body(response));
    EXPECT_EQ("OnlineScores", fields[0]);
    EXPECT_EQ("Alice", ReplyPlace(fields, 0, 0).name);
    EXPECT_EQ("150", ReplyPlace(fields, 0, 0).score);
    EXPECT_EQ("", ReplyPlace(fields, 1, 0).name);
    EXPECT_EQ("40", ReplyPlace(fields, 2, 0).score);
    EXPECT_NE(std::string::npos, ReadFile(store_.Path("scores.txt")).find("2 20261212123456789 40 5 "));
}

TEST_F(ScoreServiceLoop, AcceptsEveryFormOfTheTarget) {
    const std::string value = ScoreValue(FormatPayload(kAlice));
    for (const std::string& target : {std::string("/Scores.php"), std::string("//Scores.php"),
                                      std::string("///Scores.php"), std::string("http://127.0.0.1:8765/Scores.php")}) {
        const std::string request = "GET " + target + "?Game=4127&Score=" + value + " HTTP/1.0\n\n";
        EXPECT_EQ(200, Status(Exchange(port_, request))) << target;
    }
}

TEST_F(ScoreServiceLoop, HostileRequestsGetARefusalAndChangeNothing) {
    ASSERT_EQ(200, Status(Exchange(port_, GameRequest(FormatPayload(kAlice)))));
    const std::string storeBefore = ReadFile(store_.Path("scores.txt"));

    const std::string value = ScoreValue(FormatPayload(kAlice));
    ScorePayload forged = kAlice;
    forged.scores[0] = {100000, 1};  // far more than one scoring event can pay
    ScorePayload otherGame = kAlice;
    otherGame.gameNumber = 4128;
    struct Case {
        std::string request;
        int status;
    } cases[] = {
        {GameRequest(FormatPayload(forged)), 400},
        {GameRequest(FormatPayload(otherGame)), 400},
        {"GET //Scores.php?Game=4128&Score=" + value + " HTTP/1.0\r\n\r\n", 400},
        {"GET //Scores.php?Game=4127 HTTP/1.0\r\n\r\n", 400},
        {"GET //Scores.php?Game=4127&Score=" + value + "&Score=" + value + " HTTP/1.0\r\n\r\n", 400},
        {"GET //Scores.php?Game=4127&Score={" + value + " HTTP/1.0\r\n\r\n", 400},     // a bare "{"
        {"GET //Scores.php?Game=4127&Score=~" + value + " HTTP/1.0\r\n\r\n", 400},     // outside the alphabet
        {"GET //Scores.php?Game=4127&Score=" + value.substr(0, 40) + " HTTP/1.0\r\n\r\n", 400},
        {"GET //Scores.php?Game=4127&Score=" + value + "xyz HTTP/1.0\r\n\r\n", 400},
        {"GET //Scores.php?Game=4127&Score=%2A%21U%21%2A HTTP/1.0\r\n\r\n", 400},
        {"GET //Scores.php?Game=4127&Score=a b HTTP/1.0\r\n\r\n", 400},
        {"POST //Scores.php?Game=4127&Score=" + value + " HTTP/1.0\r\nContent-Length: 0\r\n\r\n", 405},
        {"GET //index.html HTTP/1.0\r\n\r\n", 404},
        {"GET //Scores.php\r\n\r\n", 400},
        {std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), 400},
    };
    for (const Case& c : cases) {
        const std::string response = Exchange(port_, c.request);
        EXPECT_EQ(c.status, Status(response)) << c.request;
        EXPECT_NE(0u, Body(response).find("OnlineScores")) << c.request;
    }
    EXPECT_EQ(storeBefore, ReadFile(store_.Path("scores.txt")));
}

TEST_F(ScoreServiceLoop, AnOversizedRequestIsRefusedAndTheServiceGoesOn) {
    const std::string response = Exchange(port_, "GET //Scores.php?x=" + std::string(20000, 'a'));
    EXPECT_EQ(431, Status(response));
    EXPECT_EQ(200, Status(Exchange(port_, TablesRequest())));
}

TEST_F(ScoreServiceLoop, ASlowClientDoesNotHoldTheServiceAndIsDroppedInTime) {
    const int slow = Connect(port_);
    ASSERT_GE(slow, 0);
    SendAll(slow, "GET //Scores.php?Game=4127&Sc");
    EXPECT_EQ(200, Status(Exchange(port_, GameRequest(FormatPayload(kAlice)))));
    // The service ends the connection without an answer once its time is up (well inside the 10 s net).
    EXPECT_EQ("", ReadToEnd(slow));
    close(slow);
}

TEST_F(ScoreServiceLoop, OneAddressCannotTakeEveryConnection) {
    std::vector<int> idle;
    for (int i = 0; i < 4; ++i) idle.push_back(Connect(port_));
    // The fifth connection waits behind the four in the listen queue and is turned away at once.
    const int probe = Connect(port_);
    const std::string refused = ReadToEnd(probe);
    close(probe);
    EXPECT_EQ(503, Status(refused));
    EXPECT_NE(0u, Body(refused).find("OnlineScores"));

    // Once the idle ones are dropped for their silence the address is served again.
    for (int fd : idle) {
        EXPECT_EQ("", ReadToEnd(fd));
        close(fd);
    }
    EXPECT_EQ(200, Status(Exchange(port_, TablesRequest())));
}

// ---- the built program ----

namespace {

struct Program {
    pid_t pid = -1;
    int port = 0;
};

// Starts glimmerdeck-scores on a free port and reads the port from its first line of output.
Program StartProgram(const std::string& store, const std::string& port = "0") {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string program = std::string(GLIM_BUILD_DIR) + "/glimmerdeck-scores";
        execl(program.c_str(), program.c_str(), "--port", port.c_str(), "--store", store.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string line;
    pollfd ready{out[0], POLLIN, 0};
    char unit;
    while (line.find('\n') == std::string::npos && poll(&ready, 1, 10000) > 0 && read(out[0], &unit, 1) == 1) {
        line += unit;
    }
    close(out[0]);
    Program started;
    started.pid = pid;
    const size_t colon = line.find_last_of(':');
    if (colon != std::string::npos) started.port = std::atoi(line.c_str() + colon + 1);
    return started;
}

int Stop(const Program& program) {
    kill(program.pid, SIGTERM);
    int status = 0;
    waitpid(program.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(ScoreServiceProgram, KeepsTheTopEntriesAcrossARestart) {
    StoreFolder folder;
    const std::string store = folder.Path("scores.txt");
    Program first = StartProgram(store);
    ASSERT_GT(first.port, 0);
    const char* names[] = {"Ann          ", "Bob          ", "Cy           ", "Di           ", "Ed           ",
                           "Flo          "};
    const long long bests[] = {100, 300, 250, 200, 150, 350};
    for (int n = 0; n < 6; ++n) {
        const std::string id = "0000000000000000" + std::to_string(n);
        const long long best = bests[n];
        ScorePayload payload = Payload(id.c_str(), names[n], {{0, 0}, {best, best / 5}, {0, 0}});
        ASSERT_EQ(200, Status(Exchange(first.port, GameRequest(FormatPayload(payload)))));
    }
    EXPECT_EQ(0, Stop(first));

    Program second = StartProgram(store);
    ASSERT_GT(second.port, 0);
    const std::vector<std::string> fields = ReplyFields(Body(Exchange(second.port, TablesRequest())));
    const char* expected[][2] = {{"Flo", "350"}, {"Bob", "300"}, {"Cy", "250"}, {"Di", "200"}, {"Ed", "150"}};
    for (int e = 0; e < 5; ++e) {
        EXPECT_EQ(expected[e][0], ReplyPlace(fields, 1, e).name) << e;
        EXPECT_EQ(expected[e][1], ReplyPlace(fields, 1, e).score) << e;
    }
    EXPECT_EQ(0, Stop(second));
}

TEST(ScoreServiceProgram, ADamagedStoreIsSetAsideAndTheServiceStartsEmpty) {
    StoreFolder folder;
    const std::string store = folder.Path("scores.txt");
    const std::string garbage = "glimmerdeck-scores 1\n0 12345 not a score\n";
    std::ofstream(store, std::ios::binary) << garbage;

    Program program = StartProgram(store);
    ASSERT_GT(program.port, 0);
    const std::vector<std::string> fields = ReplyFields(Body(Exchange(program.port, TablesRequest())));
    ASSERT_EQ("OnlineScores", fields.at(0));
    EXPECT_EQ("", ReplyPlace(fields, 0, 0).name);
    EXPECT_EQ(200, Status(Exchange(program.port, GameRequest(FormatPayload(kAlice)))));
    EXPECT_EQ(0, Stop(program));

    std::string setAside;
    for (const std::string& name : folder.Files()) {
        if (name.find("scores.txt.damaged-") == 0) setAside = name;
    }
    ASSERT_FALSE(setAside.empty());
    EXPECT_EQ(garbage, ReadFile(folder.Path(setAside)));
    EXPECT_NE(std::string::npos, ReadFile(store).find("Alice"));
}

TEST(ScoreServiceProgram, ASecondCopyOnABusyPortLeavesAndTouchesNothing) {
    StoreFolder folder;
    Program first = StartProgram(folder.Path("scores.txt"));
    ASSERT_GT(first.port, 0);
    std::ofstream(folder.Path("other.txt"), std::ios::binary) << "damaged";
    Program second = StartProgram(folder.Path("other.txt"), std::to_string(first.port));
    int status = 0;
    waitpid(second.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ("damaged", ReadFile(folder.Path("other.txt")));
    EXPECT_EQ(0, Stop(first));
}
