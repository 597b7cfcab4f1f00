// score_payload.cpp -- writing and strictly reading the plain score payload
#include "server/score_payload.h"

namespace scores {

namespace {

// ---- types ----

constexpr char16_t kFieldEnd = u'{';
constexpr char kTrailer[] = "TRUV";
// Game number, version and mode are each exactly four digits. FixedDigits keeps the last four, so
// 7 becomes "0007" and 12345 becomes "2345".
constexpr int kFixedDigits = 4;
// Header, name and three difficulties of nine-digit numbers come to about 110 units.
constexpr int kLongestPayload = 256;

// ---- internal helpers ----

bool ReadFixed(const String& field, int* value) {
    // Exactly four digits, so "007" and "00007" both fail. Leading zeros are allowed here because
    // FixedDigits writes them, and at most 9999 easily fits an int.
    long long read;
    if (!ReadDigits(field, kFixedDigits, kFixedDigits, &read)) return false;
    *value = static_cast<int>(read);
    return true;
}

// The game writes its counts with "%i": a leading zero would make a second text for the same payload.
bool ReadCount(const String& field, long long* value) {
    // "0" alone passes, but "05" fails. The nine-digit cap keeps every count at or below
    // 999,999,999.
    if (field.Length() > 1 && field[0] == '0') return false;
    return ReadDigits(field, 1, kMostScoreDigits, value);
}

// Stores the reason and returns false, so each check in ParsePayload stays a single return. why
// must not be null.
bool Fail(std::string* why, const char* reason) {
    *why = reason;
    return false;
}

}  // namespace

// ---- payload text ----

String FixedDigits(int value) {
    // For 7 this builds "00007" and slices from 1. For 12345 it builds "000012345" and slices from
    // 5.
    String padded = String("0000") + String(value);
    return padded.Slice(padded.Length() - kFixedDigits);
}

String FormatPayload(const ScorePayload& payload) {
    const String end = String::FromChar(kFieldEnd);
    String text = payload.playerId + end + payload.name + end + FixedDigits(payload.gameNumber) + end +
                  FixedDigits(payload.version) + end + FixedDigits(payload.mode) + end;
    if (payload.mode == 0) {
        for (const DifficultyScore& score : payload.scores) {
            text += String(static_cast<int>(score.best)) + end + String(static_cast<int>(score.events)) + end;
        }
    }
    // The trailer is followed by one more end mark, so splitting the text on "{" leaves a final
    // empty field, which ParsePayload insists on.
    return text + String(kTrailer) + end;
}

// The identifier and the name have fixed widths and are taken by position, so a name holding "{" (the
// name entry can spell one) does not shift the fields after it.
bool ParsePayload(const String& text, int gameNumber, ScorePayload* payload, std::string* why) {
    // With a 17-digit id and a 13-unit name, the end marks sit at 17 and 31, and the remaining
    // fields start at 32.
    constexpr int nameStart = kPlayerIdLength + 1;
    constexpr int restStart = nameStart + kNameLength + 1;
    // Checked before any slicing or splitting, so a long payload costs nothing more.
    if (text.Length() > kLongestPayload) return Fail(why, "payload too long");
    if (text.Length() < restStart || text[kPlayerIdLength] != kFieldEnd || text[restStart - 1] != kFieldEnd) {
        return Fail(why, "bad header");
    }
    ScorePayload read;
    read.playerId = text.Slice(0, kPlayerIdLength);
    if (!IsPlayerId(read.playerId)) return Fail(why, "bad player id");
    read.name = text.Slice(nameStart, nameStart + kNameLength);
    if (!IsName(read.name)) return Fail(why, "bad name");
    if (read.name == String(kUnenteredName)) return Fail(why, "no name entered");

    // Only the text after the name is split, so a "{" inside the name cannot add fields.
    Array<String> fields = text.Slice(restStart).Split(String::FromChar(kFieldEnd));
    const int count = fields.Length();
    // At least five fields means game, version, mode, trailer and the final empty field all exist.
    // An empty last field means nothing follows the trailer's end mark.
    if (count < 5 || fields[count - 1].Length() != 0 || fields[count - 2] != String(kTrailer)) {
        return Fail(why, "bad trailer");
    }
    if (!ReadFixed(fields[0], &read.gameNumber) || read.gameNumber != gameNumber) return Fail(why, "wrong game");
    if (!ReadFixed(fields[1], &read.version)) return Fail(why, "bad version");
    if (!ReadFixed(fields[2], &read.mode)) return Fail(why, "bad mode");
    const int difficulties = read.mode == 0 ? kDifficulties : 0;
    // Mode 0 needs 3 + 6 + 2 = 11 fields. Any other mode needs exactly 5.
    if (count != 3 + 2 * difficulties + 2) return Fail(why, "wrong number of scores");
    for (int d = 0; d < difficulties; ++d) {
        DifficultyScore score;
        // Difficulty d takes fields 3+2d and 4+2d, so d = 2 reads fields 7 and 8, then 9 is the
        // trailer and 10 is empty.
        if (!ReadCount(fields[3 + 2 * d], &score.best) || !ReadCount(fields[4 + 2 * d], &score.events)) {
            return Fail(why, "bad score");
        }
        if (!IsReachable(score)) return Fail(why, "unreachable score");
        read.scores.push_back(score);
    }
    *payload = read;
    return true;
}

// ---- field checks ----

bool ReadDigits(const String& field, int fewest, int most, long long* value) {
    if (field.Length() < fewest || field.Length() > most) return false;
    // No sign, space or separator is accepted. The longest field read is 17 digits, which stays
    // below the long long maximum. value is unchanged on failure.
    long long result = 0;
    for (int i = 0; i < field.Length(); ++i) {
        if (field[i] < '0' || field[i] > '9') return false;
        result = result * 10 + (field[i] - '0');
    }
    *value = result;
    return true;
}

bool IsPlayerId(const String& text) {
    long long ignored;
    return ReadDigits(text, kPlayerIdLength, kPlayerIdLength, &ignored);
}

bool IsName(const String& text) {
    if (text.Length() != kNameLength) return false;
    for (int i = 0; i < text.Length(); ++i) {
        // The range 32 to 126 includes "{" (123), which is why ParsePayload takes the name by
        // position.
        if (text[i] < 32 || text[i] > 126) return false;
    }
    return true;
}

bool IsReachable(const DifficultyScore& score) {
    // Best 35 with 5 events: 35 is a multiple of 5 and lies between 25 and 50, so it is reachable.
    // Best 0 with 3 events fails because 0 < 15. Best 0 with 0 events passes.
    if (score.best % kLeastEventPoints != 0) return false;
    return score.best >= kLeastEventPoints * score.events && score.best <= kMostEventPoints * score.events;
}

}  // namespace scores
