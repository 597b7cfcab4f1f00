// game_screens_xvfb.cpp -- every screen of the real game drawn twice, with the renderer's shortcuts and without
// them: the pictures must be the same to the last bit
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/draw.h"
#include "framework/state.h"
#include "tests/scripted_game.h"

namespace {

using namespace game;

// ---- pictures ----

struct Picture {
    int width = 0, height = 0;
    // Each pixel is three packed bytes, with no padding between rows.
    std::vector<unsigned char> rgb;  // GL's row order: bottom first

    bool operator==(const Picture& other) const {
        return width == other.width && height == other.height && rgb == other.rgb;
    }
    int DifferentPixels(const Picture& other) const {
        int count = 0;
        // i + 2 < size stops at the last whole pixel.
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            count += rgb[i] != other.rgb[i] || rgb[i + 1] != other.rgb[i + 1] || rgb[i + 2] != other.rgb[i + 2];
        return count;
    }
    void Save(const std::string& name) const {
        std::string path = ::testing::TempDir() + "glim_screens_" + name + ".png";
        // The flip makes the PNG top row first; it is a global stb setting, so it is turned off
        // again after the write.
        stbi_flip_vertically_on_write(1);
        stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3);
        stbi_flip_vertically_on_write(0);
    }
};

Picture ReadPicture(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgb.resize(static_cast<size_t>(width) * height * 3);
    // Alignment 1 keeps rows at exactly width × 3 bytes; with the default of 4, a width whose rows
    // are not a multiple of 4 bytes would write past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    return p;
}

// One step of the walk through the screens: its name (the screen shown while it runs), how many updates it
// lasts, and what it does when it starts.
struct Step {
    const char* screen;
    int updates;
    std::function<void(ScriptedGame&)> start;
};

// ---- the run ----

TEST(GameScreens, EveryScreenIsTheSameWithAndWithoutTheRenderersShortcuts) {
    std::string folder = ::testing::TempDir() + "glim_screens_XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so the string's own buffer must be writable.
    ASSERT_NE(nullptr, mkdtemp(folder.data()));
    // Working from the fresh folder keeps whatever the run writes by relative path out of the
    // source tree.
    ASSERT_EQ(0, chdir(folder.c_str()));

    glfwSetErrorCallback(onGlfwError);
    ASSERT_TRUE(glfwInit()) << "no X display: run under tools/with-xvfb.sh";
    ScriptedGame game;
    Ref<c_MyGame> app = game.StartTheGame();

    std::vector<int> held;
    // Pressed keys are remembered so the next letGo can release every one of them.
    auto hold = [&](ScriptedGame& g, int key) {
        g.Press(key);
        held.push_back(key);
    };
    auto letGo = [&](ScriptedGame& g) {
        for (int key : held) g.Release(key);
        held.clear();
    };
    auto tap = [&](int key) {
        // key is copied because tap's parameter is gone once tap returns, while hold and letGo
        // outlive the lambda.
        return [&, key](ScriptedGame& g) {
            letGo(g);
            hold(g, key);
        };
    };
    auto flip = [&](ScriptedGame& g) {
        letGo(g);
        bb_truv_FullscreenFlip();
    };

    // A step with no start action only lets time pass; the first step is entered without calling
    // start.
    const std::vector<Step> steps = {
        {"loading", 70, nullptr},
        {"title", 120, [&](ScriptedGame& g) { letGo(g); }},
        {"options", 60, [&](ScriptedGame&) { bb_truv_TRUV_OptCred = 1; }},
        {"credits", 90, [&](ScriptedGame&) { bb_truv_TRUV_OptCred = 2; }},
        {"name_entry", 60, [&](ScriptedGame&) { bb_truv_TRUV_OptCred = 3; }},
        {"title_again", 40, [&](ScriptedGame&) { bb_truv_TRUV_OptCred = 0; }},
        {"difficulty", 20, tap(GLFW_KEY_ENTER)},
        {"difficulty_held", 10, [&](ScriptedGame& g) { letGo(g); }},
        {"game_start", 30, tap(GLFW_KEY_ENTER)},
        {"game", 60, [&](ScriptedGame& g) {
             letGo(g);
             hold(g, GLFW_KEY_LEFT);
         }},
        {"game_firing", 60, tap(GLFW_KEY_SPACE)},
        {"pause", 150, tap(GLFW_KEY_ESCAPE)},
        {"pause_options", 60, [&](ScriptedGame& g) {
             letGo(g);
             bb_truv_TRUV_OptCred = 1;
         }},
        {"pause_again", 30, [&](ScriptedGame&) { bb_truv_TRUV_OptCred = 0; }},
        {"full_screen_pause", 60, flip},
        {"full_screen_game", 60, tap(GLFW_KEY_ESCAPE)},
        {"window_game", 40, flip},
        {"caught", 200, [&](ScriptedGame& g) {
             letGo(g);
             PlaceStandingEnemy(71, bb_truv_plr[kPlrX], bb_truv_plr[kPlrY]);
         }},
        {"scores", 120, nullptr},
    };

    size_t step = 0;
    int stepStart = 0;
    int compared = 0;
    std::map<std::string, int> comparedOn;
    std::map<std::string, int> differing;
    // The steps add up to 1340 updates, well under this limit.
    game.updateLimit = 4000;
    game.afterFrame = [&] {
        int w = bb_app__devWidth, h = bb_app__devHeight;
        const char* screen = steps[step].screen;
        // Every other frame: the picture as the game drew it, then the same frame with every shortcut off.
        if (game.updates % 2 == 0 && w > 0 && h > 0) {
            Picture quick = ReadPicture(w, h);
            // The same frame is drawn again with every shortcut off, then the shortcuts come back
            // on so the game's next frame draws with them.
            gxtkShortcuts().SetAll(false);
            game.RenderAgain();
            Picture full = ReadPicture(w, h);
            gxtkShortcuts().SetAll(true);
            compared++;
            comparedOn[screen]++;
            if (!(quick == full)) {
                // Only the first differing frame of each screen is saved and reported; later ones
                // are still counted.
                if (differing[screen]++ == 0) {
                    quick.Save(std::string(screen) + "_shortcuts");
                    full.Save(std::string(screen) + "_everything");
                    ADD_FAILURE() << screen << " at update " << game.updates << ": " << quick.DifferentPixels(full)
                                  << " pixels differ (pictures in " << ::testing::TempDir() << ")";
                }
            }
        }
        // When a step has lasted its updates, the next step starts, or the walk stops after the
        // last.
        if (game.updates - stepStart >= steps[step].updates) {
            if (step + 1 == steps.size()) {
                game.Stop();
                return;
            }
            step++;
            stepStart = game.updates;
            if (steps[step].start) steps[step].start(game);
        }
    };

    game.Run();
    // The walk must have reached its last step rather than running out of updates.
    EXPECT_EQ(step + 1, steps.size()) << "the walk stopped at " << steps[step].screen;
    for (const Step& s : steps) EXPECT_GT(comparedOn[s.screen], 0) << s.screen << " was never compared";
    // About 670 frames fall on even updates over the 1340, so more than 500 must have been
    // compared.
    EXPECT_GT(compared, 500);
    // The walk reached the screens it was meant to.
    EXPECT_EQ(0, bb_truv_TRUV_GameMode) << "back in the menu after the game";
    EXPECT_EQ(2, bb_truv_TRUV_GameType) << "a game of Normal was played";
}

}  // namespace
