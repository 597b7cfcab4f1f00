// title.cpp -- the big pictures: the loading emblem, the "Glimmerdeck" logo and the title artwork in three pieces
#include <cmath>

#include "tools/assetgen/neon.h"
#include "tools/assetgen/painters.h"
#include "tools/assetgen/typeface.h"

// ---- internal helpers ------------------------------------------------------------------------------------------

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHorizon = 560;  // the title artwork's horizon, in frame pixels

// Paints a word as neon lettering: wide coloured bloom, dark rim, gradient body and a hot upper half.
void NeonWord(Canvas& c, const std::string& word, float cx, float cy, float capHeight, float maxWidth, Rgba top,
              Rgba bottom, Rgba bloom) {
  const float natural = MeasureText(Face::kBold, word, capHeight);
  const float squeeze = natural > maxWidth ? maxWidth / natural : 1.0f;
  Canvas mask(c.Width(), c.Height());
  DrawCentredText(mask, Face::kBold, word, cx, cy, capHeight, Hex(0xffffff), squeeze);
  c.GlowFromAlpha(mask, WithAlpha(bloom, 0.55f), capHeight * 0.45f, 1.5f);
  c.GlowFromAlpha(mask, WithAlpha(Brighten(bloom, 0.3f), 0.7f), capHeight * 0.12f, 2);
  c.GlowFromAlpha(mask, Hex(0x080418, 0.9f), capHeight * 0.06f, 4);
  const float y0 = cy - capHeight * 0.5f, y1 = cy + capHeight * 0.5f;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      const float a = mask.AlphaAt(x, y);
      if (a <= 0) continue;
      const float t = std::fmin(1.0f, std::fmax(0.0f, (float(y) - y0) / (y1 - y0)));
      Rgba colour = MixRgba(top, bottom, t);
      if (t < 0.45f) colour = Brighten(colour, 0.35f * (0.45f - t) / 0.45f + 0.1f);
      c.Blend(x, y, colour.r, colour.g, colour.b, a);
    }
}

void Sky(Canvas& c) {
  c.Fill(RoundBox(512, kHorizon / 2 + 2, 512, kHorizon / 2 + 2, 0), [](float, float y) {
    return MixRgba(Hex(0x07021a), Hex(0x3a0c5c), y / kHorizon);
  });
  Seeded random(7);
  for (int i = 0; i < 220; ++i) {
    const float x = random.Range(0, 1024), y = random.Range(0, kHorizon - 60), r = random.Range(0.6f, 2.0f);
    const float a = random.Range(0.3f, 1.0f);
    c.Fill(Circle(x, y, r), WithAlpha(Hex(0xffffff), a));
    if (r > 1.7f) c.Fill(Star(x, y, 4, r * 4, r * 0.6f), WithAlpha(Hex(0xcfe8ff), a * 0.7f));
  }
  // A striped sun sinking behind the horizon.
  const float sunX = 512, sunY = 430, sunR = 190;
  c.Light(sunX, sunY, sunR * 1.9f, WithAlpha(Hex(0xff3cac), 0.5f), 1.6f);
  Shape sun = Circle(sunX, sunY, sunR);
  for (int i = 0; i < 7; ++i) {
    const float y = sunY + 10 + 26.0f * float(i), h = 2.0f + 2.2f * float(i);
    sun = Subtract(sun, RoundBox(sunX, y, sunR + 4, h * 0.5f, 0));
  }
  c.Fill(sun, [=](float, float y) { return MixRgba(Hex(0xfff27a), Hex(0xff3c8c), (y - (sunY - sunR)) / (2 * sunR)); });
}

void Floor(Canvas& c) {
  c.Fill(RoundBox(512, (kHorizon + 1024) / 2, 512, (1024 - kHorizon) / 2, 0),
         [](float, float y) { return MixRgba(Hex(0x1a0630), Hex(0x05020e), (y - kHorizon) / (1024 - kHorizon)); });
  const Rgba pink = Hex(0xff4fd8), cyan = Hex(0x4ff0ff);
  for (int k = 1; k <= 12; ++k) {  // depth lines, closer together towards the horizon
    const float t = float(k) / 12, y = kHorizon + (1024 - kHorizon) * t * t;
    const Shape line = Capsule(-10, y, 1034, y, 0.6f + 2.2f * t);
    c.Glow(line, WithAlpha(pink, 0.45f), 4 + 8 * t);
    c.Fill(line, Brighten(pink, 0.3f));
  }
  for (int k = -12; k <= 12; ++k) {  // lines running to the vanishing point
    const float bottomX = 512 + 150.0f * float(k);
    const Shape line = Capsule(512 + 8.0f * float(k), kHorizon, bottomX, 1030, 1.4f);
    c.Glow(line, WithAlpha(cyan, 0.35f), 8);
    c.Fill(line, Brighten(cyan, 0.3f));
  }
  // Haze where the floor meets the sky.
  c.Fill(RoundBox(512, kHorizon + 60, 512, 60, 0), [](float, float y) {
    return WithAlpha(Hex(0xff3cac), 0.35f * (1.0f - (y - kHorizon) / 120.0f));
  });
}

void Ridges(Canvas& c) {
  Seeded random(11);
  for (int side = 0; side < 2; ++side) {  // two ranges that leave the sun free, rising towards the screen's sides
    std::vector<float> xy = {side == 0 ? -20.0f : 1044.0f, kHorizon + 2};
    for (int i = 0; i <= 12; ++i) {
      const float u = float(i) / 12;  // 0 at the outer edge, 1 next to the sun
      const float x = side == 0 ? -20 + 400 * u : 1044 - 400 * u;
      const float height = (i % 2 == 0 ? 0.45f : 1.0f) * random.Range(0.6f, 1.0f) * 240 * std::pow(1 - u, 1.3f);
      xy.push_back(x);
      xy.push_back(kHorizon - height);
    }
    xy.push_back(side == 0 ? 380.0f : 644.0f);
    xy.push_back(kHorizon + 2);
    NeonShape(c, Polygon(xy), Hex(0x4ff0ff), 3, 10, 0.12f);
  }
  // Glimmers: four-point sparks scattered over the sky, one big one where the player's spark rises.
  for (int i = 0; i < 9; ++i) {
    const float x = random.Range(60, 964), y = random.Range(60, 380), r = random.Range(10, 26);
    if (std::fabs(x - 512) < 230 && y > 200) continue;  // keep the sun clear
    c.Glow(Star(x, y, 4, r, r * 0.2f), WithAlpha(Hex(0x8cffd8), 0.5f), r * 0.5f);
    c.Fill(Star(x, y, 4, r, r * 0.2f), Hex(0xffffff));
  }
  c.Light(512, 620, 150, WithAlpha(Hex(0x8cffd8), 0.45f), 1.8f);
  c.Glow(Star(512, 620, 4, 90, 15), WithAlpha(Hex(0xffffff), 0.6f), 18);
  c.Fill(Star(512, 620, 4, 90, 15), Hex(0xffffff));
  NeonLine(c, Circle(512, 620, 46), Hex(0x8cffd8), 6, 10);
}

}  // namespace

// ---- the painters ----------------------------------------------------------------------------------------------

// The three pieces slide in from the top (0: sky), the bottom (1: floor) and the left (2: ridges and spark);
// frame 3 holds them put together.
void PaintTitleLayer(int frame, Canvas& canvas) {
  if (frame == 0) Sky(canvas);
  if (frame == 1) Floor(canvas);
  if (frame == 2) Ridges(canvas);
  if (frame == 3) {
    Sky(canvas);
    Floor(canvas);
    Ridges(canvas);
  }
}

void PaintGameLogo(int, Canvas& canvas) {
  NeonWord(canvas, "Glimmerdeck", 512, 236, 170, 900, Hex(0x7ff6ff), Hex(0xff4fd8), Hex(0xb03cff));
  const Shape underline = Capsule(170, 372, 854, 372, 3.5f);
  canvas.Glow(underline, WithAlpha(Hex(0x4ff0ff), 0.5f), 14);
  canvas.Fill(underline, Hex(0xdffcff));
  canvas.Glow(Star(854, 372, 4, 30, 5), WithAlpha(Hex(0xffffff), 0.6f), 12);
  canvas.Fill(Star(854, 372, 4, 30, 5), Hex(0xffffff));
}

// Read both whole and as 32 x 32 tiles falling into place, so it is bold and simple.
void PaintMakerLogo(int, Canvas& canvas) {
  const Shape plate = RoundBox(512, 512, 440, 440, 90);
  canvas.Glow(plate, WithAlpha(Hex(0x000000), 0.5f), 30);
  canvas.Fill(plate, [](float, float y) { return MixRgba(Hex(0x141040), Hex(0x050212), y / 1024.0f); });
  for (int i = 1; i < 8; ++i) {  // a faint grid on the plate
    const float p = 72 + 110.0f * float(i);
    canvas.Fill(Intersect(Capsule(p, 72, p, 952, 1.5f), plate), WithAlpha(Hex(0x4ff0ff), 0.12f));
    canvas.Fill(Intersect(Capsule(72, p, 952, p, 1.5f), plate), WithAlpha(Hex(0x4ff0ff), 0.12f));
  }
  NeonLine(canvas, plate, Hex(0x4ff0ff), 10, 24);
  NeonLine(canvas, Circle(512, 470, 300), Hex(0xff4fd8), 14, 30);
  NeonWord(canvas, "TRUV", 512, 470, 210, 520, Hex(0xfff27a), Hex(0xff7a3c), Hex(0xff3c8c));
  DrawCentredText(canvas, Face::kBold, "FRAMEWORK", 512, 840, 56, Hex(0x8ce8ff), 0.85f, 14);
}
