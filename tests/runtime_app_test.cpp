// The lifecycle hub's guards and the application module: start-up order, update bracket, display modes, date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/app.h"
#include "runtime/input.h"

namespace {

// ---- helpers ----

// Writes down every delegate call it receives.
class JournalDelegate : public BBGameDelegate {
public:
    // Each override appends one space-terminated token, so a test checks the whole order of calls
    // with a single string comparison.
    void StartGame() override { journal += "start "; }
    void SuspendGame() override { journal += "suspend "; }
    void ResumeGame() override { journal += "resume "; }
    void UpdateGame() override { journal += "update "; }
    void RenderGame() override { journal += "render "; }
    // KeyEvent(1, 65) appends "key1:65 "; mouse events record only the event number.
    void KeyEvent(int event, int data) override { journal += "key" + std::to_string(event) + ":" + std::to_string(data) + " "; }
    void MouseEvent(int event, int, float, float) override { journal += "mouse" + std::to_string(event) + " "; }
    std::string journal;
};

// A platform game object with display modes and a device size of the test's choosing.
class ScriptedGame : public BBGame {
public:
    // Returns the array the test filled; it stays empty unless a test assigns it.
    Array<Ref<BBDisplayMode>> GetDisplayModes() override { return modes; }
    // Null unless a test sets it, which the test without a desktop mode relies on.
    Ref<BBDisplayMode> GetDesktopMode() override { return desktop; }
    int GetDeviceWidth() override { return width; }
    int GetDeviceHeight() override { return height; }

    Array<Ref<BBDisplayMode>> modes;
    Ref<BBDisplayMode> desktop;
    // These 640x480 defaults are the device size the start-up test expects.
    int width = 640;
    int height = 480;
};

class JournalApp : public c_App {
public:
    int p_OnCreate() override {
        // Records whether bb_input_device exists at this moment, which shows the devices are
        // created before OnCreate runs.
        journal += "create(input " + std::string(bb_input_device ? "ready" : "missing") + ") ";
        return 0;
    }
    int p_OnResume() override {
        journal += "onresume ";
        return 0;
    }
    int p_OnUpdate() override {
        // KeyHit is sampled inside the update: a hit delivered before the first update counts once
        // there and reads 0 in the next one.
        journal += "onupdate(hits " + std::to_string(bb_input_KeyHit(65)) + ") ";
        return 0;
    }
    int p_OnRender() override {
        journal += "onrender ";
        return 0;
    }
    std::string journal;
};

// ---- the hub's guards ----

TEST(GameHubTest, EventsBeforeStartAreDropped) {
    BBGame game;
    auto delegate = std::make_shared<JournalDelegate>();
    game.SetDelegate(delegate);
    // Nothing before StartGame reaches the delegate, and nothing is queued either: the key sent
    // here never shows up later.
    game.KeyEvent(1, 65);
    game.MouseEvent(4, 0, 1, 1);
    game.UpdateGame();
    game.RenderGame();
    game.SuspendGame();
    game.ResumeGame();
    EXPECT_EQ(delegate->journal, "");
    game.StartGame();
    // A second StartGame is swallowed, so "start" appears once.
    game.StartGame();
    game.KeyEvent(1, 65);
    EXPECT_EQ(delegate->journal, "start key1:65 ");
}

TEST(GameHubTest, SuspendAndResumeReachTheDelegateOnlyOnChange) {
    BBGame game;
    auto delegate = std::make_shared<JournalDelegate>();
    game.SetDelegate(delegate);
    game.StartGame();
    // Resume while already running is not a change and reaches no one; the repeated suspend is
    // swallowed the same way.
    game.ResumeGame();
    game.SuspendGame();
    game.SuspendGame();
    // Suspended: no updates, but frames and input still arrive.
    game.UpdateGame();
    game.RenderGame();
    game.KeyEvent(2, 65);
    game.ResumeGame();
    game.ResumeGame();
    // Of the two resumes only the first is passed on, and updates flow again afterwards.
    game.UpdateGame();
    EXPECT_EQ(delegate->journal, "start suspend render key2:65 resume update ");
}

TEST(GameHubTest, AGameWithoutADelegateIgnoresEvents) {
    BBGame game;
    // With no delegate the hub still tracks the started flag, and the calls must not crash.
    game.StartGame();
    game.UpdateGame();
    game.KeyEvent(1, 65);
    EXPECT_TRUE(game.Started());
}

// ---- the application module ----

class AppModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting both modules before and after each test keeps one test's app, delegate and
        // input device out of the next.
        bb_app_InitGlobals();
        bb_input_InitGlobals();
    }
    void TearDown() override {
        bb_app_InitGlobals();
        bb_input_InitGlobals();
    }

    // Built before each test body; the start-up test expects m_new to install bb_app__delegate on
    // this existing game object.
    ScriptedGame game;
};

TEST_F(AppModuleTest, StartUpCreatesTheDevicesThenCallsOnCreateAndUpdatesAreBracketed) {
    auto app = std::make_shared<JournalApp>();
    // m_new records the app in bb_app__app and hooks its delegate into the game.
    app->m_new();
    EXPECT_EQ(bb_app__app, app);
    ASSERT_NE(game.Delegate(), nullptr);
    EXPECT_EQ(game.Delegate(), bb_app__delegate);

    // The graphics, audio and input devices exist only after StartGame, and the input device is
    // the global one.
    game.StartGame();
    EXPECT_NE(bb_app__delegate->_graphics, nullptr);
    EXPECT_NE(bb_app__delegate->_audio, nullptr);
    EXPECT_EQ(bb_app__delegate->_input, bb_input_device);
    EXPECT_EQ(bb_app_DeviceWidth(), 640);

    // One hit before two updates gives "hits 1" then "hits 0"; suspend produces no app callback,
    // resume calls OnResume, render calls OnRender.
    game.KeyEvent(1, 65);
    game.UpdateGame();
    game.UpdateGame();
    game.SuspendGame();
    game.ResumeGame();
    game.RenderGame();
    EXPECT_EQ(app->journal, "create(input ready) onupdate(hits 1) onupdate(hits 0) onresume onrender ");
}

TEST_F(AppModuleTest, DisplayModesAreDistinctBySizeInFirstSeenOrder) {
    // Two of the four modes share 800x600 at different depths and collapse into one, while 600x800
    // stays distinct from 800x600, leaving three modes in first-seen order.
    game.modes = Array<Ref<BBDisplayMode>>(4);
    game.modes[0] = std::make_shared<BBDisplayMode>(800, 600);
    game.modes[1] = std::make_shared<BBDisplayMode>(1024, 768);
    game.modes[2] = std::make_shared<BBDisplayMode>(800, 600);
    game.modes[2]->depth = 16;
    game.modes[3] = std::make_shared<BBDisplayMode>(600, 800);
    game.desktop = std::make_shared<BBDisplayMode>(1920, 1080);
    bb_app_EnumDisplayModes();
    ASSERT_EQ(bb_app__displayModes.Length(), 3);
    EXPECT_EQ(bb_app__displayModes[0]->p_Width(), 800);
    EXPECT_EQ(bb_app__displayModes[1]->p_Width(), 1024);
    EXPECT_EQ(bb_app__displayModes[2]->p_Height(), 800);
    EXPECT_EQ(bb_app_DesktopMode()->p_Width(), 1920);
    EXPECT_EQ(bb_app_DesktopMode()->p_Height(), 1080);
}

TEST_F(AppModuleTest, WithoutADesktopModeTheDeviceSizeStandsIn) {
    // With no modes and a null desktop mode, the list is empty and the desktop mode takes the
    // validated device size of 640x480.
    bb_app_ValidateDeviceWindow(false);
    bb_app_EnumDisplayModes();
    EXPECT_EQ(bb_app__displayModes.Length(), 0);
    EXPECT_EQ(bb_app_DesktopMode()->p_Width(), 640);
    EXPECT_EQ(bb_app_DesktopMode()->p_Height(), 480);
}

TEST_F(AppModuleTest, DeviceSizeFollowsTheGameObjectWhenValidated) {
    bb_app_ValidateDeviceWindow(false);
    // Changing the game's size has no effect on bb_app_DeviceWidth until it is validated again
    // with true.
    game.width = 1280;
    game.height = 720;
    EXPECT_EQ(bb_app_DeviceWidth(), 640);
    bb_app_ValidateDeviceWindow(true);
    EXPECT_EQ(bb_app_DeviceWidth(), 1280);
    EXPECT_EQ(bb_app_DeviceHeight(), 720);
}

TEST_F(AppModuleTest, UpdateRateIsKeptAndPassedOn) {
    // The rate is kept in the module global and also passed on to the game object.
    bb_app_SetUpdateRate(30);
    EXPECT_EQ(bb_app__updateRate, 30);
    EXPECT_EQ(game.UpdateRate(), 30);
}

TEST_F(AppModuleTest, GetDateFillsAsFarAsTheArrayReaches) {
    // A three-element array receives only year, month and day.
    Array<int> three(3);
    bb_app_GetDate(three);
    EXPECT_GE(three[0], 2024);
    EXPECT_GE(three[1], 1);
    EXPECT_LE(three[1], 12);
    EXPECT_GE(three[2], 1);

    // Indices 7 and 8 lie past the seven date fields and must keep their values; index 6 is
    // expected to read 0.
    Array<int> nine(9);
    nine[7] = 77;
    nine[8] = 88;
    bb_app_GetDate(nine);
    EXPECT_EQ(nine[6], 0);
    EXPECT_EQ(nine[7], 77);
    EXPECT_EQ(nine[8], 88);
    // An empty array must be accepted without any write.
    bb_app_GetDate(Array<int>());

    // bb_app_GetDate2 allocates exactly seven fields; index 3 stays at most 23 and index 5 at most
    // 60.
    Array<int> date = bb_app_GetDate2();
    ASSERT_EQ(date.Length(), 7);
    EXPECT_LE(date[3], 23);
    EXPECT_LE(date[5], 60);
}

}  // namespace
