// score_payload_fuzz.cpp -- drives the score service's request handling, payload reader and codec with any bytes
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/game_number.h"
#include "server/score_board.h"
#include "server/score_codec.h"
#include "server/score_payload.h"
#include "server/score_request.h"
#include "server/score_store.h"

namespace {

const scores::ScoreGame& Game() {
    static const scores::ScoreGame game = scores::MakeScoreGame(kGlimmerdeckGameNumber);
    return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const String units(bytes.data(), static_cast<int>(bytes.size()));

    // As a whole request head: whatever is recorded must still make a store that reads back the same.
    scores::ScoreBoard board;
    const scores::ScoreAnswer answer = scores::AnswerRequest(bytes, Game(), &board);
    if (answer.response.compare(0, 9, "HTTP/1.0 ") != 0) __builtin_trap();
    scores::ScoreBoard reread;
    if (!scores::ParseStoreText(scores::StoreText(board), &reread)) __builtin_trap();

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

    // As a store file: once read, it writes a text that reads back to the same text.
    scores::ScoreBoard stored, again;
    if (scores::ParseStoreText(bytes, &stored)) {
        const std::string written = scores::StoreText(stored);
        if (!scores::ParseStoreText(written, &again) || scores::StoreText(again) != written) __builtin_trap();
    }
    return 0;
}
