// flow_menu.cpp -- the return to the menu after a game: the local top five, the last five games, the games count
#include <cstdint>

#include "game/game_local.h"
#include "game/my_game.h"

#include "framework/controls.h"
#include "framework/settings.h"
#include "framework/sound.h"
#include "framework/state.h"
#include "game/world.h"

namespace game {

// ---- the local score table ----

// Difficulty d owns 20 entries from 20 d: 0..4 the five best scores, best first; 5..9 the last five games,
// newest first; 10..14 the scoring events of the game behind each best score.
int RecordScore(const Array<int>& table, int difficulty, int score, int events) {
    int base = 20 * difficulty;
    if (base < 0 || base + 19 >= table.Length()) return -1;
    const int best = base, last = base + 5, count = base + 10;

    int rank = -1;
    for (int place = 0; place <= 3 && rank < 0; place++) {
        if (score > table[best + place]) rank = place;
    }
    if (rank >= 0) {
        for (int place = 4; place > rank; place--) {
            table[best + place] = table[best + place - 1];
            table[count + place] = table[count + place - 1];
        }
    } else if (score > table[best + 4]) {
        rank = 4;
    }
    if (rank >= 0) {
        table[best + rank] = score;
        table[count + rank] = events;
    }

    for (int game = 4; game > 0; game--) table[last + game] = table[last + game - 1];
    table[last] = score;
    return rank;
}

bool SubmitsAfterGame(int gamesPlayed, int rank) { return gamesPlayed % 5 == 1 || rank == 0; }

int CountOneMore(int count) { return count < INT32_MAX ? count + 1 : count; }

}  // namespace game

// ---- back to the menu ----

constexpr int kSettingGamesPlayed = 5;

int c_MyGame::p_GotoMenu() {
    using namespace game;
    bb_truv_TRUV_GameMode = 0;
    bb_truv_StopTune();
    bb_truv_LockKeys();

    int difficulty = bb_truv_TRUV_GameType;
    bb_truv_TRUV_LastPlay = difficulty;
    int score = static_cast<int>(bb_truv_plr[kPlrScore]);
    int events = static_cast<int>(bb_truv_plr[kPlrEvents]);
    bb_truv_TRUV_LastRank = RecordScore(bb_truv_TRUV_Score, difficulty, score, events);

    bb_truv_TRUV_Set[kSettingGamesPlayed] = CountOneMore(bb_truv_TRUV_Set[kSettingGamesPlayed]);
    if (SubmitsAfterGame(bb_truv_TRUV_Set[kSettingGamesPlayed], bb_truv_TRUV_LastRank)) p_SendScores(0);
    bb_truv_Save();
    return 0;
}
