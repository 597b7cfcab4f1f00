// text.h -- bitmap-font text recorded glyph by glyph, with alignment, rotation, waves and button glyphs
#pragma once

#include "core/string.h"

// The character that, followed by a letter, draws a button glyph ("¬J" is button 1).
constexpr int kButtonGlyphMark = 172;

// ---- fonts ----

// Loads a 128-frame font of 64 x 64 glyphs (frame f is character f + 32) by the image slot folder rule and
// makes it the current font.
int bb_truv_LoadFont(int slot, String name);

// ---- text ----

// alignX 0, 1, 2: text starts at, is centred on, ends at x; alignY 0, 1, 2: row below, centred on, above y.
// A wave lifts each glyph by waveAmp x sin(pen x / 2 + wavePhase degrees). The two characters backslash and
// "n" break the line. Returns the final pen x, also when glyphs fell off screen; 0 without a font.
int bb_truv_Text(float x, float y, String text, int alignX, int alignY, float wavePhase, float waveAmp);
