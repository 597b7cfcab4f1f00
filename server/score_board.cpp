// score_board.cpp -- the shown places per difficulty and the reply the game reads
#include "server/score_board.h"

#include <algorithm>

namespace scores {

namespace {

// ---- internal helpers ----

// The game splits the reply on "{" with no way to escape it, so a name must never carry one; trailing
// padding says nothing on the board.
std::string ReplyName(std::string name) {
    std::replace(name.begin(), name.end(), '{', '[');
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

}  // namespace

// ---- the board ----

bool ScoreBoard::Add(int difficulty, const ScoreEntry& entry) {
    if (difficulty < 0 || difficulty >= kDifficulties) return false;
    if (shown_[difficulty].size() < static_cast<size_t>(kShownPlaces)) shown_[difficulty].push_back(entry);
    return true;
}

void ScoreBoard::SetPlayers(int difficulty, long long count) {
    if (difficulty >= 0 && difficulty < kDifficulties) players_[difficulty] = count;
}

std::string ScoreBoard::ReplyText(int gameNumber) const {
    std::string text = std::string(kReplyTag) + "{" + std::to_string(gameNumber) + "{";
    for (int d = 0; d < kDifficulties; ++d) {
        const std::vector<ScoreEntry>& shown = shown_[d];
        for (int place = 0; place < kShownPlaces; ++place) {
            const bool filled = place < static_cast<int>(shown.size());
            text += filled ? ReplyName(shown[place].name) : std::string();
            text += "{" + std::to_string(filled ? shown[place].score : 0);
            text += "{" + std::to_string(filled ? shown[place].events : 0);
            text += "{" + std::to_string(place + 1) + "{";
        }
        text += std::to_string(d + 1) + "{" + std::to_string(players_[d]) + "{";
    }
    return text;
}

}  // namespace scores
