// score_request.cpp -- the request target, the query, and the decoding of the payload
#include "server/score_request.h"

#include <vector>

namespace scores {

namespace {

// ---- types ----

struct Query {
    // The flags are separate from the values, so an empty "Game=" still counts as present and a
    // second "Game" can be detected.
    bool hasGame = false;
    bool hasScore = false;
    std::string game;
    std::string score;
};

// ---- internal helpers ----

ScoreRequest Refuse(int status, const std::string& reason) {
    // Only status and refusal are set, and the payload keeps its defaults.
    ScoreRequest request;
    request.status = status;
    request.refusal = reason;
    return request;
}

std::vector<std::string> SplitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Always returns at least one part: "" gives one empty part, and "a&&b" gives "a", "", "b".
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Takes "Game" and "Score" once each; other keys are left alone, a repeated one makes the query ambiguous.
bool ReadQuery(const std::string& query, Query* read) {
    for (const std::string& pair : SplitOn(query, '&')) {
        const size_t equals = pair.find('=');
        // A pair without "=" uses the whole pair as its key and an empty value. Empty pairs match
        // no key and are skipped.
        const std::string key = pair.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        bool* seen = key == kGameKey ? &read->hasGame : key == kScoreKey ? &read->hasScore : nullptr;
        if (!seen) continue;
        if (*seen) return false;
        *seen = true;
        (key == kGameKey ? read->game : read->score) = value;
    }
    return read->hasGame && read->hasScore;
}

// The path of an origin-form or absolute-form target with its leading slashes folded into one.
std::string TargetPath(std::string target, std::string* query) {
    const std::string scheme = "http://";
    if (target.compare(0, scheme.size(), scheme) == 0) {
        const size_t slash = target.find('/', scheme.size());
        target = slash == std::string::npos ? "/" : target.substr(slash);
    }
    // The fragment is cut off before the query is split off, so a "?" after a "#" is not part of
    // the query.
    target = target.substr(0, target.find('#'));
    const size_t question = target.find('?');
    *query = question == std::string::npos ? std::string() : target.substr(question + 1);
    std::string path = target.substr(0, question);
    const size_t firstOther = path.find_first_not_of('/');
    // "//Scores.php" becomes "/Scores.php", and "" becomes "/". A path with no leading slash is
    // returned unchanged and matches neither page.
    return firstOther == 0 ? path : "/" + (firstOther == std::string::npos ? std::string() : path.substr(firstOther));
}

String Units(const std::string& bytes) { return String(bytes.c_str(), static_cast<int>(bytes.size())); }

}  // namespace

// ---- requests ----

ScoreGame MakeScoreGame(int gameNumber) {
    ScoreGame game;
    game.gameNumber = gameNumber;
    // The key stream is built once here and reused for every request of this game.
    BuildKeyStream(String(kGlimmerdeckKeyword), gameNumber, game.key);
    return game;
}

ScoreRequest ReadScoreRequest(const std::string& method, const std::string& target, const ScoreGame& game) {
    if (method != "GET") return Refuse(405, "only GET");
    std::string query;
    if (TargetPath(target, &query) != kScoresPath) return Refuse(404, "no such page");

    Query read;
    if (!ReadQuery(query, &read)) return Refuse(400, "needs one Game and one Score");
    // Compared as text, so game 1 must arrive as "0001", and "1" is refused.
    if (Units(read.game) != FixedDigits(game.gameNumber)) return Refuse(400, "wrong game");
    String unescaped, plain;
    // The raw value is unescaped by this code rather than taken from the library's percent-decoded
    // arguments.
    if (!UnescapeQuery(Units(read.score), &unescaped)) return Refuse(400, "bad escape");
    if (!Unscramble(unescaped, game.key, &plain)) return Refuse(400, "bad characters");
    ScoreRequest request;
    std::string why;
    if (!ParsePayload(plain, game.gameNumber, &request.payload, &why)) return Refuse(400, why);
    request.status = 200;
    return request;
}

bool IsHealthCheck(const std::string& method, const std::string& target) {
    std::string query;
    // HEAD is accepted only for the health check. Score requests take GET alone.
    return (method == "GET" || method == "HEAD") && TargetPath(target, &query) == kHealthPath;
}

// For example, "wrong game" becomes "Refused{wrong game".
std::string RefusalText(const std::string& reason) { return "Refused{" + reason; }

}  // namespace scores
