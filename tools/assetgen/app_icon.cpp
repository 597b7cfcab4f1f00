// app_icon.cpp -- the desktop icon: the game's runner and grid drawn large on a dark rounded tile
#include "tools/assetgen/app_icon.h"

#include "tools/assetgen/neon.h"

// ---- state -----------------------------------------------------------------------------------------------------

namespace {

constexpr int kSize = 256;
constexpr float kTileHalf = 120;   // the tile leaves a margin so its glow and corners stay inside the picture
constexpr float kCorner = 44;
constexpr float kGridStep = 60;    // lines cross at the centre and one step either side

// ---- internal helpers ------------------------------------------------------------------------------------------

void Grid(Canvas& c, const Shape& tile) {
  const Rgba line = Hex(0x3ad7ff);
  const float m = kSize / 2.0f;
  for (int i = -1; i <= 1; ++i) {
    const float at = m + kGridStep * float(i);
    const float thickness = i == 0 ? 3.0f : 2.0f;
    NeonLine(c, Intersect(Capsule(at, 0, at, kSize, 0.5f), tile), WithAlpha(line, 0.8f), thickness, 7);
    NeonLine(c, Intersect(Capsule(0, at, kSize, at, 0.5f), tile), WithAlpha(line, 0.8f), thickness, 7);
  }
}

// The same disc with a white spark the player steers in the game, at the centre crossing.
void Runner(Canvas& c) {
  const float m = kSize / 2.0f;
  const Rgba mint = Hex(0x7dffd2);
  c.Light(m, m, 80, WithAlpha(mint, 0.55f), 1.6f);
  NeonShape(c, Circle(m, m, 40), mint, 8, 12, 0.15f);
  c.Glow(Star(m, m, 4, 33, 10), WithAlpha(Hex(0xffffff), 0.7f), 8);
  c.Fill(Star(m, m, 4, 33, 10), Hex(0xffffff));
  c.Fill(Circle(m, m, 7), Hex(0xfff6c0));
}

// A red saw coming down the runner's line, and the shot flying up to meet it.
void ChaseAndShot(Canvas& c) {
  const float m = kSize / 2.0f;
  const float sawX = m, sawY = m - kGridStep * 1.55f;
  const Rgba red = Hex(0xff3048);
  NeonShape(c, Star(sawX, sawY, 6, 24, 14.5f, 15), red, 4, 8);
  c.Fill(Circle(sawX - 6, sawY, 4), Hex(0xffffff));
  c.Fill(Circle(sawX + 6, sawY, 4), Hex(0xffffff));
  c.Fill(Circle(sawX - 5, sawY + 1, 2), Hex(0x10101a));
  c.Fill(Circle(sawX + 7, sawY + 1, 2), Hex(0x10101a));

  const float shotX = m, shotY = m - kGridStep * 0.85f;
  c.Light(shotX, shotY, 22, WithAlpha(Hex(0xfff07a), 0.85f), 1.4f);
  c.Fill(Circle(shotX, shotY, 9), Hex(0xfff5a0));
  c.Fill(Circle(shotX, shotY, 5), Hex(0xffffff));
}

}  // namespace

// ---- the icon --------------------------------------------------------------------------------------------------

Canvas BuildAppIcon() {
  Canvas c(kSize, kSize);
  const float m = kSize / 2.0f;
  const Shape tile = RoundBox(m, m, kTileHalf, kTileHalf, kCorner);
  c.Glow(tile, WithAlpha(Hex(0x3ad7ff), 0.35f), 6);
  c.Fill(tile, [m](float x, float y) { return MixRgba(Hex(0x141b3a), Hex(0x05060f), (x + y) / (4 * m)); });
  Grid(c, Grow(tile, -6));
  Runner(c);
  ChaseAndShot(c);
  c.Stroke(tile, Hex(0x7ae9ff, 0.9f), 3);
  return c;
}
