// scripted_game.h -- the real game run in this process through its desktop loop on the display at hand, with a
// script that reads every frame and feeds keys in; shared by the whole-game and screens tests and the scene bench
#pragma once

#include <GLFW/glfw3.h>

#include <functional>
#include <memory>

#include "audio/audio.h"
#include "game/game_local.h"
#include "game/my_game.h"
#include "game/world.h"
#include "graphics/graphics.h"
#include "runtime/app.h"
#include "runtime/glfw_game.h"
#include "runtime/input.h"

// Time passes only by the loop's own waits, so every run schedules exactly one update per frame.
class DrivenClock : public BBLoopClock {
public:
    double Now() override { return now; }
    void Sleep(double seconds) override { now += seconds; }
    double now = 1.0;
};

// The desktop game object with a hook after every rendered frame: the script reads the picture there and feeds
// keys in before the next pass polls its events, just where GLFW's callbacks would run. Make it after glfwInit.
class ScriptedGame : public BBGlfwGame {
public:
    ScriptedGame() {
        SetLoopClock(&clock_);
        SetSwapInterval(0);
    }

    // Module start values, then the application, as the program's start-up does; keep the result while it runs.
    Ref<c_MyGame> StartTheGame() {
        bb_app_InitGlobals();
        bb_graphics_device = nullptr;
        bb_audio_device = nullptr;
        bb_input_InitGlobals();
        Ref<c_MyGame> app = std::make_shared<c_MyGame>();
        app->m_new();
        return app;
    }

    void UpdateGame() override {
        BBGlfwGame::UpdateGame();
        updates++;
    }
    void RenderGame() override {
        BBGlfwGame::RenderGame();
        if (afterFrame) afterFrame();
        if (updateLimit > 0 && updates > updateLimit) Stop();
    }
    // The same recorded frame drawn again, as the loop would, into the back buffer.
    void RenderAgain() { BBGlfwGame::RenderGame(); }
    void Press(int key) { OnKey(Window(), key, 0, GLFW_PRESS, 0); }
    void Release(int key) { OnKey(Window(), key, 0, GLFW_RELEASE, 0); }
    void Stop() { glfwSetWindowShouldClose(Window(), GLFW_TRUE); }

    int updates = 0;
    std::function<void()> afterFrame;
    int updateLimit = 0;  // the run stops past this many updates, so a script that lost its way never hangs; 0: never

private:
    DrivenClock clock_;
};

// Places a free enemy of the slowest kind, standing still, in an enemy record.
inline void PlaceStandingEnemy(int record, float x, float y) {
    const Array<float>& obj = bb_truv_obj;
    obj[record * 10 + game::kObjType] = game::kFreeEnemyBase + 7;
    obj[record * 10 + game::kObjX] = x;
    obj[record * 10 + game::kObjY] = y;
    obj[record * 10 + game::kObjSpeed] = 0;
    obj[record * 10 + game::kObjDir] = 2;
}
