// images.cpp -- loading images and fonts into the framework's numbered slots by the folder rule
#include "framework/draw.h"
#include "framework/state.h"
#include "framework/text.h"
#include "graphics/graphics.h"

// ---- internal helpers ----

namespace {

constexpr int kFirstCommonSlot = 70;  // slots from here on hold the interface images every game shares
constexpr int kFontFrames = 128;
constexpr int kFontGlyphSize = 64;

bool IsSlot(int slot) { return slot >= 0 && slot < bb_truv_TRUV_Img.Length(); }

String SlotPath(int slot, const String& name) {
    String folder = slot >= kFirstCommonSlot ? String("common") : String(bb_truv_TRUV_GameNum);
    return folder + String("/") + name + String(".png");
}

}  // namespace

// ---- image slots ----

int bb_truv_LoadImg(int slot, String name, int frameWidth, int frameHeight, int frames) {
    if (!IsSlot(slot)) return 0;
    bb_truv_TRUV_ImgW[slot] = static_cast<float>(frameWidth);
    bb_truv_TRUV_ImgH[slot] = static_cast<float>(frameHeight);
    bb_truv_TRUV_ImgD[slot] = frames;
    bb_truv_TRUV_Img[slot] = bb_graphics_LoadImage2(SlotPath(slot, name), frameWidth, frameHeight, frames,
                                                     kImageMidHandle);
    return 0;
}

// ---- fonts ----

int bb_truv_LoadFont(int slot, String name) {
    if (!IsSlot(slot)) return 0;
    bb_truv_TRUV_ImgD[slot] = kFontFrames;
    bb_truv_TRUV_Img[slot] = bb_graphics_LoadImage2(SlotPath(slot, name), kFontGlyphSize, kFontGlyphSize,
                                                     kFontFrames, kImageMidHandle);
    bb_truv_TRUV_Font = slot;
    return 0;
}
