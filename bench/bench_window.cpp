// bench_window.cpp -- the benchmarks' window, sprite images and seeded scenes
#include "bench/bench_window.h"

#include <cstdlib>
#include <cstring>

#include "runtime/app.h"
#include "runtime/glfw_game.h"

// ---- our device on a window ----

OurWindow OpenOurWindow(int width, int height) {
    OurWindow ours;
    // Zero alpha, depth and stencil bits ask for a colour-only framebuffer; GLFW keeps these hints
    // for any window created later too.
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    ours.window = glfwCreateWindow(width, height, "Glimmerdeck batch", nullptr, nullptr);
    // On failure the returned value holds a null window and no device, so callers test window
    // before use.
    if (!ours.window) return ours;
    glfwMakeContextCurrent(ours.window);
    // Interval 0 turns off vsync, so frame times are not capped by the display's refresh.
    glfwSwapInterval(0);
    // Raising the sequence marks this context as a new generation before the device is made for
    // it.
    ++glfwGraphicsSeq;
    bb_app__devWidth = width;
    bb_app__devHeight = height;
    ours.device = std::make_shared<gxtkGraphics>();
    bb_graphics_SetGraphicsDevice(ours.device);
    return ours;
}

std::vector<unsigned char> SpritePixels(int variant) {
    std::vector<unsigned char> pixels(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            unsigned char* p = &pixels[(y * 32 + x) * 4];
            // Squared distance from the centre over 40 gives bands whose parity is compared with
            // variant: (16,16) gives 0, a ring in variant 0; (24,16) gives 64/40 = 1, a ring in
            // variant 1.
            bool ring = ((x - 16) * (x - 16) + (y - 16) * (y - 16)) / 40 % 2 == variant;
            p[0] = static_cast<unsigned char>(ring ? 255 : x * 8);
            // With y at most 31, 255 - 186 = 69, so the green value never goes below zero.
            p[1] = static_cast<unsigned char>(ring ? 255 - y * 6 : y * 8);
            p[2] = static_cast<unsigned char>(variant ? 60 : 200);
            p[3] = 255;
        }
    }
    return pixels;
}

Ref<c_Image> SpriteImage(int variant) {
    std::vector<unsigned char> pixels = SpritePixels(variant);
    auto* data = static_cast<unsigned char*>(malloc(pixels.size()));
    memcpy(data, pixels.data(), pixels.size());
    auto surface = std::make_shared<gxtkSurface>();
    surface->SetData(data, 32, 32, 4);
    surface->Bind();
    // One frame, with its handle at the middle so the sprite turns about its centre.
    return std::make_shared<c_Image>()->m_new()->p_Init(surface, 1, kImageMidHandle);
}

// ---- scenes ----

namespace {

// A small fixed-seed generator, so every run draws the same scenes.
class SceneRandom {
public:
    explicit SceneRandom(uint32_t seed) : state_(seed) {}
    float Next(float low, float high) {
        // Unsigned arithmetic wraps modulo 2^32, so the state never overflows.
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 lie in [0, 1), so the result stays below high; Next(64, 256)
        // never reaches 256 and fits uint8_t.
        return low + (high - low) * static_cast<float>(state_ >> 8) / 16777216.0f;
    }

private:
    uint32_t state_;
};

Scene MakeScene(const std::string& name, int count, float scale, bool alternate, int width, int height,
                uint32_t seed) {
    // Each scene draws from its own seed, so its sprites do not depend on which scenes were made
    // before it.
    SceneRandom random(seed);
    Scene scene{name, {}};
    for (int i = 0; i < count; ++i) {
        Sprite s;
        s.x = random.Next(0, static_cast<float>(width));
        s.y = random.Next(0, static_cast<float>(height));
        s.angle = random.Next(0, 360);
        s.scale = scale;
        s.r = static_cast<uint8_t>(random.Next(64, 256));
        s.g = static_cast<uint8_t>(random.Next(64, 256));
        s.b = static_cast<uint8_t>(random.Next(64, 256));
        // Alternating scenes give textures 0, 1, 0, 1, …; the others use only texture 0.
        s.texture = alternate ? i % 2 : 0;
        scene.sprites.push_back(s);
    }
    return scene;
}

}  // namespace

std::vector<Scene> MakeScenes(int width, int height) {
    return {
        MakeScene("1000 small", 1000, 1, false, width, height, 1),
        MakeScene("4000 small", 4000, 1, false, width, height, 2),
        MakeScene("16000 small", 16000, 1, false, width, height, 3),
        MakeScene("256 large", 256, 8, false, width, height, 4),
        MakeScene("1000 two textures", 1000, 1, true, width, height, 5),
    };
}
