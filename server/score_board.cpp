// score_board.cpp -- keeping the best entries per difficulty and writing the reply the game reads
#include "server/score_board.h"

#include <algorithm>

namespace scores {

namespace {

// ---- internal helpers ----

bool RanksBefore(const ScoreEntry& a, const ScoreEntry& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.sequence < b.sequence;
}

std::vector<ScoreEntry>::iterator FindPlayer(std::vector<ScoreEntry>& ranking, const std::string& playerId) {
    return std::find_if(ranking.begin(), ranking.end(),
                        [&](const ScoreEntry& entry) { return entry.playerId == playerId; });
}

// The game splits the reply on "{" with no way to escape it, so a name must never carry one; trailing
// padding says nothing on the board.
std::string ReplyName(std::string name) {
    std::replace(name.begin(), name.end(), '{', '[');
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

}  // namespace

// ---- the board ----

bool ScoreBoard::Submit(const ScorePayload& payload) {
    if (payload.mode != 0) return false;
    const std::string playerId = payload.playerId.ToNarrow();
    const std::string name = payload.name.ToNarrow();
    bool changed = false;
    for (int d = 0; d < kDifficulties && d < static_cast<int>(payload.scores.size()); ++d) {
        std::vector<ScoreEntry>& ranking = rankings_[d];
        auto known = FindPlayer(ranking, playerId);
        if (known != ranking.end() && known->name != name) {
            known->name = name;
            changed = true;
        }
        const DifficultyScore& sent = payload.scores[d];
        if (sent.best == 0 || (known != ranking.end() && sent.best <= known->score)) continue;
        if (known != ranking.end()) ranking.erase(known);
        Place(d, ScoreEntry{playerId, name, sent.best, sent.events, nextSequence_++});
        // A newcomer below a full ranking falls off again at once.
        changed = changed || FindPlayer(ranking, playerId) != ranking.end();
    }
    return changed;
}

bool ScoreBoard::Restore(int difficulty, const ScoreEntry& entry) {
    if (difficulty < 0 || difficulty >= kDifficulties) return false;
    if (FindPlayer(rankings_[difficulty], entry.playerId) != rankings_[difficulty].end()) return false;
    Place(difficulty, entry);
    nextSequence_ = std::max(nextSequence_, entry.sequence + 1);
    return true;
}

void ScoreBoard::Place(int difficulty, const ScoreEntry& entry) {
    std::vector<ScoreEntry>& ranking = rankings_[difficulty];
    ranking.insert(std::upper_bound(ranking.begin(), ranking.end(), entry, RanksBefore), entry);
    if (ranking.size() > static_cast<size_t>(kKeptPerDifficulty)) ranking.pop_back();
}

std::string ScoreBoard::ReplyText(int gameNumber) const {
    std::string text = std::string(kReplyTag) + "{" + std::to_string(gameNumber) + "{";
    for (int d = 0; d < kDifficulties; ++d) {
        const std::vector<ScoreEntry>& ranking = rankings_[d];
        for (int place = 0; place < kShownPlaces; ++place) {
            const bool filled = place < static_cast<int>(ranking.size());
            text += filled ? ReplyName(ranking[place].name) : std::string();
            text += "{" + std::to_string(filled ? ranking[place].score : 0);
            text += "{" + std::to_string(filled ? ranking[place].events : 0);
            text += "{" + std::to_string(place + 1) + "{";
        }
        text += std::to_string(d + 1) + "{" + std::to_string(ranking.size()) + "{";
    }
    return text;
}

}  // namespace scores
