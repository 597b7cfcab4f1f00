// score_request.h -- answering one HTTP request for the score service, from the request head to the reply bytes
#pragma once

#include <string>

#include "server/score_board.h"
#include "server/score_codec.h"

//   ScoreGame   MakeScoreGame(gameNumber)          the game the service answers, with its key stream
//   ScoreAnswer AnswerRequest(head, game, &board)  the whole HTTP response, and whether the board changed
//   std::string HttpResponse(status, body)         a complete HTTP/1.0 response that closes the connection

namespace scores {

// ---- types ----

constexpr char kScoresPath[] = "/Scores.php";
constexpr char kGameKey[] = "Game";
constexpr char kScoreKey[] = "Score";

struct ScoreGame {
    int gameNumber = 0;
    int key[kKeyStreamLength] = {};
};

struct ScoreAnswer {
    int status = 0;
    std::string response;
    bool boardChanged = false;
};

// ---- requests ----

ScoreGame MakeScoreGame(int gameNumber);
// Only the request line of head is read. "GET /Scores.php?Game=<4 digits>&Score=<escaped payload>" with
// any number of leading slashes (the game's client sends two) records the payload and answers with the
// rankings; anything else gets a short refusal that does not begin with "OnlineScores" and changes nothing.
ScoreAnswer AnswerRequest(const std::string& head, const ScoreGame& game, ScoreBoard* board);
std::string HttpResponse(int status, const std::string& body);

}  // namespace scores
