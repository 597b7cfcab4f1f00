// server_codec_test.cpp -- the score exchange's key stream, scrambler and escape tokens, both directions
#include <gtest/gtest.h>

#include <vector>

#include "game/game_number.h"
#include "server/score_codec.h"

using namespace scores;

namespace {

// Every slot is preset to -1 before the build, so any slot BuildKeyStream leaves untouched stays
// visible in the returned kKeyStreamLength entries.
std::vector<int> KeyStream(const String& keyword, int gameNumber) {
    std::vector<int> key(kKeyStreamLength, -1);
    BuildKeyStream(keyword, gameNumber, key.data());
    return key;
}

// Builds a String from raw UTF-16 units, so tests can feed control codes, accented or CJK units
// that a narrow literal cannot spell.
String TextOfUnits(std::vector<char16_t> units) { return String(units.data(), static_cast<int>(units.size())); }

}  // namespace

TEST(ScoreKeyStream, FollowsKeywordPositionAndGameNumber) {
    // (i + keyword unit + game number) mod 92, worked by hand.
    std::vector<int> small = KeyStream(String("AB"), 1);
    // "A" is 65 and "B" 66, and the keyword repeats: slot 0 is (0 + 65 + 1) = 66, slot 1 is (1 +
    // 66 + 1) = 68, slot 2 uses "A" again for 68, slot 3 gives 70.
    EXPECT_EQ(66, small[0]);
    EXPECT_EQ(68, small[1]);
    EXPECT_EQ(68, small[2]);
    EXPECT_EQ(70, small[3]);

    // "W" = 87: (0 + 87 + 4127) mod 92 = 74; "q" = 113: 4241 mod 92 = 9; unit 63 is a space: 4222 mod 92 = 82.
    std::vector<int> game = KeyStream(String(kGlimmerdeckKeyword), kGlimmerdeckGameNumber);
    EXPECT_EQ(74, game[0]);
    EXPECT_EQ(9, game[1]);
    EXPECT_EQ(82, game[63]);
}

TEST(ScoreKeyStream, EmptyKeywordOrNoGameNumberLeavesKeyAlone) {
    // The whole vector is compared, not one slot, so even a partial write is caught.
    EXPECT_EQ(std::vector<int>(kKeyStreamLength, -1), KeyStream(String(), 4127));
    EXPECT_EQ(std::vector<int>(kKeyStreamLength, -1), KeyStream(String("AB"), 0));
    EXPECT_EQ(std::vector<int>(kKeyStreamLength, -1), KeyStream(String("AB"), -5));
}

TEST(ScoreScrambler, KnownVectors) {
    std::vector<int> small = KeyStream(String("AB"), 1);
    // Each output unit is (running key sum + unit - 32) mod 92 + 32: for "AA" the second unit is
    // (42 + 33) mod 92 + 32 = 107, "k". The running sum covers the key only, never earlier plain
    // units.
    struct Case {
        const char* plain;
        const char* scrambled;
    } cases[] = {
        {"", ""},
        {"  ", "bJ"},   // running sums 66 and 42, plus nothing
        {"A", "'"},     // (66 + 33) mod 92 + 32
        {"AA", "'k"},   // the same letter lands differently at the next position
        {"{", "a"},     // the last unit of the alphabet: (66 + 91) mod 92 + 32
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String(c.scrambled), Scramble(String(c.plain), small.data())) << c.plain;
    }

    // The game's own key pins these outputs, so a change to the keyword or the game number fails
    // here.
    std::vector<int> game = KeyStream(String(kGlimmerdeckKeyword), kGlimmerdeckGameNumber);
    EXPECT_EQ(String("z"), Scramble(String("0"), game.data()));
    EXPECT_EQ(String("BIWn8"), Scramble(String("TRUV{"), game.data()));
}

TEST(ScoreScrambler, UnitsOutsideTheAlphabetCarryNothing) {
    std::vector<int> key = KeyStream(String(kGlimmerdeckKeyword), kGlimmerdeckGameNumber);
    const String spaces("      ");
    // Units below 32, above 123 and beyond ASCII all count as offset 0, like a space.
    const String outside = TextOfUnits({u'|', u'}', u'~', 0x1F, 0x00E9, 0x4E2D});
    EXPECT_EQ(Scramble(spaces, key.data()), Scramble(outside, key.data()));
    // Spaces scramble to the running sum itself.
    String sums = Scramble(spaces, key.data());
    // Recomputes the running sum independently: key values 74 then 9 give sums 74 and 83, written
    // as units 106 and 115.
    int running = 0;
    for (int i = 0; i < sums.Length(); ++i) {
        running = (running + key[i]) % 92;
        EXPECT_EQ(running + 32, sums[i]);
    }
}

TEST(ScoreScrambler, UnscrambleIsTheExactInverseOverSeveralKeyLengths) {
    std::vector<int> key = KeyStream(String(kGlimmerdeckKeyword), kGlimmerdeckGameNumber);
    std::vector<char16_t> units;
    // Three copies of the 92-unit alphabet, 276 units, put each alphabet unit at several positions
    // under different running sums.
    for (int round = 0; round < 3; ++round) {
        for (char16_t unit = 32; unit <= 123; ++unit) units.push_back(unit);
    }
    const String plain = TextOfUnits(units);
    const String scrambled = Scramble(plain, key.data());
    ASSERT_EQ(plain.Length(), scrambled.Length());
    for (int i = 0; i < scrambled.Length(); ++i) {
        // Output always lands in 32..123, the range the mod 92 plus 32 allows.
        ASSERT_GE(scrambled[i], 32);
        ASSERT_LE(scrambled[i], 123);
    }
    String back;
    ASSERT_TRUE(Unscramble(scrambled, key.data(), &back));
    EXPECT_EQ(plain, back);
}

TEST(ScoreScrambler, UnscrambleRefusesUnitsTheScramblerNeverWrites) {
    std::vector<int> key = KeyStream(String(kGlimmerdeckKeyword), kGlimmerdeckGameNumber);
    // 31 and 124 sit just outside the output range; 0 and the CJK unit lie further out.
    for (char16_t unit : {char16_t(31), char16_t(124), char16_t(0), char16_t(0x4E2D)}) {
        String plain("kept");
        EXPECT_FALSE(Unscramble(TextOfUnits({u'a', unit}), key.data(), &plain)) << int(unit);
        // A refused text leaves the output argument as it was.
        EXPECT_EQ(String("kept"), plain);
    }
    String empty("x");
    // Empty input succeeds and empties the output.
    EXPECT_TRUE(Unscramble(String(), key.data(), &empty));
    EXPECT_EQ(String(), empty);
}

TEST(ScoreEscapeTokens, EveryTokenBothWays) {
    struct Case {
        char16_t unit;
        const char* token;
    } cases[] = {
        {u'&', "*!A!*"}, {u'\\', "*!B!*"}, {u'\'', "*!C!*"}, {u'`', "*!D!*"}, {u'"', "*!E!*"},
        {u'/', "*!F!*"}, {u'>', "*!G!*"},  {u'#', "*!H!*"},  {u'^', "*!I!*"}, {u'{', "*!J!*"},
        {u'}', "*!K!*"}, {u'<', "*!L!*"},  {u'|', "*!M!*"},  {u'%', "*!P!*"}, {u'?', "*!Q!*"},
        {u'+', "*!R!*"}, {u'$', "*!S!*"},  {u',', "*!T!*"},  {u' ', "*!U!*"},
    };
    // Each unit appears twice between plain letters, showing every occurrence is replaced and the
    // letters pass through unchanged.
    for (const Case& c : cases) {
        const String plain = TextOfUnits({u'x', c.unit, u'y', c.unit});
        const String escaped = String("x") + String(c.token) + String("y") + String(c.token);
        EXPECT_EQ(escaped, EscapeForQuery(plain)) << c.token;
        String back;
        ASSERT_TRUE(UnescapeQuery(escaped, &back)) << c.token;
        EXPECT_EQ(plain, back) << c.token;
        // The bare unit never travels: seeing one means the text was not made by the game.
        EXPECT_FALSE(UnescapeQuery(plain, &back)) << c.token;
    }
}

TEST(ScoreEscapeTokens, TextThatOnlyLooksLikeATokenStaysAsItIs) {
    // Only the exact five-unit form with a known capital letter decodes; partial forms, lower case
    // and a letter without a token stay literal.
    for (const char* literal : {"*!Z!*", "*!A!", "!A!*", "**!!", "*!a!*", "*", "a=b;c[d]!"}) {
        String back;
        ASSERT_TRUE(UnescapeQuery(String(literal), &back)) << literal;
        EXPECT_EQ(String(literal), back) << literal;
    }
    String back;
    // The first "*" cannot start a token and is kept, "*!U!*" becomes a space, and the last "!"
    // stays.
    ASSERT_TRUE(UnescapeQuery(String("**!U!*!"), &back));
    EXPECT_EQ(String("* !"), back);
}

TEST(ScoreEscapeTokens, AGameQueryValueRoundTrips) {
    std::vector<int> key = KeyStream(String(kGlimmerdeckKeyword), kGlimmerdeckGameNumber);
    // The same sample as the payload test, scrambled and then escaped as the game sends it.
    const String plain("20261212123456789{Alice        {4127{0001{0000{150{20{0{0{40{5{TRUV{");
    const String value = EscapeForQuery(Scramble(plain, key.data()));
    // Worked out independently of this code from the key stream and token rules.
    EXPECT_EQ(String("*!U!**!C!*4NJM*!D!*q*!E!**!Q!*Gb*!A!**!G!*Fb**!H!*j0B8*!B!*A*!L!*e*!S!*7ZpEgM*!E!*Lns*!D!*"
                     "pL*!C!*JaCn;aYf*!E!*(h=]R*!F!**!E!*GMiDFX*!C!*o*!J!**!R!*f"),
              value);
    // The reverse order of the game's: unescape first, then unscramble.
    String unescaped, back;
    ASSERT_TRUE(UnescapeQuery(value, &unescaped));
    ASSERT_TRUE(Unscramble(unescaped, key.data(), &back));
    EXPECT_EQ(plain, back);
}
