// game_particles_render_test.cpp -- a burst of particles through the real hand-over and replay, seen in window pixels
#include <gtest/gtest.h>

#include <cmath>

#include "framework/draw.h"
#include "framework/state.h"
#include "game/random.h"
#include "game/world.h"
#include "runtime/input.h"
#include "runtime/input_device.h"
#include "tests/graphics_window.h"

namespace {

// The particle sheets as the framework holds them: 16 frames of 32 x 32, here each a soft white disc.
void LoadDiscSheets() {
    auto pixels = RgbaPixels(512, 32, [](int x, int y) -> uint32_t {
        float dx = static_cast<float>(x % 32) - 15.5f, dy = static_cast<float>(y) - 15.5f;
        return std::sqrt(dx * dx + dy * dy) < 12 ? kWhite : 0x00000000u;
    });
    std::string path = WritePng("particle_discs.png", 512, 32, 4, pixels);
    for (int slot = 70; slot <= 72; slot++) {
        bb_truv_TRUV_Img[slot] = bb_graphics_LoadImage2(String(path.c_str()), 32, 32, 16, 1);
        bb_truv_TRUV_ImgW[slot] = 32;
        bb_truv_TRUV_ImgH[slot] = 32;
        bb_truv_TRUV_ImgD[slot] = 16;
    }
}

class ParticlesRenderTest : public GraphicsWindowTest {
protected:
    void SetUp() override {
        GraphicsWindowTest::SetUp();
        bb_app__game = &game_;
        input_ = std::make_shared<c_InputDevice>();
        input_->m_new();
        bb_input_SetInputDevice(input_);
        LoadDiscSheets();
        ASSERT_TRUE(bb_truv_TRUV_Img[71]);
        for (float& element : bb_truv_part) element = 0;
        bb_truv_TRUV_DebugMode = 0;
        bb_truv_TRUV_Paused = 0;
        bb_truv_scrx = bb_truv_scry = bb_truv_aimx = bb_truv_aimy = 0;
        const Array<float>& style = bb_truv_TRUV_DrawStyle;
        for (int channel = 11; channel <= 17; channel++) style[channel] = 0;
        style[14] = 1;
        bb_truv_Sprtup = 0;
        bb_truv_FitVirtualScreen(640, 480);  // 800 x 600 virtual pixels, 0.8 device pixels each
    }
    void TearDown() override {
        for (int slot = 70; slot <= 72; slot++) bb_truv_TRUV_Img[slot] = nullptr;
        bb_app__game = nullptr;
        bb_input_SetInputDevice(nullptr);
        GraphicsWindowTest::TearDown();
    }

    // The framework's part of one game update with nothing else to draw: world update, then the hand-over.
    void Update() {
        input_->p_BeginUpdate();
        bb_truv_Sprtup = 0;
        bb_truv_ResetDraw();
        bb_truv_UpdateWorld();
        bb_truv_Buffer();
        input_->p_EndUpdate();
    }

    BBGlfwGame game_;  // decodes the sheets
    Ref<c_InputDevice> input_;
};

TEST_F(ParticlesRenderTest, ABurstSpreadsAsARingOfColoursAroundItsOrigin) {
    // 36 red, green and blue sparks from the middle of the screen, 3 virtual pixels per update outwards.
    const int colours[3] = {1, 4, 6};
    for (int i = 0; i < 36; i++) bb_truv_ThrowParticle(400, 300, 4, static_cast<float>(colours[i % 3]), i * 10.0f, 3);
    for (int update = 0; update < 20; update++) Update();
    bb_truv_RenderWorld();

    Array<int> shot(640 * 480);
    device->ReadPixels(shot, 0, 0, 640, 480, 0, 640);
    std::vector<unsigned char> rgba(640 * 480 * 4);
    for (int i = 0; i < 640 * 480; i++) {
        uint32_t argb = static_cast<uint32_t>(shot[i]);
        rgba[i * 4 + 0] = static_cast<unsigned char>(argb >> 16);
        rgba[i * 4 + 1] = static_cast<unsigned char>(argb >> 8);
        rgba[i * 4 + 2] = static_cast<unsigned char>(argb);
        rgba[i * 4 + 3] = 255;
    }
    WritePng("game_particle_burst.png", 640, 480, 4, rgba);

    // After 20 updates the ring has a radius of 60 virtual pixels: 48 device pixels around (320, 240).
    EXPECT_EQ(Hex{kBlack}, Hex{Pixel(320, 240)}) << "the origin is left behind";
    EXPECT_EQ(Hex{kBlack}, Hex{Pixel(20, 20)});
    uint32_t up = Pixel(320, 240 - 48);      // the spark thrown at angle 0 is red
    uint32_t right = Pixel(320 + 48, 240);   // angle 90 is i = 9: red again
    uint32_t at120 = Pixel(static_cast<int>(320 + 48 * std::sin(120 * M_PI / 180)),
                           static_cast<int>(240 - 48 * std::cos(120 * M_PI / 180)));  // i = 12: red
    uint32_t at10 = Pixel(static_cast<int>(320 + 48 * std::sin(10 * M_PI / 180)),
                          static_cast<int>(240 - 48 * std::cos(10 * M_PI / 180)));  // i = 1: green
    for (uint32_t red : {up, right, at120}) {
        EXPECT_GT(Channel(red, 16), 150) << Hex{red};
        EXPECT_LT(Channel(red, 8), 80) << Hex{red};
    }
    EXPECT_GT(Channel(at10, 8), 150) << Hex{at10};
    EXPECT_LT(Channel(at10, 16), 80) << Hex{at10};
}

}  // namespace
