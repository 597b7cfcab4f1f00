// flow_loading.cpp -- the 60-update loading sequence: one asset per step, and the logo assembling from falling tiles
#include <cmath>

#include "core/string.h"
#include "framework/draw.h"
#include "framework/sound.h"
#include "framework/state.h"
#include "framework/text.h"
#include "game/my_game.h"

// ---- state ----

// Images brought in by the loading sequence, one a step; slots 1, 68 and 69 are the game's own, the rest shared.
struct ImageStep {
    int step;
    int slot;
    const char* name;
    int frameWidth, frameHeight, frames;
};
static const ImageStep kImageSteps[] = {
    {2, 95, "TRUVLogo", 32, 32, 1024},
    {30, 96, "TRUVLogo", 1024, 1024, 1},
    {31, 70, "part-shapefull", 32, 32, 16},
    {32, 71, "parts_shape", 32, 32, 16},
    {33, 72, "parts_smoke", 32, 32, 16},
    {34, 73, "parts_cluster", 32, 32, 16},
    {35, 74, "parts_stars", 32, 32, 16},
    {36, 80, "Buttons", 64, 64, 16},
    {37, 90, "icons", 128, 128, 16},
    {38, 91, "circle", 256, 256, 4},
    {39, 69, "logo", 1024, 512, 1},
    {40, 68, "menu", 1024, 1024, 4},
    {41, 81, "options", 68, 68, 49},
    {42, 82, "scoreboard", 256, 256, 1},
    {43, 1, "gfx", 36, 36, 49},
    {44, 92, "light", 128, 128, 4},
};

// Sounds, one a step: the logo jingle early, the interface sounds with the first shared images, the game's own last.
struct SoundStep {
    int step;
    int slot;
};
static const SoundStep kSoundSteps[] = {
    {1, 96}, {2, 96}, {30, 98}, {31, 99}, {32, 99}, {33, 99}, {34, 99},
    {45, 2}, {46, 3}, {47, 4}, {48, 5}, {49, 6}, {50, 7}, {51, 8}, {52, 9},
};

constexpr int kFontSlot = 99;
constexpr int kJingleStep = 5;
constexpr int kMenuIntro = 10;   // menu state entry: -64 replays the title's slide-in
constexpr int kLogoTiles = 95;   // the logo cut into 32 x 32 tiles of 32 x 32 pixels
constexpr int kLastStep = 61;    // the step that ends loading

// ---- internal helpers ----

static void LoadStep(int step) {
    if (step == 1) {
        bb_truv_TRUV_Set[100] = 1;
        bb_truv_LoadFont(kFontSlot, String("bandwidth"));
    }
    for (const ImageStep& image : kImageSteps) {
        if (image.step == step)
            bb_truv_LoadImg(image.slot, String(image.name), image.frameWidth, image.frameHeight, image.frames);
    }
    for (const SoundStep& sound : kSoundSteps) {
        if (sound.step == step) bb_truv_LoadSFX(sound.slot, -1);
    }
    if (step == kJingleStep) bb_truv_PlaySFX(kEffectGameOver);
}

// The tiles fall from above, bottom rows first and each column a little later than the one on its left.
static void DrawFallingLogo(int loader) {
    float left = static_cast<float>(bb_truv_jscrw) / 2 - 239.85f;
    float top = static_cast<float>(bb_truv_jscrh) / 2 - 239.85f;
    bb_truv_SetSize(0.5f, 0.5f);
    for (int row = 0; row < 32; row++) {
        for (int column = 0; column < 32; column++) {
            float fall = 30 - (static_cast<float>(row) - 0.3f * static_cast<float>(column)) * 0.25f -
                         static_cast<float>(loader);
            if (fall < 0) fall = 0;
            bb_truv_DrawImg(kLogoTiles, static_cast<float>(column) * 15.99f + left,
                            static_cast<float>(row) * 15.99f + top - 5 * fall * fall, column + 32 * row);
        }
    }
}

// ---- loading ----

int c_MyGame::p_LoadScreen() {
    LoadStep(bb_truv_TRUV_Loader);
    if (bb_truv_TRUV_Loader > 0) {
        if (bb_truv_TRUV_Loader >= kLastStep) bb_truv_TRUV_Loader = 0;
        else bb_truv_TRUV_Loader += 1;
    }
    if (bb_truv_TRUV_Loader > 0) bb_truv_TRUV_MenuPos[kMenuIntro] = -64;

    int loader = bb_truv_TRUV_Loader;
    bb_truv_ResetDraw();
    bb_truv_SetCol(180, 160, 120);
    bb_truv_Rect(-128, -128, static_cast<float>(bb_truv_jscrw + 256), static_cast<float>(bb_truv_jscrh + 256), 0, 0);
    if (loader > 2) DrawFallingLogo(loader);

    bb_truv_ResetDraw();
    String dots;
    for (int i = 0; i <= loader % 4; i++) dots = dots + String(".");
    bb_truv_Text(static_cast<float>(bb_truv_jscrw / 2), static_cast<float>(bb_truv_jscrh - 64),
                 dots + String("Loading") + dots, 1, 1, 0, 0);
    return 0;
}
