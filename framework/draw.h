// draw.h -- recorded drawing: the draw style, the recorders, image slots, and the replay on the virtual screen
#pragma once

#include "core/string.h"

// Sentinels the callers pass.
constexpr float kKeepAlpha = -100;      // bb_truv_SetCol: leave the alpha as it is
constexpr float kSizeYFromX = -37171;   // bb_truv_SetSize: size y follows size x

// ---- draw style ----

int bb_truv_ResetDraw();  // white, opaque, size 1, no rotation, no skew (a skew change is recorded if needed)
int bb_truv_SetCol(float red, float green, float blue, float alpha = kKeepAlpha);
int bb_truv_Alpha(float alpha);
int bb_truv_SetSize(float x, float y = kSizeYFromX);
int bb_truv_SetRot(float angle);
int bb_truv_SetSkew(float x, float y);                          // also records a skew change
int bb_truv_Ink(int type, float brightness);                    // 1 red .. 9 white, others grey
int bb_truv_InkRot(float hue, float saturation, float brightness);

// ---- clear colour ----

int bb_truv_SetCLSCol(int red, int green, int blue, float alpha);  // target colour; the alpha applies at once
int bb_truv_BGRot(float hue, float saturation, float brightness);
int bb_truv_EaseClearColour();  // once per update: the shown colour moves 1/16 of the way to the target

// ---- recorders (each appends one command with the current style; a full list drops it) ----

// The handle factors place (x, y): 0 at the top-left corner, 1 at the centre.
int bb_truv_Rect(float x, float y, float width, float height, float handleX, float handleY);
int bb_truv_Oval(float x, float y, float width, float height, float handleX, float handleY);
int bb_truv_Line(float x1, float y1, float x2, float y2);
int bb_truv_Triangle(float x1, float y1, float x2, float y2, float x3, float y3);
int bb_truv_DrawImg(int slot, float x, float y, int frame);  // slots 1..99 only

// ---- image slots ----

// Slots 0..69 load "<game number>/<name>.png", slots 70 and above "common/<name>.png"; frames are mid-handled.
int bb_truv_LoadImg(int slot, String name, int frameWidth, int frameHeight, int frames);

// ---- hand-over and replay ----

int bb_truv_Buffer();       // end of update: particles, statistics line, then the recorded list goes on screen
int bb_truv_RenderWorld();  // every render: clear, then replay the handed-over list on the virtual screen
// Derives the virtual screen (longer side TRUV_TargetSize) from a device size; a size of 0 changes nothing.
int bb_truv_FitVirtualScreen(int deviceWidth, int deviceHeight);

// ---- display ----

int bb_truv_FullscreenFlip();  // desktop-sized full screen, or back to a 640 x 480 window
