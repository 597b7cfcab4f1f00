// score_board.h -- the rankings a reply shows, and the reply text in the layout the game reads
#pragma once

#include <string>
#include <vector>

#include "server/score_payload.h"

//   bool        ScoreBoard::Add(difficulty, entry)          appends the next place, best first
//   void        ScoreBoard::SetPlayers(difficulty, count)   how many players that difficulty ranks in all
//   const auto& ScoreBoard::Ranking(difficulty)             the shown places, best first
//   std::string ScoreBoard::ReplyText(gameNumber)           "OnlineScores{..." in the layout the game reads

namespace scores {

// ---- types ----

// The reply's layout: after "OnlineScores" and one free field, each difficulty takes 22 fields, each of
// its five places 4 (name, score, scoring events, place number), then the difficulty number and how many
// players its ranking holds.
constexpr char kReplyTag[] = "OnlineScores";
constexpr int kShownPlaces = 5;
constexpr int kReplyFieldsPerPlace = 4;
constexpr int kReplyFieldsPerDifficulty = 22;

struct ScoreEntry {
    std::string name;  // 13 characters, as last sent
    long long score = 0;
    long long events = 0;
};

class ScoreBoard {
public:
    // False for a difficulty the game does not have; places past the shown five are dropped.
    bool Add(int difficulty, const ScoreEntry& entry);
    void SetPlayers(int difficulty, long long count);
    const std::vector<ScoreEntry>& Ranking(int difficulty) const { return shown_[difficulty]; }
    std::string ReplyText(int gameNumber) const;

private:
    std::vector<ScoreEntry> shown_[kDifficulties];
    long long players_[kDifficulties] = {};
};

}  // namespace scores
