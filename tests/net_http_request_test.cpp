// net_http_request_test.cpp -- the HTTP/1.0 client against small scripted servers on loopback
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net_test_support.h"

using nettest::PumpFor;
using nettest::PumpUntil;
using nettest::ScriptedHttpServer;

namespace {

// Counting calls lets each test detect a second completion. The body is kept as UTF-8 so it
// compares with std::string.
class Owner : public c_IOnHttpRequestComplete {
public:
    int p_OnHttpRequestComplete(Ref<c_HttpRequest> request) override {
        ++calls;
        status = request->m_status;
        text = request->p_ResponseText().ToUtf8();
        return 0;
    }

    int calls = 0;
    int status = 0;
    std::string text;
};

struct Outcome {
    int calls;
    int status;
    std::string text;
};

// By default the URL points at path "/s" on loopback. The host can be changed to vary the Host
// header.
std::string Url(int port, const std::string& rest = "/s", const std::string& host = "127.0.0.1") {
    return "http://" + host + ":" + std::to_string(port) + rest;
}

Ref<c_HttpRequest> NewRequest(const char* method, const std::string& url, const Ref<Owner>& owner) {
    return std::make_shared<c_HttpRequest>()->m_new2(String(method), String(url.c_str()), owner);
}

// Pumps until the owner has been called, then a little longer to catch a second call.
Outcome Await(const Ref<Owner>& owner) {
    EXPECT_TRUE(PumpUntil([&] { return owner->calls > 0; }));
    // The extra 30 ms of pumping gives a duplicate completion time to show up in calls.
    PumpFor(30);
    return {owner->calls, owner->status, owner->text};
}

Outcome Get(ScriptedHttpServer& server) {
    auto owner = std::make_shared<Owner>();
    NewRequest("GET", Url(server.Port()), owner)->p_Send();
    return Await(owner);
}

// When the server sends each byte as its own piece, the client has to rebuild a header spread over
// many receives.
std::vector<std::string> OneBytePieces(const std::string& text) {
    std::vector<std::string> pieces;
    for (char c : text) pieces.emplace_back(1, c);
    return pieces;
}

// The pieces are sent in order with pauseMillis between them. The status and text are what the
// owner must see.
struct ResponseCase {
    const char* name;
    std::vector<std::string> pieces;
    int pauseMillis;
    int status;
    std::string text;
};

// Shortens the silence a request tolerates, so the time-out cases take a fraction of a second.
class NetHttpTimeout : public testing::Test {
protected:
    void SetUp() override {
        // The assertion checks that no earlier test left the time-out changed. TearDown restores
        // it even when the test fails.
        ASSERT_EQ(c_HttpRequest::noProgressTimeoutMillis, 20000);
        c_HttpRequest::noProgressTimeoutMillis = 300;
    }
    void TearDown() override { c_HttpRequest::noProgressTimeoutMillis = 20000; }
};

}  // namespace

TEST(NetHttpRequest, ReadsStatusAndBodyOfEveryWellFormedResponse) {
    const std::string okHeader = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
    // The body is built from numbered lines until it passes 40000 bytes, so lost or reordered data
    // changes the text.
    const std::string large = [] {
        std::string body;
        for (int i = 0; body.size() < 40000; ++i) body += "line " + std::to_string(i) + "\n";
        return body;
    }();
    // The parser takes lines ending in a bare newline and a lower-case status line. A 404 still
    // delivers its body, and Content-Length is ignored, so all six bytes come through.
    const ResponseCase cases[] = {
        {"header and body in one block", {okHeader + "hello"}, 0, 200, "hello"},
        {"header split over many receives", OneBytePieces(okHeader + "hello"), 2, 200, "hello"},
        {"body over several receives", {okHeader + "first ", "second ", "third"}, 20, 200, "first second third"},
        {"lines ending in a bare newline", {"HTTP/1.0 200 OK\nServer: t\n\nbody\nline"}, 0, 200, "body\nline"},
        {"404 still delivers its body", {"HTTP/1.1 404 Not Found\r\n\r\nnothing here"}, 0, 404, "nothing here"},
        {"lower-case status line", {"http/1.0 201 created\r\n\r\nok"}, 0, 201, "ok"},
        {"empty body", {"HTTP/1.0 204 No Content\r\n\r\n"}, 0, 204, ""},
        {"Content-Length is not obeyed", {"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nabcdef"}, 0, 200, "abcdef"},
        {"utf8 body", {okHeader + "Gr\xC3\xBC\xC3\x9F"}, 0, 200, "Gr\xC3\xBC\xC3\x9F"},
        {"body larger than the receive buffer", {okHeader + large}, 0, 200, large},
    };
    for (const ResponseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Here the second argument is false. The time-out tests pass true, which keeps the
        // connection open and silent until Stop.
        ScriptedHttpServer server(c.pieces, false, c.pauseMillis);
        Outcome outcome = Get(server);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.status, c.status);
        // Sizes are compared with EXPECT_EQ and contents with EXPECT_TRUE, which keeps the failure
        // report short for the 40000-byte body.
        EXPECT_EQ(outcome.text.size(), c.text.size());
        EXPECT_TRUE(outcome.text == c.text);
    }
}

TEST(NetHttpRequest, EndsWithEmptyTextWhenTheResponseHasNoUsableHeader) {
    // A status line with only two parts, no status line, a blank first line, a close before the
    // blank line, or a header line too long for the receive buffer all end with status -1 and no
    // text.
    const ResponseCase cases[] = {
        {"status line of two parts", {"HTTP/1.1 200\r\n\r\nbody"}, 0, -1, ""},
        {"no status line", {"Hello there\r\n\r\nbody"}, 0, -1, ""},
        {"blank line first", {"\r\nHTTP/1.0 200 OK\r\n\r\nbody"}, 0, -1, ""},
        {"closed before the blank line", {"HTTP/1.0 200 OK\r\nX-Half: y\r\n"}, 0, -1, ""},
        {"closed without a byte", {}, 0, -1, ""},
        {"header line longer than the receive buffer", {"HTTP/1.0 200 OK\r\nX: " + std::string(20000, 'a')}, 0, -1, ""},
    };
    for (const ResponseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server(c.pieces);
        Outcome outcome = Get(server);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.text, c.text);
    }
}

struct RequestCase {
    const char* name;
    const char* method;
    std::string rest;
    std::string host;
    bool withBody;
    std::u16string data;
    const char* mimeType;
    const char* encoding;
    std::string expected;
};

TEST(NetHttpRequest, SendsTheRequestTextServersOfThisGameExpect) {
    // The request line puts "/" before the URL's path, so an empty path sends "//" and "/s" sends
    // "//s". The query and fragment are sent as given. Content-Type is left out when the mime type
    // is empty. Content-Length counts encoded bytes: "name=é" is six units but seven UTF-8 bytes.
    const RequestCase cases[] = {
        {"host only", "GET", "", "127.0.0.1", false, u"", "", "",
         "GET // HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"},
        {"path, query and fragment", "GET", "/Scores.php?Game=4127&Score=x#top", "localhost", false, u"", "", "",
         "GET //Scores.php?Game=4127&Score=x#top HTTP/1.0\r\nHost: localhost\r\n\r\n"},
        {"body with a mime type", "POST", "/s", "127.0.0.1", true, u"name=\u00E9", "text/plain", "utf8",
         "POST //s HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\nContent-Length: 7\r\n\r\nname=\xC3\xA9"},
        {"body without a mime type", "POST", "/s", "127.0.0.1", true, u"abc", "", "ascii",
         "POST //s HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\nabc"},
        {"empty body", "PUT", "/s", "127.0.0.1", true, u"", "text/plain", "utf8",
         "PUT //s HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n\r\n"},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server({"HTTP/1.0 200 OK\r\n\r\nok"});
        auto owner = std::make_shared<Owner>();
        Ref<c_HttpRequest> request = NewRequest(c.method, Url(server.Port(), c.rest, c.host), owner);
        if (c.withBody) {
            String data(c.data.data(), static_cast<int>(c.data.size()));
            request->p_Send2(data, String(c.mimeType), String(c.encoding));
        } else {
            request->p_Send();
        }
        Outcome outcome = Await(owner);
        EXPECT_EQ(outcome.text, "ok");
        // Stop returns the request text the server received.
        EXPECT_EQ(server.Stop(), c.expected);
    }
}

TEST(NetHttpRequest, AFailedConnectEndsTheRequestOnceWithNothing) {
    // Both a refused port and a host name under the reserved ".invalid" domain must fail at
    // connect time.
    const std::string urls[] = {Url(nettest::RefusedPort()), "http://no-such-host.invalid/s"};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        auto owner = std::make_shared<Owner>();
        NewRequest("GET", url, owner)->p_Send();
        Outcome outcome = Await(owner);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.status, -1);
        EXPECT_EQ(outcome.text, "");
    }
}

TEST_F(NetHttpTimeout, ASilentServerEndsTheRequestAsIfItHadClosed) {
    // If the server goes silent after a complete header, the body received so far is delivered
    // with status 200. Silence before the header ends gives -1 and no text.
    const ResponseCase cases[] = {
        {"accepts and never answers", {}, 0, -1, ""},
        {"stops inside the header", {"HTTP/1.0 200 OK\r\nX-"}, 0, -1, ""},
        {"stops inside the body", {"HTTP/1.0 200 OK\r\n\r\npart of it"}, 0, 200, "part of it"},
    };
    for (const ResponseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server(c.pieces, true);
        auto owner = std::make_shared<Owner>();
        NewRequest("GET", Url(server.Port()), owner)->p_Send();
        // The server keeps the connection open and silent until it is stopped below.
        Outcome outcome = Await(owner);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.text, c.text);
        server.Stop();
        // Once the server closes, further pumping must not call the owner a second time.
        PumpFor(50);
        EXPECT_EQ(owner->calls, 1);
    }
}

TEST_F(NetHttpTimeout, AConnectThatGetsNoAnswerGivesUp) {
    // A listener whose one-place backlog is taken ignores further connection attempts.
    nettest::Listener listener(0);
    // This connection takes the listener's only backlog place, so the request's own connect gets
    // no answer.
    int occupant = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(listener.Port()));
    ASSERT_EQ(connect(occupant, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    auto owner = std::make_shared<Owner>();
    NewRequest("GET", Url(listener.Port()), owner)->p_Send();
    Outcome outcome = Await(owner);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.status, -1);
    // The occupant is closed only after the request has given up.
    close(occupant);
}

TEST_F(NetHttpTimeout, AServerThatKeepsSendingIsNeverCutOff) {
    // Eight pauses of 250 ms add up to 2000 ms, more than the 1500 ms time-out. The request must
    // still finish, so the time-out counts silence since the last progress, not total time.
    c_HttpRequest::noProgressTimeoutMillis = 1500;
    // Each pause is well inside the time-out, while all of them together are well beyond it.
    std::vector<std::string> pieces{"HTTP/1.0 200 OK\r\n\r\n"};
    std::string expected;
    for (int i = 0; i < 8; ++i) {
        pieces.push_back("piece " + std::to_string(i) + ";");
        expected += pieces.back();
    }
    ScriptedHttpServer server(pieces, false, 250);
    Outcome outcome = Get(server);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.text, expected);
}

// ---- hostile hosts ----

namespace {

using nettest::HostileHttpServer;

// The deadline and the no-progress time-out cut to a fraction of their real lengths, which stay the defaults.
class NetHttpHostileHost : public testing::Test {
protected:
    // Real lengths stay the defaults: 20000 ms without progress and 30000 ms in all, as SetUp
    // checks and TearDown restores.
    static constexpr int kNoProgressMillis = 800;
    static constexpr int kDeadlineMillis = 1500;

    void SetUp() override {
        ASSERT_EQ(c_HttpRequest::noProgressTimeoutMillis, 20000);
        ASSERT_EQ(c_HttpRequest::deadlineMillis, 30000);
        c_HttpRequest::noProgressTimeoutMillis = kNoProgressMillis;
        c_HttpRequest::deadlineMillis = kDeadlineMillis;
    }
    void TearDown() override {
        c_HttpRequest::noProgressTimeoutMillis = 20000;
        c_HttpRequest::deadlineMillis = 30000;
    }
};

// Besides the outcome, this keeps the byte count the request recorded and the seconds from p_Send
// to completion.
struct Exchange {
    Outcome outcome;
    int responseBytes;
    double seconds;
};

Exchange GetFrom(const HostileHttpServer& server) {
    auto owner = std::make_shared<Owner>();
    Ref<c_HttpRequest> request = NewRequest("GET", Url(server.Port()), owner);
    const auto start = std::chrono::steady_clock::now();
    request->p_Send();
    // The 20000 ms wait is far beyond the shortened deadline, so a request that never gives up
    // shows as a failed wait rather than a hung test.
    EXPECT_TRUE(PumpUntil([&] { return owner->calls > 0; }, 20000));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    PumpFor(30);
    return {{owner->calls, owner->status, owner->text}, request->m_responseBytes, took.count()};
}

// A request given up on ends once, as a failure, and hands on none of what had arrived.
void ExpectFailedWithNothing(const Outcome& outcome) {
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.status, -1);
    EXPECT_EQ(outcome.text, "");
}

// The count includes the status line: HeaderLines(3) gives the status line, X-1 and X-2, then the
// blank line.
std::string HeaderLines(int lines) {
    std::string header = "HTTP/1.0 200 OK\r\n";
    for (int i = 1; i < lines; ++i) header += "X-" + std::to_string(i) + ": v\r\n";
    return header + "\r\n";
}

}  // namespace

TEST_F(NetHttpHostileHost, AReplyOverTheBoundsFailsOnceTheBoundIsPassedAndHandsOnNothing) {
    constexpr int kBound = c_HttpRequest::kMaxResponseBytes;
    struct Case {
        const char* host;
        HostileHttpServer::Script script;
    };
    // The floods are far larger than the bound, about 32 Mi braces and 256 MiB of text. The last
    // two cases go past the byte bound or the header-line bound by the smallest step.
    const Case cases[] = {
        {"OnlineScores and 32 Mi empty fields",
         HostileHttpServer::Flood("HTTP/1.0 200 OK\r\n\r\nOnlineScores", "{", 32u << 20)},
        {"256 MiB of text", HostileHttpServer::Flood("HTTP/1.0 200 OK\r\n\r\n", "all work and no play ", 256u << 20)},
        {"header lines without end", HostileHttpServer::EndlessHeaders()},
        {"one byte past the bound", HostileHttpServer::Flood("HTTP/1.0 200 OK\r\n\r\n", "x", kBound + 1)},
        {"one header line past the bound",
         HostileHttpServer::Answer(HeaderLines(c_HttpRequest::kMaxHeaderLines + 1) + "body")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        HostileHttpServer server(c.script);
        Exchange got = GetFrom(server);
        ExpectFailedWithNothing(got.outcome);
        // Read up to one byte past the bound, then the connection is dropped.
        EXPECT_LE(got.responseBytes, kBound + 1);
        EXPECT_LT(got.seconds, 5.0);
        // Each case waits for the server's script to end before the next server starts.
        EXPECT_TRUE(PumpUntil([&] { return server.ScriptEnded(); }));
    }
}

TEST_F(NetHttpHostileHost, RepliesAtTheBoundsAreReadWhole) {
    const std::string header = "HTTP/1.0 200 OK\r\n\r\n";
    // The body is sized so that header plus body is exactly kMaxResponseBytes, which must still be
    // read whole.
    const std::string fullBody(c_HttpRequest::kMaxResponseBytes - header.size(), 'x');
    struct Case {
        const char* reply;
        std::string header;
        std::string body;
    };
    const Case cases[] = {
        {"exactly the most bytes", header, fullBody},
        {"exactly the most header lines", HeaderLines(c_HttpRequest::kMaxHeaderLines), "body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        HostileHttpServer server(HostileHttpServer::Answer(c.header + c.body));
        Exchange got = GetFrom(server);
        EXPECT_EQ(got.outcome.calls, 1);
        EXPECT_EQ(got.outcome.status, 200);
        EXPECT_TRUE(got.outcome.text == c.body);
    }
}

TEST_F(NetHttpHostileHost, AHostThatTricklesOrSaysNothingIsGivenUpInTime) {
    struct Case {
        const char* host;
        HostileHttpServer::Script script;
        double atLeast;
        double atMost;
    };
    const double deadline = kDeadlineMillis / 1000.0;
    const double noProgress = kNoProgressMillis / 1000.0;
    // A whole, valid reply, each byte well inside the no-progress time-out but all of them far beyond the deadline.
    const std::string slowReply = "HTTP/1.0 200 OK\r\n\r\n" + std::string(200, 'x');
    // The trickle cases keep sending bytes yet must end near the deadline. The silent host must
    // end near the no-progress time-out instead.
    const Case cases[] = {
        {"trickles a byte at a time", HostileHttpServer::Trickle(slowReply, 25), deadline, deadline + 1.0},
        {"answers the header at once, then trickles the body",
         HostileHttpServer::Trickle(std::string(200, 'x'), 25, "HTTP/1.0 200 OK\r\n\r\n"), deadline, deadline + 1.0},
        {"accepts and never answers", HostileHttpServer::Silent(), noProgress, noProgress + 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        HostileHttpServer server(c.script);
        Exchange got = GetFrom(server);
        ExpectFailedWithNothing(got.outcome);
        // The lower bound allows 50 ms of slack for timer granularity. The upper bound allows one
        // second past the expected moment.
        EXPECT_GE(got.seconds, c.atLeast - 0.05);
        EXPECT_LE(got.seconds, c.atMost);
    }
}
