// sprites.cpp -- the game's sprite sheet: arena border piece, player, shot, blinking bonus and seven enemy kinds
#include <cmath>

#include "tools/assetgen/neon.h"
#include "tools/assetgen/painters.h"

// ---- state -----------------------------------------------------------------------------------------------------

namespace {

constexpr float kC = 18;  // frame centre
constexpr float kPi = 3.14159265f;

// Kind 1 (fastest) to kind 7 (slowest): each its own colour and outline, so they are told apart at a glance.
const Rgba kKindColours[7] = {Hex(0xff3048), Hex(0xff8a1e), Hex(0xffe436), Hex(0x4dff5e),
                              Hex(0x36f2ff), Hex(0x4a78ff), Hex(0xc45cff)};

// ---- internal helpers ------------------------------------------------------------------------------------------

void Eyes(Canvas& c, float cx, float cy, float spread, float size, bool blink, float lookX = 0) {
  for (int side = -1; side <= 1; side += 2) {
    const float ex = cx + spread * float(side);
    if (blink) {
      c.Fill(Capsule(ex - size, cy, ex + size, cy, 1.0f), Hex(0xffffff));
      continue;
    }
    c.Fill(Circle(ex, cy, size), Hex(0xffffff));
    c.Fill(Circle(ex + lookX, cy + 0.5f, size * 0.5f), Hex(0x10101a));
  }
}

// Kind 1: a spinning saw of six blades.
void Saw(Canvas& c, Rgba colour, bool second) {
  NeonShape(c, Star(kC, kC, 6, 14, 8.5f, second ? 30 : 0), colour, 2, 4);
  Eyes(c, kC, kC, 3.5f, 2.4f, false);
}

// Kind 2: a dart that squashes as it runs.
void Dart(Canvas& c, Rgba colour, bool second) {
  const float w = second ? 14 : 12, top = second ? 6 : 4;
  NeonShape(c, Polygon({kC, top, kC + w, 30, kC, 25, kC - w, 30}), colour, 2, 4);
  Eyes(c, kC, 19, 3.3f, 2.2f, false);
}

// Kind 3: a gem with a pulsing core.
void Diamond(Canvas& c, Rgba colour, bool second) {
  NeonShape(c, Polygon({kC, 4, 31, kC, kC, 32, 5, kC}), colour, 2, 4);
  c.Stroke(Polygon({kC, second ? 11.0f : 9.0f, second ? 25.0f : 27.0f, kC, kC, second ? 25.0f : 27.0f,
                    second ? 11.0f : 9.0f, kC}),
           WithAlpha(colour, 0.6f), 1.2f);
  Eyes(c, kC, kC, 3.8f, 2.3f, second);
}

// Kind 4: a box with an antenna.
void Box(Canvas& c, Rgba colour, bool second) {
  const float tip = second ? 22.5f : 13.5f;
  c.Fill(Capsule(kC, 9, tip, 3.5f, 1.0f), colour);
  c.Glow(Circle(tip, 3.5f, 1.8f), WithAlpha(Brighten(colour, 0.6f), 0.8f), 3);
  c.Fill(Circle(tip, 3.5f, 1.8f), Brighten(colour, 0.6f));
  NeonShape(c, RoundBox(kC, 20, 11, 10, 3.5f), colour, 2, 4);
  Eyes(c, kC, 19, 4.5f, 2.5f, false, second ? 1.0f : -1.0f);
}

// Kind 5: a four-leaf pinwheel that turns.
void Pinwheel(Canvas& c, Rgba colour, bool second) {
  const float turn = second ? kPi / 4 : 0;
  Shape leaves = Circle(kC, kC, 6.5f);
  for (int i = 0; i < 4; ++i) {
    const float a = turn + float(i) * kPi / 2;
    leaves = Union(leaves, Circle(kC + 7.5f * std::sin(a), kC - 7.5f * std::cos(a), 5.5f));
  }
  NeonShape(c, leaves, colour, 2, 4);
  Eyes(c, kC, kC, 3.2f, 2.2f, false);
}

// Kind 6: a hexagon shell with a counter-turning core.
void Hexagon(Canvas& c, Rgba colour, bool second) {
  NeonShape(c, RegularPolygon(kC, kC, 6, 14, second ? 30 : 0), colour, 2, 4);
  c.Stroke(RegularPolygon(kC, kC, 6, 8.5f, second ? 0 : 30), WithAlpha(colour, 0.55f), 1.2f);
  Eyes(c, kC, kC, 3.5f, 2.3f, false);
}

// Kind 7: a slow jellyfish trailing three tentacles that sway.
void Jelly(Canvas& c, Rgba colour, bool second) {
  const float sway = second ? 2.5f : -2.5f;
  for (int i = -1; i <= 1; ++i) {
    const float x = kC + 7.0f * float(i);
    const Shape tentacle = Union(Capsule(x, 20, x + sway, 26, 1.3f), Capsule(x + sway, 26, x - sway * 0.5f, 32, 1.3f));
    c.Glow(tentacle, WithAlpha(colour, 0.4f), 3);
    c.Fill(tentacle, Brighten(colour, 0.3f));
  }
  std::vector<float> dome;
  for (int i = 0; i <= 16; ++i) {
    const float a = kPi + kPi * float(i) / 16;
    dome.push_back(kC + 13.0f * std::cos(a));
    dome.push_back(19 + (second ? 12.0f : 13.5f) * std::sin(a));
  }
  for (int i = 0; i <= 4; ++i) {  // scalloped rim, right to left
    dome.push_back(kC + 13.0f - 26.0f * float(i) / 4);
    dome.push_back(i % 2 == 0 ? 19.0f : 22.5f);
  }
  NeonShape(c, Polygon(dome), colour, 2, 4);
  Eyes(c, kC, 13, 4.2f, 2.5f, false);
}

void Enemy(Canvas& c, int kind, bool second) {
  const Rgba colour = kKindColours[kind - 1];
  switch (kind) {
    case 1: Saw(c, colour, second); break;
    case 2: Dart(c, colour, second); break;
    case 3: Diamond(c, colour, second); break;
    case 4: Box(c, colour, second); break;
    case 5: Pinwheel(c, colour, second); break;
    case 6: Hexagon(c, colour, second); break;
    default: Jelly(c, colour, second); break;
  }
}

// The border piece is drawn at twice its size and tinted by the grid shade, so it is white: a gate bar with a
// chevron pointing into the arena (rotated for the other three sides).
void BorderPiece(Canvas& c) {
  const Rgba white = Hex(0xffffff);
  const Shape bar = RoundBox(kC, 6, 16, 2.2f, 2.2f);
  const Shape chevron = Polygon({5, 11, kC, 20, 31, 11, 31, 16, kC, 25, 5, 16});
  c.Glow(Union(bar, chevron), WithAlpha(white, 0.35f), 4);
  c.Fill(bar, white);
  c.Fill(chevron, WithAlpha(white, 0.85f));
  c.Fill(Polygon({12, 21, kC, 25.5f, 24, 21, 24, 23.5f, kC, 30, 12, 23.5f}), WithAlpha(white, 0.45f));
}

// The one sprite that must stand out on every arena shade: a dark disc with a bright rim and a white spark.
void Player(Canvas& c) {
  const Rgba mint = Hex(0x7dffd2);
  c.Light(kC, kC, 18, WithAlpha(mint, 0.6f), 1.4f);
  NeonShape(c, Circle(kC, kC, 13), mint, 3, 3, 0.15f);
  c.Glow(Star(kC, kC, 4, 11, 3.4f), WithAlpha(Hex(0xffffff), 0.7f), 3);
  c.Fill(Star(kC, kC, 4, 11, 3.4f), Hex(0xffffff));
  c.Fill(Circle(kC, kC, 2.4f), Hex(0xfff6c0));
}

void Shot(Canvas& c) {
  c.Light(kC, kC, 11, WithAlpha(Hex(0xfff07a), 0.85f), 1.4f);
  c.Fill(Circle(kC, kC, 5.5f), WithAlpha(Hex(0x402000), 0.6f));  // a dark rim keeps it visible on white
  c.Fill(Circle(kC, kC, 4.5f), Hex(0xfff5a0));
  c.Fill(Circle(kC, kC, 2.6f), Hex(0xffffff));
}

void Bonus(Canvas& c, bool bright) {
  const Rgba gold = Hex(0xffc93a);
  const Shape gem = Polygon({kC - 7, 11, kC + 7, 11, kC + 11, 16, kC, 28, kC - 11, 16});
  c.Glow(gem, WithAlpha(gold, bright ? 0.7f : 0.35f), bright ? 7 : 4);
  c.Fill(gem, bright ? Brighten(gold, 0.25f) : Darken(gold, 0.75f));
  c.Fill(Polygon({kC - 7, 11, kC + 7, 11, kC + 11, 16, kC - 11, 16}), Brighten(gold, bright ? 0.7f : 0.35f));
  c.Stroke(gem, Brighten(gold, 0.5f), 1.5f);
  if (bright) c.Fill(Star(kC + 8, 9, 4, 6, 1.4f), Hex(0xffffff));
}

}  // namespace

// ---- the painter -----------------------------------------------------------------------------------------------

void PaintGameSprite(int frame, Canvas& canvas) {
  if (frame == 0) BorderPiece(canvas);
  if (frame == 1) Player(canvas);
  if (frame == 2) Shot(canvas);
  if (frame == 3 || frame == 4) Bonus(canvas, frame == 4);
  if (frame >= 7 && frame <= 13) Enemy(canvas, frame - 6, false);
  if (frame >= 14 && frame <= 20) Enemy(canvas, frame - 13, true);
}
