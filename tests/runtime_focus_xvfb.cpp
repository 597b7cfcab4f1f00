// Focus and real key presses: these need the X server's input focus, so they run on an X server of their own.
#include <cstdlib>

#include "tests/runtime_loop_fixture.h"

namespace {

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

TEST_F(LoopTest, AWindowNeverFocusedIsNotSuspended) {
    RunPasses(30);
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

}  // namespace
