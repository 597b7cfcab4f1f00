// my_game.cpp -- the game's application object: construction, resume and the frame, which replays the last update
#include "game/my_game.h"

#include "framework/draw.h"

c_MyGame* c_MyGame::m_new() {
    c_App::m_new();
    return this;
}

int c_MyGame::p_OnResume() { return 0; }

int c_MyGame::p_OnRender() {
    bb_truv_RenderWorld();
    return 0;
}
