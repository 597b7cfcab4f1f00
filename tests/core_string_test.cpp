// core_string_test.cpp -- text values: slicing, searching, splitting, joining, numbers, file decoding, path bytes
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "core/string.h"

namespace {

// Converts the pieces to UTF-8 so gtest compares and prints them as plain std::strings.
std::vector<std::string> Pieces(const Array<String>& pieces) {
    std::vector<std::string> out;
    for (const String& piece : pieces) out.push_back(piece.ToUtf8());
    return out;
}

// Puts the bytes in an anonymous temporary file and rewinds it, so String::Load reads them from
// the start; an empty vector leaves the file empty.
String LoadBytes(const std::vector<unsigned char>& bytes) {
    FILE* file = std::tmpfile();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    String loaded = String::Load(file);
    std::fclose(file);
    return loaded;
}

// Collects the units as ints, so a mismatch prints numbers rather than characters.
std::vector<int> Units(const String& text) {
    std::vector<int> units;
    for (int i = 0; i < text.Length(); ++i) units.push_back(text[i]);
    return units;
}

}  // namespace

TEST(String, SliceClampsBothEnds) {
    struct Case { int from, to; const char* expected; };
    // Negative indices count from the end and both ends clamp to 0..6: -3 becomes 3, giving "def";
    // -1 becomes 5, giving "cde"; -10 clamps to 0 and 100 to 6; a start at or past the end gives
    // "".
    const Case cases[] = {
        {-3, 6, "def"}, {2, -1, "cde"}, {4, 2, ""}, {-10, 2, "ab"}, {0, 100, "abcdef"}, {7, 9, ""}, {3, 3, ""},
    };
    String text("abcdef");
    for (const Case& c : cases) {
        EXPECT_EQ(text.Slice(c.from, c.to), String(c.expected)) << c.from << ".." << c.to;
    }
    EXPECT_EQ(text.Slice(-3), String("def"));
    // A slice covering the whole string hands back the same buffer.
    EXPECT_TRUE(text.Slice(0, 100).SameBuffer(text)) << "the whole string is returned, not copied";
}

TEST(String, ConcatenationWithAnEmptySideKeepsTheOtherBuffer) {
    String text("abc");
    EXPECT_TRUE((text + String()).SameBuffer(text));
    EXPECT_TRUE((String() + text).SameBuffer(text));
    EXPECT_EQ(text + String("de"), String("abcde"));
}

TEST(String, SplitFindsSeparatorsLeftToRightWithoutOverlap) {
    struct Case { const char* text; const char* separator; std::vector<std::string> expected; };
    // Matches are taken left to right and do not overlap: "aaa" by "aa" matches at 0, leaving {"",
    // "a"}; an empty separator splits into single units, and then empty text has no pieces at all,
    // while empty text split by "," has one empty piece.
    const Case cases[] = {
        {"a--b--c", "--", {"a", "b", "c"}},
        {"aaa", "aa", {"", "a"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a,", ",", {"", "a", ""}},
        {"", ",", {""}},
        {"abc", "", {"a", "b", "c"}},
        {"", "", {}},
        {"abc", "x", {"abc"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pieces(String(c.text).Split(String(c.separator))), c.expected) << c.text << " / " << c.separator;
    }
}

TEST(String, JoinPutsTheSeparatorBetweenNeighbours) {
    // No elements give the empty string and one element comes back as its own buffer; the unset
    // middle element is empty, so the result is "x,,y".
    EXPECT_EQ(String(",").Join(Array<String>()), String());
    Array<String> one(1);
    one[0] = String("x");
    EXPECT_TRUE(String(",").Join(one).SameBuffer(one[0]));
    Array<String> three(3);
    three[0] = String("x");
    three[2] = String("y");
    EXPECT_EQ(String(",").Join(three), String("x,,y"));
}

TEST(String, ReplaceDoesNotSearchInsertedText) {
    // The search resumes after each match: "aa" matched at 0 leaves "a", so "aaa" gives "ba"; in
    // "abab" the inserted "bb" is not searched again; with no match the same buffer is returned.
    EXPECT_EQ(String("aaa").Replace(String("aa"), String("b")), String("ba"));
    EXPECT_EQ(String("abab").Replace(String("b"), String("bb")), String("abbabb"));
    EXPECT_EQ(String("aa").Replace(String("a"), String()), String());
    String unchanged("xyz");
    EXPECT_TRUE(unchanged.Replace(String("q"), String("r")).SameBuffer(unchanged));
}

TEST(String, ToIntParsesLikeAtoi) {
    struct Case { const char* text; int expected; };
    // Leading whitespace is skipped, one sign is taken, and parsing stops at the first non-digit;
    // a space after the sign, as in "- 3", gives 0.
    const Case cases[] = {
        {" 42abc", 42}, {"-7", -7}, {"abc", 0}, {"", 0}, {"12 34", 12}, {"+5", 5}, {"\t\n9", 9}, {"- 3", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(String(c.text).ToInt(), c.expected) << c.text;
    // Only the first 63 units count: a digit in the 64th place is never read.
    EXPECT_EQ((String("                                                              1") + String("5")).ToInt(), 1);
}

TEST(String, NumbersPrintAsPercentI) {
    // Formatted as printf's %i, so INT_MAX prints in full.
    EXPECT_EQ(String(0), String("0"));
    EXPECT_EQ(String(-120), String("-120"));
    EXPECT_EQ(String(2147483647), String("2147483647"));
}

TEST(String, StartsWithAndFind) {
    String text("velkor://data/x");
    EXPECT_TRUE(text.StartsWith(String("velkor:")));
    EXPECT_TRUE(text.StartsWith(String()));
    EXPECT_FALSE(String("ve").StartsWith(String("vel")));
    EXPECT_EQ(text.Find(String("/"), -5), 7);
    EXPECT_EQ(text.Find(String("x/")), -1);
    EXPECT_EQ(text.FindLast(String("/")), 13);
}

TEST(String, LoadDecodesByteOrderMarksUtf8AndFallsBackToOneBytePerUnit) {
    struct Case { std::vector<unsigned char> bytes; std::vector<int> units; };
    // A UTF-8 mark is dropped and the rest decoded; FF FE and FE FF select UTF-16 little- and
    // big-endian, with an odd last byte dropped; any invalid or four-byte UTF-8, and a cut-short
    // sequence such as "a E2 82", make the whole file one unit per byte; EF BB without BF is no
    // mark.
    const Case cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x68, 0xC3, 0xA9}, {0x68, 0xE9}},
        {{0xE9}, {0xE9}},
        {{0xFF, 0xFE, 0x41, 0x00}, {0x41}},
        {{0xFE, 0xFF, 0x00, 0x41, 0x20}, {0x41}},
        {{0xFE, 0xFF}, {}},
        {{}, {}},
        {{0xE2, 0x82, 0xAC}, {0x20AC}},
        {{0x61, 0xE2, 0x82}, {0x61, 0xE2, 0x82}},
        {{0xEF, 0xBB, 0xBF, 0x80}, {0x80}},
        {{0xF0, 0x9F, 0x98, 0x80}, {0xF0, 0x9F, 0x98, 0x80}},
        {{0xEF, 0xBB}, {0xEF, 0xBB}},
    };
    for (const Case& c : cases) EXPECT_EQ(Units(LoadBytes(c.bytes)), c.units);
}

TEST(String, LoadReadsPastOneBlock) {
    // Lengths at and just past multiples of 4096 check both a final partial read and a read that
    // ends exactly at the end of the file.
    std::vector<unsigned char> bytes(4096 * 2 + 5, 'q');
    EXPECT_EQ(LoadBytes(bytes).Length(), 4096 * 2 + 5);
    std::vector<unsigned char> exact(4096, 'q');
    EXPECT_EQ(LoadBytes(exact).Length(), 4096);
}

TEST(String, Utf8EncodesEachUnitOnItsOwn) {
    // Each UTF-16 unit becomes its own UTF-8 sequence: the two surrogates are not combined into
    // one four-byte sequence but give three bytes each.
    EXPECT_EQ(String(u"\u00e9").ToUtf8(), "\xC3\xA9");
    EXPECT_EQ(String(u"\u20ac").ToUtf8(), "\xE2\x82\xAC");
    const char16_t surrogates[] = {0xD83D, 0xDE00};
    EXPECT_EQ(String(surrogates, 2).ToUtf8(), "\xED\xA0\xBD\xED\xB8\x80");
}

// Names from the operating system: whatever bytes they hold, decoding and encoding again gives the same bytes.
TEST(String, PathBytesSurviveTheRoundTripThroughText) {
    struct Case { std::string bytes; std::vector<int> units; };
    // Valid UTF-8 of up to four bytes decodes, four-byte sequences as surrogate pairs; a byte
    // outside a valid sequence becomes 0xDC00 plus its value, so 0xE9 becomes 0xDCE9; overlong
    // forms, encoded surrogates, values past U+10FFFF and cut-short sequences all fall back byte
    // by byte, and ToPathBytes maps each back.
    const Case cases[] = {
        {"/opt/game", {'/', 'o', 'p', 't', '/', 'g', 'a', 'm', 'e'}},
        {"a\\b", {'a', '\\', 'b'}},                                     // a backslash is a name character
        {"\xC3\xA9\xE2\x82\xAC", {0xE9, 0x20AC}},                        // two- and three-byte UTF-8
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},                          // an emoji as a surrogate pair
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},                          // the last code point
        {"caf\xE9", {'c', 'a', 'f', 0xDCE9}},                              // Latin-1, not UTF-8
        {"\x80\xFF", {0xDC80, 0xDCFF}},                                    // stray continuation, never a lead
        {"\xC0\x80", {0xDCC0, 0xDC80}},                                    // overlong NUL
        {"\xE0\x80\xAF", {0xDCE0, 0xDC80, 0xDCAF}},                        // overlong "/"
        {"\xED\xB2\x80", {0xDCED, 0xDCB2, 0xDC80}},                        // an encoded surrogate
        {"\xF4\x90\x80\x80", {0xDCF4, 0xDC90, 0xDC80, 0xDC80}},            // past U+10FFFF
        {"\xF0\x9F\x98", {0xDCF0, 0xDC9F, 0xDC98}},                        // cut short by the end
        {"\xE2\x82x", {0xDCE2, 0xDC82, 'x'}},                              // cut short by another character
        {"", {}},
    };
    for (const Case& c : cases) {
        String text = String::FromPathBytes(c.bytes);
        EXPECT_EQ(Units(text), c.units) << c.bytes;
        EXPECT_EQ(text.ToPathBytes(), c.bytes);
    }
    // Every byte value alone, and every pair of bytes, comes back unchanged.
    for (int first = 0; first < 256; ++first) {
        // All 65536 two-byte inputs are tried; ASSERT_EQ stops at the first failure instead of
        // reporting thousands.
        for (int second = 0; second < 256; ++second) {
            std::string bytes{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_EQ(String::FromPathBytes(bytes).ToPathBytes(), bytes) << first << " " << second;
        }
    }
}

// Text that holds what a path cannot hold from the system still gives bytes: a lone surrogate in three bytes.
TEST(String, PathBytesOfLoneSurrogatesUseThreeBytes) {
    const char16_t lone[] = {0xD83D, 'x', 0xDE00};
    // Each lone surrogate becomes three bytes, D83D giving ED A0 BD and DE00 giving ED B8 80, with
    // "x" between them.
    EXPECT_EQ(String(lone, 3).ToPathBytes(), "\xED\xA0\xBDx\xED\xB8\x80");
    // File contents still decode as before: the same emoji is not UTF-8 to the text loader.
    EXPECT_EQ(Units(String::FromUtf8("\xF0\x9F\x98\x80")), (std::vector<int>{0xF0, 0x9F, 0x98, 0x80}));
}

TEST(Array, IsZeroFilledAndSharedByReference) {
    // A new array's elements start at zero, and copying an Array shares its storage, so a write
    // through the copy shows in the original.
    Array<int> numbers(3);
    EXPECT_EQ(numbers[0] + numbers[1] + numbers[2], 0);
    Array<int> same = numbers;
    same[1] = 5;
    EXPECT_EQ(numbers[1], 5);
    // A default-constructed array and one of length zero count as the same array.
    EXPECT_TRUE(Array<float>().SameAs(Array<float>(0)));
    Array<String> texts(2);
    // String elements start as empty strings.
    EXPECT_EQ(texts[1].Length(), 0);
}
