// fonts.h -- the two bitmap fonts: "bandwidth" for the framework's text and the graphics module's default font
#pragma once

#include "tools/assetgen/canvas.h"

// 128 frames of 64 x 64 in reading order, 16 a row: frame f is character f + 32, frames 96..127 button glyphs.
Canvas BuildBandwidthFont();
// 96 glyphs (characters 32..127) in one row, each frame with a one-pixel empty column at either side.
Canvas BuildTerminalFont();

// The pad and keyboard button glyphs of the bandwidth font (frames 96..127), painted into one 64 x 64 frame.
void PaintButtonGlyph(int frame, Canvas& canvas);
