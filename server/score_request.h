// score_request.h -- reading one score request: method and target in, a decoded payload or a refusal out
#pragma once

#include <string>

#include "server/score_codec.h"
#include "server/score_payload.h"

//   ScoreGame    MakeScoreGame(gameNumber)              the game the service answers, with its key stream
//   ScoreRequest ReadScoreRequest(method, target, game) the payload of "GET /Scores.php?Game=..&Score=.."
//   bool         IsHealthCheck(method, target)          "GET /health" (or HEAD) from a load balancer
//   std::string  RefusalText(reason)                    the short body every refusal carries

namespace scores {

// ---- types ----

constexpr char kScoresPath[] = "/Scores.php";
constexpr char kGameKey[] = "Game";
constexpr char kScoreKey[] = "Score";
constexpr char kHealthPath[] = "/health";

struct ScoreGame {
    int gameNumber = 0;
    int key[kKeyStreamLength] = {};
};

struct ScoreRequest {
    int status = 0;       // 200 when payload holds a valid payload, else the HTTP status of the refusal
    std::string refusal;  // why it was refused
    ScorePayload payload;
};

// ---- requests ----

ScoreGame MakeScoreGame(int gameNumber);
// target is the request target exactly as it arrived, before any percent-decoding: the game never
// percent-encodes, so a "%" or "+" in the value is a fault, not an encoding. Any number of leading
// slashes is accepted (the game's client sends two), as is the absolute form "http://host/Scores.php".
ScoreRequest ReadScoreRequest(const std::string& method, const std::string& target, const ScoreGame& game);
// The target in any of the forms ReadScoreRequest accepts; a query is ignored.
bool IsHealthCheck(const std::string& method, const std::string& target);
// Never begins with "OnlineScores", so the game leaves its board alone.
std::string RefusalText(const std::string& reason);

}  // namespace scores
