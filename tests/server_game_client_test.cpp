// server_game_client_test.cpp -- the game's own HTTP client against the score service on loopback
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/http_request.h"
#include "tests/net_test_support.h"
#include "tests/server_test_support.h"

using namespace scores;
using scores_test::DatabaseRows;
using scores_test::Payload;
using scores_test::ReplyFields;
using scores_test::ReplyPlace;
using scores_test::RunningService;
using scores_test::ScoreValue;

namespace {

class Owner : public c_IOnHttpRequestComplete {
public:
    int p_OnHttpRequestComplete(Ref<c_HttpRequest> request) override {
        ++calls;
        text = request->p_ResponseText().ToUtf8();
        return 0;
    }

    int calls = 0;
    std::string text;
};

// What the game does: base URL with the 4-digit game number, the scrambled and escaped payload appended,
// a GET through its HTTP/1.0 client, the reply read in the completion callback.
std::string SendAsTheGame(int port, const ScorePayload& payload) {
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/Scores.php?Game=" +
                            FixedDigits(kGlimmerdeckGameNumber).ToNarrow() + "&Score=" +
                            ScoreValue(FormatPayload(payload));
    auto owner = std::make_shared<Owner>();
    std::make_shared<c_HttpRequest>()->m_new2(String("GET"), String(url.c_str()), owner)->p_Send();
    EXPECT_TRUE(nettest::PumpUntil([&] { return owner->calls > 0; }));
    return owner->text;
}

}  // namespace

TEST(ScoreServiceWithTheGamesClient, ExchangesScoresAndRanksThem) {
    RunningService service;
    ASSERT_TRUE(service.Started()) << service.Error();
    // Names and numbers chosen so the scrambled payloads cover many characters of the query alphabet.
    const std::vector<ScorePayload> players = {
        Payload("20261212000000001", "Ann@home [1] ", {{150, 20}, {0, 0}, {40, 5}}),
        Payload("20261212000000002", "Bob=best;ok: ", {{300, 60}, {35, 7}, {0, 0}}),
        Payload("20261212000000003", "Cy_(x)*!^.-  ", {{150, 15}, {0, 0}, {90, 9}}),
    };
    std::string last;
    for (const ScorePayload& player : players) {
        last = SendAsTheGame(service.Port(), player);
        ASSERT_EQ(0u, last.find("OnlineScores{")) << last;
    }
    const std::vector<std::string> fields = ReplyFields(last);
    EXPECT_EQ("Bob=best;ok:", ReplyPlace(fields, 0, 0).name);
    EXPECT_EQ("Ann@home [1]", ReplyPlace(fields, 0, 1).name);  // 150 first, before Cy's later 150
    EXPECT_EQ("Cy_(x)*!^.-", ReplyPlace(fields, 0, 2).name);
    EXPECT_EQ("35", ReplyPlace(fields, 1, 0).score);
    EXPECT_EQ("90", ReplyPlace(fields, 2, 0).score);
    EXPECT_EQ("40", ReplyPlace(fields, 2, 1).score);
}

TEST(ScoreServiceWithTheGamesClient, AForgedPayloadGetsNoBoardAndChangesNothing) {
    RunningService service;
    ASSERT_TRUE(service.Started()) << service.Error();
    ScorePayload honest = Payload("20261212000000001", "Ann          ", {{150, 20}, {0, 0}, {40, 5}});
    ASSERT_EQ(0u, SendAsTheGame(service.Port(), honest).find("OnlineScores{"));
    const std::string before = DatabaseRows(service.Database());

    ScorePayload forged = honest;
    forged.name = String("Mallory      ");
    forged.scores[0] = {99995, 20};  // more than 20 scoring events can pay
    const std::string reply = SendAsTheGame(service.Port(), forged);
    EXPECT_NE(0u, reply.find("OnlineScores")) << reply;
    EXPECT_FALSE(reply.empty()) << "the refusal still comes back, so the game can send again";
    EXPECT_EQ(before, DatabaseRows(service.Database()));
}
