// The main loop's update schedule on a clock the tests drive, close requests, windows and display modes.
#include "tests/runtime_loop_fixture.h"

namespace {

// ---- the update schedule ----

TEST_F(LoopTest, SixtyUpdatesASecondWithAFastDisplay) {
    // The driven clock advances only by each render's frame cost and by the loop's truncated
    // sleeps, so seconds is simulated time and the rate check does not depend on the machine's
    // speed.
    double start = clock.now;
    RunPasses(600);
    double seconds = clock.now - start;
    int updates = recorder->Updates(0, 600);
    EXPECT_NEAR(updates / seconds, 60.0, 0.5) << updates << " updates in " << seconds << " s";
}

TEST_F(LoopTest, AStallRunsFourUpdatesThenStartsAFreshSchedule) {
    double stallEnd = 0;
    // The one-second jump lands inside pass 100's render, so many updates are due, yet only 4 may
    // run; stallEnd is taken after the jump, so secondsAfter leaves the stall out.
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
    // A frame cost unlike the 60 Hz rate shows that with rate 0 updates follow rendered frames,
    // not elapsed time.
    recorder->frameCost = 1.0 / 144.0;
    RunPasses(200);
    EXPECT_EQ(recorder->updatesInPass, std::vector<int>(200, 1));
}

TEST_F(LoopTest, SetUpdateRateInsideAnUpdateEndsTheCatchUp) {
    bool changed = false;
    recorder->atRender = [&](int pass) {
        // Half a second skipped makes several updates due, so only a reset of the schedule by
        // SetUpdateRate can leave pass 50 with 1.
        if (pass == 50) clock.now += 0.5;
    };
    recorder->atUpdate = [&](int pass) {
        // The flag makes only the first update of pass 50 change the rate.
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
        // The close callback is called directly; the loop must keep running, so the recorder still
        // closes the window at pass 10.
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
    // glfwGraphicsSeq counts windows: Run creates the first, and each SetDeviceWindow creates
    // another.
    int before = glfwGraphicsSeq;
    RunPasses(2);
    EXPECT_EQ(glfwGraphicsSeq, before + 1);
    EXPECT_EQ(game.GetDeviceWidth(), 640);
    EXPECT_EQ(game.GetDeviceHeight(), 480);
    game.SetDeviceWindow(320, 200, kWindowResizable | kWindowDecorated);
    EXPECT_EQ(glfwGraphicsSeq, before + 2);
    EXPECT_EQ(game.GetDeviceWidth(), 320);
}

TEST_F(LoopTest, DisplayModesKeepOnlyRatesZeroAndSixty) {
    Array<Ref<BBDisplayMode>> modes = game.GetDisplayModes();
    int count = 0;
    const GLFWvidmode* glfwModes = glfwGetVideoModes(glfwGetPrimaryMonitor(), &count);
    int expected = 0;
    // Each bool adds 0 or 1, counting the modes with refresh rate 0 or 60.
    for (int i = 0; i < count; ++i) expected += glfwModes[i].refreshRate == 0 || glfwModes[i].refreshRate == 60;
    EXPECT_EQ(modes.Length(), expected);
    Ref<BBDisplayMode> desktop = game.GetDesktopMode();
    EXPECT_EQ(desktop->width, 1920);
    EXPECT_EQ(desktop->height, 1080);
}

}  // namespace
