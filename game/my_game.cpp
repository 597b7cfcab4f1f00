// my_game.cpp -- the game's application object: start-up, one update, one frame, resume
#include "game/my_game.h"

#include "graphics/graphics.h"

c_MyGame* c_MyGame::m_new() {
    c_App::m_new();
    return this;
}

int c_MyGame::p_OnCreate() {
    bb_app_SetUpdateRate(60);
    return 0;
}

int c_MyGame::p_OnResume() { return 0; }

int c_MyGame::p_OnUpdate() { return 0; }

int c_MyGame::p_OnRender() {
    bb_graphics_Cls(16, 20, 40);
    return 0;
}
