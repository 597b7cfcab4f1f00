// bench_window.h -- what the benchmarks share: a GLFW window with our render device, and seeded sprite scenes
#pragma once

#include <GLFW/glfw3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/graphics.h"

// ---- our device on a window ----

struct OurWindow {
    GLFWwindow* window = nullptr;
    Ref<gxtkGraphics> device;
};

// A visible window of the given size, no vsync, a current context of a new generation, and an installed device.
OurWindow OpenOurWindow(int width, int height);

// A 32 x 32 opaque RGBA sprite pattern; `variant` picks one of two looks.
std::vector<unsigned char> SpritePixels(int variant);

// A one-frame, mid-handled image of those pixels.
Ref<c_Image> SpriteImage(int variant);

// ---- scenes ----

struct Sprite {
    float x, y;        // centre in window pixels
    float angle;       // degrees, counter-clockwise on screen
    float scale;
    uint8_t r, g, b;
    int texture;       // 0 or 1
};

struct Scene {
    std::string name;
    std::vector<Sprite> sprites;
};

// The benchmark's scenes, the same for every renderer and every run.
std::vector<Scene> MakeScenes(int width, int height);
