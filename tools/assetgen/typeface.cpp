// typeface.cpp -- TrueType glyph shapes from the system's DejaVu fonts, drawn as coverage into canvases
#include "tools/assetgen/typeface.h"

#include <stb_truetype.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

// ---- internal helpers ------------------------------------------------------------------------------------------

namespace {

// Reinterprets a byte buffer as the stb font record; it is only used on info_, which the
// constructor sizes to exactly sizeof(stbtt_fontinfo).
const stbtt_fontinfo* Info(const std::vector<unsigned char>& bytes) {
  return reinterpret_cast<const stbtt_fontinfo*>(bytes.data());
}

// Gives the file name looked for in ASSETGEN_FONT_DIR for each face.
const char* FileOf(Face face) {
  switch (face) {
    case Face::kBold: return "DejaVuSans-Bold.ttf";
    case Face::kMono: return "DejaVuSansMono-Bold.ttf";
  }
  return "";
}

}  // namespace

// ---- typeface --------------------------------------------------------------------------------------------------

Typeface::Typeface(const std::string& path) : info_(sizeof(stbtt_fontinfo)) {
  // Reads the whole font file into data_; a missing file leaves data_ empty, which the check below
  // turns into an exit.
  std::ifstream in(path, std::ios::binary);
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  stbtt_fontinfo* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
  // stbtt_InitFont keeps a pointer into data_, so data_ must not be changed after this point or
  // every later glyph lookup reads freed memory.
  if (data_.empty() || !stbtt_InitFont(info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
    std::fprintf(stderr, "assetgen: cannot read the font %s\n", path.c_str());
    std::exit(1);
  }
}

// Derives the scale from the capital H's box in font units; for example, a box 1500 units tall and
// a capHeight of 150 give a scale of 0.1.
float Typeface::ScaleForCapHeight(float capHeight) const {
  int x0, y0, x1, y1;
  stbtt_GetCodepointBox(Info(info_), 'H', &x0, &y0, &x1, &y1);
  return capHeight / float(y1 - y0);
}

float Typeface::Advance(int codepoint, float scale) const {
  int advance, bearing;
  stbtt_GetCodepointHMetrics(Info(info_), codepoint, &advance, &bearing);
  return float(advance) * scale;
}

// Asks stb for the bitmap box first; glyphs with no ink, such as a space, come back empty, so
// DrawText blends nothing for them but still advances the pen.
GlyphCoverage Typeface::Render(int codepoint, float scaleX, float scaleY, float shiftX) const {
  GlyphCoverage glyph;
  int x0, y0, x1, y1;
  stbtt_GetCodepointBitmapBoxSubpixel(Info(info_), codepoint, scaleX, scaleY, shiftX, 0, &x0, &y0, &x1, &y1);
  glyph.width = x1 - x0;
  glyph.height = y1 - y0;
  glyph.left = float(x0);
  glyph.top = float(y0);
  if (glyph.width <= 0 || glyph.height <= 0) return GlyphCoverage{};
  // The row stride equals the width, which matches the indexing in DrawText.
  glyph.coverage.assign(size_t(glyph.width) * glyph.height, 0);
  stbtt_MakeCodepointBitmapSubpixel(Info(info_), glyph.coverage.data(), glyph.width, glyph.height, glyph.width,
                                    scaleX, scaleY, shiftX, 0, codepoint);
  return glyph;
}

const Typeface& GetTypeface(Face face) {
  // Each face is loaded on first request and kept for the rest of the run, so later calls reuse
  // the same Typeface.
  static std::map<Face, std::unique_ptr<Typeface>> loaded;
  auto& slot = loaded[face];
  if (!slot) slot = std::make_unique<Typeface>(std::string(ASSETGEN_FONT_DIR) + "/" + FileOf(face));
  return *slot;
}

// ---- text ------------------------------------------------------------------------------------------------------

float DrawText(Canvas& canvas, Face face, const std::string& text, float x, float baseline, float capHeight,
               Rgba colour, float squeezeX, float extraSpacing) {
  const Typeface& type = GetTypeface(face);
  const float scale = type.ScaleForCapHeight(capHeight);
  float pen = x;
  // Each byte is looked up as its own codepoint.
  for (unsigned char c : text) {
    // Splits the pen into a whole pixel and a fraction that stb renders as a subpixel shift; a pen
    // of 103.4 draws at column 103 with a shift of 0.4.
    const float whole = std::floor(pen);
    const GlyphCoverage glyph = type.Render(c, scale * squeezeX, scale, pen - whole);
    // stb's y grows downwards, so glyph.top is negative for ink above the baseline.
    const int left = int(whole + glyph.left), top = int(std::floor(baseline) + glyph.top);
    for (int gy = 0; gy < glyph.height; ++gy)
      for (int gx = 0; gx < glyph.width; ++gx) {
        const float a = colour.a * float(glyph.coverage[size_t(gy) * glyph.width + gx]) / 255.0f;
        canvas.Blend(left + gx, top + gy, colour.r, colour.g, colour.b, a);
      }
    // The advance uses the squeezed scale, so the spacing narrows with the glyphs; extraSpacing is
    // also added after the last character, so the returned pen includes it.
    pen += type.Advance(c, scale * squeezeX) + extraSpacing;
  }
  return pen;
}

float MeasureText(Face face, const std::string& text, float capHeight, float squeezeX, float extraSpacing) {
  const Typeface& type = GetTypeface(face);
  const float scale = type.ScaleForCapHeight(capHeight);
  float width = 0;
  for (unsigned char c : text) width += type.Advance(c, scale * squeezeX) + extraSpacing;
  // Drops the trailing spacing so the width runs from the first pen position to the last advance.
  return width - extraSpacing;
}

void DrawCentredText(Canvas& canvas, Face face, const std::string& text, float cx, float cy, float capHeight,
                     Rgba colour, float squeezeX, float extraSpacing) {
  const float width = MeasureText(face, text, capHeight, squeezeX, extraSpacing);
  // Capitals rise capHeight above the baseline, so a baseline half a cap below cy centres them;
  // for example, cy 236 and capHeight 170 give a baseline of 321.
  DrawText(canvas, face, text, cx - width * 0.5f, cy + capHeight * 0.5f, capHeight, colour, squeezeX, extraSpacing);
}
