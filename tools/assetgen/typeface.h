// typeface.h -- TrueType glyph shapes from the system's DejaVu fonts, drawn as coverage into canvases
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"

enum class Face { kBold, kMono };

struct GlyphCoverage {
  int width = 0, height = 0;
  float left = 0, top = 0;  // offset of the bitmap's corner from the pen on the baseline
  std::vector<unsigned char> coverage;
};

class Typeface {
 public:
  explicit Typeface(const std::string& path);
  // Scale that makes a capital "H" capHeight pixels tall.
  float ScaleForCapHeight(float capHeight) const;
  float Advance(int codepoint, float scale) const;
  GlyphCoverage Render(int codepoint, float scaleX, float scaleY, float shiftX = 0) const;

 private:
  std::vector<unsigned char> data_;
  std::vector<unsigned char> info_;  // stbtt_fontinfo, kept opaque so the header stays free of stb
};

// The three faces we use, loaded once; a missing font file ends the generator with a message.
const Typeface& GetTypeface(Face face);

// Draws text with its pen starting at x on the given baseline; returns the pen's end x.
float DrawText(Canvas& canvas, Face face, const std::string& text, float x, float baseline, float capHeight,
               Rgba colour, float squeezeX = 1, float extraSpacing = 0);
float MeasureText(Face face, const std::string& text, float capHeight, float squeezeX = 1, float extraSpacing = 0);
// Draws text centred on cx with its capitals centred vertically on cy.
void DrawCentredText(Canvas& canvas, Face face, const std::string& text, float cx, float cy, float capHeight,
                     Rgba colour, float squeezeX = 1, float extraSpacing = 0);
