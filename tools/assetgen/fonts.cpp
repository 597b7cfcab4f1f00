// fonts.cpp -- the two bitmap fonts: "bandwidth" for the framework's text and the graphics module's default font
#include "tools/assetgen/fonts.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/sheet.h"
#include "tools/assetgen/typeface.h"

// ---- state -----------------------------------------------------------------------------------------------------

namespace {

constexpr int kGlyphFrame = 64;
constexpr float kCapHeight = 27;
constexpr float kBaseline = 32 + kCapHeight / 2;  // capitals sit centred on the frame's middle line
// The text layout advances by a per-character width and puts each glyph's frame centre on the pen; a glyph
// whose ink box starts a fixed distance left of the centre therefore always leaves the same gap to the next.
constexpr float kBoxLeftOfCentre = 20;
constexpr float kGap = 4;

// The layout's advance widths, by character; text reads evenly only when each glyph fits its own width.
int AdvanceOf(int c) {
  switch (c) {
    case ' ': return 24;
    case '!': case '\'': case ',': case '.': case ':': case ';': case '`': case 'l': case '|': return 9;
    case '"': return 17;
    case '(': case ')': case '[': case ']': return 15;
    case '*': return 23;
    case 'i': return 11;
    case 'j': case '{': case '}': return 18;
    default: return (c >= 33 && c <= 126) ? 22 : 0;
  }
}

// ---- internal helpers ------------------------------------------------------------------------------------------

void PaintTextGlyph(int c, Canvas& frame) {
  if (c <= ' ' || c > 126) return;
  const Typeface& type = GetTypeface(Face::kBold);
  const float scale = type.ScaleForCapHeight(kCapHeight);
  const float room = std::max(3.0f, float(AdvanceOf(c)) - kGap);
  GlyphCoverage glyph = type.Render(c, scale, scale);
  if (float(glyph.width) > room) glyph = type.Render(c, scale * room / float(glyph.width), scale);
  const float boxLeft = kGlyphFrame / 2 - kBoxLeftOfCentre;
  const int left = int(std::lround(boxLeft + (float(AdvanceOf(c)) - float(glyph.width)) * 0.5f));
  const int top = int(kBaseline + glyph.top);

  Canvas ink(kGlyphFrame, kGlyphFrame);
  for (int y = 0; y < glyph.height; ++y)
    for (int x = 0; x < glyph.width; ++x)
      ink.Blend(left + x, top + y, 1, 1, 1, float(glyph.coverage[size_t(y) * glyph.width + x]) / 255.0f);
  // A dark rim keeps tinted text readable on the bright arena and title backgrounds.
  frame.GlowFromAlpha(ink, Rgba{0, 0, 0.05f, 0.75f}, 4, 3);
  frame.Draw(ink, 0, 0);
}

}  // namespace

// ---- the fonts -------------------------------------------------------------------------------------------------

Canvas BuildBandwidthFont() {
  return BuildSheet({kGlyphFrame, kGlyphFrame, 128, 16}, [](int index, Canvas& frame) {
    if (index < 96)
      PaintTextGlyph(index + 32, frame);
    else
      PaintButtonGlyph(index, frame);
  });
}

Canvas BuildTerminalFont() {
  constexpr int kWidth = 12, kHeight = 20;
  return BuildSheet({kWidth, kHeight, 96, 96}, [](int index, Canvas& frame) {
    const int c = index + 32;
    if (c <= ' ' || c > 126) return;
    const Typeface& type = GetTypeface(Face::kMono);
    const float scale = type.ScaleForCapHeight(11);
    GlyphCoverage glyph = type.Render(c, scale, scale);
    const int room = kWidth - 2;
    if (glyph.width > room) glyph = type.Render(c, scale * float(room) / float(glyph.width), scale);
    const int left = 1 + (room - glyph.width) / 2, top = 15 + int(glyph.top);
    for (int y = 0; y < glyph.height; ++y)
      for (int x = 0; x < glyph.width; ++x)
        if (left + x >= 1 && left + x <= room)  // the padding columns stay empty
          frame.Blend(left + x, top + y, 1, 1, 1, float(glyph.coverage[size_t(y) * glyph.width + x]) / 255.0f);
  });
}
