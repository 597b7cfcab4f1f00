// panels.cpp -- large interface pieces: the nest rings, the nest light and the panel the scoreboards sit on
#include <cmath>

#include "tools/assetgen/neon.h"
#include "tools/assetgen/painters.h"

// ---- internal helpers ------------------------------------------------------------------------------------------

namespace {

constexpr float kPi = 3.14159265f;

// The wedge of a circle of radius `reach` between two angles (degrees, 0 = up, clockwise).
Shape Wedge(float cx, float cy, float reach, float from, float to) {
  std::vector<float> xy = {cx, cy};
  for (int i = 0; i <= 8; ++i) {
    const float a = (from + (to - from) * float(i) / 8) * kPi / 180.0f;
    xy.push_back(cx + reach * std::sin(a));
    xy.push_back(cy - reach * std::cos(a));
  }
  return Polygon(std::move(xy));
}

}  // namespace

// ---- the painters ----------------------------------------------------------------------------------------------

// Four white rings (the credits tint them; frame 0 rims the nest untinted): frames turn, so each has a pattern.
void PaintRing(int frame, Canvas& c) {
  const float m = 128;
  const Rgba white = Hex(0xf4fbff);
  switch (frame) {
    case 0:
      NeonLine(c, Circle(m, m, 118), white, 4, 8);
      for (int i = 0; i < 24; ++i) {
        const float a = float(i) * 2 * kPi / 24;
        c.Fill(Capsule(m + 104 * std::sin(a), m - 104 * std::cos(a), m + 111 * std::sin(a), m - 111 * std::cos(a), 1.6f),
               WithAlpha(white, 0.8f));
      }
      break;
    case 1:
      for (int i = 0; i < 12; ++i) {
        const Shape dash = Intersect(Ring(Circle(m, m, 112), 3.5f), Wedge(m, m, 126, 30.0f * float(i), 30.0f * float(i) + 20));
        c.Glow(dash, WithAlpha(white, 0.4f), 6);
        c.Fill(dash, white);
      }
      break;
    case 2:
      c.Stroke(Circle(m, m, 98), WithAlpha(white, 0.6f), 1.5f);
      for (int i = 0; i < 36; ++i) {
        const float a = float(i) * 2 * kPi / 36;
        const Shape dot = Circle(m + 112 * std::sin(a), m - 112 * std::cos(a), (i % 3 == 0) ? 5.0f : 3.0f);
        c.Glow(dot, WithAlpha(white, 0.4f), 4);
        c.Fill(dot, white);
      }
      break;
    default:
      c.Glow(Ring(Circle(m, m, 108), 6), WithAlpha(white, 0.6f), 18);
      c.Fill(Ring(Circle(m, m, 108), 6), white);
      break;
  }
}

// Soft glows; frame 0 lights the nest from below the enemies.
void PaintNestLight(int frame, Canvas& c) {
  const Rgba cores[4] = {Hex(0xbff8ff), Hex(0xffb8f0), Hex(0xfff0a8), Hex(0xb8ffc8)};
  const Rgba rims[4] = {Hex(0x4a6cff), Hex(0xc03cff), Hex(0xff8a1e), Hex(0x2ee86a)};
  c.Light(64, 64, 64, WithAlpha(rims[frame % 4], 0.75f), 1.5f);
  c.Light(64, 64, 34, WithAlpha(cores[frame % 4], 0.8f), 1.8f);
}

// The panel the local board sits on (the online board draws it mirrored): title tab top left, five row stripes,
// a strip at the bottom where the last games' markers stand.
void PaintScorePanel(int, Canvas& c) {
  const Rgba edge = Hex(0x8ce8ff), tab = Hex(0xff7ad9);
  const Shape panel = RoundBox(128, 128, 124, 124, 18);
  c.Glow(panel, WithAlpha(edge, 0.35f), 4);
  c.Fill(panel, [](float, float y) { return MixRgba(Hex(0x1a1640, 0.88f), Hex(0x0a1a2a, 0.88f), y / 256.0f); });
  for (int i = 0; i < 5; ++i)
    c.Fill(RoundBox(72, 72 + 28 * float(i), 60, 11, 5), WithAlpha(Hex(0xffffff), (i % 2 == 0) ? 0.07f : 0.04f));
  c.Fill(RoundBox(72, 220, 60, 18, 6), WithAlpha(edge, 0.08f));
  const Shape title = RoundBox(64, 32, 52, 15, 8);
  c.Fill(title, WithAlpha(Darken(tab, 0.45f), 0.9f));
  c.Stroke(title, tab, 2);
  c.Stroke(panel, edge, 3);
  c.Stroke(Grow(panel, -6), WithAlpha(edge, 0.35f), 1.2f);
}
