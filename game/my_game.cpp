// my_game.cpp -- the game's application object: construction, resume and the frame, which replays the last update
#include "game/my_game.h"

#include "framework/draw.h"
#include "framework/state.h"

c_MyGame* c_MyGame::m_new() {
    c_App::m_new();
    return this;
}

// A reply lost while suspended must not block the exchanges for good.
int c_MyGame::p_OnResume() {
    bb_truv_TRUV_CanSend = 1;
    return 0;
}

int c_MyGame::p_OnRender() {
    bb_truv_RenderWorld();
    return 0;
}
