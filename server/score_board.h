// score_board.h -- the service's rankings: each player's best per difficulty, and the reply the game reads
#pragma once

#include <string>
#include <vector>

#include "server/score_payload.h"

//   bool        ScoreBoard::Submit(payload)          records a validated payload; true when anything changed
//   bool        ScoreBoard::Restore(difficulty, entry) puts back an entry read from the store
//   const auto& ScoreBoard::Ranking(difficulty)      best first
//   std::string ScoreBoard::ReplyText(gameNumber)    "OnlineScores{..." in the layout the game reads

namespace scores {

// ---- types ----

// The reply's layout: after "OnlineScores" and one free field, each difficulty takes 22 fields, each of
// its five places 4 (name, score, scoring events, place number), then the difficulty number and how many
// players its ranking holds.
constexpr char kReplyTag[] = "OnlineScores";
constexpr int kShownPlaces = 5;
constexpr int kReplyFieldsPerPlace = 4;
constexpr int kReplyFieldsPerDifficulty = 22;
// Enough to show a player how far off the top five they are, small enough to keep the store tiny.
constexpr int kKeptPerDifficulty = 1000;

struct ScoreEntry {
    std::string playerId;  // 17 digits
    std::string name;      // 13 characters, as last sent
    long long score = 0;
    long long events = 0;
    long long sequence = 0;  // order of arrival: the earlier of two equal scores ranks higher
};

class ScoreBoard {
public:
    bool Submit(const ScorePayload& payload);
    // False when the entry cannot stand beside the others (a second entry for the player, a bad difficulty).
    bool Restore(int difficulty, const ScoreEntry& entry);
    const std::vector<ScoreEntry>& Ranking(int difficulty) const { return rankings_[difficulty]; }
    std::string ReplyText(int gameNumber) const;

private:
    void Place(int difficulty, const ScoreEntry& entry);

    std::vector<ScoreEntry> rankings_[kDifficulties];
    long long nextSequence_ = 1;
};

}  // namespace scores
