// framework_controls_test.cpp -- the control table, the pointer and drag stick, and the function keys, driven
// by events fed into the real input device and by a stand-in joystick source
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <vector>

#include "framework/truv.h"
#include "runtime/app.h"
#include "runtime/glfw_game.h"
#include "runtime/input.h"

namespace {

// ---- stand-ins for what does not exist here ----

class StoppedClock : public BBLoopClock {
public:
    double Now() override { return 0; }
    void Sleep(double) override {}
};

// Pads known to GLFW as gamepads: buttons and axes in GLFW's gamepad order.
class FakePads : public BBJoystickSource {
public:
    struct Pad {
        unsigned char buttons[BBJoystickReading::kGamepadButtons] = {};
        float axes[BBJoystickReading::kGamepadAxes] = {};
    };
    std::vector<Pad> pads;

    bool Present(int id) override { return id < static_cast<int>(pads.size()); }
    bool Read(int id, BBJoystickReading* reading) override {
        static const float kRawAxes[6] = {};
        static const unsigned char kRawButtons[15] = {};
        reading->axes = kRawAxes;
        reading->axisCount = 6;
        reading->buttons = kRawButtons;
        reading->buttonCount = 15;
        reading->isGamepad = true;
        for (int i = 0; i < BBJoystickReading::kGamepadButtons; ++i) reading->gamepadButtons[i] = pads[id].buttons[i];
        for (int i = 0; i < BBJoystickReading::kGamepadAxes; ++i) reading->gamepadAxes[i] = pads[id].axes[i];
        return true;
    }
};

// Game key codes.
constexpr int kSpace = 32;
constexpr int kRight = 39;
constexpr int kLeft = 37;
constexpr int kF1 = 112;
constexpr int kF2 = 113;
constexpr int kF4 = 115;

// ---- fixture ----

// One real input device fed by key and mouse events, a game object whose joysticks are the stand-in pads,
// and the framework's per-update input service run between the device's update brackets.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        glfwInit();  // only for the game object's desktop query; the pads never touch GLFW
        // Joysticks are counted once, at the first poll: both pads are plugged in from the start.
        pads.pads.resize(2);
        game = std::make_unique<BBGlfwGame>();
        game->SetLoopClock(&clock);
        game->SetJoystickSource(&pads);
        bb_app__game = game.get();
        input = std::make_shared<c_InputDevice>();
        input->m_new();
        bb_input_SetInputDevice(input);
        bb_truv_TRUV_MixControls = 1;
        bb_truv_TRUV_AllowMouseControl = 1;
        bb_truv_isOuya = 0;
        bb_truv_TRUV_Scale = 1;
        for (int& entry : bb_truv_TRUV_Set) entry = 0;
        for (int& entry : bb_truv_Joy_Disable) entry = 0;
        // Whatever an earlier test left on the analogue axes runs back to centre.
        for (int i = 0; i < 8; ++i) Update();
    }

    void TearDown() override {
        bb_input_SetInputDevice(nullptr);
        bb_app__game = nullptr;
        game.reset();
    }

    void Update() {
        input->p_BeginUpdate();
        bb_truv_UpdatePointer();
        input->p_EndUpdate();
    }
    void Press(int key) { input->p_KeyEvent(1, key); }
    void Release(int key) { input->p_KeyEvent(2, key); }
    void MouseTo(float x, float y) { input->p_MouseEvent(6, -1, x, y); }
    void MousePress(float x, float y) { input->p_MouseEvent(4, 0, x, y); }
    void MouseRelease() { input->p_MouseEvent(5, 0, 0, 0); }

    StoppedClock clock;
    FakePads pads;
    std::unique_ptr<BBGlfwGame> game;
    Ref<c_InputDevice> input;
};

// ---- the ramp, the dead zone and the stick ----

TEST_F(ControlsTest, HeldRightRampsUpAndReleasedReturnsToCentre) {
    // Right held for three updates, then let go. The keyboard's own axis ramps by 0.4 and returns by 0.25.
    // Player one's slot keeps its mixed value, returns by 0.25 from there and gets the keyboard's added again:
    // 0 + 0.4, 0.15 + 0.8, 0.7 + 1 (clamped), then 0.75 + 0.75, 0.75 + 0.5, 0.75 + 0.25 (each clamped to 1),
    // and 0.75 + 0 on its own way back.
    const struct {
        float keyboard, playerOne;
    } expected[] = {{0.4f, 0.4f},  {0.8f, 0.95f}, {1.0f, 1.0f}, {0.75f, 1.0f}, {0.5f, 1.0f},
                    {0.25f, 1.0f}, {0.0f, 0.75f}, {0.0f, 0.5f}, {0.0f, 0.25f}, {0.0f, 0.0f}};
    Press(kRight);
    for (int update = 0; update < 10; ++update) {
        if (update == 3) Release(kRight);
        Update();
        SCOPED_TRACE(update);
        EXPECT_FLOAT_EQ(bb_truv_PlayKey(kControlAnalogueX, -3), expected[update].keyboard);
        EXPECT_FLOAT_EQ(bb_truv_PlayKey(kControlAnalogueX, -1), expected[update].playerOne);
        EXPECT_EQ(bb_truv_PlayKey(kControlRight, -3), update < 3 ? 1 : 0);
    }
}

TEST_F(ControlsTest, OppositeKeysHeldTogetherCancel) {
    Press(kRight);
    Update();
    Press(kLeft);
    Update();
    EXPECT_FLOAT_EQ(bb_truv_PlayKey(kControlAnalogueX, -3), 0.4f);  // +0.4 then -0.4 +0.4
    EXPECT_EQ(bb_truv_PlayKey(kControlLeft, -3), 1);
    EXPECT_EQ(bb_truv_PlayKey(kControlRight, -3), 1);
}

TEST_F(ControlsTest, LeftStickDeadZoneOverrideAndDirections) {
    struct Case {
        float x, y;
        float analogueX, analogueY;
        int left, right, up, down;
    };
    // The pad's stick after a full ramp of its d-pad to the right: (1, 0) on the axes.
    const Case cases[] = {
        {0.2f, 0.2f, 0.75f, 0.0f, 0, 0, 0, 0},    // dead: both taken as 0, the ramp returns to centre
        {0.35f, 0.0f, 0.35f, 0.0f, 0, 1, 0, 0},   // the stick replaces the ramp exactly
        {-0.9f, 0.5f, -0.9f, 0.5f, 1, 0, 0, 1},
        {0.0f, -0.31f, 0.0f, -0.31f, 0, 0, 1, 0}, // y alone beyond 0.3 overrides x too
    };
    bb_truv_TRUV_MixControls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        pads.pads[0] = {};
        pads.pads[0].buttons[GLFW_GAMEPAD_BUTTON_DPAD_RIGHT] = 1;
        for (int i = 0; i < 3; ++i) Update();
        pads.pads[0].buttons[GLFW_GAMEPAD_BUTTON_DPAD_RIGHT] = 0;
        pads.pads[0].axes[GLFW_GAMEPAD_AXIS_LEFT_X] = c.x;
        pads.pads[0].axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -c.y;  // GLFW's y grows downward; the game's grows upward
        Update();
        EXPECT_FLOAT_EQ(bb_truv_PlayKey(kControlAnalogueX, 0), c.analogueX);
        EXPECT_FLOAT_EQ(bb_truv_PlayKey(kControlAnalogueY, 0), c.analogueY);
        EXPECT_EQ(bb_truv_PlayKey(kControlLeft, 0), c.left);
        EXPECT_EQ(bb_truv_PlayKey(kControlRight, 0), c.right);
        EXPECT_EQ(bb_truv_PlayKey(kControlUp, 0), c.up);
        EXPECT_EQ(bb_truv_PlayKey(kControlDown, 0), c.down);
        pads.pads[0] = {};
        for (int i = 0; i < 6; ++i) Update();
    }
}

TEST_F(ControlsTest, InversionSettingsAndTheAimStick) {
    // Both sticks pushed up (GLFW's y is negative upward): with the default inversion, up on screen.
    pads.pads[0].axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -0.5f;
    pads.pads[0].axes[GLFW_GAMEPAD_AXIS_RIGHT_X] = 0.2f;
    pads.pads[0].axes[GLFW_GAMEPAD_AXIS_RIGHT_Y] = -0.6f;
    bb_truv_TRUV_Set[11] = 1;
    bb_truv_TRUV_Set[12] = 1;
    Update();
    EXPECT_FLOAT_EQ(bb_truv_PlayKey(kControlAnalogueY, 0), -0.5f);
    EXPECT_EQ(bb_truv_PlayKey(kControlUp, 0), 1);
    EXPECT_FLOAT_EQ(bb_truv_PlayKey(kControlAimX, 0), 0.2f);
    EXPECT_FLOAT_EQ(bb_truv_PlayKey(kControlAimY, 0), -0.6f);
    EXPECT_FLOAT_EQ(bb_truv_ControlX(0, 1), 0.2f);

    // A right stick inside 0.3 on both axes leaves the aim at 0.
    pads.pads[0].axes[GLFW_GAMEPAD_AXIS_RIGHT_Y] = 0.1f;
    Update();
    EXPECT_EQ(bb_truv_PlayKey(kControlAimX, 0), 0);
}

// ---- buttons, mixing and players ----

TEST_F(ControlsTest, KeyboardAndPadButtonsByPlayer) {
    struct Case {
        bool space, padA, padTwoA;
        float playerOne, keyboard, firstPad, all;
    };
    const Case cases[] = {
        {true, false, false, 1, 1, 1, 2},   // slot 1 carries the keyboard too, so all slots sum to 2
        {true, true, false, 2, 1, 2, 3},
        {false, true, false, 1, 0, 1, 1},
        {false, false, true, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        if (c.space) Press(kSpace); else Release(kSpace);
        pads.pads[0].buttons[GLFW_GAMEPAD_BUTTON_A] = c.padA;
        pads.pads[1].buttons[GLFW_GAMEPAD_BUTTON_A] = c.padTwoA;
        Update();
        SCOPED_TRACE(testing::Message() << c.space << c.padA << c.padTwoA);
        EXPECT_EQ(bb_truv_PlayKey(kControlButton1, -1), c.playerOne);
        EXPECT_EQ(bb_truv_PlayKey(kControlButton1, -3), c.keyboard);
        EXPECT_EQ(bb_truv_PlayKey(kControlButton1, 0), c.firstPad);
        EXPECT_EQ(bb_truv_PlayKey(kControlButton1, 1), c.padTwoA ? 1 : 0);
        EXPECT_EQ(bb_truv_PlayKey(kControlButton1, -2), c.all);
        EXPECT_EQ(bb_truv_PlayKey(kControlButton1, 6), 0);   // no such player
        EXPECT_EQ(bb_truv_PlayKey(kControlButton1, -4), 0);
    }
}

TEST_F(ControlsTest, WithoutMixingPlayerMinusOneIsTheKeyboard) {
    bb_truv_TRUV_MixControls = 0;
    Press(kSpace);
    Update();
    EXPECT_EQ(bb_truv_PlayKey(kControlButton1, -1), 1);
    EXPECT_EQ(bb_truv_PlayKey(kControlButton1, 0), 0);
}

TEST_F(ControlsTest, MenuControlIsAlsoNinetyNineAndSumsOverSlots) {
    Press(27);  // escape
    pads.pads[0].buttons[GLFW_GAMEPAD_BUTTON_START] = 1;
    Update();
    EXPECT_EQ(bb_truv_PlayKey(99, -3), 1);
    EXPECT_EQ(bb_truv_PlayKey(99, -2), 3);  // keyboard 1, pad 1 plus the keyboard mixed in
}

TEST_F(ControlsTest, DisabledPadReadsNothing) {
    pads.pads[0].buttons[GLFW_GAMEPAD_BUTTON_A] = 1;
    pads.pads[0].axes[GLFW_GAMEPAD_AXIS_LEFT_X] = 1;
    bb_truv_Joy_Disable[0] = 1;
    bb_truv_TRUV_MixControls = 0;
    Update();
    EXPECT_EQ(bb_truv_PlayKey(kControlButton1, 0), 0);
    EXPECT_EQ(bb_truv_PlayKey(kControlAnalogueX, 0), 0);
    EXPECT_EQ(bb_truv_PlayKey(kControlRight, 0), 0);
}

TEST_F(ControlsTest, GuessControlMethod) {
    Update();
    bb_truv_GuessControlMethod();
    EXPECT_EQ(bb_truv_KeyPadMouse, 1);
    Press('Z');
    Update();
    bb_truv_GuessControlMethod();
    EXPECT_EQ(bb_truv_KeyPadMouse, 0);
    MousePress(10, 10);
    Update();
    bb_truv_GuessControlMethod();
    EXPECT_EQ(bb_truv_KeyPadMouse, 2);
}

// ---- pointer, touch table and drag stick ----

TEST_F(ControlsTest, PointerIsSampledInVirtualPixels) {
    bb_truv_TRUV_Scale = 2;
    MousePress(201, 101);
    Update();
    EXPECT_EQ(bb_truv_mdAll, 1);
    EXPECT_EQ(bb_truv_mx, 100);
    EXPECT_EQ(bb_truv_my, 50);
    EXPECT_FLOAT_EQ(bb_truv_TRUV_Touch[0], 1);
    EXPECT_FLOAT_EQ(bb_truv_TRUV_Touch[1], 100.5f);
    EXPECT_FLOAT_EQ(bb_truv_TRUV_Touch[100], 1);
    EXPECT_EQ(bb_truv_MouseIn(100, 50, 0.5f, 0.5f), 1);  // edges count
    EXPECT_EQ(bb_truv_MouseIn(101, 50, 10, 10), 0);
    EXPECT_EQ(bb_truv_MouseIn_Centered(105, 55, 10, 10), 1);
    EXPECT_EQ(bb_truv_MouseIn_Radius(103.5f, 54.5f, 5), 1);  // exactly 5 away
    EXPECT_EQ(bb_truv_MouseIn_Radius(104, 55, 5), 0);
    MouseRelease();
    Update();
    EXPECT_EQ(bb_truv_mdAll, 0);
    EXPECT_FLOAT_EQ(bb_truv_TRUV_Touch[0], 0);
    EXPECT_EQ(bb_truv_MouseIn(0, 0, 800, 800), 0);
    EXPECT_EQ(bb_truv_mwx, -100);
    EXPECT_EQ(bb_truv_mPadcx, -100);
}

TEST_F(ControlsTest, DragStickFollowsThePointerAndItsAnchorIsPulledAlong) {
    MouseRelease();
    Update();
    bb_truv_mdis[0] = 1;
    MousePress(300, 200);
    Update();
    EXPECT_EQ(bb_truv_mPadcx, 300);
    EXPECT_EQ(bb_truv_mPadcy, 200);
    EXPECT_FLOAT_EQ(bb_truv_mPadx, 0);

    MouseTo(332, 200);
    Update();
    EXPECT_FLOAT_EQ(bb_truv_mPadx, 0.5f);
    EXPECT_EQ(bb_truv_msx, 32);
    EXPECT_FLOAT_EQ(bb_truv_ControlX(-1, 0), 0.5f);   // the drag stick stands in for player 1's stick
    EXPECT_FLOAT_EQ(bb_truv_ControlX(1, 0), 0);       // but not for a second pad's player

    // 100 pixels right of the anchor: full stick, and the anchor follows 8 pixels an update until the
    // pointer is back within 64 of it.
    MouseTo(400, 200);
    const int anchors[] = {308, 316, 324, 332, 340, 340};
    const float sticks[] = {1, 1, 1, 1, 1, 0.9375f};
    for (int update = 0; update < 6; ++update) {
        Update();
        SCOPED_TRACE(update);
        EXPECT_FLOAT_EQ(bb_truv_mPadx, sticks[update]);
        EXPECT_EQ(bb_truv_mPadcx, anchors[update]);
    }
    MouseRelease();
    Update();
    EXPECT_EQ(bb_truv_mdis[0], 0);
    EXPECT_EQ(bb_truv_mPadcx, -100);
}

TEST_F(ControlsTest, DragStickIsOffWhenMouseControlIsNotAllowed) {
    bb_truv_TRUV_AllowMouseControl = 0;
    bb_truv_mPadx = 0;
    MousePress(100, 100);
    Update();
    MouseTo(200, 100);
    Update();
    EXPECT_FLOAT_EQ(bb_truv_mPadx, 0);
}

TEST_F(ControlsTest, OuyaTouchesHaveNoPosition) {
    bb_truv_SetOUYA(1);
    EXPECT_EQ(bb_truv_HasQuit, 1);
    EXPECT_EQ(bb_truv_TRUV_AllowMouseControl, 0);
    input->p_TouchEvent(7, 2, 50, 60);
    Update();
    EXPECT_EQ(bb_truv_mdAll, 1);
    EXPECT_EQ(bb_truv_mx, -100);
    EXPECT_FLOAT_EQ(bb_truv_TRUV_Touch[20], 0);
    EXPECT_FLOAT_EQ(bb_truv_TRUV_Touch[21], -100);
    bb_truv_SetOUYA(0);
}

TEST_F(ControlsTest, FirstTouchDownBecomesThePointer) {
    input->p_TouchEvent(7, 3, 30, 40);
    input->p_TouchEvent(7, 5, 70, 80);
    Update();
    EXPECT_EQ(bb_truv_mdAll, 1);
    EXPECT_EQ(bb_truv_mx, 30);
    EXPECT_FLOAT_EQ(bb_truv_TRUV_Touch[50], 1);
    EXPECT_FLOAT_EQ(bb_truv_TRUV_Touch[51], 70);
    EXPECT_EQ(bb_truv_MouseIn_Centered(70, 80, 2, 2), 1);
    input->p_TouchEvent(8, 3, 0, 0);
    input->p_TouchEvent(8, 5, 0, 0);
    Update();
    EXPECT_FLOAT_EQ(bb_truv_TRUV_Touch[51], 70);  // an up point keeps its last position
}

TEST_F(ControlsTest, ButtonDrawsItsImageAndIsHitWithinItsScaledFrameWidth) {
    bb_truv_TRUV_ImgW[5] = 32;
    bb_truv_TRUV_ImgD[5] = 2;
    bb_truv_ResetDraw();
    bb_truv_SetSize(2, 1);  // the box is frame width x size on both axes: 64 x 32
    bb_truv_Sprtup = 0;
    MousePress(131, 100);
    Update();
    EXPECT_EQ(bb_truv_Button(5, 100, 100, 1), 1);
    EXPECT_EQ(bb_truv_Sprtup, 1);
    EXPECT_EQ(bb_truv_Button(5, 100, 84, 1), 1);   // 16 above: on the edge
    EXPECT_EQ(bb_truv_Button(5, 100, 83, 1), 0);
    EXPECT_EQ(bb_truv_Button(5, 98, 100, 1), 0);   // 33 to the right of the centre
    EXPECT_EQ(bb_truv_Button(100, 131, 100, 1), 0);  // no such slot: nothing drawn either
    EXPECT_EQ(bb_truv_Sprtup, 4);
    bb_truv_ResetDraw();
}

// ---- function keys ----

TEST_F(ControlsTest, F1AndF2ToggleStatisticsAndScreenshotMode) {
    bb_truv_TRUV_DebugMode = 0;
    bb_truv_TRUV_ScreenshotMode = 0;
    Press(kF1);
    Press(kF2);
    bb_truv_UpdateFunctionKeys();
    EXPECT_EQ(bb_truv_TRUV_DebugMode, 1);
    EXPECT_EQ(bb_truv_TRUV_Set[22], 1);
    EXPECT_EQ(bb_truv_TRUV_ScreenshotMode, 1);
    EXPECT_EQ(bb_truv_TRUV_Set[23], 1);
    input->p_EndUpdate();
    bb_truv_UpdateFunctionKeys();  // still held, but no new hit
    EXPECT_EQ(bb_truv_TRUV_DebugMode, 1);
    Release(kF1);
    Press(kF1);
    bb_truv_UpdateFunctionKeys();
    EXPECT_EQ(bb_truv_TRUV_DebugMode, 0);
    EXPECT_EQ(bb_truv_TRUV_Set[22], 0);
    bb_truv_TRUV_ScreenshotMode = 0;
}

TEST_F(ControlsTest, F4EndsTheProgramWithExitCodeZero) {
    Press(kF4);
    EXPECT_EXIT(bb_truv_UpdateFunctionKeys(), ::testing::ExitedWithCode(0), "");
}

// ---- settings, locks and modes ----

TEST(ControlsSettings, SetSetWritesInRangeAndReadsWithTheSentinel) {
    bb_truv_TRUV_Set[3] = 9;
    EXPECT_EQ(bb_truv_SetSet(3, kReadSetting), 9);
    EXPECT_EQ(bb_truv_TRUV_Set[3], 9);
    EXPECT_EQ(bb_truv_SetSet(3, 4), 4);
    EXPECT_EQ(bb_truv_TRUV_Set[3], 4);
    bb_truv_TRUV_Set[250] = 0;
    EXPECT_EQ(bb_truv_SetSet(250, 5), 0);
    EXPECT_EQ(bb_truv_TRUV_Set[250], 0);
    EXPECT_EQ(bb_truv_SetSet(-1, 5), 0);
}

TEST(ControlsSettings, LockKeysAndGoto) {
    bb_truv_LockKeys();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(bb_truv_kdis[i], 1);
        EXPECT_EQ(bb_truv_mdis[i], 1);
    }
    bb_truv_TRUV_GameType = 2;
    bb_truv_Goto(11, -1);
    EXPECT_EQ(bb_truv_TRUV_GameMode, 11);
    EXPECT_EQ(bb_truv_TRUV_GameType, 2);
    bb_truv_Goto(0, 3);
    EXPECT_EQ(bb_truv_TRUV_GameType, 3);
}

}  // namespace
