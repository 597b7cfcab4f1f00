// framework_options_test.cpp -- the options screen and the pause menu with its paddle game, driven by key
// presses and mouse drags through the real input device; leaving the options is checked in the state file
#include <cmath>
#include <fstream>
#include <sstream>

#include "framework_menu_fixture.h"
#include "game/world.h"

using namespace menutest;

namespace {

// Field 1 + n of the state file is settings entry n.
std::string StoredSetting(int entry) {
    std::ifstream in(".velkorstate", std::ios::binary);
    std::string field;
    for (int i = 0; i <= entry + 1 && std::getline(in, field, '|'); ++i) {
    }
    return field;
}

void Options() { bb_truv_Options(); }
void Pause() { bb_truv_Pause_Menu(); }

class OptionsTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        bb_truv_TRUV_OptCred = 1;
        bb_truv_TRUV_MenuPos[47] = bb_truv_TRUV_MenuPos[48] = 128;  // the list at rest: "Back" at y 128
    }
};

class PauseTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        bb_truv_TRUV_GameMode = 10;
        bb_truv_TRUV_Paused = 1;
        bb_truv_TRUV_EndofGame = 0;
        bb_truv_TRUV_EndReason = 0;
        bb_truv_TRUV_MenuPos[40] = 1;
        bb_truv_TRUV_MenuPos[41] = -64;
        bb_truv_TRUV_MenuPos[42] = 0;
        for (int i = 0; i < 10; ++i) bb_truv_paused[i] = 0;
    }
};

}  // namespace

// ---- leaving the options ----

TEST_F(OptionsTest, EveryWayOutSavesTheSettings) {
    const std::function<void()> ways[] = {
        [this] { Tap(kEnter, Options); },                 // button 1 on "Back"
        [this] { Tap(kKeyX, Options); },                  // button 2 on "Back"
        [this] { Click(400, 128, Options); },             // a press on the highlighted "Back"
        [this] { Click(720, 128, Options); },             // ... anywhere across its width
        [this] { Tap(kEscape, Options); },                // menu, from any row
        [this] { Tap(kKeyC, Options); },                  // button 3, from any row
    };
    int way = 0;
    for (const auto& leave : ways) {
        SCOPED_TRACE(way);
        std::remove(".velkorstate");
        bb_truv_TRUV_OptCred = 1;
        bb_truv_TRUV_Set[1] = way;
        Update(Options);  // the lock left by opening the screen clears while nothing is held
        leave();
        EXPECT_EQ(bb_truv_TRUV_OptCred, 0);
        EXPECT_EQ(StoredSetting(1), std::to_string(way));
        EXPECT_EQ(StoredSetting(6), "4127");
        ++way;
    }
}

TEST_F(OptionsTest, EffectsVolumeLoweredByOneIsStoredOnEscape) {
    Update(Options);
    Tap(kDown, Options);
    Tap(kDown, Options);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[49], 2);
    Tap(kLeft, Options);
    EXPECT_EQ(bb_truv_TRUV_Set[1], 6);
    Tap(kEscape, Options);
    EXPECT_EQ(StoredSetting(1), "6");
}

TEST_F(OptionsTest, OneTouchOnAVolumeMarkSetsItWhicheverRowWasHighlighted) {
    Update(Options);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[49], 0);
    // "SFX" is row 2, 232 below "Back"; mark 3 sits at x 400 + 22 * 3 - 88, its box centred 6 to the left.
    Click(400 + 22 * 3 - 88 - 6, 128 + 232, Options);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[49], 2);
    EXPECT_EQ(bb_truv_TRUV_Set[1], 3);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[46], 0);  // the list stayed put
    Tap(kEscape, Options);
    EXPECT_EQ(StoredSetting(1), "3");
}

// A hand-made record may hold a switch at either end of the int range; a step is clamped instead of overflowing.
TEST_F(OptionsTest, StepsFromAStoredValueAtTheIntLimitsStayInRange) {
    struct Case { int stored; int key; int expected; };
    const Case cases[] = {{2147483647, kRight, 1}, {2147483647, kLeft, 1}, {-2147483647 - 1, kLeft, 0},
                          {-2147483647 - 1, kRight, 0}};
    for (const Case& c : cases) {
        bb_truv_TRUV_MenuPos[49] = 4;  // "Invert Y - Left Stick", settings entry 11
        bb_truv_TRUV_Set[11] = c.stored;
        // The step comes in the row's first update, before anything has clamped the stored value.
        Tap(c.key, Options);
        EXPECT_EQ(bb_truv_TRUV_Set[11], c.expected) << c.stored << " " << c.key;
    }
}

TEST_F(OptionsTest, UpAndDownStayWithinTheRows) {
    Update(Options);
    for (int i = 0; i < 12; ++i) Tap(kDown, Options);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[49], 7);
    bb_truv_isOuya = 1;
    Tap(kDown, Options);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[49], 8);  // the console has the extra "Overscan" row
    bb_truv_isOuya = 0;
    for (int i = 0; i < 12; ++i) Tap(kUp, Options);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[49], 0);
}

TEST_F(OptionsTest, PressOnTheFullscreenRowOnlyHighlightsIt) {
    Update(Options);
    Click(400, 128 + 116, Options);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[49], 1);
    Click(400, 128 + 116, Options);
    EXPECT_EQ(bb_truv_TRUV_Fullscreen, 0);
    EXPECT_EQ(bb_truv_TRUV_OptCred, 1);
}

TEST_F(OptionsTest, SwitchRowsTakeEffectAtOnce) {
    bb_truv_TRUV_Set[22] = 1;
    bb_truv_TRUV_Set[23] = 1;
    Update(Options);
    EXPECT_EQ(bb_truv_TRUV_DebugMode, 1);
    EXPECT_EQ(bb_truv_TRUV_ScreenshotMode, 1);
    bb_truv_TRUV_Set[22] = 0;
    bb_truv_TRUV_Set[23] = 0;
    Update(Options);
    EXPECT_EQ(bb_truv_TRUV_DebugMode, 0);
    EXPECT_EQ(bb_truv_TRUV_ScreenshotMode, 0);
}

// ---- scrolling ----

TEST_F(OptionsTest, FlickStopsTheAutoScrollUntilTheNextRowMove) {
    Update(Options);
    MouseDown(770, 300);  // beside the rows: the press drags the list
    Update(Options);
    MouseMove(770, 280);
    Update(Options);
    EXPECT_EQ(bb_truv_kdis[34], -1);
    EXPECT_EQ(bb_truv_kdis[47], 1);
    EXPECT_LT(bb_truv_TRUV_MenuPos[46], -3);
    MouseUp();
    Updates(20, Options);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[46], 0);  // the flick dies down
    EXPECT_EQ(bb_truv_kdis[47], 1);
    Tap(kDown, Options);
    EXPECT_EQ(bb_truv_kdis[47], 0);
}

TEST_F(OptionsTest, SlowDragKeepsTheAutoScroll) {
    Update(Options);
    MouseDown(770, 300);
    Update(Options);
    MouseMove(770, 299);
    Update(Options);
    EXPECT_EQ(bb_truv_kdis[47], 0);
}

TEST_F(OptionsTest, ListDraggedFarUpIsPulledBackDown) {
    bb_truv_TRUV_MenuPos[47] = bb_truv_TRUV_MenuPos[48] = -800;  // the last row's bottom far above mid-screen
    bb_truv_kdis[47] = 1;  // as after the flick that got it there: no auto-scroll for the highlighted row
    Update(Options);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[47], -792);
    Updates(300, Options);
    int bottom = bb_truv_TRUV_MenuPos[48] + 116 * 7 + 116;
    EXPECT_GE(bottom, 300 - 16);
    EXPECT_LE(bb_truv_TRUV_MenuPos[47], 128);
}

TEST_F(OptionsTest, HighlightedRowKeepsItselfOnScreen) {
    Update(Options);
    for (int i = 0; i < 7; ++i) Tap(kDown, Options);
    Updates(200, Options);
    int y = bb_truv_TRUV_MenuPos[48] + 116 * 7;
    EXPECT_LT(y, 600 - 63 + 16);
    EXPECT_GE(y, 64 - 16);
}

// ---- the pause menu ----

TEST_F(PauseTest, IconsSlideInHideWhenIdleAndComeBackOnAPress) {
    Updates(20, Pause);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[41], 64);
    Updates(560, Pause);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[41], 64);  // about 580 updates idle
    Updates(60, Pause);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[41], -64);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[42], 600);
    MouseDown(400, 40);  // away from the icons
    Update(Pause);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[41], -48);
    MouseUp();
    Updates(14, Pause);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[41], 64);
    EXPECT_EQ(bb_truv_TRUV_Paused, 1);
}

TEST_F(PauseTest, UpAndDownMoveTheHighlightOncePerPress) {
    Update(Pause);
    Press(kUp);
    Updates(5, Pause);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[40], 0);
    Release(kUp);
    Update(Pause);
    Tap(kUp, Pause);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[40], 0);
    Tap(kDown, Pause);
    Tap(kDown, Pause);
    Tap(kDown, Pause);
    EXPECT_EQ(bb_truv_TRUV_MenuPos[40], 2);
}

TEST_F(PauseTest, IconsActOnButtonsAndPresses) {
    struct Case {
        int highlight;
        bool click;  // a press on the icon instead of button 1 on the highlight
        int endOfGameBefore;
        int paused, optCred, endOfGame, endReason, music;
    };
    const Case cases[] = {
        {1, false, 0, 0, 0, 0, 0, 1},  // resume: the paused tune goes on
        {1, true, 0, 0, 0, 0, 0, 1},
        {0, false, 0, 0, 0, 1, 2, 2},  // quit: the game ends as "Quit" / "Game"
        {0, true, 0, 0, 0, 1, 2, 2},
        {0, false, 7, 0, 0, 7, 0, 2},  // a game already over keeps its reason
        {2, false, 0, 1, 1, 0, 0, 2},  // options over the pause
        {2, true, 0, 1, 1, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.highlight << " " << c.click << " " << c.endOfGameBefore);
        bb_truv_TRUV_Paused = 1;
        bb_truv_TRUV_OptCred = 0;
        bb_truv_TRUV_EndofGame = c.endOfGameBefore;
        bb_truv_TRUV_EndReason = 0;
        bb_truv_TRUV_MusicPlaying = 2;
        bb_truv_TRUV_MenuPos[40] = c.highlight;
        bb_truv_TRUV_MenuPos[41] = 64;
        bb_truv_TRUV_MenuPos[42] = 100;
        Update(Pause);
        if (c.click) {
            int other = c.highlight == 1 ? 2 : 1;
            bb_truv_TRUV_MenuPos[40] = other;  // a press acts on its icon, whatever is highlighted
            Click(64, 300 + 128 * (c.highlight - 1), Pause);
        } else {
            Tap(kEnter, Pause);
        }
        EXPECT_EQ(bb_truv_TRUV_Paused, c.paused);
        EXPECT_EQ(bb_truv_TRUV_OptCred, c.optCred);
        EXPECT_EQ(bb_truv_TRUV_EndofGame, c.endOfGame);
        EXPECT_EQ(bb_truv_TRUV_EndReason, c.endReason);
        EXPECT_EQ(bb_truv_TRUV_MusicPlaying, c.music);
    }
}

// ---- the paddle game ----

TEST_F(PauseTest, PaddleGameStartsARallyAndKeepsItsRecordInBounds) {
    Update(Pause);
    EXPECT_FLOAT_EQ(bb_truv_paused[5], 3);  // a fresh rally at speed 3 from the ring's centre
    float speed = std::hypot(bb_truv_paused[3], bb_truv_paused[4]);
    EXPECT_GE(speed, 1.0f);
    EXPECT_LE(speed, 2.5f);
    bb_truv_paused[8] = 4;
    bb_truv_paused[1] = -100;  // the ball has left the screen
    Update(Pause);
    EXPECT_EQ(bb_truv_paused[9], 4);  // the rally counts as best
    EXPECT_EQ(bb_truv_paused[8], 0);

    // However long a rally, its recorded hits stay inside the table.
    bb_truv_paused[8] = 100000;
    Press(kRight);
    Updates(50, Pause);
    EXPECT_GE(bb_truv_paused[8], 100000);
}

TEST_F(PauseTest, BallReturnsOffThePaddleTowardsTheCentre) {
    // Paddle at angle 0 sits straight above the centre (544, 300), 196 up; the ball is put on it, moving up.
    bb_truv_paused[0] = 0;
    bb_truv_paused[1] = 544;
    bb_truv_paused[2] = 300 - 196 + 4;
    bb_truv_paused[3] = 0;
    bb_truv_paused[4] = -2;
    bb_truv_paused[5] = 3;
    bb_truv_paused[6] = 0;
    Update([] { bb_truv_PaddleGame(); });
    EXPECT_EQ(bb_truv_paused[8], 1);
    EXPECT_GT(bb_truv_paused[4], 0);  // now moving down, towards the centre
    EXPECT_FLOAT_EQ(bb_truv_paused[5], 3.1f);
    EXPECT_FLOAT_EQ(bb_truv_paused[6], 19);
    EXPECT_NEAR(bb_truv_paused[15], 0, 2);  // the hit's ring angle
    EXPECT_FLOAT_EQ(bb_truv_paused[17], 20);
    Update([] { bb_truv_PaddleGame(); });
    EXPECT_EQ(bb_truv_paused[8], 1);  // the cooldown stops a second count
}
