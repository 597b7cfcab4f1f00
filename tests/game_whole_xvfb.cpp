// game_whole_xvfb.cpp -- a whole game through the real loop, updates and renders, with keys fed in as GLFW does
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/settings.h"
#include "framework/state.h"
#include "tests/scripted_game.h"

namespace {

using namespace game;

// ---- the window's pixels ----

struct Frame {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows top first

    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    // Pixels in the box whose channels are all at least `level`.
    int BrightIn(int x0, int y0, int x1, int y1, int level) const {
        int count = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                const unsigned char* p = At(x, y);
                count += p[0] >= level && p[1] >= level && p[2] >= level;
            }
        return count;
    }
    int DifferentIn(const Frame& other, int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                for (int c = 0; c < 3; c++) count += At(x, y)[c] != other.At(x, y)[c];
        return count;
    }
    void Save(const std::string& name) const {
        std::string path = ::testing::TempDir() + "glim_game_" + name + ".png";
        stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3);
    }
};

Frame ReadFrame(int width, int height) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    std::vector<unsigned char> upsideDown(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, upsideDown.data());
    frame.rgb.resize(upsideDown.size());
    for (int y = 0; y < height; y++)
        std::copy_n(&upsideDown[static_cast<size_t>(height - 1 - y) * width * 3], width * 3,
                    &frame.rgb[static_cast<size_t>(y) * width * 3]);
    return frame;
}

// ---- the run ----

TEST(WholeGame, LoadingMenuAGameAShotTheCatchGameOverAndTheScoreKept) {
    std::string folder = ::testing::TempDir() + "glim_whole_game_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder.data()));
    ASSERT_EQ(0, chdir(folder.c_str()));  // the state file is written here

    glfwSetErrorCallback(onGlfwError);
    ASSERT_TRUE(glfwInit()) << "no X display: run under tools/with-xvfb.sh";
    ScriptedGame game;
    Ref<c_MyGame> app = game.StartTheGame();

    enum class Phase { Loading, Menu, Difficulty, Started, Shooting, Scored, Caught, Banner, BackInMenu, Done };
    Phase phase = Phase::Loading;
    int phaseStart = 0;
    Frame loading, beforeShot, afterShot, banner, duringGame;
    bool sawShot = false;
    float runnerStartX = 0;
    int loadedAt = 0, introAtLoaded = 0;
    std::vector<int> held;

    auto enter = [&](Phase next) {
        phase = next;
        phaseStart = game.updates;
    };
    auto since = [&] { return game.updates - phaseStart; };
    auto tap = [&](int key) {
        game.Press(key);
        held.push_back(key);
    };
    auto releaseAll = [&] {
        for (int key : held) game.Release(key);
        held.clear();
    };

    game.updateLimit = 3000;
    game.afterFrame = [&] {
        int w = bb_app__devWidth, h = bb_app__devHeight;
        switch (phase) {
        case Phase::Loading:
            if (game.updates == 40) loading = ReadFrame(w, h);
            if (bb_truv_TRUV_Loader == 0) {
                loadedAt = game.updates;
                introAtLoaded = bb_truv_TRUV_MenuPos[10];
                enter(Phase::Menu);
            }
            break;
        case Phase::Menu:  // "Start Game" is highlighted
            if (since() == 20) tap(GLFW_KEY_ENTER);
            if (since() == 24) releaseAll();
            if (since() == 30) enter(Phase::Difficulty);
            break;
        case Phase::Difficulty:  // "Normal" is highlighted
            if (since() == 1) tap(GLFW_KEY_ENTER);
            if (since() == 5) releaseAll();
            if (bb_truv_TRUV_GameMode == 10) {
                releaseAll();  // fire held over from the menu would hold the first shot back for 500 updates
                enter(Phase::Started);
            }
            if (since() > 60) game.Stop();
            break;
        case Phase::Started:
            if (since() == 1) {
                // Keep the nest empty and stand one enemy on the runner's row, so the run is certain.
                for (int record = kFirstEnemyRecord; record <= kLastEnemyRecord; record++) bb_truv_obj[record * 10] = 30;
                PlaceStandingEnemy(70, 6, 1);
                runnerStartX = bb_truv_plr[kPlrX];
            }
            if (since() == 10) {
                beforeShot = ReadFrame(w, h);
                tap(GLFW_KEY_LEFT);
            }
            // Facing left once it has moved: a runner that has not moved yet fires down.
            if (since() == 13) tap(GLFW_KEY_SPACE);
            if (since() == 16) {
                releaseAll();
                enter(Phase::Shooting);
            }
            break;
        case Phase::Shooting:
            for (int record = 0; record <= kLastShotRecord; record++) sawShot |= bb_truv_obj[record * 10] == kShot;
            if (bb_truv_plr[kPlrScore] > 0) enter(Phase::Scored);
            if (since() > 120) game.Stop();
            break;
        case Phase::Scored:
            if (since() == 30) {
                afterShot = ReadFrame(w, h);
                PlaceStandingEnemy(71, bb_truv_plr[kPlrX], bb_truv_plr[kPlrY]);
                enter(Phase::Caught);
            }
            break;
        case Phase::Caught:
            if (bb_truv_TRUV_EndofGame == 50) {
                banner = ReadFrame(w, h);
                enter(Phase::Banner);
            }
            if (since() > 120) game.Stop();
            break;
        case Phase::Banner:
            if (bb_truv_TRUV_GameMode == 0) enter(Phase::BackInMenu);
            if (since() > 120) game.Stop();
            break;
        case Phase::BackInMenu:
            if (since() == 80) {
                duringGame = ReadFrame(w, h);
                enter(Phase::Done);
                game.Stop();
            }
            break;
        case Phase::Done:
            break;
        }
    };

    game.Run();
    ASSERT_EQ(Phase::Done, phase) << "the run stopped in phase " << static_cast<int>(phase) << " after " << game.updates
                                  << " updates";
    loading.Save("loading");
    beforeShot.Save("before_shot");
    afterShot.Save("after_shot");
    banner.Save("game_over");
    duringGame.Save("menu_again");

    // The loading picture: the warm backdrop behind the assembling logo, "Loading" near the bottom.
    const unsigned char* corner = loading.At(8, 8);
    EXPECT_NEAR(180, corner[0], 2);
    EXPECT_NEAR(160, corner[1], 2);
    EXPECT_NEAR(120, corner[2], 2);
    EXPECT_GT(loading.BrightIn(250, 410, 390, 450, 230), 50) << "the Loading text";
    EXPECT_EQ(61, loadedAt) << "loading takes 60 updates";
    EXPECT_EQ(-60, introAtLoaded) << "the title's intro already ran once in the update loading ended";

    // A game of "Normal" ran: the runner moved left and fired, and the shot paid 5.
    EXPECT_EQ(2, bb_truv_TRUV_GameType);
    EXPECT_TRUE(sawShot);
    EXPECT_EQ(5, bb_truv_plr[kPlrScore]);
    EXPECT_LT(bb_truv_plr[kPlrX], runnerStartX);
    // The panel's number changed from "0" to "5": the right end of the panel, around (524, 540) virtual.
    EXPECT_GT(afterShot.DifferentIn(beforeShot, 400, 420, 424, 444), 20) << "the score's digit on screen";
    EXPECT_GT(afterShot.BrightIn(400, 420, 424, 444, 200), 5);

    // Caught: "Game" and "Over" in white over the darkened arena.
    EXPECT_EQ(0, bb_truv_TRUV_EndReason);
    EXPECT_GT(banner.BrightIn(184, 186, 264, 236, 235), 100) << "\"Game\" around (280, 264) virtual";
    EXPECT_GT(banner.BrightIn(376, 244, 456, 294, 235), 100) << "\"Over\" around (520, 336) virtual";

    // Back in the menu: the score is the best of "Normal" and is in the state file.
    EXPECT_EQ(2, bb_truv_TRUV_LastPlay);
    EXPECT_EQ(0, bb_truv_TRUV_LastRank);
    EXPECT_EQ(5, bb_truv_TRUV_Score[40]);
    EXPECT_EQ(5, bb_truv_TRUV_Score[45]);
    bb_truv_TRUV_Score[40] = 0;
    bb_truv_Load();
    EXPECT_EQ(5, bb_truv_TRUV_Score[40]) << "read back from ./.velkorstate";
    EXPECT_EQ(1, bb_truv_TRUV_Set[5]) << "one game played";
}

}  // namespace
