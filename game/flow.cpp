// flow.cpp -- start-up, and one update dispatched by loading step, game mode and sub-screen
#include "game/my_game.h"

#include "framework/controls.h"
#include "framework/credits.h"
#include "framework/draw.h"
#include "framework/menu.h"
#include "framework/name_entry.h"
#include "framework/online.h"
#include "framework/settings.h"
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

// Sub-screens over the menus.
constexpr int kScreenOptions = 1;
constexpr int kScreenCredits = 2;
constexpr int kScreenNameEntry = 3;

// Menu state entries this file sets.
constexpr int kMenuPage = 0;
constexpr int kMenuDifficulty = 2;
constexpr int kMenuSlide = 5;
constexpr int kMenuIntro = 10;  // -64 replays the title's slide-in when the menu next shows

static const char* const kScoreKeyword =
    "Wqr ffwro fx sbu k MjPu Lyjapb mv pcb SzwuE her BUNches of NutS to enRaGe them.";

// ---- internal helpers ----

// Sub-screens in order; one that hands over to another lets that one run in the same update.
static void RunSubScreens() {
    if (bb_truv_TRUV_OptCred == kScreenOptions) bb_truv_Options();
    if (bb_truv_TRUV_OptCred == kScreenCredits) bb_truv_Credits();
    if (bb_truv_TRUV_OptCred == kScreenNameEntry) bb_truv_EnterName();
}

// ---- start-up and one update ----

int c_MyGame::p_OnCreate() {
    bb_truv_SetGameNumber(kGlimmerdeckGameNumber);
    bb_truv_SetKeyword(String(kScoreKeyword));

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
    bb_truv_Load();

    // Every control must be released before the first menu action.
    bb_truv_LockKeys();
    bb_truv_TRUV_OptCred = 0;
    bb_truv_TRUV_MenuPos[kMenuPage] = 1;
    bb_truv_TRUV_MenuPos[kMenuDifficulty] = 1;
    bb_truv_TRUV_MenuPos[kMenuSlide] = bb_truv_jscrw - 32;

    bb_truv_FlushGame(1, 1, 1);

    bb_truv_DefaultCredits();
    bb_truv_AddCredit(String(), String(), String(), String(), String());

    for (int& disabled : bb_truv_Joy_Disable) disabled = 0;

    p_SendScores(0);
    bb_truv_TRUV_ForceSend = 0;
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
        if (bb_truv_TRUV_GameMode != kModeMenu) bb_truv_TRUV_MenuPos[kMenuIntro] = -64;
        if (bb_truv_TRUV_OptCred == 0) {
            switch (bb_truv_TRUV_GameMode) {
            case kModeMenu:
                p_MainMenu();
                break;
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
        RunSubScreens();
    }

    bb_truv_Buffer();
    if (bb_truv_TRUV_ForceSend == 1) {
        bb_truv_TRUV_CanSend = 1;
        p_SendScores(0);
        bb_truv_TRUV_ForceSend = 0;
    }
    if (bb_asyncevent__current == nullptr) bb_asyncevent_UpdateAsyncEvents();
    return 0;
}
