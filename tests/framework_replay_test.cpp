// framework_replay_test.cpp -- recorded commands replayed into a real window on Xvfb, checked in pixels at two
// window sizes; images and a font loaded from the data folder by the slot folder rule; the full-screen toggle
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/truv.h"
#include "graphics/graphics.h"
#include "runtime/app.h"
#include "runtime/glfw_game.h"
#include "runtime/input.h"
#include "runtime/platform.h"
#include "tests/graphics_window.h"

namespace {

// ---- data files made here ----

constexpr int kTestGameNumber = 9071;  // a folder of its own under data/, next to the real game's

class StoppedClock : public BBLoopClock {
public:
    double Now() override { return 0; }
    void Sleep(double) override {}
};

std::filesystem::path DataFolder() {
    return std::filesystem::path(platform::ExecutablePath()).parent_path() / "data";
}

template <class Fill>
void WriteDataPng(const std::filesystem::path& path, int width, int height, Fill fill) {
    std::filesystem::create_directories(path.parent_path());
    std::vector<unsigned char> rgba = RgbaPixels(width, height, fill);
    ASSERT_TRUE(WritePngInPlace(path.string(), width, height, 4, rgba));
}

// Two 32 x 32 frames, yellow then magenta, in the game's own folder; a font of 128 glyphs of 64 x 64, each
// a white bar of 20 x 40 (the space empty), in the shared folder.
void WriteTestImages() {
    WriteDataPng(DataFolder() / std::to_string(kTestGameNumber) / "fwtest_frames.png", 64, 32,
             [](int x, int) -> uint32_t { return x < 32 ? 0xffffff00u : 0xffff00ffu; });
    WriteDataPng(DataFolder() / "common" / "fwtest_font.png", 1024, 512, [](int x, int y) -> uint32_t {
        bool space = x < 64 && y < 64;
        int gx = x % 64, gy = y % 64;
        return !space && gx >= 22 && gx < 42 && gy >= 12 && gy < 52 ? 0xffffffffu : 0x00000000u;
    });
}

// ---- fixture ----

constexpr uint32_t kClear = 0xff000040;
constexpr uint32_t kMagenta = 0xffff00ff;
constexpr uint32_t kOrange = 0xffff8000;

struct WindowSize {
    int width, height;
};

// A real desktop game object with its window at the given size, the render device, and slots 5 (frames) and
// 80 (font) loaded through the folder rule.
class ReplayTest : public ::testing::TestWithParam<WindowSize> {
protected:
    static void SetUpTestSuite() { WriteTestImages(); }

    void SetUp() override {
        // In every test rather than once for the suite: ctest reads a failed suite set-up as a skip.
        ASSERT_TRUE(StartGlfw()) << GlfwError();
        game = std::make_unique<BBGlfwGame>();
        game->SetLoopClock(&clock);
        bb_app__game = game.get();
        game->SetDeviceWindow(GetParam().width, GetParam().height, 6);
        bb_app_ValidateDeviceWindow(false);
        bb_app_EnumDisplayModes();
        device = std::make_shared<gxtkGraphics>();
        bb_graphics_SetGraphicsDevice(device);

        bb_truv_TRUV_GameNum = kTestGameNumber;
        bb_truv_LoadImg(5, "fwtest_frames", 32, 32, 2);
        bb_truv_LoadFont(80, "fwtest_font");
        ASSERT_TRUE(bb_truv_TRUV_Img[5]);
        ASSERT_TRUE(bb_truv_TRUV_Img[80]);
        EXPECT_EQ(bb_truv_TRUV_Font, 80);

        bb_truv_Sprtup = bb_truv_Bufferup = 0;
        bb_truv_TRUV_Paused = 0;
        bb_truv_TRUV_DebugMode = 0;
        for (int e = 11; e <= 17; ++e) bb_truv_TRUV_DrawStyle[e] = 0;
        bb_truv_TRUV_DrawStyle[13] = 64;
        bb_truv_TRUV_DrawStyle[14] = 1;
        bb_truv_ResetDraw();
    }

    void TearDown() override {
        bb_truv_TRUV_Img[5] = bb_truv_TRUV_Img[80] = nullptr;
        bb_truv_TRUV_Font = 0;
        bb_graphics_SetGraphicsDevice(nullptr);
        device.reset();
        bb_app__game = nullptr;
        game.reset();
    }

    // One render as the lifecycle hub brackets it, leaving the frame open for reading.
    void Render() {
        device->BeginRender();
        bb_graphics_BeginRender();
        bb_truv_RenderWorld();
    }
    void FinishRender() {
        bb_graphics_EndRender();
        device->EndRender();
    }

    uint32_t Pixel(float x, float y) {
        Array<int> out(1);
        device->ReadPixels(out, static_cast<int>(x), static_cast<int>(y), 1, 1, 0, 1);
        return static_cast<uint32_t>(out[0]);
    }

    void SaveScreenshot(const std::string& name) {
        int width = bb_app_DeviceWidth(), height = bb_app_DeviceHeight();
        Array<int> shot(width * height);
        device->ReadPixels(shot, 0, 0, width, height, 0, width);
        WriteDataPng(std::filesystem::path(::testing::TempDir()) / name, width, height,
                 [&](int x, int y) -> uint32_t { return static_cast<uint32_t>(shot[y * width + x]) | 0xff000000u; });
    }

    StoppedClock clock;
    std::unique_ptr<BBGlfwGame> game;
    Ref<gxtkGraphics> device;
};

// ---- the replay ----

TEST_P(ReplayTest, EveryKindOfCommandLandsOnTheVirtualScreen) {
    bb_truv_SetCol(255, 0, 0);
    bb_truv_Rect(100, 100, 100, 50, 0, 0);
    bb_truv_SetCol(0, 255, 0);
    bb_truv_Oval(350, 150, 100, 100, 1, 1);
    bb_truv_SetCol(0, 0, 255);
    bb_truv_Triangle(500, 100, 600, 100, 500, 200);
    bb_truv_SetCol(255, 255, 255);
    bb_truv_Line(100, 300, 300, 300);
    bb_truv_DrawImg(5, 400, 300, 3);  // frame 3 of 2 is frame 1
    bb_truv_Text(100, 450, "AAAAAAAAAA", 0, 1, 0, 0);
    bb_truv_SetSkew(0.25f, 0);
    bb_truv_SetCol(255, 128, 0);
    bb_truv_Rect(100, 500, 40, 40, 0, 0);
    bb_truv_ResetDraw();
    bb_truv_Buffer();
    ASSERT_GT(bb_truv_Bufferup, 15);

    Render();
    float s = bb_truv_TRUV_Scale;
    SaveScreenshot("framework_replay_" + std::to_string(GetParam().width) + ".png");
    struct Probe {
        const char* what;
        float x, y;  // device pixels
        uint32_t colour;
    };
    const Probe probes[] = {
        {"clear colour", 5, 5, kClear},
        {"rectangle", 150 * s, 125 * s, kRed},
        {"left of the rectangle", 90 * s, 125 * s, kClear},
        {"oval centre", 350 * s, 150 * s, kGreen},
        {"oval's box corner", 305 * s, 105 * s, kClear},
        {"triangle", 520 * s, 120 * s, kBlue},
        {"beyond the triangle's long side", 590 * s, 190 * s, kClear},
        {"image frame 1", 400 * s, 300 * s, kMagenta},
        {"first glyph", 124 * s, 450 * s, kWhite},
        {"between glyphs", 135 * s, 450 * s, kClear},
        {"tenth glyph", 322 * s, 450 * s, kWhite},
        {"skewed rectangle", 120 * s + 0.25f * 520, 520 * s, kOrange},
        {"where it stood unskewed", 120 * s, 520 * s, kClear},
    };
    for (const Probe& probe : probes) {
        EXPECT_EQ(Pixel(probe.x, probe.y), probe.colour) << probe.what << " at " << probe.x << "," << probe.y;
    }
    // A one-pixel line may fall on either row next to its exact position.
    bool lineSeen = false;
    for (int dy = -1; dy <= 1; ++dy) lineSeen |= Pixel(200 * s, 300 * s + dy) == kWhite;
    EXPECT_TRUE(lineSeen);
    FinishRender();
    EXPECT_EQ(bb_truv_TRUV_Data[3], bb_truv_Bufferup);
}

TEST_P(ReplayTest, ARenderWithoutANewUpdateShowsTheSamePicture) {
    bb_truv_SetCol(255, 0, 0);
    for (int i = 0; i < 16; ++i) bb_truv_Rect(50 + 40 * i, 50, 30, 30, 0, 0);
    bb_truv_Buffer();
    for (int render = 0; render < 2; ++render) {
        Render();
        float s = bb_truv_TRUV_Scale;
        EXPECT_EQ(Pixel(65 * s, 65 * s), kRed);
        FinishRender();
    }
}

TEST_P(ReplayTest, PausedClearsToBlack) {
    bb_truv_TRUV_Paused = 1;
    Render();
    EXPECT_EQ(Pixel(5, 5), 0xff000000u);
    FinishRender();
    bb_truv_TRUV_Paused = 0;
}

INSTANTIATE_TEST_SUITE_P(TwoWindowSizes, ReplayTest, ::testing::Values(WindowSize{640, 480}, WindowSize{1000, 800}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// ---- full screen ----

using FullscreenTest = ReplayTest;

TEST_P(FullscreenTest, F11GoesFullScreenAtTheDesktopSizeAndBackTo640x480) {
    auto input = std::make_shared<c_InputDevice>();
    input->m_new();
    bb_input_SetInputDevice(input);
    Ref<c_DisplayMode> desktop = bb_app_DesktopMode();
    ASSERT_TRUE(desktop);

    input->p_KeyEvent(1, 122);  // F11
    bb_truv_UpdateFunctionKeys();
    input->p_EndUpdate();
    EXPECT_EQ(bb_truv_TRUV_Fullscreen, 1);
    EXPECT_NE(glfwGetWindowMonitor(game->Window()), nullptr);
    EXPECT_EQ(bb_app_DeviceWidth(), desktop->p_Width());
    EXPECT_EQ(bb_app_DeviceHeight(), desktop->p_Height());

    // The new window has a new context: images come back by themselves on the next render.
    bb_truv_Sprtup = 0;
    bb_truv_SetCol(255, 255, 255);
    for (int i = 0; i < 16; ++i) bb_truv_DrawImg(5, 400, 300, 1);
    bb_truv_Buffer();
    Render();
    EXPECT_EQ(Pixel(400 * bb_truv_TRUV_Scale, 300 * bb_truv_TRUV_Scale), kMagenta);
    FinishRender();

    input->p_KeyEvent(2, 122);
    input->p_KeyEvent(1, 122);
    bb_truv_UpdateFunctionKeys();
    EXPECT_EQ(bb_truv_TRUV_Fullscreen, 0);
    EXPECT_EQ(glfwGetWindowMonitor(game->Window()), nullptr);
    EXPECT_EQ(bb_app_DeviceWidth(), 640);
    EXPECT_EQ(bb_app_DeviceHeight(), 480);
    bb_input_SetInputDevice(nullptr);
}

INSTANTIATE_TEST_SUITE_P(FromTheStartWindow, FullscreenTest, ::testing::Values(WindowSize{640, 480}));

}  // namespace
