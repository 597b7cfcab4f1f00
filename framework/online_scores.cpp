// online_scores.cpp -- the score exchange: scrambler keys, payload, the one request in flight, and the reply reader
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "framework/online.h"
#include "framework/settings.h"
#include "framework/state.h"
#include "game/my_game.h"
#include "net/http_request.h"
#include "server/score_board.h"
#include "server/score_codec.h"
#include "server/score_payload.h"

// ---- state ----

namespace {

constexpr char kDefaultScoreHost[] = "127.0.0.1:8765";
constexpr int kLongestHostName = 253;
constexpr char16_t kFieldEnd[] = u"{";
constexpr int kShownNameLength = scores::kNameLength;
// Difficulty d's block in the score tables starts at 20 (d + 1); the last block must end inside the tables.
constexpr int kBlockLength = 20;
constexpr int kCountInBlock = 10;

// Another exchange asked for while one is in flight waits for it, so that only one request is out at a time and
// the newer scores (a new name, a new best) still reach the service.
struct Exchange {
    bool resendWanted = false;
    // The tables (mode 0) win over a header-only exchange asked for in the same wait.
    int resendMode = 0;
};
Exchange exchange;

// ---- internal helpers ----

bool IsHostUnit(char unit) {
    return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || (unit >= '0' && unit <= '9') ||
           unit == '.' || unit == '-' || unit == '_';
}

bool IsPort(const char* text) {
    const size_t length = std::strlen(text);
    if (length == 0 || length > 5) return false;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    const long port = std::strtol(text, nullptr, 10);
    return port >= 1 && port <= 65535;
}

bool IsScoreHost(const char* value) {
    const char* colon = std::strchr(value, ':');
    const size_t hostLength = colon ? static_cast<size_t>(colon - value) : std::strlen(value);
    if (hostLength == 0 || hostLength > static_cast<size_t>(kLongestHostName)) return false;
    for (size_t i = 0; i < hostLength; ++i) {
        if (!IsHostUnit(value[i])) return false;
    }
    return !colon || IsPort(colon + 1);
}

// Start and end of each of the first `wanted` fields of a reply (fewer when the reply has fewer). The walk stops
// there, so a reply of endless empty fields costs no more than its own length to read.
std::vector<std::pair<int, int>> FirstFields(const String& text, int wanted) {
    std::vector<std::pair<int, int>> fields;
    const char16_t* units = text.Data();
    const int length = text.Length();
    int start = 0;
    for (int i = 0; i <= length && static_cast<int>(fields.size()) < wanted; ++i) {
        if (i < length && units[i] != kFieldEnd[0]) continue;
        fields.emplace_back(start, i);
        start = i + 1;
    }
    return fields;
}

// How many difficulties the tables can hold, whatever the last list set the count to.
int DifficultyCount() {
    const int most = bb_truv_TRUV_OnScore.Length() / kBlockLength - 1;
    if (bb_truv_TRUV_Levels < 0) return 0;
    return bb_truv_TRUV_Levels < most ? bb_truv_TRUV_Levels : most;
}

}  // namespace

// ---- scrambler ----

int bb_truv_SetGameNumber(int number) {
    // The magnitude of the most negative int does not exist; it has no sensible game anyway.
    bb_truv_TRUV_GameNum = number == INT32_MIN ? 0 : (number < 0 ? -number : number);
    bb_truv_Rescramble();
    return 0;
}

int bb_truv_SetKeyword(String keyword) {
    bb_truv_TRUV_Keyword = keyword;
    bb_truv_Rescramble();
    return 0;
}

int bb_truv_Rescramble() {
    int key[scores::kKeyStreamLength];
    if (!scores::BuildKeyStream(bb_truv_TRUV_Keyword, bb_truv_TRUV_GameNum, key)) return 0;
    for (int i = 0; i < scores::kKeyStreamLength; ++i) bb_truv_TRUV_Scramble[i] = key[i];
    return 0;
}

String bb_truv_Scramble(String text) {
    int key[scores::kKeyStreamLength];
    for (int i = 0; i < scores::kKeyStreamLength; ++i) key[i] = bb_truv_TRUV_Scramble[i];
    return scores::Scramble(text, key);
}

// ---- the score service ----

String bb_truv_ScoreHostFrom(const char* value) {
    if (value == nullptr || *value == '\0') return String(kDefaultScoreHost);
    return IsScoreHost(value) ? String(value) : String(kDefaultScoreHost);
}

String bb_truv_ScorePayload(int mode) {
    scores::ScorePayload payload;
    payload.playerId = bb_truv_MyUserID();
    payload.name = bb_truv_MyName();
    payload.gameNumber = bb_truv_TRUV_GameNum;
    payload.version = bb_truv_TRUV_GameVersion;
    payload.mode = mode;
    if (mode == 0) {
        for (int d = 0; d < DifficultyCount(); ++d) {
            const int block = kBlockLength * (d + 1);
            payload.scores.push_back({bb_truv_TRUV_Score[block], bb_truv_TRUV_Score[block + kCountInBlock]});
        }
    }
    return scores::FormatPayload(payload);
}

int bb_truv_ReadOnlineReply(String text) {
    const int difficulties = DifficultyCount();
    // A short reply would leave some places of a difficulty from the last reply and some from this one. Fields past
    // the last one read are never looked at.
    const int needed = scores::kReplyFieldsPerDifficulty * difficulties - 2;
    const std::vector<std::pair<int, int>> fields = FirstFields(text, needed > 1 ? needed : 1);
    // A text that is not the service's reply (a longer tag, an error page) says the board can no longer be
    // trusted to be current, so it is hidden rather than left standing.
    if (text.Slice(fields[0].first, fields[0].second) != String(scores::kReplyTag)) {
        bb_truv_TRUV_OnlineBoard = 0;
        return 0;
    }
    if (static_cast<int>(fields.size()) < needed) return 0;

    for (int d = 0; d < difficulties; ++d) {
        for (int place = 0; place < scores::kShownPlaces; ++place) {
            const int field = 2 + scores::kReplyFieldsPerDifficulty * d + scores::kReplyFieldsPerPlace * place;
            const int entry = kBlockLength * (d + 1) + place;
            const String score = text.Slice(fields[field + 1].first, fields[field + 1].second);
            bb_truv_TRUV_OnScore[entry] = score.Length() == 0 ? 0 : score.ToInt();
            // A service that sends a longer name must not run it across the board.
            const int nameEnd = fields[field].first + kShownNameLength < fields[field].second
                                    ? fields[field].first + kShownNameLength
                                    : fields[field].second;
            bb_truv_TRUV_OnName[entry] = text.Slice(fields[field].first, nameEnd);
        }
    }
    bb_truv_TRUV_OnlineBoard = 1;
    return 1;
}

// ---- the exchange, through the game object ----

int c_MyGame::p_SendScores(int mode) {
    if (bb_truv_TRUV_AllowName == 0) return 0;
    if (bb_truv_MyName() == String(scores::kUnenteredName)) return 0;
    // Held, not dropped: the request in flight keeps the slot until it ends one way or another (a reply, a
    // failure, a time-out or the deadline), and this one goes out then.
    if (m_pendingRequest) {
        exchange.resendMode = exchange.resendWanted && exchange.resendMode == 0 ? 0 : mode;
        exchange.resendWanted = true;
        return 0;
    }
    if (bb_truv_TRUV_CanSend != 1) return 0;
    bb_truv_TRUV_CanSend = 0;
    const String game = scores::FixedDigits(bb_truv_TRUV_GameNum);
    const String base = String("http://") + bb_truv_TRUV_ScoreHost + String("/Scores.php?Game=") + game +
                        String("&Score=");
    p_GetURL(base, bb_truv_Scramble(bb_truv_ScorePayload(mode)), 1);
    return 0;
}

int c_MyGame::p_GetURL(String base, String data, int escape) {
    if (escape == 1) data = scores::EscapeForQuery(data);
    Ref<c_IOnHttpRequestComplete> owner = std::dynamic_pointer_cast<c_MyGame>(weak_from_this().lock());
    if (!owner) {
        // Nobody could take the reply, so nothing went out and the next exchange may go.
        bb_truv_TRUV_CanSend = 1;
        return 0;
    }
    Ref<c_HttpRequest> request = std::make_shared<c_HttpRequest>()->m_new2(String("GET"), base + data, owner);
    m_pendingRequest = request;
    bb_truv_TRUV_WebQueue = 1;
    bb_truv_TRUV_WebReceived = String("N/A");
    request->p_Send();
    return 0;
}

int c_MyGame::p_OnHttpRequestComplete(Ref<c_HttpRequest> request) {
    // Only one request is ever out; anything else is no answer of ours.
    if (!request || request != m_pendingRequest) return 0;
    m_pendingRequest = nullptr;
    bb_truv_TRUV_WebQueue = 2;
    bb_truv_TRUV_WebReceived = request->p_ResponseText();
    bb_truv_TRUV_CanSend = 1;
    if (bb_truv_TRUV_WebReceived.StartsWith(String(scores::kReplyTag))) p_ManageOnline(bb_truv_TRUV_WebReceived);
    if (exchange.resendWanted) {
        exchange.resendWanted = false;
        p_SendScores(exchange.resendMode);
    }
    return 0;
}

int c_MyGame::p_ManageOnline(String text) {
    bb_truv_TRUV_CanSend = 1;
    bb_truv_ReadOnlineReply(text);
    return 0;
}
