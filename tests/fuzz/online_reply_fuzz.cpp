// online_reply_fuzz.cpp -- any reply text from a score service is read whole or not at all, and the title
// screen's boards draw whatever it left in the online tables
#include <cstdint>
#include <string>

#include "framework/online.h"
#include "framework/state.h"
#include "runtime/app.h"
#include "runtime/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BBGame game;
    bb_app__game = &game;
    bb_truv_TRUV_Levels = 3;

    // The reply body arrives as UTF-8 from the HTTP client.
    const String reply = String::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    for (int entry = 20; entry < 80; entry++) bb_truv_TRUV_OnScore[entry] = -1;
    const int accepted = bb_truv_ReadOnlineReply(reply);
    if (!accepted && bb_truv_TRUV_OnScore[20] != -1) __builtin_trap();  // a refused reply changed the board

    bb_truv_TRUV_OnlineBoard = 1;
    for (int highlighted = -1; highlighted <= 3; highlighted++) {
        bb_truv_TRUV_MenuPos[2] = highlighted;
        bb_truv_Sprtup = 0;
        bb_truv_Draw_Scoreboard(600, 400, 0, 0);
    }

    // The same bytes as a GLIMMERDECK_SCORE_HOST value: always some host back.
    const std::string value(reinterpret_cast<const char*>(data), size);
    if (bb_truv_ScoreHostFrom(value.c_str()).Length() == 0) __builtin_trap();
    return 0;
}
