// flow_game.cpp -- starting a game, the pause toggle and pause button during it, and the game-over sequence
#include <cmath>

#include "core/string.h"
#include "framework/controls.h"
#include "framework/draw.h"
#include "framework/menu.h"
#include "framework/sound.h"
#include "framework/state.h"
#include "framework/text.h"
#include "game/game_local.h"
#include "game/my_game.h"
#include "game/world.h"

// ---- state ----

// Upper and lower word of the game-over banner by end reason; anything else reads "Game" / "Over".
struct EndWords {
    const char* upper;
    const char* lower;
};
static const EndWords kEndWords[6] = {
    {"Game", "Over"}, {"Level", "Complete"}, {"Quit", "Game"}, {"You Got", "Cuddled"}, {"Out Of", "Time"}, {"!Well", "Done!"},
};

constexpr int kPauseCornerRadius = 48;   // a touch this close to the top-left corner pauses
constexpr int kModeRunning = 10;
constexpr int kModeToMenu = 1;

// ---- internal helpers ----

static bool IsDown(float control) { return control != 0; }

// The menu control toggles the pause once per press, however long it is held.
static void TogglePause() {
    const Array<int>& lock = bb_truv_kdis;
    if (!IsDown(bb_truv_PlayKey(kControlMenu, -2))) {
        lock[kControlMenu] = 0;
        return;
    }
    if (lock[kControlMenu] != 0) return;
    lock[kControlMenu] = 1;
    bb_truv_TRUV_Paused = 1 - bb_truv_TRUV_Paused;
    if (bb_truv_TRUV_Paused == 1 && bb_truv_TRUV_MusicPlaying == 1) bb_truv_PauseTune();
    if (bb_truv_TRUV_Paused == 0 && bb_truv_TRUV_MusicPlaying == 2) bb_truv_ResumeTune();
    bb_truv_LockKeys();
}

// The pause menu opens with its icon column sliding in and a fresh rally.
static void ReadyPauseMenu() {
    bb_truv_TRUV_MenuPos[41] = -64;
    bb_truv_TRUV_MenuPos[42] = 0;
    for (int element : {0, 1, 2, 8, 9}) bb_truv_paused[element] = 0;
}

static void DrawPauseButton() {
    bb_truv_ResetDraw();
    bb_truv_SetSize(0.4f);
    bb_truv_Alpha(bb_truv_KeyPadMouse == 2 ? 0.5f : 0.1f);
    if (bb_truv_TRUV_ScreenshotMode == 0) bb_truv_DrawImg(90, 24, 24, 0);
}

static void TouchPause() {
    const Array<float>& touch = bb_truv_TRUV_Touch;
    for (int point = 0; point < 10; point++) {
        int t = point * 10;
        if (touch[t] != 1) continue;
        float x = touch[t + 1], y = touch[t + 2];
        if (x * x + y * y > kPauseCornerRadius * kPauseCornerRadius) continue;
        if (bb_truv_mdis[0] == 0) {
            bb_truv_TRUV_Paused = 1;
            bb_truv_LockKeys();
            if (bb_truv_TRUV_MusicPlaying == 1) bb_truv_PauseTune();
        }
        return;
    }
}

// ---- starting a game ----

int c_MyGame::p_GotoGame() {
    using namespace game;
    const Array<float>& plr = bb_truv_plr;
    bb_truv_FlushGame(1, 1, 1);
    Arena arena = ArenaOfScreen(bb_truv_jscrw, bb_truv_jscrh);
    plr[kPlrW] = arena.w;
    plr[kPlrH] = arena.h;
    plr[kPlrX] = arena.w * 0.5f;
    plr[kPlrY] = 1;
    plr[kPlrDir] = 0;
    plr[kPlrScore] = 0;
    bb_truv_PlayTune(String("Questions"), 1);
    bb_truv_TRUV_GameMode = kModeRunning;
    plr[kPlrFill] = plr[kPlrFillTarget] = 128;
    plr[kPlrLines] = plr[kPlrLinesTarget] = 255;
    plr[kPlrLevel] = 0;
    // A fire control still held from the menu must be released before the first shot.
    bb_truv_kdis[kFireControlLock] = 500;
    switch (bb_truv_TRUV_GameType) {
    case 2: plr[kPlrKindLo] = 6; break;
    case 3: plr[kPlrKindLo] = 5; break;
    default: plr[kPlrKindLo] = 7; break;
    }
    plr[kPlrKindHi] = 7;
    return 0;
}

// ---- during a game ----

int bb_truv_InGame() {
    TogglePause();
    if (bb_truv_TRUV_EndofGame > 0) {
        bb_truv_TRUV_Paused = 0;
    } else if (bb_truv_TRUV_Paused != 0) {
        bb_truv_Pause_Menu();
        if (bb_truv_TRUV_Paused != 0) return 0;
    }
    ReadyPauseMenu();
    DrawPauseButton();
    TouchPause();
    return 0;
}

// ---- game over ----

int bb_truv_GameOver() {
    bb_truv_ResetDraw();
    int before = bb_truv_TRUV_EndofGame;
    int frame = ++bb_truv_TRUV_EndofGame;
    int phase = frame <= 90 ? before : 160 - frame;
    int slide = (phase - 40) * 32;
    if (slide > 0) slide = 0;
    int sweep = 2 * slide + 320;
    if (sweep > 0) sweep = 0;

    float w = static_cast<float>(bb_truv_jscrw), h = static_cast<float>(bb_truv_jscrh);
    float a = static_cast<float>(sweep);
    bb_truv_SetRot(45);
    bb_truv_SetCol(50, 50, 0, 0.75f);
    bb_truv_Triangle(a - 124, -128, a + w + 132, h + 128, a - 124, h + 128);
    bb_truv_SetCol(50, 25, 0, 0.75f);
    bb_truv_Triangle(-a - 128, -128, w - a + 132, -128, w - a + 132, h + 128);

    bb_truv_ResetDraw();
    bb_truv_SetCol(255, 255, 255, 1);
    bb_truv_SetSize(2, 2);
    int reason = bb_truv_TRUV_EndReason;
    const EndWords& words = kEndWords[reason >= 1 && reason <= 5 ? reason : 0];
    float s = static_cast<float>(slide);
    bb_truv_Text(w * 0.35f, static_cast<float>(bb_truv_jscrh / 2) - s - 36, String(words.upper), 1, 1, 0, 0);
    bb_truv_Text(w * 0.65f, static_cast<float>(bb_truv_jscrh / 2) + s + 36, String(words.lower), 1, 1, 0, 0);

    if (frame == 60) bb_truv_StopTune();
    if (frame == 70) bb_truv_PlaySFX(kEffectGameOver, 1, 1, 0);
    if (frame == 90) bb_truv_TRUV_GameMode = kModeToMenu;
    if (frame > 160) {
        bb_truv_TRUV_EndofGame = 0;
        bb_truv_TRUV_EndReason = 0;
    }
    return 0;
}
