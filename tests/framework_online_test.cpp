// framework_online_test.cpp -- scrambling, the payload, the reply reader, the score host, and real exchanges
// between the game's client code and the score service on loopback
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "framework/truv.h"
#include "game/my_game.h"
#include "server/score_codec.h"
#include "tests/net_test_support.h"

namespace {

// ---- helpers ----

constexpr int kGameNumber = 4127;

// The keyword and the game number seed the scrambler's key stream. The score codec builds its
// stream from the same pair in PayloadOf, so both sides match.
void UseGameKeys() {
    bb_truv_SetKeyword(String(scores::kGlimmerdeckKeyword));
    bb_truv_SetGameNumber(kGameNumber);
}

// The running sum of the key stream, worked out here from the keyword and the game number alone.
std::vector<int> RunningKeySums(int count) {
    const String keyword(scores::kGlimmerdeckKeyword);
    std::vector<int> sums;
    int sum = 0;
    for (int i = 0; i < count; i++) {
        // The key at position i uses i mod 64, the keyword unit at that index mod the keyword
        // length, and the game number, all mod 92. The running sum is also kept mod 92, so each
        // sum is in 0..91 and sum + 32 is in 32..123.
        const int key = ((i % 64) + keyword[(i % 64) % keyword.Length()] + kGameNumber) % 92;
        sum = (sum + key) % 92;
        sums.push_back(sum);
    }
    return sums;
}

// All 16 entries are cleared to 0 (a space) first, so a shorter name leaves no letters from a
// longer one. Each character is stored as its code minus 32.
void SetName(const char* name) {
    for (int i = 0; i < 16; i++) bb_truv_TRUV_Username[i] = 0;
    for (int i = 0; name[i] != '\0' && i < 16; i++) bb_truv_TRUV_Username[i] = name[i] - 32;
}

// Difficulty d keeps its best at 20*(d+1) and its event count 10 entries later. Difficulty 0 uses
// entries 20 and 30, and difficulty 2 uses 60 and 70.
void SetBest(int difficulty, int best, int events) {
    bb_truv_TRUV_Score[20 * (difficulty + 1)] = best;
    bb_truv_TRUV_Score[20 * (difficulty + 1) + 10] = events;
}

// A reply in the service's layout with the given scores for place e of difficulty d, cut to `fields` fields when
// that is not -1.
String Reply(int fields = -1, const char* tag = "OnlineScores") {
    // After the tag and 4127, each difficulty has 5 places of name, score, events and rank, then
    // two more fields. That is 22 fields per difficulty and 66 in all. The score of place e of
    // difficulty d is 1000(d+1) - 100e, so place 4 of difficulty 2 holds 2600.
    std::string text = std::string(tag) + "{4127{";
    for (int d = 0; d < 3; d++) {
        for (int e = 0; e < 5; e++) {
            text += "P" + std::to_string(d) + std::to_string(e) + "{" + std::to_string(1000 * (d + 1) - 100 * e) +
                    "{" + std::to_string(100 + e) + "{" + std::to_string(e + 1) + "{";
        }
        text += std::to_string(d + 1) + "{5{";
    }
    // `fields` counts the tag as the first field. Each pass moves `at` one past the next '{', and
    // the cut ends before the last brace found. Reply(1) is "OnlineScores" alone, and 0 leaves the
    // text whole.
    if (fields >= 0) {
        size_t at = 0;
        for (int f = 0; f < fields && at != std::string::npos; f++) at = text.find('{', at) + 1;
        text = text.substr(0, at == 0 ? text.size() : at - 1);
    }
    return String(text.c_str());
}

// All 100 entries of both online tables get the same value, so any entry the reader writes stands
// out.
void FillOnlineTables(int score, const char* name) {
    for (int entry = 0; entry < 100; entry++) {
        bb_truv_TRUV_OnScore[entry] = score;
        bb_truv_TRUV_OnName[entry] = String(name);
    }
}

// ---- fixture ----

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseGameKeys();
        bb_truv_TRUV_Levels = 3;
        bb_truv_TRUV_GameVersion = 1;
        bb_truv_TRUV_AllowName = 1;
        bb_truv_TRUV_CanSend = 1;
        bb_truv_TRUV_WebQueue = 0;
        bb_truv_TRUV_OnlineBoard = 0;
        // The two identity parts come out in the payload as "20261212" followed by 42 padded to
        // nine digits, "000000042".
        bb_truv_TRUV_UserIDA = 20261212;
        bb_truv_TRUV_UserIDB = 42;
        for (int& entry : bb_truv_TRUV_Score) entry = 0;
        FillOnlineTables(0, "");
        SetName("Glimmer");
        game = std::make_shared<c_MyGame>();
    }

    // Runs the event pump until the game has its reply.
    bool AwaitReply() {
        // bb_truv_TRUV_WebQueue reaches 2 once the request has ended and its answer is in
        // bb_truv_TRUV_WebReceived.
        return nettest::PumpUntil([] { return bb_truv_TRUV_WebQueue == 2; });
    }

    Ref<c_MyGame> game;
};

// ---- scrambler ----

TEST_F(OnlineTest, ScramblingKeepsTheLengthAndWritesOnlyUnits32To123) {
    // Each unit becomes ((unit − 32) + running sum) mod 92 + 32, the inverse of the one worked
    // back below. Sums for 200 positions cover the 150-unit case.
    const std::vector<int> sums = RunningKeySums(200);
    struct Case {
        const char* what;
        std::u16string text;
        std::u16string expected;  // empty: only the alphabet and length are checked
    };
    std::u16string outside;  // units outside 32..123 carry nothing: each comes out as the running sum + 32
    std::u16string sumsOnly;
    const char16_t foreign[] = {0, 9, 31, 124, 125, 126, 127, 0x263A, 0xFFFF};
    // Units outside 32..123 and spaces both count as 0. Nine of either give the same text: the
    // first nine running sums plus 32.
    for (size_t i = 0; i < sizeof foreign / sizeof foreign[0]; i++) {
        outside += foreign[i];
        sumsOnly += static_cast<char16_t>(sums[i] + 32);
    }
    std::u16string spaces(9, u' ');
    const Case cases[] = {
        {"empty", u"", u""},
        {"outside 32..123", outside, sumsOnly},
        {"spaces read as 0 too", spaces, sumsOnly},
        {"one letter", u"A", u"/"},
        {"long payload", std::u16string(150, u'z'), u""},
    };
    for (const Case& c : cases) {
        const String text(c.text.data(), static_cast<int>(c.text.size()));
        const String scrambled = bb_truv_Scramble(text);
        ASSERT_EQ(text.Length(), scrambled.Length()) << c.what;
        for (int i = 0; i < scrambled.Length(); i++) {
            EXPECT_GE(scrambled[i], 32) << c.what;
            EXPECT_LE(scrambled[i], 123) << c.what;
        }
        // The empty case is compared too, and it must come out empty.
        if (!c.expected.empty() || c.text.empty()) {
            EXPECT_EQ(String(c.expected.data(), static_cast<int>(c.expected.size())), scrambled) << c.what;
        }
    }
}

// The same letter scrambles differently at each position because the running sum changes. A second
// call with the same input gives the same output, so no state carries between calls.
TEST_F(OnlineTest, ScramblingDependsOnThePosition) {
    const String scrambled = bb_truv_Scramble(String("AAAA"));
    EXPECT_NE(scrambled[0], scrambled[1]);
    EXPECT_NE(scrambled[1], scrambled[2]);
    EXPECT_EQ(scrambled, bb_truv_Scramble(String("AAAA")));  // and on nothing else
}

// An empty keyword, a game number of 0 and a negative number are each ignored: the stream and
// bb_truv_TRUV_GameNum stay as they were. Only a new positive number changes the output, and the
// last line sets the game keys back.
TEST_F(OnlineTest, TheKeyStreamStaysUntilBothKeywordAndGameNumberAreSet) {
    const String before = bb_truv_Scramble(String("Glimmerdeck"));
    bb_truv_SetKeyword(String());
    EXPECT_EQ(before, bb_truv_Scramble(String("Glimmerdeck")));
    UseGameKeys();
    bb_truv_SetGameNumber(0);
    EXPECT_EQ(before, bb_truv_Scramble(String("Glimmerdeck")));
    bb_truv_SetGameNumber(-kGameNumber);
    EXPECT_EQ(kGameNumber, bb_truv_TRUV_GameNum);
    EXPECT_EQ(before, bb_truv_Scramble(String("Glimmerdeck")));
    bb_truv_SetGameNumber(kGameNumber + 1);
    EXPECT_NE(before, bb_truv_Scramble(String("Glimmerdeck")));
    UseGameKeys();
}

// ---- payload ----

TEST_F(OnlineTest, ThePayloadCarriesIdentityNameHeaderAndEachDifficultysBestWithItsCount) {
    // The payload fields are the 17-digit identity, the name padded to 13 characters, the game
    // number, the version and the mode. Mode 0 adds a best and count for each of the 3 levels
    // (120/15, 0/0, 35/5) before "TRUV". Mode 1 carries no scores.
    SetBest(0, 120, 15);
    SetBest(2, 35, 5);
    EXPECT_EQ(String("20261212000000042{Glimmer      {4127{0001{0000{120{15{0{0{35{5{TRUV{"), bb_truv_ScorePayload(0));
    EXPECT_EQ(String("20261212000000042{Glimmer      {4127{0001{0001{TRUV{"), bb_truv_ScorePayload(1));
}

TEST_F(OnlineTest, NothingIsSentUnderTheDefaultNameOrWithoutNameEntry) {
    // Under the name "Name" nothing is queued, and bb_truv_TRUV_CanSend stays 1. With name entry
    // turned off, nothing is queued either.
    SetName("Name");
    game->p_SendScores(0);
    EXPECT_EQ(0, bb_truv_TRUV_WebQueue);
    EXPECT_EQ(1, bb_truv_TRUV_CanSend);
    SetName("Glimmer");
    bb_truv_TRUV_AllowName = 0;
    game->p_SendScores(0);
    EXPECT_EQ(0, bb_truv_TRUV_WebQueue);
}

// ---- reply ----

TEST_F(OnlineTest, AWholeReplyFillsEveryPlaceOfEveryDifficulty) {
    // Place e of difficulty d lands in entry 20*(d+1)+e. The reader returns 1 and shows the board.
    EXPECT_EQ(1, bb_truv_ReadOnlineReply(Reply()));
    EXPECT_EQ(1, bb_truv_TRUV_OnlineBoard);
    for (int d = 0; d < 3; d++) {
        for (int e = 0; e < 5; e++) {
            const int entry = 20 * (d + 1) + e;
            EXPECT_EQ(1000 * (d + 1) - 100 * e, bb_truv_TRUV_OnScore[entry]);
            EXPECT_EQ(String(("P" + std::to_string(d) + std::to_string(e)).c_str()), bb_truv_TRUV_OnName[entry]);
        }
    }
}

TEST_F(OnlineTest, FieldsPastTheLastOneReadAreNeverLookedAt) {
    // However many there are: a reply of a million empty fields more reads as the reply it starts with.
    const String padded = Reply() + String(std::string(1 << 20, '{').c_str());
    // Entry 64 is place 4 of difficulty 2, the last score read. The million extra braces leave it
    // at 2600.
    EXPECT_EQ(1, bb_truv_ReadOnlineReply(padded));
    EXPECT_EQ(1000, bb_truv_TRUV_OnScore[20]);
    EXPECT_EQ(String("P24"), bb_truv_TRUV_OnName[64]);
    EXPECT_EQ(2600, bb_truv_TRUV_OnScore[64]);
}

TEST_F(OnlineTest, AReplyThatIsNotTheServicesHidesTheBoardAndAShortOneKeepsIt) {
    struct Case {
        const char* what;
        String reply;
        bool hides;  // else the board stays as it was
    };
    // A reply that starts with the exact tag but ends too soon leaves the board as it was. Any
    // other tag, case or body hides the board. In every case the reader returns 0 and entries
    // 20..79 keep 7 and "Kept".
    const Case cases[] = {
        {"one field short", Reply(22 * 3 - 3), false},
        {"the tag alone", String("OnlineScores"), false},
        {"the tag and one field", String("OnlineScores{"), false},
        {"a longer tag", Reply(-1, "OnlineScoresX"), true},
        {"another case", Reply(-1, "onlinescores"), true},
        {"an error page", String("<html><body>502 Bad Gateway</body></html>"), true},
        {"the service's refusal", String("Refused{bad score{"), true},
        {"nothing", String(), true},
    };
    for (int boardShown : {0, 1}) {
        for (const Case& c : cases) {
            // The reply goes either to the reader directly or through the game's p_ManageOnline,
            // and both routes must give the same board and tables.
            for (bool throughTheGame : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.what << ", board " << boardShown << ", game " << throughTheGame);
                FillOnlineTables(7, "Kept");
                bb_truv_TRUV_OnlineBoard = boardShown;
                if (throughTheGame) {
                    game->p_ManageOnline(c.reply);
                } else {
                    EXPECT_EQ(0, bb_truv_ReadOnlineReply(c.reply));
                }
                EXPECT_EQ(c.hides ? 0 : boardShown, bb_truv_TRUV_OnlineBoard);
                for (int entry = 20; entry < 80; entry++) {
                    ASSERT_EQ(7, bb_truv_TRUV_OnScore[entry]) << "entry " << entry;
                    ASSERT_EQ(String("Kept"), bb_truv_TRUV_OnName[entry]) << "entry " << entry;
                }
            }
        }
    }
}

TEST_F(OnlineTest, AReplyEndingAtTheLastFieldReadIsWhole) {
    // 64 fields are the tag, the game number and 62 data fields: two whole difficulties (44), four
    // places of the third (16), then the last place's name and score. One field fewer, as in the
    // short case above, stops before that 2600.
    EXPECT_EQ(1, bb_truv_ReadOnlineReply(Reply(22 * 3 - 2)));
    EXPECT_EQ(2600, bb_truv_TRUV_OnScore[64]);
}

TEST_F(OnlineTest, FieldsAreReadLikeTheGameAlwaysDidButStayWithinTheBoard) {
    std::string text = Reply().ToNarrow();
    auto replaceField = [&text](const std::string& from, const std::string& to) {
        // A field is found by its braces on both sides and only its text is replaced, so the
        // layout around it is kept.
        text.replace(text.find("{" + from + "{") + 1, from.size(), to);
    };
    replaceField("P00", "A name far longer than any board place");
    replaceField("900", "");             // place 1 of Easy: no score at all
    replaceField("800", "12abc");        // place 2: the leading number
    replaceField("700", "99999999999");  // place 3: beyond an int
    EXPECT_EQ(1, bb_truv_ReadOnlineReply(String(text.c_str())));
    // The name is cut to 13 characters, the length of the name entry. An empty score reads as 0,
    // "12abc" as its leading 12, and a number past int range as INT_MAX.
    EXPECT_EQ(String("A name far lo"), bb_truv_TRUV_OnName[20]);
    EXPECT_EQ(0, bb_truv_TRUV_OnScore[21]);
    EXPECT_EQ(12, bb_truv_TRUV_OnScore[22]);
    EXPECT_EQ(INT_MAX, bb_truv_TRUV_OnScore[23]);
}

// ---- scoreboard ----

// Image commands of one slot recorded since the list was emptied, as (x, y) pairs.
std::vector<std::pair<float, float>> ImagesOfSlot(int slot) {
    std::vector<std::pair<float, float>> images;
    for (int command = 0; command < bb_truv_Sprtup; command++) {
        const float* record = &bb_truv_TRUV_Draw[20 * command];
        // Only image commands of the given slot are kept, with their x and y positions in fields
        // 11 and 12.
        if (record[9] == 1 && record[10] == slot) images.push_back({record[11], record[12]});
    }
    return images;
}

TEST_F(OnlineTest, TheLastGamesMarkersStayOnTheBoardWhateverTheTableHolds) {
    // bb_truv_TRUV_MenuPos[2] chooses the highlighted difficulty, here the first.
    bb_truv_TRUV_MenuPos[2] = 0;
    SetBest(0, 10, 2);
    const int lastGames[] = {INT_MAX, -2147483647 - 1, 10, 5, 0};
    // The last five games of difficulty 0 are kept at entries 25..29.
    for (int game = 0; game < 5; game++) bb_truv_TRUV_Score[20 + 5 + game] = lastGames[game];
    bb_truv_Sprtup = 0;
    bb_truv_Draw_Scoreboard(600, 400, 1, 0);
    const auto markers = ImagesOfSlot(74);
    ASSERT_EQ(5u, markers.size());
    const float floor = bb_truv_jscrh - 78.0f;
    // With best 10, a marker rises 40 per best, so 10 sits at floor-40 and 5 at floor-20. Values
    // outside 0..10 are held to the floor and floor-40: INT_MAX draws at floor-40, and INT_MIN at
    // the floor.
    const float expected[] = {floor - 40, floor, floor - 40, floor - 20, floor};
    for (int game = 0; game < 5; game++) EXPECT_FLOAT_EQ(expected[game], markers[game].second) << game;
}

TEST_F(OnlineTest, AHighlightOutsideTheDifficultiesShowsTheBoardsWithoutRows) {
    bb_truv_TRUV_OnlineBoard = 1;
    // -1, 3 and 100000 are all outside the three difficulties 0..2.
    for (int highlighted : {-1, 3, 100000}) {
        bb_truv_TRUV_MenuPos[2] = highlighted;
        bb_truv_Sprtup = 0;
        bb_truv_Draw_Scoreboard(600, 400, 0, 0);
        EXPECT_EQ(2u, ImagesOfSlot(82).size()) << highlighted;  // both panels
        EXPECT_EQ(0u, ImagesOfSlot(74).size()) << highlighted;  // and no markers
    }
}

// ---- score host ----

TEST(ScoreHost, ComesFromTheEnvironmentWhenItIsAHostWithAnOptionalPort) {
    struct Case {
        const char* value;
        const char* host;
    };
    const Case cases[] = {
        {nullptr, "127.0.0.1:8765"},
        {"", "127.0.0.1:8765"},
        {"scores.example.org", "scores.example.org"},
        {"10.0.0.5:9000", "10.0.0.5:9000"},
        {"localhost:65535", "localhost:65535"},
        {"host:0", "127.0.0.1:8765"},
        {"host:65536", "127.0.0.1:8765"},
        {"host:80x", "127.0.0.1:8765"},
        {"host:", "127.0.0.1:8765"},
        {":8080", "127.0.0.1:8765"},
        {"evil.org/x?Score=", "127.0.0.1:8765"},
        {"user@host", "127.0.0.1:8765"},
        {"two words", "127.0.0.1:8765"},
        {"http://host", "127.0.0.1:8765"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String(c.host), bb_truv_ScoreHostFrom(c.value)) << (c.value ? c.value : "(unset)");
    }
}

// ---- one request at a time ----

// Reads a request up to its blank line, running the event pump meanwhile: the game sends once its update has
// seen the connection made.
std::string ReadRequest(int fd) {
    std::string request;
    char buffer[4096];
    // A poll with a zero wait keeps the event pump running between reads. The loop stops at end of
    // stream, on a read error, or once the blank line ending the headers has arrived.
    nettest::PumpUntil([&] {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 0) == 1) {
            const ssize_t count = read(fd, buffer, sizeof buffer);
            if (count <= 0) return true;
            request.append(buffer, static_cast<size_t>(count));
        }
        return request.find("\r\n\r\n") != std::string::npos;
    });
    return request;
}

// The plain payload inside a request line, undoing the escape tokens and the scrambling.
String PayloadOf(const std::string& request) {
    const std::string marker = "&Score=";
    // The value runs from "&Score=" up to " HTTP/1.0". It is unescaped and then unscrambled with
    // the codec's own key stream, giving an empty String if either step fails.
    const size_t from = request.find(marker) + marker.size();
    const String value(request.substr(from, request.find(" HTTP/1.0") - from).c_str());
    String unescaped, plain;
    int key[scores::kKeyStreamLength];
    scores::BuildKeyStream(String(scores::kGlimmerdeckKeyword), kGameNumber, key);
    if (!scores::UnescapeQuery(value, &unescaped) || !scores::Unscramble(unescaped, key, &plain)) return String();
    return plain;
}

TEST_F(OnlineTest, ASecondExchangeWaitsForTheFirstAndThenGoesOutWithTheNewestScores) {
    nettest::Listener service;
    bb_truv_TRUV_ScoreHost = String("127.0.0.1:") + String(service.Port());
    SetBest(0, 120, 15);
    game->p_SendScores(0);
    // The first send is queued at once, and bb_truv_TRUV_WebReceived holds "N/A" until an answer
    // comes.
    EXPECT_EQ(1, bb_truv_TRUV_WebQueue);
    EXPECT_EQ(String("N/A"), bb_truv_TRUV_WebReceived);
    const int first = service.Accept();
    ASSERT_GE(first, 0);
    const std::string firstRequest = ReadRequest(first);
    EXPECT_EQ(0u, firstRequest.find("GET //Scores.php?Game=4127&Score=")) << firstRequest;
    EXPECT_EQ(bb_truv_ScorePayload(0), PayloadOf(firstRequest));

    // As the name entry's forced exchange does while the first is still out.
    SetName("Glimmer Two");
    bb_truv_TRUV_CanSend = 1;
    game->p_SendScores(0);
    // While the first request is unanswered, the second send must not open a connection, and none
    // arrives within 300 ms.
    nettest::PumpFor(200);
    EXPECT_EQ(-1, service.Accept(300));

    const std::string reply = "HTTP/1.0 200 OK\r\n\r\n" + Reply().ToNarrow();
    ASSERT_EQ(static_cast<ssize_t>(reply.size()), write(first, reply.data(), reply.size()));
    close(first);
    // The second request goes out only after the first reply has been read. Its payload is built
    // then, so it carries the newer name.
    ASSERT_TRUE(nettest::PumpUntil([] { return bb_truv_TRUV_OnlineBoard == 1; }));
    EXPECT_EQ(1000, bb_truv_TRUV_OnScore[20]);

    const int second = service.Accept();
    ASSERT_GE(second, 0);
    const std::string secondRequest = ReadRequest(second);
    EXPECT_EQ(bb_truv_ScorePayload(0), PayloadOf(secondRequest));
    EXPECT_TRUE(PayloadOf(secondRequest).Contains(String("Glimmer Two")));
    close(second);
    // The second connection closes with no answer, and sending is allowed again.
    ASSERT_TRUE(nettest::PumpUntil([] { return bb_truv_TRUV_CanSend == 1; }));
}

TEST_F(OnlineTest, EveryCharacterThatWouldBreakTheQueryTravelsAsItsToken) {
    nettest::Listener service;
    bb_truv_TRUV_ScoreHost = String("127.0.0.1:") + String(service.Port());
    // Characters of the scrambled text that the query cannot carry bare, worked back through the scrambler
    // ("|" and "}" lie outside its alphabet and never come out of it).
    const std::vector<int> sums = RunningKeySums(40);
    const char wanted[] = " &?{#%+/\\'\"`<>^$,";
    std::u16string plain;
    for (size_t i = 0; i < sizeof wanted - 1; i++) {
        // The text is worked back through the scrambler with ((target − 32 − sum) mod 92) + 32.
        // Adding 184 keeps the dividend positive, because the sum is below 92.
        plain += static_cast<char16_t>((wanted[i] - 32 - sums[i] + 92 * 2) % 92 + 32);
    }
    const String data(plain.data(), static_cast<int>(plain.size()));
    game->p_GetURL(String("http://") + bb_truv_TRUV_ScoreHost + String("/Scores.php?Game=4127&Score="),
                   bb_truv_Scramble(data), 1);
    const int connection = service.Accept();
    ASSERT_GE(connection, 0);
    const std::string request = ReadRequest(connection);
    const std::string line = request.substr(0, request.find("\r\n"));
    const std::string value = line.substr(line.find("&Score=") + 7, line.find(" HTTP/1.0") - line.find("&Score=") - 7);
    // Each character travels as its own token, in the order of the wanted list: a space as *!U!*,
    // & as *!A!*, ? as *!Q!*, and so on to the comma as *!T!*.
    EXPECT_EQ(std::string("*!U!**!A!**!Q!**!J!**!H!**!P!**!R!**!F!**!B!**!C!**!E!**!D!**!L!**!G!**!I!**!S!**!T!*"),
              value);
    EXPECT_EQ(data, PayloadOf(request));
    close(connection);
    // Closing without an answer still ends the exchange, so the queue reaches 2.
    ASSERT_TRUE(AwaitReply());
}

TEST_F(OnlineTest, AnAnswerWithALongerTagHidesTheBoardAndOneWithoutTheTagLeavesIt) {
    struct Case {
        const char* what;
        std::string body;
        int board;
    };
    const Case cases[] = {
        {"a longer tag", Reply(-1, "OnlineScoresX").ToNarrow(), 0},
        {"an error page", "<html><body>502 Bad Gateway</body></html>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nettest::Listener service;
        bb_truv_TRUV_ScoreHost = String("127.0.0.1:") + String(service.Port());
        bb_truv_TRUV_OnlineBoard = 1;
        bb_truv_TRUV_WebQueue = 0;
        game->p_SendScores(0);
        const int connection = service.Accept();
        ASSERT_GE(connection, 0);
        ReadRequest(connection);
        const std::string reply = "HTTP/1.0 200 OK\r\n\r\n" + c.body;
        ASSERT_EQ(static_cast<ssize_t>(reply.size()), write(connection, reply.data(), reply.size()));
        close(connection);
        ASSERT_TRUE(AwaitReply());
        EXPECT_EQ(String(c.body.c_str()), bb_truv_TRUV_WebReceived);
        EXPECT_EQ(c.board, bb_truv_TRUV_OnlineBoard);
        EXPECT_EQ(1, bb_truv_TRUV_CanSend);
    }
}

// ---- hostile hosts ----

// The request's deadline and no-progress time-out cut to a fraction of their real lengths, which stay the defaults.
class HostileHostTest : public OnlineTest {
protected:
    static constexpr int kNoProgressMillis = 800;
    static constexpr int kDeadlineMillis = 1500;

    // The defaults are checked before being cut, and TearDown puts them back, because they are
    // static and shared with every later test.
    void SetUp() override {
        OnlineTest::SetUp();
        ASSERT_EQ(20000, c_HttpRequest::noProgressTimeoutMillis);
        ASSERT_EQ(30000, c_HttpRequest::deadlineMillis);
        c_HttpRequest::noProgressTimeoutMillis = kNoProgressMillis;
        c_HttpRequest::deadlineMillis = kDeadlineMillis;
    }
    void TearDown() override {
        c_HttpRequest::noProgressTimeoutMillis = 20000;
        c_HttpRequest::deadlineMillis = 30000;
    }
};

TEST_F(HostileHostTest, TheBoardStaysTheSlotComesBackInTimeAndTheHeldExchangeGoesOut) {
    using nettest::HostileHttpServer;
    struct Case {
        const char* host;
        HostileHttpServer::Script script;
        double atLeast;  // seconds from the first request to its end
        double atMost;
    };
    const double deadline = kDeadlineMillis / 1000.0;
    const double noProgress = kNoProgressMillis / 1000.0;
    const std::string ok = "HTTP/1.0 200 OK\r\n\r\n";
    // The floods and the endless headers must end well within 5 s, through the response-size
    // limit. A valid reply trickled 20 ms a byte runs into the 1.5 s deadline, and a silent host
    // runs into the 0.8 s no-progress time-out.
    const Case cases[] = {
        {"OnlineScores and 32 Mi empty fields", HostileHttpServer::Flood(ok + "OnlineScores", "{", 32u << 20), 0, 5},
        {"256 MiB of text", HostileHttpServer::Flood(ok, "OnlineScores{", 256u << 20), 0, 5},
        {"header lines without end", HostileHttpServer::EndlessHeaders(), 0, 5},
        // A whole, valid reply, each byte well inside the no-progress time-out.
        {"a valid reply trickled", HostileHttpServer::Trickle(ok + Reply().ToNarrow(), 20), deadline, deadline + 1},
        {"accepts and never answers", HostileHttpServer::Silent(), noProgress, noProgress + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        HostileHttpServer server(c.script);
        bb_truv_TRUV_ScoreHost = String("127.0.0.1:") + String(server.Port());
        FillOnlineTables(7, "Kept");
        bb_truv_TRUV_OnlineBoard = 1;
        SetBest(0, 120, 15);
        const auto start = std::chrono::steady_clock::now();
        game->p_SendScores(0);
        // The pending request is held here so its end can be awaited after the game drops it.
        const Ref<c_HttpRequest> first = game->m_pendingRequest;
        ASSERT_TRUE(first);

        // A game ends meanwhile and asks for an exchange of its own while the first holds the slot.
        EXPECT_EQ(0, bb_truv_TRUV_CanSend);
        SetBest(0, 135, 18);
        // The second send finds the slot taken and is held back. It goes out later with the newer
        // best of 135 and 18 events.
        game->p_SendScores(0);
        ASSERT_TRUE(nettest::PumpUntil([&] { return first->m_finished; }, 20000));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // A 0.05 s allowance below the lower bound covers timer rounding.
        EXPECT_GE(took.count(), c.atLeast - 0.05);
        EXPECT_LE(took.count(), c.atMost);
        // However much the host sends, the request counts at most one byte past its limit.
        EXPECT_LE(first->m_responseBytes, c_HttpRequest::kMaxResponseBytes + 1);

        // Even the valid trickled reply is cut by the deadline, so the board and all of entries
        // 20..79 keep what they had.
        EXPECT_EQ(1, bb_truv_TRUV_OnlineBoard);
        for (int entry = 20; entry < 80; entry++) {
            ASSERT_EQ(7, bb_truv_TRUV_OnScore[entry]) << "entry " << entry;
            ASSERT_EQ(String("Kept"), bb_truv_TRUV_OnName[entry]) << "entry " << entry;
        }

        // The held exchange goes to the same host with the newer best; the host closes it unanswered.
        ASSERT_TRUE(nettest::PumpUntil([&] { return server.LaterRequests().size() == 1; }));
        const std::string held = server.LaterRequests()[0];
        EXPECT_EQ(bb_truv_ScorePayload(0), PayloadOf(held)) << held;
        EXPECT_TRUE(PayloadOf(held).Contains(String("135{18{"))) << held;
        // The host closes the held request unanswered. The slot then empties and sending is
        // allowed again, with no third request and the tables unchanged.
        ASSERT_TRUE(nettest::PumpUntil([&] { return !game->m_pendingRequest && bb_truv_TRUV_CanSend == 1; }));
        EXPECT_EQ(1u, server.LaterRequests().size());
        EXPECT_EQ(1, bb_truv_TRUV_OnlineBoard);
        EXPECT_EQ(7, bb_truv_TRUV_OnScore[20]);
    }
}

// ---- real exchanges with the score service ----

// glimmerdeck-scores on a port the system picks, with its database in a scratch folder.
class ScoreServiceProcess {
public:
    // The child sends its standard output into the pipe and runs the service on port 0. If exec
    // fails, it leaves with 127. The parent reads one line, waiting up to 10 s for each byte. It
    // takes the number after the last colon only if the line says "listening on"; otherwise the
    // port stays 0, which SetUp checks.
    explicit ScoreServiceProcess(const std::string& database) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(SCORE_SERVICE_PROGRAM, SCORE_SERVICE_PROGRAM, "--host", "127.0.0.1", "--port", "0", "--db",
                  database.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char unit;
        pollfd waiting{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&waiting, 1, 10000) == 1 && read(out[0], &unit, 1) == 1) {
            line += unit;
        }
        close(out[0]);
        const size_t colon = line.rfind(':');
        if (line.find("listening on") != std::string::npos && colon != std::string::npos) {
            port_ = std::atoi(line.c_str() + colon + 1);
        }
    }
    // The service is stopped and reaped, so no child process outlives the fixture.
    ~ScoreServiceProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    ScoreServiceProcess(const ScoreServiceProcess&) = delete;
    ScoreServiceProcess& operator=(const ScoreServiceProcess&) = delete;

    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// A fresh folder for the service's database, removed with what the service left in it.
class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/glim-online-XXXXXX";
        // mkdtemp fills in the six X's. On failure the path stays empty, and the destructor
        // removes nothing.
        if (mkdtemp(pattern)) path_ = pattern;
    }
    ~ScratchFolder() {
        // Removes the folder together with the database files the service wrote.
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Path(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class ServiceExchangeTest : public OnlineTest {
protected:
    // The folder member is built before SetUp runs, so the database path exists when the service
    // starts.
    void SetUp() override {
        OnlineTest::SetUp();
        database = folder.Path("scores.db");
        service = std::make_unique<ScoreServiceProcess>(database);
        ASSERT_GT(service->Port(), 0) << "the score service did not start";
        bb_truv_TRUV_ScoreHost = String("127.0.0.1:") + String(service->Port());
    }

    void Exchange(int mode) {
        // The queue is cleared first, so AwaitReply waits for this exchange's reply and not an
        // earlier one.
        bb_truv_TRUV_WebQueue = 0;
        game->p_SendScores(mode);
        ASSERT_TRUE(AwaitReply());
    }

    // A payload the game would never send, scrambled and escaped as the game does, sent through the game's client.
    void SendForged(const String& plain) {
        bb_truv_TRUV_WebQueue = 0;
        // bb_truv_TRUV_CanSend is cleared as a real send would leave it. The checks after each
        // forged payload expect it back at 1.
        bb_truv_TRUV_CanSend = 0;
        game->p_GetURL(String("http://") + bb_truv_TRUV_ScoreHost + String("/Scores.php?Game=4127&Score="),
                       bb_truv_Scramble(plain), 1);
        ASSERT_TRUE(AwaitReply());
    }

    ScratchFolder folder;
    std::string database;
    std::unique_ptr<ScoreServiceProcess> service;
};

TEST_F(ServiceExchangeTest, TheGamesScoresComeBackOnTheOnlineBoard) {
    SetBest(0, 120, 15);
    SetBest(2, 35, 5);
    Exchange(0);
    EXPECT_TRUE(bb_truv_TRUV_WebReceived.StartsWith(String("OnlineScores{"))) << bb_truv_TRUV_WebReceived.ToNarrow();
    EXPECT_EQ(1, bb_truv_TRUV_OnlineBoard);
    EXPECT_EQ(1, bb_truv_TRUV_CanSend);
    // Difficulty 0 tops entry 20 with 120. Difficulty 1 had no score and shows 0 at entry 40, and
    // difficulty 2 shows 35 at entry 60.
    EXPECT_EQ(120, bb_truv_TRUV_OnScore[20]);
    EXPECT_EQ(String("Glimmer"), bb_truv_TRUV_OnName[20]);
    EXPECT_EQ(0, bb_truv_TRUV_OnScore[40]);
    EXPECT_EQ(35, bb_truv_TRUV_OnScore[60]);

    // A second player above the first, and the first player's new name.
    bb_truv_TRUV_UserIDB = 43;
    SetName("Deck");
    SetBest(0, 300, 40);
    Exchange(0);
    EXPECT_EQ(300, bb_truv_TRUV_OnScore[20]);
    EXPECT_EQ(String("Deck"), bb_truv_TRUV_OnName[20]);
    EXPECT_EQ(120, bb_truv_TRUV_OnScore[21]);
    EXPECT_EQ(String("Glimmer"), bb_truv_TRUV_OnName[21]);
}

TEST_F(ServiceExchangeTest, AForgedPayloadChangesNothing) {
    SetBest(0, 120, 15);
    Exchange(0);
    // What the service tells a player who only asks: names, scores, counts and how many it ranks.
    Exchange(1);
    // The mode 1 answer is the reference text: any change the forged payloads made on the service
    // would show in it.
    const String tablesBefore = bb_truv_TRUV_WebReceived;
    ASSERT_TRUE(tablesBefore.StartsWith(String("OnlineScores{")));

    const char* forged[] = {
        // a score no game can make with one scoring event
        "20261212000000042{Glimmer      {4127{0001{0000{995{1{0{0{0{0{TRUV{",
        // another game's number
        "20261212000000042{Glimmer      {4128{0001{0000{200{20{0{0{0{0{TRUV{",
        // a score that is no multiple of 5
        "20261212000000042{Glimmer      {4127{0001{0000{203{21{0{0{0{0{TRUV{",
        // one difficulty missing
        "20261212000000042{Glimmer      {4127{0001{0000{200{20{0{0{TRUV{",
        // no closing tag
        "20261212000000042{Glimmer      {4127{0001{0000{200{20{0{0{0{0{",
        // a new name with no game behind it, under another identifier
        "20261212000000099{Forger       {4127{0001{0000{-5{0{0{0{0{0{TRUV{",
    };
    for (const char* plain : forged) {
        SendForged(String(plain));
        // Each forged payload gets an answer without the tag. The local board keeps 120, and
        // sending is allowed again.
        EXPECT_FALSE(bb_truv_TRUV_WebReceived.StartsWith(String("OnlineScores"))) << plain;
        EXPECT_EQ(120, bb_truv_TRUV_OnScore[20]) << plain;
        EXPECT_EQ(1, bb_truv_TRUV_CanSend) << plain;
    }

    // The local tables are cleared, so the 120 below can only come from the service's new answer,
    // which must match the reference text exactly.
    FillOnlineTables(0, "");
    Exchange(1);
    EXPECT_EQ(tablesBefore, bb_truv_TRUV_WebReceived);
    EXPECT_EQ(120, bb_truv_TRUV_OnScore[20]);
    EXPECT_EQ(0, bb_truv_TRUV_OnScore[21]);
}

}  // namespace
