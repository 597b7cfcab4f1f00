// flow.cpp -- start-up, and one update dispatched by loading step, game mode and sub-screen
#include "game/my_game.h"

#include "framework/controls.h"
#include "framework/draw.h"
#include "framework/state.h"
#include "game/game_number.h"
#include "game/world.h"
#include "net/async_event.h"

// ---- state ----

int bb_truv_TRUV_Loader = 1;

// Game modes.
constexpr int kModeMenu = 0;
constexpr int kModeToMenu = 1;
constexpr int kModeRunning = 10;
constexpr int kModeStart = 11;

// ---- start-up and one update ----

int c_MyGame::p_OnCreate() {
    bb_truv_TRUV_GameNum = kGlimmerdeckGameNumber;

    bb_truv_TRUV_AllowName = 1;
    bb_truv_isOuya = 0;
    bb_truv_TRUV_AllowMouseControl = 1;
    bb_truv_TRUV_MixControls = 1;
    bb_truv_HasQuit = 1;

    bb_app_SetUpdateRate(60);
    bb_truv_SetCLSCol(0, 0, 0, 1);
    bb_truv_ResetDraw();

    bb_truv_TRUV_Loader = 1;
    bb_truv_TRUV_GameMode = kModeMenu;

    // Every control must be released before the first menu action.
    bb_truv_LockKeys();

    bb_truv_FlushGame(1, 1, 1);

    for (int& disabled : bb_truv_Joy_Disable) disabled = 0;
    return 0;
}

int c_MyGame::p_OnUpdate() {
    bb_truv_Sprtup = 0;
    bb_truv_ResetDraw();
    bb_truv_UpdateWorld();

    bool loading = false;
    if (bb_truv_TRUV_Loader > 0) {
        p_LoadScreen();
        loading = bb_truv_TRUV_Loader != 0;
    }

    if (!loading) {
        switch (bb_truv_TRUV_GameMode) {
        case kModeToMenu:
            p_GotoMenu();
            break;
        case kModeRunning:
            if (bb_truv_TRUV_EndofGame > 0) {
                bb_truv_TRUV_Paused = 0;
                p_Game();
            } else if (bb_truv_TRUV_Paused == 0) {
                p_Game();
            }
            // While paused the world stands still and only the pause handling runs.
            bb_truv_InGame();
            break;
        case kModeStart:
            p_GotoGame();
            break;
        default:
            break;
        }
        if (bb_truv_TRUV_EndofGame > 0) bb_truv_GameOver();
    }

    bb_truv_Buffer();
    if (bb_asyncevent__current == nullptr) bb_asyncevent_UpdateAsyncEvents();
    return 0;
}
