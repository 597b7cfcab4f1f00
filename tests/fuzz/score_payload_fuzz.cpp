// score_payload_fuzz.cpp -- drives the score service's request reader, payload reader, codec and database with any bytes
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/game_number.h"
#include "server/score_board.h"
#include "server/score_codec.h"
#include "server/score_payload.h"
#include "server/score_request.h"
#include "server/score_store_sqlite.h"

namespace {

const scores::ScoreGame& Game() {
    static const scores::ScoreGame game = scores::MakeScoreGame(kGlimmerdeckGameNumber);
    return game;
}

scores::ScoreStore& Store() {
    static scores::SqliteScoreStore store;
    static const bool opened = [] {
        std::string report;
        return store.Open(":memory:", 0, &report) == scores::StoreOpen::kCreated;
    }();
    if (!opened) __builtin_trap();
    return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const String units(bytes.data(), static_cast<int>(bytes.size()));

    // As a request line "<method> <target> <version>": whatever the reader accepts, the database must take
    // (its checks may never refuse an honest payload) and the reply must stay readable by the game.
    const std::string line = bytes.substr(0, bytes.find_first_of("\r\n"));
    const size_t space = line.find(' ');
    const std::string method = line.substr(0, space);
    const std::string target = space == std::string::npos ? "" : line.substr(space + 1, line.rfind(' ') - space - 1);
    const scores::ScoreRequest request = scores::ReadScoreRequest(method, target, Game());
    if (request.status == 200) {
        std::string error;
        scores::ScoreBoard board;
        if (!Store().Submit(request.payload, &error) || !Store().ReadBoard(&board, &error)) __builtin_trap();
        if (board.ReplyText(Game().gameNumber).compare(0, 13, "OnlineScores{") != 0) __builtin_trap();
    } else if (scores::RefusalText(request.refusal).compare(0, 12, scores::kReplyTag) == 0) {
        __builtin_trap();
    }

    // As a plain payload: an accepted one writes back to the same text.
    scores::ScorePayload payload;
    std::string why;
    if (scores::ParsePayload(units, kGlimmerdeckGameNumber, &payload, &why) &&
        scores::FormatPayload(payload) != units) {
        __builtin_trap();
    }

    // As a query value: whatever unescapes must escape back to itself; a scrambled text must come back.
    String unescaped;
    if (scores::UnescapeQuery(units, &unescaped) && scores::EscapeForQuery(unescaped) != units) __builtin_trap();
    String plain;
    if (scores::Unscramble(units, Game().key, &plain) && scores::Scramble(plain, Game().key) != units) {
        __builtin_trap();
    }
    return 0;
}
