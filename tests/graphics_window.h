// graphics_window.h -- shared by the graphics tests: a real GLFW window on Mesa, a render device, PNG files, pixels
#pragma once

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "runtime/app.h"
#include "runtime/glfw_game.h"
#include "tests/glfw_display.h"

// ---- colours ----

// Window pixels as ReadPixels returns them; the window has no alpha channel, so alpha always reads 255.
constexpr uint32_t kBlack = 0xff000000;
constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kRed = 0xffff0000;
constexpr uint32_t kGreen = 0xff00ff00;
constexpr uint32_t kBlue = 0xff0000ff;

inline int Channel(uint32_t argb, int shift) { return static_cast<int>(argb >> shift & 0xff); }

// ---- files ----

// Writes an RGBA or other-depth PNG into the test's temporary folder and returns its path.
// Written under a name of this process's own, then renamed into place: ctest runs each test of a program as a
// process of its own, in parallel, and they write the same pictures that the others are reading.
inline bool WritePngInPlace(const std::string& path, int width, int height, int depth,
                            const std::vector<unsigned char>& pixels) {
    const std::string partial = path + ".writing" + std::to_string(getpid());
    return stbi_write_png(partial.c_str(), width, height, depth, pixels.data(), width * depth) &&
           std::rename(partial.c_str(), path.c_str()) == 0;
}

inline std::string WritePng(const std::string& name, int width, int height, int depth,
                            const std::vector<unsigned char>& pixels) {
    std::string path = ::testing::TempDir() + "glim_graphics_" + name;
    EXPECT_TRUE(WritePngInPlace(path, width, height, depth, pixels)) << path;
    return path;
}

// An RGBA image filled by a function of the pixel position returning 0xAARRGGBB.
template <class Fill>
std::vector<unsigned char> RgbaPixels(int width, int height, Fill fill) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t argb = fill(x, y);
            unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<unsigned char>(argb >> 16);
            p[1] = static_cast<unsigned char>(argb >> 8);
            p[2] = static_cast<unsigned char>(argb);
            p[3] = static_cast<unsigned char>(argb >> 24);
        }
    }
    return pixels;
}

// ---- the window ----

// Each test gets a fresh 640 x 480 window (a new GL context and generation), a device and an open frame in the
// state the graphics module leaves at the start of every frame.
class GraphicsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // In every test rather than once for the suite: ctest reads a failed suite set-up as a skip.
        ASSERT_TRUE(StartGlfw()) << GlfwError();
        OpenWindow();
        bb_app__devWidth = 640;
        bb_app__devHeight = 480;
        device = std::make_shared<gxtkGraphics>();
        bb_graphics_SetGraphicsDevice(device);
        StartFrame();
    }

    void TearDown() override {
        if (device) bb_graphics_EndRender();
        bb_graphics_SetGraphicsDevice(nullptr);
        device.reset();
        CloseWindow();
    }

    // Mirrors the desktop layer: every new window is a new context generation.
    void OpenWindow() {
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_ALPHA_BITS, 0);
        glfwWindowHint(GLFW_DEPTH_BITS, 0);
        glfwWindowHint(GLFW_STENCIL_BITS, 0);
        window = glfwCreateWindow(640, 480, "graphics test", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        glfwMakeContextCurrent(window);
        ++glfwGraphicsSeq;
    }

    void CloseWindow() {
        if (!window) return;
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(window);
        window = nullptr;
    }

    // The device's frame start followed by the module's, on a black window.
    void StartFrame() {
        device->BeginRender();
        bb_graphics_BeginRender();
        device->Cls(0, 0, 0);
    }

    // One window pixel as 0xAARRGGBB; reading flushes the batch first.
    uint32_t Pixel(int x, int y) {
        Array<int> out(1);
        device->ReadPixels(out, x, y, 1, 1, 0, 1);
        return static_cast<uint32_t>(out[0]);
    }

    long long Flushes() const { return device->Stats().flushes; }
    long long DrawCalls() const { return device->Stats().drawCalls; }

    GLFWwindow* window = nullptr;
    Ref<gxtkGraphics> device;
};

// Prints pixels as hex so failures show the colour.
struct Hex {
    uint32_t value;
    bool operator==(const Hex& other) const { return value == other.value; }
};
inline std::ostream& operator<<(std::ostream& out, const Hex& h) {
    char text[16];
    snprintf(text, sizeof text, "0x%08x", h.value);
    return out << text;
}
