// screen.cpp -- handing the recorded list to the display, replaying it on the virtual screen, full screen
#include <cmath>

#include "framework/draw.h"
#include "framework/draw_local.h"
#include "framework/state.h"
#include "framework/text.h"
#include "game/world.h"
#include "graphics/graphics.h"
#include "runtime/app.h"

// ---- internal helpers ----

namespace {

constexpr int kWindowedWidth = 640;
constexpr int kWindowedHeight = 480;
constexpr int kWindowedFlags = 6;     // resizable and decorated
constexpr int kFullscreenFlags = 1;
constexpr int kOverscanSetting = 21;
constexpr float kClearMargin = 128;

// Renders per whole second, counted against the clock rather than the update rate.
void CountRender() {
    Array<float>& data = bb_truv_TRUV_Data;
    data[49] += 1;
    data[9] += 1;
    int now = bb_app_Millisecs();
    if (std::abs(now - static_cast<int>(data[7])) >= 1000) {
        data[2] = data[9];
        data[9] = 0;
        data[7] = static_cast<float>(now);
    }
}

void ClearScreen(int deviceWidth, int deviceHeight) {
    const Array<float>& style = bb_truv_TRUV_DrawStyle;
    if (bb_truv_TRUV_Paused == 1) {
        bb_graphics_SetColor(0, 0, 0);
        bb_graphics_SetAlpha(1);
    } else {
        bb_graphics_SetColor(style[11], style[12], style[13]);
        bb_graphics_SetAlpha(style[14]);
    }
    bb_graphics_DrawRect(-kClearMargin, -kClearMargin, deviceWidth + 2 * kClearMargin,
                         deviceHeight + 2 * kClearMargin);
}

// Virtual pixels to device pixels, shrunk and shifted inwards by the overscan setting for televisions.
void SetScreenMatrix(int deviceWidth, int deviceHeight) {
    int overscan = bb_truv_TRUV_Set[kOverscanSetting];
    float scale = (1.0f - 2.0f * overscan / 101.0f) * bb_truv_TRUV_Scale;
    bb_graphics_SetMatrix(scale, 0, 0, scale, 0, 0);
    bb_graphics_Translate(10.0f * overscan, 10.0f * overscan * deviceHeight / deviceWidth);
}

// A skew command shears the screen matrix; it is composed with the overscan inset so that the inset holds for
// the rest of the replay (with no overscan this is the plain scale-and-shear matrix).
void SetSkewMatrix(const float* command, int deviceWidth, int deviceHeight) {
    SetScreenMatrix(deviceWidth, deviceHeight);
    float scale = bb_truv_TRUV_Scale;
    bb_graphics_Transform(1, command[8] / scale, command[7] / scale, 1, 0, 0);
}

void DrawImageCommand(const float* command) {
    int slot = static_cast<int>(command[10]);
    if (slot < 0 || slot >= bb_truv_TRUV_Img.Length()) return;
    const Ref<c_Image>& image = bb_truv_TRUV_Img[slot];
    int frame = static_cast<int>(std::floor(command[13]));
    // An empty slot or a frame the image does not have (a negative frame number keeps its sign through the
    // recorder's modulo) draws nothing.
    if (!image || frame < 0 || frame >= image->p_Frames()) return;
    bb_graphics_DrawImage2(image, command[11], command[12], command[6], command[4], command[5], frame);
}

void ReplayCommand(const float* command, int deviceWidth, int deviceHeight) {
    static Array<float> triangle(6);
    bb_graphics_SetAlpha(command[0]);
    bb_graphics_SetColor(command[1], command[2], command[3]);
    switch (static_cast<int>(command[9])) {
        case truv::kImage:
            DrawImageCommand(command);
            break;
        case truv::kRectangle:
            bb_graphics_DrawRect(command[11], command[12], command[13], command[14]);
            break;
        case truv::kOval:
            bb_graphics_DrawOval(command[11], command[12], command[13], command[14]);
            break;
        case truv::kTriangle:
            for (int corner = 0; corner < 6; corner++) triangle[corner] = command[11 + corner];
            bb_graphics_DrawPoly(triangle);
            break;
        case truv::kLine:
            bb_graphics_DrawLine(command[11], command[12], command[13], command[14]);
            break;
        case truv::kSkewChange:
            SetSkewMatrix(command, deviceWidth, deviceHeight);
            break;
        default:
            break;
    }
}

}  // namespace

// ---- hand-over and replay ----

int bb_truv_Buffer() {
    bb_truv_DoParticles();
    if (bb_truv_TRUV_DebugMode == 1) {
        bb_truv_ResetDraw();
        bb_truv_SetSize(0.5f);
        const Array<float>& data = bb_truv_TRUV_Data;
        String line = String("Update ") + String(static_cast<int>(data[1])) + String(" - Render ") +
                      String(static_cast<int>(data[2])) + String(" (") + String(static_cast<int>(data[3])) +
                      String(" sprites)");
        bb_truv_Text(16, static_cast<float>(bb_truv_jscrh - 32), line, 0, 0, 0, 0);
    }
    // A nearly empty update (a loading step, a skipped frame) keeps the last picture; its few commands stay
    // recorded and join the next update's.
    int count = bb_truv_Sprtup;
    if (count > 15) {
        const float* from = bb_truv_TRUV_Draw.begin();
        float* to = bb_truv_TRUV_Buffer.begin();
        for (int element = 0; element < count * truv::kCommandFloats; element++) to[element] = from[element];
        bb_truv_Bufferup = count;
        bb_truv_Sprtup = 0;
    }
    return 0;
}

int bb_truv_FitVirtualScreen(int deviceWidth, int deviceHeight) {
    if (deviceWidth <= 0 || deviceHeight <= 0) return 0;
    bb_truv_RealW = bb_truv_WRealW = deviceWidth;
    bb_truv_RealH = bb_truv_WRealH = deviceHeight;
    int longer = deviceWidth > deviceHeight ? deviceWidth : deviceHeight;
    bb_truv_TRUV_Scale = static_cast<float>(longer) / static_cast<float>(bb_truv_TRUV_TargetSize);
    // Worked out in whole numbers: dividing by a rounded float scale can land just under the exact size
    // (1920 / 2.4f gives 799.99) and lose a column of the screen.
    long long target = bb_truv_TRUV_TargetSize;
    bb_truv_jscrw = static_cast<int>(deviceWidth * target / longer);
    bb_truv_jscrh = static_cast<int>(deviceHeight * target / longer);
    bb_truv_TRUV_Orientation = bb_truv_jscrw < bb_truv_jscrh ? 1 : 0;
    return 0;
}

int bb_truv_RenderWorld() {
    for (int slot = 0; slot < 100; slot++)
        if (bb_truv_TRUV_ImgD[slot] <= 0) bb_truv_TRUV_ImgD[slot] = 1;
    if (bb_truv_Bufferup > truv::kMaxReplayed) bb_truv_Bufferup = truv::kMaxReplayed;
    CountRender();

    int deviceWidth = bb_app_DeviceWidth();
    int deviceHeight = bb_app_DeviceHeight();
    bb_truv_FitVirtualScreen(deviceWidth, deviceHeight);
    // A window with no area (minimised on some desktops) has nothing to show.
    if (deviceWidth > 0 && deviceHeight > 0) {
        ClearScreen(deviceWidth, deviceHeight);
        SetScreenMatrix(deviceWidth, deviceHeight);
        bb_graphics_SetBlend(0);
        const float* commands = bb_truv_TRUV_Buffer.begin();
        for (int index = 0; index < bb_truv_Bufferup; index++)
            ReplayCommand(commands + index * truv::kCommandFloats, deviceWidth, deviceHeight);
    }

    bb_truv_ResetDraw();
    bb_truv_TRUV_Data[3] = static_cast<float>(bb_truv_Bufferup);

    bb_truv_TRUV_ScrollX = (bb_truv_scrx - bb_truv_aimx) / bb_truv_TRUV_ScrollSpeedX;
    bb_truv_scrx -= bb_truv_TRUV_ScrollX;
    bb_truv_TRUV_ScrollY = (bb_truv_scry - bb_truv_aimy) / bb_truv_TRUV_ScrollSpeedY;
    bb_truv_scry -= bb_truv_TRUV_ScrollY;
    return 0;
}

// ---- display ----

int bb_truv_FullscreenFlip() {
    bb_truv_TRUV_Fullscreen = bb_truv_TRUV_Fullscreen == 1 ? 0 : 1;
    Ref<c_DisplayMode> desktop = bb_app_DesktopMode();
    if (bb_truv_TRUV_Fullscreen == 1 && desktop) {
        bb_app_SetDeviceWindow(desktop->p_Width(), desktop->p_Height(), kFullscreenFlags);
    } else {
        bb_truv_TRUV_Fullscreen = 0;
        bb_app_SetDeviceWindow(kWindowedWidth, kWindowedHeight, kWindowedFlags);
    }
    bb_app_ValidateDeviceWindow(false);
    return 0;
}
