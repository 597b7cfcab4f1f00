// score_request.cpp -- the request line, the query, the decoding of the payload and the HTTP response
#include "server/score_request.h"

#include <vector>

namespace scores {

namespace {

// ---- types ----

struct Query {
    bool hasGame = false;
    bool hasScore = false;
    std::string game;
    std::string score;
};

// ---- internal helpers ----

const char* StatusText(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

ScoreAnswer Refuse(int status, const std::string& reason) {
    ScoreAnswer answer;
    answer.status = status;
    answer.response = HttpResponse(status, "Refused{" + reason);
    return answer;
}

std::vector<std::string> SplitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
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
    target = target.substr(0, target.find('#'));
    const size_t question = target.find('?');
    *query = question == std::string::npos ? std::string() : target.substr(question + 1);
    std::string path = target.substr(0, question);
    const size_t firstOther = path.find_first_not_of('/');
    return firstOther == 0 ? path : "/" + (firstOther == std::string::npos ? std::string() : path.substr(firstOther));
}

}  // namespace

// ---- requests ----

ScoreGame MakeScoreGame(int gameNumber) {
    ScoreGame game;
    game.gameNumber = gameNumber;
    BuildKeyStream(String(kGlimmerdeckKeyword), gameNumber, game.key);
    return game;
}

ScoreAnswer AnswerRequest(const std::string& head, const ScoreGame& game, ScoreBoard* board) {
    std::string line = head.substr(0, head.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> parts = SplitOn(line, ' ');
    if (parts.size() != 3 || parts[1].empty() || parts[2].compare(0, 5, "HTTP/") != 0) {
        return Refuse(400, "bad request line");
    }
    if (parts[0] != "GET") return Refuse(405, "only GET");
    std::string query;
    if (TargetPath(parts[1], &query) != kScoresPath) return Refuse(404, "no such page");

    Query read;
    if (!ReadQuery(query, &read)) return Refuse(400, "needs one Game and one Score");
    const String gameValue(read.game.c_str(), static_cast<int>(read.game.size()));
    if (gameValue != FixedDigits(game.gameNumber)) return Refuse(400, "wrong game");
    String unescaped, plain;
    const String escaped(read.score.c_str(), static_cast<int>(read.score.size()));
    if (!UnescapeQuery(escaped, &unescaped)) return Refuse(400, "bad escape");
    if (!Unscramble(unescaped, game.key, &plain)) return Refuse(400, "bad characters");
    ScorePayload payload;
    std::string why;
    if (!ParsePayload(plain, game.gameNumber, &payload, &why)) return Refuse(400, why);

    ScoreAnswer answer;
    answer.status = 200;
    answer.boardChanged = board->Submit(payload);
    answer.response = HttpResponse(200, board->ReplyText(game.gameNumber));
    return answer;
}

std::string HttpResponse(int status, const std::string& body) {
    return "HTTP/1.0 " + std::to_string(status) + " " + StatusText(status) +
           "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace scores
