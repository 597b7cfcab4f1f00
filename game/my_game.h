// my_game.h -- the game's application object and the game flow's module functions and state
#pragma once

#include "core/array.h"
#include "core/object.h"
#include "core/string.h"
#include "net/http_request.h"
#include "runtime/app.h"

// ---- the application ----

class c_MyGame : public c_App, public c_IOnHttpRequestComplete {
public:
    c_MyGame* m_new();

    // Lifecycle hooks (flow.cpp).
    int p_OnCreate() override;
    int p_OnResume() override;
    int p_OnUpdate() override;
    int p_OnRender() override;

    // Loading, starting a game and returning to the menu (flow_loading.cpp, flow_game.cpp, flow_menu.cpp).
    int p_LoadScreen();
    int p_GotoGame();
    int p_GotoMenu();

    // One update of a running game: arena, player, shots, enemies, bonuses, nest (arena.cpp and friends).
    int p_Game();

    // First free object record among 101..200 (the bonuses' range), tested at element stride x i;
    // 10 x i, or -1 when none is.
    int m_FreeObj2(int stride);

    // The title screen and its lists, defined with the menus.
    int p_TBut(float x, float y, String label, int mode, int height);
    int p_MainMenu();
    int p_Menu_A();
    int p_Menu_A_Plus();
    int p_Menu_Basic(Array<String> labels);

    // The score exchange, defined with the online scores.
    int p_SendScores(int mode);
    int p_GetURL(String base, String data, int escape);
    int p_ManageOnline(String text);
    int p_OnHttpRequestComplete(Ref<c_HttpRequest> request) override;

    // The score request in flight; empty until the first exchange.
    Ref<c_HttpRequest> m_pendingRequest;
};

// ---- game flow state ----

extern int bb_truv_TRUV_Loader;  // loading step, 1..61; 0 once loading is over

// ---- game flow ----

int bb_truv_InGame();    // pause toggle, pause menu and the pause button, after every update of a running game
int bb_truv_GameOver();  // one frame of the game-over sequence while bb_truv_TRUV_EndofGame counts
