// framework_menu_fixture.h -- shared by the menu, options and pause tests: a real input device fed with key and
// mouse events, the framework's per-update input service, and the recorded commands to look at
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/truv.h"
#include "game/my_game.h"
#include "runtime/app.h"
#include "runtime/glfw_game.h"
#include "runtime/input.h"

namespace menutest {

// Game key codes.
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kKeyC = 67;   // button 3
constexpr int kKeyX = 88;   // button 2

constexpr int kFontSlot = 99;

class StoppedClock : public BBLoopClock {
public:
    double Now() override { return 0; }
    void Sleep(double) override {}
};

// A glyph or image recorded in this update.
struct Drawn {
    int slot, frame;
    float x, y;
};

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/glim_menus_XXXXXX";
        folder = mkdtemp(pattern);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        game = std::make_unique<BBGlfwGame>();
        game->SetLoopClock(&clock);
        bb_app__game = game.get();
        input = std::make_shared<c_InputDevice>();
        input->m_new();
        bb_input_SetInputDevice(input);

        // Text and image buttons record and measure without any picture behind them.
        bb_truv_TRUV_Font = kFontSlot;
        bb_truv_TRUV_ImgD[kFontSlot] = 128;
        bb_truv_TRUV_ImgW[90] = 128;
        bb_truv_TRUV_ImgD[90] = 16;
        bb_truv_TRUV_ImgD[81] = 49;
        bb_truv_TRUV_Scale = 1;
        bb_truv_jscrw = 800;
        bb_truv_jscrh = 600;
        bb_truv_TRUV_GameNum = 4127;
        bb_truv_TRUV_MixControls = 1;
        bb_truv_HasQuit = 1;
        bb_truv_TRUV_AllowName = 0;
        bb_truv_TRUV_OptCred = 0;
        bb_truv_TRUV_GameMode = 0;
        for (int& entry : bb_truv_TRUV_MenuPos) entry = 0;
        bb_truv_TRUV_MenuPos[0] = 1;
        for (int& entry : bb_truv_kdis) entry = 0;
        for (int& entry : bb_truv_mdis) entry = 0;
        for (int& entry : bb_truv_TRUV_Set) entry = 0;
        bb_truv_SetDefaults();
        bb_truv_msx = bb_truv_msy = 0;
        Update([] {});
    }

    void TearDown() override {
        bb_input_SetInputDevice(nullptr);
        bb_app__game = nullptr;
        game.reset();
        std::remove((folder + "/.velkorstate").c_str());
        rmdir(folder.c_str());
    }

    // One update: the input bracket around the input service and the screen under test, from an empty list.
    void Update(const std::function<void()>& screen) {
        input->p_BeginUpdate();
        bb_truv_Sprtup = 0;
        bb_truv_ResetDraw();
        bb_truv_UpdatePointer();
        screen();
        input->p_EndUpdate();
    }
    void Updates(int count, const std::function<void()>& screen) {
        for (int i = 0; i < count; ++i) Update(screen);
    }

    void Press(int key) { input->p_KeyEvent(1, key); }
    void Release(int key) { input->p_KeyEvent(2, key); }
    // A key pressed for one update and released for the next, as a player taps it.
    void Tap(int key, const std::function<void()>& screen) {
        Press(key);
        Update(screen);
        Release(key);
        Update(screen);
    }
    void MouseDown(float x, float y) {
        input->p_MouseEvent(6, -1, x, y);
        input->p_MouseEvent(4, 0, x, y);
    }
    void MouseMove(float x, float y) { input->p_MouseEvent(6, -1, x, y); }
    void MouseUp() { input->p_MouseEvent(5, 0, 0, 0); }
    void Click(float x, float y, const std::function<void()>& screen) {
        MouseDown(x, y);
        Update(screen);
        MouseUp();
        Update(screen);
    }

    // The images and glyphs recorded in the last update.
    static std::vector<Drawn> Recorded() {
        std::vector<Drawn> drawn;
        for (int n = 0; n < bb_truv_Sprtup; ++n) {
            const float* command = &bb_truv_TRUV_Draw[20 * n];
            if (command[9] != 1) continue;
            drawn.push_back({static_cast<int>(command[10]), static_cast<int>(command[13]), command[11], command[12]});
        }
        return drawn;
    }
    // The recorded glyphs of one character.
    static std::vector<Drawn> Glyphs(char character) {
        std::vector<Drawn> glyphs;
        for (const Drawn& d : Recorded()) {
            if (d.slot == kFontSlot && d.frame == character - 32) glyphs.push_back(d);
        }
        return glyphs;
    }

    std::string folder;
    StoppedClock clock;
    std::unique_ptr<BBGlfwGame> game;
    Ref<c_InputDevice> input;
};

}  // namespace menutest
