// Keys, characters, mouse and joysticks from the platform callbacks through the lifecycle hub to the input module.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "runtime/app.h"
#include "runtime/glfw_game.h"
#include "runtime/input.h"

namespace {

// ---- a joystick stand-in ----

// The joysticks a test plugs in: raw axes and buttons, and optionally the state of a known gamepad.
class PluggedJoysticks : public BBJoystickSource {
public:
    // One plugged device: the raw axes and buttons, plus the gamepad-mapped state that is used
    // only when isGamepad is set.
    struct Device {
        std::vector<float> axes;
        std::vector<unsigned char> buttons;
        bool isGamepad = false;
        // Zero-filled, so an unset gamepad axis reads centred and an unset button reads released.
        float gamepadAxes[BBJoystickReading::kGamepadAxes] = {};
        unsigned char gamepadButtons[BBJoystickReading::kGamepadButtons] = {};
    };

    bool Present(int id) override {
        // Counted so tests can see how far the input module scans for devices in each update.
        ++presenceChecks;
        return devices.count(id) > 0;
    }

    bool Read(int id, BBJoystickReading* reading) override {
        ++reads;
        // at() throws for an unplugged id, so this relies on Read being called only after Present
        // returned true.
        Device& device = devices.at(id);
        // The reading points into this device's vectors, which stay valid until a test replaces
        // the map entry between updates.
        reading->axes = device.axes.data();
        reading->axisCount = static_cast<int>(device.axes.size());
        reading->buttons = device.buttons.data();
        reading->buttonCount = static_cast<int>(device.buttons.size());
        reading->isGamepad = device.isGamepad;
        for (int i = 0; i < BBJoystickReading::kGamepadAxes; ++i) reading->gamepadAxes[i] = device.gamepadAxes[i];
        for (int i = 0; i < BBJoystickReading::kGamepadButtons; ++i) {
            reading->gamepadButtons[i] = device.gamepadButtons[i];
        }
        // Every read succeeds; absence is signalled only through Present.
        return true;
    }

    // Keyed by platform id; std::map keeps ids in ascending order.
    std::map<int, Device> devices;
    int presenceChecks = 0;
    int reads = 0;
};

// A raw device whose axis i reads (i + 1) / 10 and whose buttons are pressed as listed.
PluggedJoysticks::Device RawDevice(int axes, int buttons, std::vector<int> pressed) {
    PluggedJoysticks::Device device;
    // The axes read 0.1, 0.2, 0.3 and so on, so each mapped value shows which raw axis it came
    // from.
    for (int i = 0; i < axes; ++i) device.axes.push_back((i + 1) / 10.0f);
    device.buttons.assign(buttons, GLFW_RELEASE);
    // Every listed index must be below buttons, since it is written without a check.
    for (int button : pressed) device.buttons[button] = GLFW_PRESS;
    return device;
}

// ---- the fixture ----

class ProbeApp : public c_App {
public:
    int p_OnUpdate() override {
        // The test's check runs inside the game's own update, where input is current.
        if (duringUpdate) duringUpdate();
        return 0;
    }
    std::function<void()> duringUpdate;
};

// A started game with the real delegate and input device; no window, so events come straight from the callbacks.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The source must be set before StartGame, which is expected to create bb_input_device.
        game.SetJoystickSource(&joysticks);
        bb_app_InitGlobals();
        app->m_new();
        game.StartGame();
        ASSERT_NE(bb_input_device, nullptr);
    }

    // Resets the globals so one test's input state does not leak into the next.
    void TearDown() override { bb_app_InitGlobals(); }

    // Calls the GLFW key callback directly, with no window, scancode 0 and no modifiers.
    static void Key(int glfwKey, int action) { BBGlfwGame::OnKey(nullptr, glfwKey, 0, action, 0); }
    static void Press(int glfwKey) { Key(glfwKey, GLFW_PRESS); }
    static void Release(int glfwKey) { Key(glfwKey, GLFW_RELEASE); }

    // One update; the check runs inside it, where the game reads its input.
    void Update(std::function<void()> check = nullptr) {
        app->duringUpdate = std::move(check);
        game.UpdateGame();
        // Cleared so a check capturing test locals by reference cannot run after they are gone.
        app->duringUpdate = nullptr;
    }

    static std::vector<int> TypedCharacters() {
        std::vector<int> typed;
        while (int character = bb_input_GetChar()) typed.push_back(character);
        return typed;
    }

    PluggedJoysticks joysticks;
    BBGlfwGame game;
    Ref<ProbeApp> app = std::make_shared<ProbeApp>();
};

// ---- key translation ----

TEST(KeyTranslationTest, EveryGlfwKeyMapsAsTabled) {
    // GLFW key to game key. For example, escape 256 becomes 27, enter 257 becomes 13, the arrows
    // 262..265 become 39, 37, 40, 38, both shifts become 16 and both controls become 17.
    std::map<int, int> table = {
        {32, 32},   {39, 222},  {44, 188},  {45, 189},  {46, 190},  {47, 191},  {59, 186},  {61, 187},
        {91, 219},  {92, 220},  {93, 221},  {96, 192},  {256, 27},  {257, 13},  {258, 9},   {259, 8},
        {260, 45},  {261, 46},  {262, 39},  {263, 37},  {264, 40},  {265, 38},  {266, 33},  {267, 34},
        {268, 36},  {269, 35},  {330, 110}, {331, 111}, {332, 106}, {333, 109}, {334, 107}, {340, 16},
        {344, 16},  {341, 17},  {345, 17},
    };
    for (int key = 48; key <= 57; ++key) table[key] = key;
    for (int key = 65; key <= 90; ++key) table[key] = key;
    // F1..F12 (290..301) become 112..123, and keypad 0..9 (320..329) become 96..105.
    for (int i = 0; i < 12; ++i) table[290 + i] = 112 + i;
    for (int i = 0; i < 10; ++i) table[320 + i] = 96 + i;
    // Every key from -1 to 400 that is not in the table must translate to 0.
    for (int key = -1; key <= 400; ++key) {
        int expected = table.count(key) ? table[key] : 0;
        EXPECT_EQ(BBGlfwGame::TransKey(key), expected) << "GLFW key " << key;
    }
}

TEST(KeyTranslationTest, EditingKeysTypeTheirCharacters) {
    // Backspace, tab, enter and escape type their own codes, and delete types 127. Insert (45) and
    // codes 33..40 type 65536 plus the code.
    std::map<int, int> table = {{8, 8}, {9, 9}, {13, 13}, {27, 27}, {45, 65536 + 45}, {46, 127}};
    for (int key = 33; key <= 40; ++key) table[key] = 65536 + key;
    // Every other game key, letters included, types nothing through this path; their characters
    // come from OnChar.
    for (int key = 0; key < 512; ++key) {
        int expected = table.count(key) ? table[key] : 0;
        EXPECT_EQ(BBGlfwGame::KeyToChar(key), expected) << "game key " << key;
    }
}

TEST_F(InputTest, IgnoredKeysProduceNoEventsAtAll) {
    const int ignored[] = {GLFW_KEY_LEFT_ALT,   GLFW_KEY_RIGHT_ALT, GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER,
                           GLFW_KEY_KP_ENTER,   GLFW_KEY_CAPS_LOCK, GLFW_KEY_MENU,       GLFW_KEY_F13,
                           GLFW_KEY_UNKNOWN,    GLFW_KEY_LAST};
    // Each of these keys translates to 0, so none should reach the input module as a key or a
    // character.
    for (int key : ignored) Press(key);
    Update([] {
        for (int code = 0; code < 512; ++code) {
            EXPECT_FALSE(bb_input_KeyDown(code)) << code;
            EXPECT_EQ(bb_input_KeyHit(code), 0) << code;
        }
        EXPECT_EQ(bb_input_GetChar(), 0);
    });
}

// ---- keys and characters ----

struct RepeatCase {
    int glfwKey;
    int gameKey;
    int character;  // typed once per press and per repeat; 0 = none from the key itself
};

TEST_F(InputTest, AHeldKeyHitsOnceButEditingKeysTypeOncePerRepeat) {
    // An editing key types once for the press and once for each of the three repeats, giving four
    // characters. A and space type nothing here.
    const RepeatCase cases[] = {
        {GLFW_KEY_BACKSPACE, 8, 8},      {GLFW_KEY_LEFT, 37, 65536 + 37}, {GLFW_KEY_DELETE, 46, 127},
        {GLFW_KEY_ENTER, 13, 13},        {GLFW_KEY_A, 65, 0},             {GLFW_KEY_SPACE, 32, 0},
    };
    for (const RepeatCase& c : cases) {
        Press(c.glfwKey);
        for (int i = 0; i < 3; ++i) Key(c.glfwKey, GLFW_REPEAT);
        Update([&] {
            EXPECT_TRUE(bb_input_KeyDown(c.gameKey)) << c.gameKey;
            // Repeats do not add hits; the one press counts once.
            EXPECT_EQ(bb_input_KeyHit(c.gameKey), 1) << c.gameKey;
            std::vector<int> expected = c.character ? std::vector<int>(4, c.character) : std::vector<int>();
            EXPECT_EQ(TypedCharacters(), expected) << c.gameKey;
        });
        // Released so the next case starts with no key down.
        Release(c.glfwKey);
    }
}

TEST_F(InputTest, PressesBetweenUpdatesAddUpAndAReleaseKeepsTheHit) {
    Press(GLFW_KEY_Z);
    Release(GLFW_KEY_Z);
    Press(GLFW_KEY_Z);
    Release(GLFW_KEY_Z);
    // Two presses before one update count as 2 hits, while KeyDown follows the last event, a
    // release.
    Update([] {
        EXPECT_EQ(bb_input_KeyHit(90), 2);
        EXPECT_FALSE(bb_input_KeyDown(90));
    });
    Update([] { EXPECT_EQ(bb_input_KeyHit(90), 0); });
}

TEST_F(InputTest, TheEndOfAnUpdateForgetsHitsAndCharactersButNotKeysDown) {
    Press(GLFW_KEY_UP);
    BBGlfwGame::OnChar(nullptr, 0xe9);
    // Characters keep event order: UP's 65536 + 38 first, then the character from the callback.
    Update([] { EXPECT_EQ(TypedCharacters(), (std::vector<int>{65536 + 38, 0xe9})); });
    Update([] {
        EXPECT_TRUE(bb_input_KeyDown(38));
        EXPECT_EQ(bb_input_KeyHit(38), 0);
        EXPECT_EQ(bb_input_GetChar(), 0);
    });
}

TEST_F(InputTest, The34thPressInOneUpdateGoesDownWithoutAHit) {
    // 26 letters and 8 digits: 34 different keys.
    std::vector<int> keys;
    // Letters are 65..90 and digits 0..7 are 48..55, so each GLFW code is also its game code.
    for (int key = GLFW_KEY_A; key <= GLFW_KEY_Z; ++key) keys.push_back(key);
    for (int key = GLFW_KEY_0; key <= GLFW_KEY_7; ++key) keys.push_back(key);
    for (int key : keys) Press(key);
    Update([&] {
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_TRUE(bb_input_KeyDown(keys[i])) << keys[i];
            // Only 33 hits fit in one update, so the 34th key, 7 (code 55), is down but not hit.
            EXPECT_EQ(bb_input_KeyHit(keys[i]), i < 33 ? 1 : 0) << keys[i];
        }
    });
    for (int key : keys) Release(key);
    Press(GLFW_KEY_7);
    // The limit applies per update: after one update the same key hits again.
    Update([] { EXPECT_EQ(bb_input_KeyHit(55), 1); });
}

TEST_F(InputTest, TheCharacterQueueKeepsThe32FirstCharacters) {
    // Forty characters arrive, and everything after the 32nd is dropped.
    for (unsigned int i = 0; i < 40; ++i) BBGlfwGame::OnChar(nullptr, 'a' + i);
    Update([] {
        std::vector<int> expected;
        for (int i = 0; i < 32; ++i) expected.push_back('a' + i);
        EXPECT_EQ(TypedCharacters(), expected);
    });
}

struct ShiftCase {
    int press;
    int release;
};

TEST_F(InputTest, BothShiftsAndBothControlsFoldToOneKey) {
    const ShiftCase cases[] = {
        {GLFW_KEY_LEFT_SHIFT, GLFW_KEY_LEFT_SHIFT},     {GLFW_KEY_RIGHT_SHIFT, GLFW_KEY_RIGHT_SHIFT},
        {GLFW_KEY_RIGHT_SHIFT, GLFW_KEY_LEFT_SHIFT},    {GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL},
    };
    for (const ShiftCase& c : cases) {
        int code = BBGlfwGame::TransKey(c.press);
        Press(c.press);
        Update([&] { EXPECT_TRUE(bb_input_KeyDown(code)) << c.press; });
        Release(c.release);
        Update([&] { EXPECT_FALSE(bb_input_KeyDown(code)) << c.press << " released by " << c.release; });
    }
}

// ---- mouse and touch ----

TEST_F(InputTest, ALeftClickIsMouseButton0AndFinger0) {
    // Left button: mouse 0, finger 0, key 1 and the finger-0 key 384 are all hit, at (30, 40).
    game.MouseEvent(c_BBGameEvent::MouseDown, 0, 30, 40);
    Update([] {
        EXPECT_TRUE(bb_input_MouseDown(0));
        EXPECT_TRUE(bb_input_TouchDown(0));
        EXPECT_EQ(bb_input_KeyHit(1), 1);
        EXPECT_EQ(bb_input_KeyHit(384), 1);
        EXPECT_EQ(bb_input_TouchX(0), 30);
        EXPECT_EQ(bb_input_TouchY(0), 40);
    });
    game.MouseEvent(c_BBGameEvent::MouseUp, 0, 30, 40);
    Update([] {
        EXPECT_FALSE(bb_input_MouseDown(0));
        EXPECT_FALSE(bb_input_TouchDown(0));
    });
}

TEST_F(InputTest, RightAndMiddleButtonsAreCodes2And3) {
    game.MouseEvent(c_BBGameEvent::MouseDown, 1, 0, 0);
    game.MouseEvent(c_BBGameEvent::MouseDown, 2, 0, 0);
    Update([] {
        EXPECT_TRUE(bb_input_MouseDown(1));
        EXPECT_TRUE(bb_input_MouseDown(2));
        // The middle button, index 2, is down as key code 3.
        EXPECT_TRUE(bb_input_KeyDown(3));
        // Only the left button drives finger 0.
        EXPECT_FALSE(bb_input_TouchDown(0));
    });
}

TEST_F(InputTest, AReleaseDoesNotMoveTheMouse) {
    // 10.5 and 20.25 are exact in float, so EXPECT_EQ can compare them.
    BBGlfwGame::OnCursorPos(nullptr, 10.5, 20.25);
    Update([] {
        EXPECT_EQ(bb_input_MouseX(), 10.5f);
        EXPECT_EQ(bb_input_MouseY(), 20.25f);
    });
    game.MouseEvent(c_BBGameEvent::MouseDown, 0, 30, 40);
    // The release at (50, 60) leaves the position where the press put it.
    game.MouseEvent(c_BBGameEvent::MouseUp, 0, 50, 60);
    Update([] {
        EXPECT_EQ(bb_input_MouseX(), 30);
        EXPECT_EQ(bb_input_MouseY(), 40);
        EXPECT_EQ(bb_input_TouchX(0), 30);
    });
}

TEST_F(InputTest, Finger0IsAlsoTheMouseAndFarFingersAreIgnored) {
    game.TouchEvent(c_BBGameEvent::TouchDown, 0, 5, 6);
    game.TouchEvent(c_BBGameEvent::TouchDown, 3, 7, 8);
    // Finger 40 and finger -1 are outside the tracked range and must leave no trace.
    game.TouchEvent(c_BBGameEvent::TouchDown, 40, 9, 9);
    game.TouchEvent(c_BBGameEvent::TouchDown, -1, 9, 9);
    Update([] {
        EXPECT_TRUE(bb_input_MouseDown(0));
        EXPECT_EQ(bb_input_KeyHit(1), 1);
        EXPECT_EQ(bb_input_MouseX(), 5);
        EXPECT_TRUE(bb_input_TouchDown(3));
        EXPECT_EQ(bb_input_TouchY(3), 8);
        EXPECT_EQ(bb_input_TouchX(40), 0);
        // 383 and 424 are the codes finger -1 and finger 40 would take, counting from 384 for
        // finger 0; both stay up.
        EXPECT_FALSE(bb_input_KeyDown(383));
        EXPECT_FALSE(bb_input_KeyDown(424));
    });
}

TEST_F(InputTest, OutOfRangeCodesReadAsUpAndUnhit) {
    Update([] {
        // Codes below 1 or at 512 and above read as up and unhit.
        const int keys[] = {-1, 0, 512, 100000};
        for (int key : keys) {
            EXPECT_FALSE(bb_input_KeyDown(key));
            EXPECT_EQ(bb_input_KeyHit(key), 0);
        }
        EXPECT_FALSE(bb_input_MouseDown(-1));
        EXPECT_FALSE(bb_input_MouseDown(511));
        EXPECT_FALSE(bb_input_TouchDown(128));
        // JoyDown takes a button and then a port; JoyX and JoyY take a stick and then a port. Any
        // out-of-range index reads 0.
        EXPECT_FALSE(bb_input_JoyDown(0, -1));
        EXPECT_FALSE(bb_input_JoyDown(40, 3));
        EXPECT_EQ(bb_input_TouchX(-1), 0);
        EXPECT_EQ(bb_input_JoyX(2, 0), 0);
        EXPECT_EQ(bb_input_JoyY(0, 9), 0);
    });
}

// ---- joysticks ----

struct LayoutCase {
    const char* name;
    int axes;
    int buttons;
    // Expected sticks 0 and 1, where z is the trigger value.
    float x0, y0, z0, x1, y1, z1;  // with axis i reading (i + 1) / 10
    int gameButtonOfDevice[16];    // -1 = the device button is no game button
};

TEST_F(InputTest, RawLayoutsAAndBMapButtonsAndAxes) {
    // Layout A gives x0 = axis 0, y0 = -axis 1, z0 = axis 2, x1 = axis 4, y1 = -axis 3 and z1 =
    // -axis 2. Layout B gives x0, y0 = axes 0 and 1, x1 = axis 2, y1 = -axis 3, and no trigger
    // axes.
    const LayoutCase cases[] = {
        {"A", 5, 14, 0.1f, -0.2f, 0.3f, 0.5f, -0.4f, -0.3f,
         {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 9, 10, 11, 8, -1, -1}},
        // Layout B's triggers are its buttons 6 and 7, tested on their own below.
        {"B", 4, 16, 0.1f, 0.2f, 0.0f, 0.3f, -0.4f, 0.0f,
         {2, 0, 1, 3, 4, 5, -1, -1, 6, 7, 12, 13, 9, 10, 11, 8}},
        {"B with six axes", 6, 12, 0.1f, 0.2f, 0.0f, 0.3f, -0.4f, 0.0f,
         {2, 0, 1, 3, 4, 5, -1, -1, 6, 7, 12, 13, -1, -1, -1, -1}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the device at id 0, the one that fills port 0.
        joysticks.devices[0] = RawDevice(c.axes, c.buttons, {});
        Update([&] {
            EXPECT_FLOAT_EQ(bb_input_JoyX(0, 0), c.x0);
            EXPECT_FLOAT_EQ(bb_input_JoyY(0, 0), c.y0);
            EXPECT_FLOAT_EQ(bb_input_device->m__joyStates[0]->m_axisZ[0], c.z0);
            EXPECT_FLOAT_EQ(bb_input_JoyX(1, 0), c.x1);
            EXPECT_FLOAT_EQ(bb_input_JoyY(1, 0), c.y1);
            EXPECT_FLOAT_EQ(bb_input_device->m__joyStates[0]->m_axisZ[1], c.z1);
        });
        for (int device = 0; device < c.buttons; ++device) {
            // Presses one device button at a time; exactly its mapped game button must read down
            // among 32, or none for -1.
            joysticks.devices[0] = RawDevice(c.axes, c.buttons, {device});
            Update([&] {
                int game = c.gameButtonOfDevice[device];
                for (int button = 0; button < 32; ++button) {
                    EXPECT_EQ(bb_input_JoyDown(button, 0), button == game) << "device " << device << " game " << button;
                }
            });
        }
    }
}

TEST_F(InputTest, LayoutBTriggersAreButtons6And7) {
    // Four axes select layout B, where pressing raw buttons 6 and 7 sets both triggers to 1.
    joysticks.devices[0] = RawDevice(4, 12, {6, 7});
    Update([] {
        EXPECT_EQ(bb_input_device->m__joyStates[0]->m_axisZ[0], 1.0f);
        EXPECT_EQ(bb_input_device->m__joyStates[0]->m_axisZ[1], 1.0f);
    });
}

TEST_F(InputTest, AKnownGamepadIsReadThroughItsMapping) {
    // Raw numbers that would mean something else under either layout.
    PluggedJoysticks::Device pad = RawDevice(5, 14, {0, 1, 2, 3});
    pad.isGamepad = true;
    // GLFW gamepad order is left x, left y, right x, right y, left trigger, right trigger. Both y
    // axes come out negated, and a trigger at -1 (rest) reads 0.
    const float axes[] = {0.25f, -0.5f, 0.75f, 0.125f, 1.0f, -1.0f};
    for (int i = 0; i < 6; ++i) pad.gamepadAxes[i] = axes[i];
    joysticks.devices[0] = pad;
    Update([] {
        EXPECT_FLOAT_EQ(bb_input_JoyX(0, 0), 0.25f);
        EXPECT_FLOAT_EQ(bb_input_JoyY(0, 0), 0.5f);  // pushed up: positive, as on the 5-axis pad of layout A
        EXPECT_FLOAT_EQ(bb_input_JoyX(1, 0), 0.75f);
        EXPECT_FLOAT_EQ(bb_input_JoyY(1, 0), -0.125f);
        EXPECT_FLOAT_EQ(bb_input_device->m__joyStates[0]->m_axisZ[0], 1.0f);  // left trigger fully in
        EXPECT_FLOAT_EQ(bb_input_device->m__joyStates[0]->m_axisZ[1], 0.0f);  // right trigger at rest
        for (int button = 0; button < 32; ++button) EXPECT_FALSE(bb_input_JoyDown(button, 0)) << button;
    });

    // Game buttons in the layouts' roles: A B X Y, shoulders, back, start, pad left up right down, stick presses.
    const int gamepadButtonOfGameButton[14] = {
        GLFW_GAMEPAD_BUTTON_A,          GLFW_GAMEPAD_BUTTON_B,           GLFW_GAMEPAD_BUTTON_X,
        GLFW_GAMEPAD_BUTTON_Y,          GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER,
        GLFW_GAMEPAD_BUTTON_BACK,       GLFW_GAMEPAD_BUTTON_START,       GLFW_GAMEPAD_BUTTON_DPAD_LEFT,
        GLFW_GAMEPAD_BUTTON_DPAD_UP,    GLFW_GAMEPAD_BUTTON_DPAD_RIGHT,  GLFW_GAMEPAD_BUTTON_DPAD_DOWN,
        GLFW_GAMEPAD_BUTTON_LEFT_THUMB, GLFW_GAMEPAD_BUTTON_RIGHT_THUMB,
    };
    for (int game = 0; game < 14; ++game) {
        PluggedJoysticks::Device pressed = pad;
        // Presses one mapped gamepad button on a copy of the pad; exactly the game button at that
        // index must read down.
        pressed.gamepadButtons[gamepadButtonOfGameButton[game]] = GLFW_PRESS;
        joysticks.devices[0] = pressed;
        Update([&] {
            for (int button = 0; button < 32; ++button) EXPECT_EQ(bb_input_JoyDown(button, 0), button == game);
        });
    }
}

TEST_F(InputTest, JoystickButtonsHitOnPressAndClearSilentlyOnRelease) {
    // The only device, id 2, takes port 0. Under layout B its raw button 1 is game button 0, whose
    // key code is 256.
    joysticks.devices[2] = RawDevice(4, 12, {1});
    Update([] {
        EXPECT_TRUE(bb_input_JoyDown(0, 0));
        EXPECT_EQ(bb_input_KeyHit(256), 1);
    });
    // Still held, but the hit lasts only one update.
    Update([] { EXPECT_EQ(bb_input_KeyHit(256), 0); });
    joysticks.devices[2] = RawDevice(4, 12, {});
    Update([] {
        EXPECT_FALSE(bb_input_JoyDown(0, 0));
        EXPECT_FALSE(bb_input_KeyDown(256));
    });
}

TEST_F(InputTest, JoysticksFillPortsInIdOrderAndOnlyThoseSeenAtTheFirstPoll) {
    // Ids 3 and 9 take ports 0 and 1 in id order. Raw buttons 1 and 2 become game buttons 0 and 1,
    // and port 1 button 1 is key 256 + 32 + 1 = 289.
    joysticks.devices[3] = RawDevice(4, 12, {1});
    joysticks.devices[9] = RawDevice(4, 12, {2});
    Update([] {
        EXPECT_TRUE(bb_input_JoyDown(0, 0));
        EXPECT_TRUE(bb_input_JoyDown(1, 1));
        EXPECT_EQ(bb_input_KeyHit(256 + 32 + 1), 1);
    });
    joysticks.devices[1] = RawDevice(4, 12, {1, 2});
    // If id 1 had taken port 0, its raw button 2 would make game button 1 down; it stays up
    // because ports are fixed at the first poll.
    Update([] { EXPECT_FALSE(bb_input_JoyDown(1, 0)); });
}

TEST_F(InputTest, WithoutJoysticksPollingStopsAtPort0) {
    Update();
    // Taken after one update so that the first scan is excluded.
    int scans = joysticks.presenceChecks;
    Update();
    Update();
    EXPECT_EQ(joysticks.presenceChecks, scans);
    EXPECT_EQ(joysticks.reads, 0);
    Update([] {
        // Codes 256..383 cover four ports of 32 buttons, and none is down.
        for (int code = 256; code < 384; ++code) EXPECT_FALSE(bb_input_KeyDown(code)) << code;
    });
}

TEST_F(InputTest, PollingStopsAtTheFirstAbsentPort) {
    joysticks.devices[0] = RawDevice(4, 12, {});
    Update();
    // One update reads port 0 once and stops at the empty port 1.
    EXPECT_EQ(joysticks.reads, 1);
}

}  // namespace
