// scoreboard.cpp -- the title screen's local and online top fives, with the last games as coloured markers
#include <cmath>

#include "framework/draw.h"
#include "framework/online.h"
#include "framework/state.h"
#include "framework/strings.h"
#include "framework/text.h"
#include "runtime/app.h"

// ---- state ----

namespace {

constexpr int kPanel = 82;
constexpr int kMarkers = 74;
constexpr int kPlaces = 5;
constexpr int kBlockLength = 20;  // difficulty d's block of the score tables starts at 20 (d + 1)
constexpr int kLastGamesInBlock = 5;
constexpr int kHighlightedDifficulty = 2;  // entry of bb_truv_TRUV_MenuPos
constexpr double kRadians = 3.14159265358979323846 / 180.0;

// The last five games' markers, newest first.
const float kMarkerColours[kPlaces][3] = {
    {255, 25.5f, 25.5f}, {255, 127.5f, 25.5f}, {255, 255, 25.5f}, {25.5f, 255, 25.5f}, {25.5f, 255, 255},
};

// ---- internal helpers ----

// A score in a field of eight, right-aligned.
String ScoreText(int score) { return bb_truv_Right(String("            ") + String(score), 8); }

// The difficulty the boards show, or -1 when the highlight names none the tables hold.
int ShownDifficulty() {
    const int d = bb_truv_TRUV_MenuPos[kHighlightedDifficulty];
    const int tableEnd = bb_truv_TRUV_Score.Length() / kBlockLength - 1;
    return (d >= 0 && d < bb_truv_TRUV_Levels && d < tableEnd) ? d : -1;
}

// The wobble that marks the entry the player should look at.
void Wobble(float* x, float* y) {
    const double t = bb_app_Millisecs();
    *x += static_cast<float>(3 * std::sin(t / 3 * kRadians));
    *y -= static_cast<float>(std::cos(t / 4.5 * kRadians));
}

void DrawLocalBoard(float x, float y, int d) {
    bb_truv_ResetDraw();
    bb_truv_DrawImg(kPanel, x, y, 0);
    bb_truv_SetSize(0.5f);
    bb_truv_Text(x - 64, y - 96, String("Top 5"), 1, 1, 0, 0);
    if (d < 0) return;
    const int block = kBlockLength * (d + 1);
    for (int place = 0; place < kPlaces; place++) {
        float px = x - 56, py = y - 56 + 28.0f * place;
        if (d + 1 == bb_truv_TRUV_LastPlay && place == bb_truv_TRUV_LastRank) Wobble(&px, &py);
        bb_truv_Text(px, py, ScoreText(bb_truv_TRUV_Score[block + place]), 1, 1, 0, 0);
    }

    const int best = bb_truv_TRUV_Score[block] != 0 ? bb_truv_TRUV_Score[block] : 1;
    bb_truv_SetSize(0.4f);
    for (int game = 0; game < kPlaces; game++) {
        // No game beats the best; a hand-edited table must not throw a marker off into the distance.
        float share = static_cast<float>(bb_truv_TRUV_Score[block + kLastGamesInBlock + game]) / best;
        share = share < 0 ? 0 : (share > 1 ? 1 : share);
        bb_truv_SetCol(kMarkerColours[game][0], kMarkerColours[game][1], kMarkerColours[game][2]);
        bb_truv_SetRot(15.0f * game);
        bb_truv_DrawImg(kMarkers, x - 100 + 22.0f * game, bb_truv_jscrh - 78 - 40 * share, 0);
    }
}

void DrawOnlineBoard(float x, float y, int d) {
    const float left = bb_truv_jscrw - x;
    bb_truv_ResetDraw();
    bb_truv_SetSize(-1, 1);
    bb_truv_DrawImg(kPanel, left, y, 0);
    bb_truv_SetSize(0.45f);
    bb_truv_Text(left + 64, y - 96, String("Online"), 1, 1, 0, 0);
    if (d < 0) return;
    const int block = kBlockLength * (d + 1);
    const int localBest = bb_truv_TRUV_Score[block];
    for (int place = 0; place < kPlaces; place++) {
        float nameX = left + 6, nameY = y - 66 + 38.0f * place;
        float scoreX = left + 56, scoreY = y - 50 + 38.0f * place;
        const int score = bb_truv_TRUV_OnScore[block + place];
        // Only a real best can be found on the board; empty places all read 0.
        if (localBest > 0 && score == localBest) {
            Wobble(&nameX, &nameY);
            Wobble(&scoreX, &scoreY);
        }
        bb_truv_Text(nameX, nameY, bb_truv_TRUV_OnName[block + place], 0, 1, 0, 0);
        bb_truv_Text(scoreX, scoreY, ScoreText(score), 1, 1, 0, 0);
    }
}

}  // namespace

// ---- scoreboard ----

int bb_truv_Draw_Scoreboard(float x, float y, int hideOnline, int hideLocal) {
    const int d = ShownDifficulty();
    if (hideLocal == 0) DrawLocalBoard(x, y, d);
    if (bb_truv_TRUV_OnlineBoard == 1 && hideOnline == 0) DrawOnlineBoard(x, y, d);
    bb_truv_ResetDraw();
    return 0;
}
