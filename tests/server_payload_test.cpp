// server_payload_test.cpp -- writing the plain score payload and reading it strictly, honest and hostile inputs
#include <gtest/gtest.h>

#include <string>

#include "server/score_payload.h"
#include "tests/server_test_support.h"

using namespace scores;
using scores_test::Payload;

namespace {

// A 17-digit player id, a 13-unit name, game 4127, version and mode as four digits, three best and
// events pairs, then the "TRUV" trailer, every field closed by "{".
constexpr char kHonest[] = "20261212123456789{Alice        {4127{0001{0000{150{20{0{0{40{5{TRUV{";

// Always parses against game 4127 and hands back the refusal reason, so a test can check which
// rule fired.
bool Parses(const std::string& text, std::string* why = nullptr) {
    ScorePayload payload;
    std::string reason;
    const bool ok = ParsePayload(String(text.c_str(), static_cast<int>(text.size())), 4127, &payload, &reason);
    if (why) *why = reason;
    return ok;
}

}  // namespace

TEST(ScorePayload, FormatWritesTheGamesLayout) {
    ScorePayload payload = Payload("20261212123456789", "Alice        ", {{150, 20}, {0, 0}, {40, 5}});
    EXPECT_EQ(String(kHonest), FormatPayload(payload));

    // Mode 1 carries no score pairs at all, as the tables-only variant below also shows.
    payload.mode = 1;
    EXPECT_EQ(String("20261212123456789{Alice        {4127{0001{0001{TRUV{"), FormatPayload(payload));
    // Pads to four digits and keeps only the last four, so 12345 gives "2345".
    EXPECT_EQ(String("0042"), FixedDigits(42));
    EXPECT_EQ(String("2345"), FixedDigits(12345));
}

TEST(ScorePayload, ReadsBackWhatTheGameWrites) {
    ScorePayload read;
    std::string why;
    ASSERT_TRUE(ParsePayload(String(kHonest), 4127, &read, &why)) << why;
    EXPECT_EQ(String("20261212123456789"), read.playerId);
    EXPECT_EQ(String("Alice        "), read.name);
    EXPECT_EQ(4127, read.gameNumber);
    EXPECT_EQ(1, read.version);
    EXPECT_EQ(0, read.mode);
    ASSERT_EQ(3u, read.scores.size());
    EXPECT_EQ(150, read.scores[0].best);
    EXPECT_EQ(20, read.scores[0].events);
    EXPECT_EQ(0, read.scores[1].best);
    EXPECT_EQ(40, read.scores[2].best);
    EXPECT_EQ(5, read.scores[2].events);
}

// The name entry can spell "{", "|" and other punctuation; the name is read by its width, not split.
TEST(ScorePayload, ANameHoldingTheFieldEndStillReads) {
    ScorePayload read;
    std::string why;
    const String text = FormatPayload(Payload("00000000000000001", "{A{ B|}~{{{{{", {{5, 1}, {10, 1}, {0, 0}}));
    ASSERT_TRUE(ParsePayload(text, 4127, &read, &why)) << why;
    // The 13 units after the id are taken whole, though eight of them are "{".
    EXPECT_EQ(String("{A{ B|}~{{{{{"), read.name);
    EXPECT_EQ(10, read.scores[1].best);
}

TEST(ScorePayload, AcceptsEveryHonestVariant) {
    // The last variant pushes every field to its width or limit: 999999995 over 100000000 events
    // passes, while 1000000000 is refused below.
    const char* honest[] = {
        "20261212123456789{Alice        {4127{0001{0000{0{0{0{0{0{0{TRUV{",            // never played
        "20261212123456789{Alice        {4127{0001{0001{TRUV{",                        // tables only
        "20261212123456789{             {4127{0001{0000{5{1{10{1{50{10{TRUV{",         // blank name, edges
        "99999999999999999{~~~~~~~~~~~~~{4127{9999{0000{999999995{100000000{5{1{5{1{TRUV{",
    };
    for (const char* text : honest) {
        std::string why;
        EXPECT_TRUE(Parses(text, &why)) << text << ": " << why;
    }
}

TEST(ScorePayload, RefusesWhatNoHonestGameSends) {
    struct Case {
        std::string text;
        const char* why;
    } cases[] = {
        {"", "bad header"},
        {"20261212123456789{Alice", "bad header"},
        {"2026121212345678{Alice        {4127{0001{0000{150{20{0{0{40{5{TRUV{", "bad header"},
        {"2026121212345678x{Alice        {4127{0001{0000{150{20{0{0{40{5{TRUV{", "bad player id"},
        {"20261212123456789{Enter Name   {4127{0001{0000{150{20{0{0{40{5{TRUV{", "no name entered"},
        {"20261212123456789{Alice\x01       {4127{0001{0000{150{20{0{0{40{5{TRUV{", "bad name"},
        {"20261212123456789{Alice        {4128{0001{0000{150{20{0{0{40{5{TRUV{", "wrong game"},
        {"20261212123456789{Alice        {127{0001{0000{150{20{0{0{40{5{TRUV{", "wrong game"},
        {"20261212123456789{Alice        {4127{00a1{0000{150{20{0{0{40{5{TRUV{", "bad version"},
        {"20261212123456789{Alice        {4127{0001{-001{150{20{0{0{40{5{TRUV{", "bad mode"},
        {"20261212123456789{Alice        {4127{0001{0000{150{20{0{0{TRUV{", "wrong number of scores"},
        {"20261212123456789{Alice        {4127{0001{0000{150{20{0{0{40{5{5{1{TRUV{", "wrong number of scores"},
        {"20261212123456789{Alice        {4127{0001{0001{150{20{TRUV{", "wrong number of scores"},
        {"20261212123456789{Alice        {4127{0001{0000{{20{0{0{40{5{TRUV{", "bad score"},
        {"20261212123456789{Alice        {4127{0001{0000{-150{20{0{0{40{5{TRUV{", "bad score"},
        {"20261212123456789{Alice        {4127{0001{0000{+150{20{0{0{40{5{TRUV{", "bad score"},
        {"20261212123456789{Alice        {4127{0001{0000{0150{20{0{0{40{5{TRUV{", "bad score"},
        {"20261212123456789{Alice        {4127{0001{0000{1000000000{100000000{0{0{40{5{TRUV{", "bad score"},
        {"20261212123456789{Alice        {4127{0001{0000{153{20{0{0{40{5{TRUV{", "unreachable score"},
        {"20261212123456789{Alice        {4127{0001{0000{150{14{0{0{40{5{TRUV{", "unreachable score"},
        {"20261212123456789{Alice        {4127{0001{0000{150{31{0{0{40{5{TRUV{", "unreachable score"},
        {"20261212123456789{Alice        {4127{0001{0000{5{0{0{0{40{5{TRUV{", "unreachable score"},
        {"20261212123456789{Alice        {4127{0001{0000{0{3{0{0{40{5{TRUV{", "unreachable score"},
        {"20261212123456789{Alice        {4127{0001{0000{150{20{0{0{40{5{TRUX{", "bad trailer"},
        {"20261212123456789{Alice        {4127{0001{0000{150{20{0{0{40{5{TRUV", "bad trailer"},
        {"20261212123456789{Alice        {4127{0001{0000{150{20{0{0{40{5{TRUV{x", "bad trailer"},
        {"20261212123456789{Alice        {4127{0001{0000{150{20{0{0{40{5{TRUV{" + std::string(200, ' '),
         "payload too long"},
    };
    // Each case must fail with exactly its reason, which pins the order of checks. A 16-digit id
    // followed by "{" is a bad header, but 16 digits and a letter is a bad player id. A 3-digit
    // game number is a wrong game, not a bad header. Padding after a good trailer is reported as
    // too long rather than as a bad trailer. Leading zeros, signs and empty fields are bad scores.
    // The unreachable cases sit just outside 5 to 10 points an event: 150 over 14 events is above
    // 10 each, 150 over 31 below 5, and 153 is no multiple of 5.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(Parses(c.text, &why)) << c.text;
        EXPECT_EQ(c.why, why) << c.text;
    }
}
