// draw_style.cpp -- the current draw style, the colour helpers and the eased clear colour
#include <cmath>

#include "framework/draw.h"
#include "framework/draw_local.h"
#include "framework/state.h"

using truv::Clamp;

// ---- internal helpers ----

namespace {

// Indices into bb_truv_TRUV_DrawStyle; 0..8 are copied into every command, 11..13 hold the shown
// clear colour, 14 its alpha and 15..17 the target colour.
enum StyleField {
    kAlpha = 0, kRed = 1, kGreen = 2, kBlue = 3, kSizeX = 4, kSizeY = 5, kRotation = 6, kSkewX = 7, kSkewY = 8,
    kClearShown = 11, kClearAlpha = 14, kClearTarget = 15,
};

// The hue wheel: three cosines 120 degrees apart around mid-grey, spread by saturation, lifted by brightness.
void HueWheel(float hue, float saturation, float brightness, int firstField) {
    const double kRadians = 3.14159265358979323846 / 180.0;
    double spread = saturation * 0.5;
    double lift = brightness - 1.0;
    for (int channel = 0; channel < 3; channel++) {
        // Hue 0 at saturation 1 and brightness 1 gives red 255 and green and blue 63.75. Each
        // brightness step above 1 adds 255 to every channel before the clamp.
        double value = 255.0 * (spread * std::cos((hue + 120.0 * channel) * kRadians) + 0.5 + lift);
        bb_truv_TRUV_DrawStyle[firstField + channel] = Clamp(static_cast<float>(value), 0, 255);
    }
}

}  // namespace

// ---- draw style ----

int bb_truv_ResetDraw() {
    Array<float>& style = bb_truv_TRUV_DrawStyle;
    // The replay only learns of a skew from a command, so unwinding it must be recorded too.
    if ((style[kSkewX] != 0 || style[kSkewY] != 0) && bb_truv_Sprtup > 0) bb_truv_SetSkew(0, 0);
    // In StyleField order: alpha 1, full white, size 1 on both axes, no rotation, no skew.
    const float reset[9] = {1, 255, 255, 255, 1, 1, 0, 0, 0};
    for (int field = 0; field < 9; field++) style[field] = reset[field];
    return 0;
}

int bb_truv_SetCol(float red, float green, float blue, float alpha) {
    Array<float>& style = bb_truv_TRUV_DrawStyle;
    style[kRed] = Clamp(red, 0, 255);
    style[kGreen] = Clamp(green, 0, 255);
    style[kBlue] = Clamp(blue, 0, 255);
    // The kKeepAlpha sentinel leaves the alpha unchanged, so a colour change alone keeps any fade.
    if (alpha != kKeepAlpha) style[kAlpha] = Clamp(alpha, 0, 1);
    return 0;
}

int bb_truv_Alpha(float alpha) {
    bb_truv_TRUV_DrawStyle[kAlpha] = Clamp(alpha, 0, 1);
    return 0;
}

int bb_truv_SetSize(float x, float y) {
    bb_truv_TRUV_DrawStyle[kSizeX] = x;
    // Passing kSizeYFromX makes the size uniform, so SetSize(2) doubles both axes.
    bb_truv_TRUV_DrawStyle[kSizeY] = (y == kSizeYFromX) ? x : y;
    return 0;
}

int bb_truv_SetRot(float angle) {
    bb_truv_TRUV_DrawStyle[kRotation] = angle;
    return 0;
}

int bb_truv_SetSkew(float x, float y) {
    bb_truv_TRUV_DrawStyle[kSkewX] = x;
    bb_truv_TRUV_DrawStyle[kSkewY] = y;
    // The style changes even when the list is full and the command is dropped.
    truv::RecordCommand(truv::kSkewChange);
    return 0;
}

int bb_truv_Ink(int type, float brightness) {
    static const float kFactors[10][3] = {
        {0.3f, 0.3f, 0.3f},                                      // grey, for any unknown type
        {1, 0.1f, 0.1f}, {1, 0.5f, 0.1f}, {1, 1, 0.1f},          // red, orange, yellow
        {0.1f, 1, 0.1f}, {0.1f, 1, 1}, {0.1f, 0.1f, 1},          // green, cyan, blue
        {0.5f, 0.1f, 1}, {1, 0.1f, 0.5f}, {1, 1, 1},             // purple, pink, white
    };
    // Any type outside 1..9 uses the grey row. Red at brightness 1 gives 255 and 25.5 and 25.5.
    const float* factor = kFactors[(type >= 1 && type <= 9) ? type : 0];
    for (int channel = 0; channel < 3; channel++)
        bb_truv_TRUV_DrawStyle[kRed + channel] = Clamp(brightness * factor[channel] * 255, 0, 255);
    return 0;
}

int bb_truv_InkRot(float hue, float saturation, float brightness) {
    HueWheel(hue, saturation, brightness, kRed);
    return 0;
}

// ---- clear colour ----

int bb_truv_SetCLSCol(int red, int green, int blue, float alpha) {
    const int channels[3] = {red, green, blue};
    for (int channel = 0; channel < 3; channel++)
        bb_truv_TRUV_DrawStyle[kClearTarget + channel] =
            static_cast<float>(channels[channel] < 0 ? 0 : (channels[channel] > 255 ? 255 : channels[channel]));
    bb_truv_TRUV_DrawStyle[kClearAlpha] = Clamp(alpha, 0, 1);
    return 0;
}

int bb_truv_BGRot(float hue, float saturation, float brightness) {
    HueWheel(hue, saturation, brightness, kClearTarget);
    // A hue-wheel clear colour is always fully opaque, unlike SetCLSCol, which takes the caller's
    // alpha.
    bb_truv_TRUV_DrawStyle[kClearAlpha] = 1;
    return 0;
}

int bb_truv_EaseClearColour() {
    Array<float>& style = bb_truv_TRUV_DrawStyle;
    for (int channel = 0; channel < 3; channel++) {
        float shown = style[kClearShown + channel];
        // Each call closes 1/16 of the remaining gap: shown 0 toward target 160 becomes 10 and
        // then 19.375. The colour only approaches the target and never lands on it exactly.
        style[kClearShown + channel] = shown - (shown - style[kClearTarget + channel]) * 0.0625f;
    }
    return 0;
}
