// score_codec.cpp -- key stream, scrambler and query escape tokens of the score exchange
#include "server/score_codec.h"

#include <vector>

namespace scores {

// ---- state ----

const char16_t kGlimmerdeckKeyword[] =
    u"Wqr ffwro fx sbu k MjPu Lyjapb mv pcb SzwuE her BUNches of NutS to enRaGe them.";

namespace {

struct EscapeToken {
    char16_t unit;
    char letter;  // the token is "*!" letter "!*"
};

// In the order the game applies them. No token contains a unit of this table, so the order never changes
// the result and one left-to-right pass undoes them all.
const EscapeToken kEscapeTokens[] = {
    {u'&', 'A'}, {u'\\', 'B'}, {u'\'', 'C'}, {u'`', 'D'}, {u'"', 'E'}, {u'/', 'F'}, {u'>', 'G'},
    {u'#', 'H'}, {u'^', 'I'},  {u'{', 'J'},  {u'}', 'K'}, {u'<', 'L'}, {u'|', 'M'}, {u'%', 'P'},
    {u'?', 'Q'}, {u'+', 'R'},  {u'$', 'S'},  {u',', 'T'}, {u' ', 'U'},
};
// The token length: "*!", one letter, then "!*".
constexpr int kTokenLength = 5;

// ---- internal helpers ----

const EscapeToken* TokenForUnit(int unit) {
    for (const EscapeToken& token : kEscapeTokens) {
        if (token.unit == unit) return &token;
    }
    return nullptr;
}

const EscapeToken* TokenForLetter(int letter) {
    for (const EscapeToken& token : kEscapeTokens) {
        if (token.letter == letter) return &token;
    }
    return nullptr;
}

// The token starting at position at, if any.
const EscapeToken* TokenAt(const String& text, int at) {
    // Bounds are checked first so the four reads stay inside the text; a '*' near the end is read
    // as a plain unit.
    if (at + kTokenLength > text.Length()) return nullptr;
    if (text[at] != '*' || text[at + 1] != '!' || text[at + 3] != '!' || text[at + 4] != '*') return nullptr;
    // A well-formed frame with a letter not in the table, such as "*!Z!*", gives nullptr, and its
    // units are then copied as plain text.
    return TokenForLetter(text[at + 2]);
}

}  // namespace

// ---- key stream ----

bool BuildKeyStream(const String& keyword, int gameNumber, int* key) {
    // Returns before writing, so key stays untouched on failure.
    if (keyword.Length() == 0 || gameNumber < 1) return false;
    for (int i = 0; i < kKeyStreamLength; ++i) {
        // With kAlphabetSize 92, position 1, unit 65 and game number 100 give 166 % 92 = 74.
        long long sum = static_cast<long long>(i) + keyword[i % keyword.Length()] + gameNumber;
        key[i] = static_cast<int>(sum % kAlphabetSize);
    }
    return true;
}

// ---- scrambler ----

String Scramble(const String& text, const int* key) {
    std::vector<char16_t> out(text.Length());
    int running = 0;
    for (int i = 0; i < text.Length(); ++i) {
        // The running sum makes each output unit depend on every key value so far; the key repeats
        // every 64 units.
        running = (running + key[i % kKeyStreamLength]) % kAlphabetSize;
        int unit = text[i];
        // Units outside 32..123 are scrambled as if they were 32, so unscrambling gives a space
        // back for them.
        int value = (unit >= kAlphabetFirst && unit <= kAlphabetLast) ? unit - kAlphabetFirst : 0;
        // With running 90 and value 5, (90 + 5) % 92 = 3, and the output unit is 35.
        out[i] = static_cast<char16_t>((running + value) % kAlphabetSize + kAlphabetFirst);
    }
    return String(out.data(), static_cast<int>(out.size()));
}

bool Unscramble(const String& scrambled, const int* key, String* plain) {
    std::vector<char16_t> out(scrambled.Length());
    int running = 0;
    for (int i = 0; i < scrambled.Length(); ++i) {
        int unit = scrambled[i];
        // Checked before running changes, and plain is written only after the loop, so a false
        // return leaves it as it was.
        if (unit < kAlphabetFirst || unit > kAlphabetLast) return false;
        running = (running + key[i % kKeyStreamLength]) % kAlphabetSize;
        // Adding kAlphabetSize keeps the sum from going negative. For unit 35 with running 90: (3
        // - 90 + 92) % 92 = 5, giving back 37.
        int value = (unit - kAlphabetFirst - running + kAlphabetSize) % kAlphabetSize;
        out[i] = static_cast<char16_t>(value + kAlphabetFirst);
    }
    *plain = String(out.data(), static_cast<int>(out.size()));
    return true;
}

// ---- query escape tokens ----

String EscapeForQuery(const String& text) {
    std::vector<char16_t> out;
    out.reserve(text.Length());
    for (int i = 0; i < text.Length(); ++i) {
        const EscapeToken* token = TokenForUnit(text[i]);
        if (!token) {
            out.push_back(static_cast<char16_t>(text[i]));
            continue;
        }
        // Each unit in the table becomes five units; "a b" turns into "a*!U!*b".
        out.insert(out.end(), {u'*', u'!', static_cast<char16_t>(token->letter), u'!', u'*'});
    }
    return String(out.data(), static_cast<int>(out.size()));
}

bool UnescapeQuery(const String& escaped, String* text) {
    std::vector<char16_t> out;
    out.reserve(escaped.Length());
    for (int i = 0; i < escaped.Length();) {
        if (const EscapeToken* token = TokenAt(escaped, i)) {
            out.push_back(token->unit);
            i += kTokenLength;
            continue;
        }
        // A table unit standing bare, such as a plain space, means the text was not escaped, so
        // the whole value is refused. A stray '*' or '!' is not in the table and passes through.
        if (TokenForUnit(escaped[i])) return false;
        out.push_back(static_cast<char16_t>(escaped[i]));
        ++i;
    }
    *text = String(out.data(), static_cast<int>(out.size()));
    return true;
}

}  // namespace scores
