// runtime_loop_fixture.h -- shared by the loop tests: a clock the test drives and a delegate recording each pass
#pragma once

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "runtime/glfw_game.h"
#include "tests/glfw_display.h"

// ---- a clock the test drives ----

// Time moves only when a frame is rendered (by the frame's cost) or the loop sleeps (by the truncated wait).
class DrivenClock : public BBLoopClock {
public:
    double Now() override { return now; }
    void Sleep(double seconds) override { now += static_cast<int>(seconds * 1000.0) / 1000.0; }

    double now = 1.0;
};

// Records the loop pass by pass: a pass begins with its render.
class RecordingDelegate : public BBGameDelegate {
public:
    RecordingDelegate(BBGlfwGame& game, DrivenClock& clock) : game(game), clock(clock) {}

    void StartGame() override { game.SetUpdateRate(updateRate); }

    void RenderGame() override {
        int pass = static_cast<int>(updatesInPass.size());
        updatesInPass.push_back(0);
        clock.now += frameCost;
        if (atRender) atRender(pass);
        if (pass + 1 == passes) glfwSetWindowShouldClose(game.Window(), GLFW_TRUE);
    }

    void UpdateGame() override {
        ++updatesInPass.back();
        if (atUpdate) atUpdate(static_cast<int>(updatesInPass.size()) - 1);
    }

    void SuspendGame() override { ++suspends; }
    void ResumeGame() override { ++resumes; }
    void KeyEvent(int event, int data) override { keyEvents.push_back({event, data}); }

    int Updates(int firstPass, int endPass) const {
        int total = 0;
        for (int pass = firstPass; pass < endPass; ++pass) total += updatesInPass[pass];
        return total;
    }

    BBGlfwGame& game;
    DrivenClock& clock;
    int updateRate = 60;
    double frameCost = 1.0 / 240.0;  // a fast display
    int passes = 100;
    std::function<void(int pass)> atRender;
    std::function<void(int pass)> atUpdate;

    std::vector<int> updatesInPass;
    int suspends = 0;
    int resumes = 0;
    std::vector<std::pair<int, int>> keyEvents;
};

class LoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { glfwSetErrorCallback(onGlfwError); }
    static void TearDownTestSuite() { glfwTerminate(); }

    void SetUp() override {
        // In every test rather than once for the suite: ctest reads a failed suite set-up as a skip.
        ASSERT_TRUE(StartGlfw()) << GlfwError();
        game.SetLoopClock(&clock);
        game.SetSwapInterval(0);
        game.SetDelegate(recorder);
    }

    // Runs the loop until the pass at which the recorder closes the window.
    void RunPasses(int passes) {
        recorder->passes = passes;
        game.Run();
        ASSERT_EQ(static_cast<int>(recorder->updatesInPass.size()), passes);
    }

    DrivenClock clock;
    BBGlfwGame game;
    Ref<RecordingDelegate> recorder = std::make_shared<RecordingDelegate>(game, clock);
};
