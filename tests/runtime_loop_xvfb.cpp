// The main loop on a real window with a clock the tests drive: update schedule, focus, close requests, windows,
// and real input. Windows take the input focus when shown, so these run on an X server of their own.
#include <cstdlib>
#include <string>

#include "runtime/app.h"
#include "runtime/input.h"
#include "tests/runtime_loop_fixture.h"
// Xlib's macros clash with GoogleTest's names, so it comes after.
#include <X11/Xlib.h>

namespace {

// ---- the screen the X server was started with ----

// Asked of the X server itself, not of GLFW, so that the expectations do not come from the code under test.
struct ScreenSize {
    int width = 0, height = 0;
};

ScreenSize XScreenSize() {
    ScreenSize size;
    if (Display* display = XOpenDisplay(nullptr)) {
        size.width = DisplayWidth(display, DefaultScreen(display));
        size.height = DisplayHeight(display, DefaultScreen(display));
        XCloseDisplay(display);
    }
    return size;
}

// ---- the update schedule ----

TEST_F(LoopTest, SixtyUpdatesASecondWithAFastDisplay) {
    double start = clock.now;
    RunPasses(600);
    double seconds = clock.now - start;
    int updates = recorder->Updates(0, 600);
    EXPECT_NEAR(updates / seconds, 60.0, 0.5) << updates << " updates in " << seconds << " s";
}

TEST_F(LoopTest, AStallRunsFourUpdatesThenStartsAFreshSchedule) {
    double stallEnd = 0;
    recorder->atRender = [&](int pass) {
        if (pass == 100) {
            clock.now += 1.0;
            stallEnd = clock.now;
        }
    };
    RunPasses(220);
    EXPECT_EQ(recorder->updatesInPass[100], 4);
    // No further catching up: one update a pass, and the second after the stall has its normal 60.
    for (int pass = 101; pass < 220; ++pass) ASSERT_EQ(recorder->updatesInPass[pass], 1) << "pass " << pass;
    double secondsAfter = clock.now - stallEnd;
    EXPECT_NEAR(recorder->Updates(101, 220) / secondsAfter, 60.0, 1.0);
}

TEST_F(LoopTest, RateZeroRunsOneUpdatePerFrame) {
    recorder->updateRate = 0;
    recorder->frameCost = 1.0 / 144.0;
    RunPasses(200);
    EXPECT_EQ(recorder->updatesInPass, std::vector<int>(200, 1));
}

TEST_F(LoopTest, SetUpdateRateInsideAnUpdateEndsTheCatchUp) {
    bool changed = false;
    recorder->atRender = [&](int pass) {
        if (pass == 50) clock.now += 0.5;
    };
    recorder->atUpdate = [&](int pass) {
        if (pass == 50 && !changed) {
            changed = true;
            game.SetUpdateRate(60);
        }
    };
    RunPasses(60);
    EXPECT_EQ(recorder->updatesInPass[50], 1);
    EXPECT_EQ(recorder->updatesInPass[51], 1);
}

// ---- the window ----

TEST_F(LoopTest, CloseRequestSendsKey432DownAndUpAndKeepsTheLoopRunning) {
    recorder->atRender = [&](int pass) {
        if (pass == 5) BBGlfwGame::OnWindowClose(game.Window());
        if (pass == 6) {
            EXPECT_FALSE(glfwWindowShouldClose(game.Window()));
        }
    };
    RunPasses(10);
    std::vector<std::pair<int, int>> expected = {{1, 432}, {2, 432}};
    EXPECT_EQ(recorder->keyEvents, expected);
}

TEST_F(LoopTest, EachWindowIsANewGraphicsGeneration) {
    int before = glfwGraphicsSeq;
    RunPasses(2);
    EXPECT_EQ(glfwGraphicsSeq, before + 1);
    EXPECT_EQ(game.GetDeviceWidth(), 640);
    EXPECT_EQ(game.GetDeviceHeight(), 480);
    game.SetDeviceWindow(320, 200, kWindowResizable | kWindowDecorated);
    EXPECT_EQ(glfwGraphicsSeq, before + 2);
    EXPECT_EQ(game.GetDeviceWidth(), 320);
    EXPECT_EQ(glfwGetWindowMonitor(game.Window()), nullptr);
    // Full screen at the desktop size; asking for a second monitor falls back to the only one.
    const ScreenSize screen = XScreenSize();
    game.SetDeviceWindow(screen.width, screen.height, kWindowFullscreen | kWindowSecondMonitor);
    EXPECT_EQ(glfwGraphicsSeq, before + 3);
    EXPECT_EQ(glfwGetWindowMonitor(game.Window()), glfwGetPrimaryMonitor());
    EXPECT_EQ(game.GetDeviceWidth(), screen.width);
    EXPECT_EQ(game.GetDeviceHeight(), screen.height);
}

TEST_F(LoopTest, DisplayModesKeepOnlyRatesZeroAndSixty) {
    Array<Ref<BBDisplayMode>> modes = game.GetDisplayModes();
    int count = 0;
    const GLFWvidmode* glfwModes = glfwGetVideoModes(glfwGetPrimaryMonitor(), &count);
    int expected = 0;
    for (int i = 0; i < count; ++i) expected += glfwModes[i].refreshRate == 0 || glfwModes[i].refreshRate == 60;
    EXPECT_EQ(modes.Length(), expected);
    const ScreenSize screen = XScreenSize();
    Ref<BBDisplayMode> desktop = game.GetDesktopMode();
    EXPECT_EQ(desktop->width, screen.width);
    EXPECT_EQ(desktop->height, screen.height);
}


// ---- focus ----

TEST_F(LoopTest, LosingFocusSuspendsAndRegainingItResumesWithoutABurst) {
    GLFWwindow* other = nullptr;
    recorder->atRender = [&](int pass) {
        if (pass == 10) glfwFocusWindow(game.Window());
        if (pass == 20) {
            glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
            other = glfwCreateWindow(64, 64, "other", nullptr, nullptr);
            glfwFocusWindow(other);
        }
        if (pass == 40) glfwFocusWindow(game.Window());
        // The suspended loop waits for events; give it one each pass.
        glfwPostEmptyEvent();
    };
    RunPasses(60);
    if (other) glfwDestroyWindow(other);
    EXPECT_EQ(recorder->suspends, 1);
    EXPECT_EQ(recorder->resumes, 1);
    // Suspended from the focus change at pass 20 until the one at pass 40: renders go on, updates stop.
    EXPECT_EQ(recorder->Updates(21, 40), 0);
    for (int pass = 41; pass < 60; ++pass) EXPECT_EQ(recorder->updatesInPass[pass], 1) << "pass " << pass;
}

TEST_F(LoopTest, AWindowThatNeverHadFocusDoesNotSuspend) {
    GLFWwindow* other = nullptr;
    recorder->atRender = [&](int pass) {
        // Shown windows take the focus; take it away before the loop first looks.
        if (pass == 0) {
            glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
            other = glfwCreateWindow(64, 64, "other", nullptr, nullptr);
        }
    };
    RunPasses(30);
    if (other) glfwDestroyWindow(other);
    EXPECT_EQ(recorder->suspends, 0);
    EXPECT_EQ(recorder->Updates(0, 30), 30);
}

TEST_F(LoopTest, ANewWindowReleasesTheKeysHeldInTheOldOne) {
    RunPasses(2);
    glfwFocusWindow(game.Window());
    // A real key press through the X server's test extension, to the focused window.
    ASSERT_EQ(std::system("xdotool keydown a"), 0);
    for (int i = 0; i < 200 && recorder->keyEvents.empty(); ++i) {
        glfwWaitEventsTimeout(0.01);
    }
    game.SetDeviceWindow(640, 480, kWindowResizable | kWindowDecorated);
    std::system("xdotool keyup a");
    std::vector<std::pair<int, int>> expected = {{1, 65}, {3, 'a'}, {2, 65}};
    EXPECT_EQ(recorder->keyEvents, expected);
}

// ---- real input from the X server ----

class ProbeApp : public c_App {
public:
    int p_OnUpdate() override {
        if (duringUpdate) duringUpdate();
        return 0;
    }
    std::function<void()> duringUpdate;
};

// The whole road of a key press or click: X server, GLFW, callbacks, hub, delegate, input device, input module.
TEST_F(LoopTest, KeysAndClicksFromTheXServerReachTheInputModule) {
    game.SetDelegate(nullptr);
    bb_app_InitGlobals();
    Ref<ProbeApp> app = std::make_shared<ProbeApp>();
    app->m_new();
    game.SetDeviceWindow(640, 480, kWindowResizable | kWindowDecorated);
    game.StartGame();
    glfwFocusWindow(game.Window());

    // The window sits in the middle of the screen; the click lands at (60, 100) inside it.
    const ScreenSize screen = XScreenSize();
    const int clickX = (screen.width - 640) / 2 + 60, clickY = (screen.height - 480) / 2 + 100;
    ASSERT_EQ(std::system("xdotool key BackSpace type hQ"), 0);
    const std::string click = "xdotool mousemove " + std::to_string(clickX) + " " + std::to_string(clickY) + " click 1";
    ASSERT_EQ(std::system(click.c_str()), 0);
    // X delivers asynchronously: gather events until the click's release has arrived.
    for (int i = 0; i < 300 && !(bb_input_MouseX() == 60 && bb_input_KeyHit(1) && !bb_input_MouseDown(0)); ++i) {
        glfwWaitEventsTimeout(0.01);
    }
    app->duringUpdate = [] {
        EXPECT_EQ(bb_input_KeyHit(8), 1);
        EXPECT_EQ(bb_input_KeyHit(72), 1);
        EXPECT_EQ(bb_input_KeyHit(81), 1);
        EXPECT_EQ(bb_input_KeyHit(16), 1);
        EXPECT_FALSE(bb_input_KeyDown(81));
        std::vector<int> typed;
        while (int character = bb_input_GetChar()) typed.push_back(character);
        EXPECT_EQ(typed, (std::vector<int>{8, 'h', 'Q'}));
        EXPECT_EQ(bb_input_KeyHit(1), 1);
        EXPECT_EQ(bb_input_KeyHit(384), 1);
        EXPECT_EQ(bb_input_MouseX(), 60);
        EXPECT_EQ(bb_input_MouseY(), 100);
    };
    game.UpdateGame();
    bb_app_InitGlobals();
}

}  // namespace
