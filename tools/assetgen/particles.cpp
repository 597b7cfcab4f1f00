// particles.cpp -- the white particle sheets (the game tints them): filled and outlined shapes, smoke, clusters, stars
#include <cmath>

#include "tools/assetgen/neon.h"
#include "tools/assetgen/painters.h"

// ---- internal helpers ------------------------------------------------------------------------------------------

namespace {

// Centre of every frame; all shapes and blobs are placed around it.
constexpr float kC = 16;
constexpr float kPi = 3.14159265f;
const Rgba kWhite = {1, 1, 1, 1};

Shape Heart(float cx, float cy, float r) {
  // Each lobe circle sits 0.48r from the middle with radius 0.52r, so the lobes reach exactly ±r.
  // For r = 11 that is centres at ±5.28 and radius 5.72. The triangle spans ±10.67 and meets at
  // the point cy + r.
  return Union(Union(Circle(cx - r * 0.48f, cy - r * 0.25f, r * 0.52f), Circle(cx + r * 0.48f, cy - r * 0.25f, r * 0.52f)),
               Polygon({cx - r * 0.97f, cy - r * 0.1f, cx + r * 0.97f, cy - r * 0.1f, cx, cy + r}));
}

// Sixteen simple outlines shared by the filled and the outlined sheets.
Shape ParticleShape(int frame) {
  const float r = 11;
  // The modulo makes frame 16 repeat frame 0, and case 15 is the default branch.
  switch (frame % 16) {
    case 0: return Circle(kC, kC, r);
    case 1: return RoundBox(kC, kC, r * 0.85f, r * 0.85f, 2);
    case 2: return RegularPolygon(kC, kC, 4, r * 1.1f);
    case 3: return RegularPolygon(kC, kC + 2, 3, r * 1.1f);
    case 4: return Star(kC, kC + 1, 5, r * 1.1f, r * 0.45f);
    case 5: return Star(kC, kC, 4, r * 1.15f, r * 0.35f);
    case 6: return RegularPolygon(kC, kC, 6, r);
    case 7: return Heart(kC, kC + 1, r);
    // A plus sign made of two crossing bars.
    case 8: return Union(RoundBox(kC, kC, r, r * 0.33f, 1.5f), RoundBox(kC, kC, r * 0.33f, r, 1.5f));
    // A crescent: the disc minus a disc of radius 8.8 set 5 right and 3 up.
    case 9: return Subtract(Circle(kC, kC, r), Circle(kC + 5, kC - 3, r * 0.8f));
    case 10: return RegularPolygon(kC, kC + 1, 5, r);
    case 11: return Star(kC, kC, 6, r * 1.1f, r * 0.55f);
    case 12: return RoundBox(kC, kC, r * 0.6f, r, 3);
    // A drop: a circle lowered by 3 with a triangle rising to a point at kC - r.
    case 13: return Union(Circle(kC, kC + 3, r * 0.7f), Polygon({kC - r * 0.62f, kC, kC, kC - r, kC + r * 0.62f, kC}));
    case 14: return RegularPolygon(kC, kC, 8, r, 22.5f);
    default: return Star(kC, kC, 8, r * 1.1f, r * 0.6f, 0);
  }
}

}  // namespace

// ---- the painters ----------------------------------------------------------------------------------------------

void PaintFilledParticle(int frame, Canvas& canvas) {
  const Shape shape = ParticleShape(frame);
  // The halo goes on first so the solid fill sits over it.
  canvas.Glow(shape, WithAlpha(kWhite, 0.35f), 4);
  canvas.Fill(shape, kWhite);
}

void PaintOutlineParticle(int frame, Canvas& canvas) {
  const Shape shape = ParticleShape(frame);
  // The halo follows only the 1.5-wide band around the outline, so the hollow inside stays dark
  // under the 3-wide stroke.
  canvas.Glow(Ring(shape, 1.5f), WithAlpha(kWhite, 0.4f), 4);
  canvas.Stroke(shape, kWhite, 3);
}

// Soft puffs of a few overlapping blobs: each frame a different cloud.
void PaintSmokeParticle(int frame, Canvas& canvas) {
  // The seed depends only on the frame, so each frame always gets the same cloud. The +101 keeps
  // it apart from the cluster seeds, which start at 301.
  Seeded random(unsigned(frame) + 101);
  // Five to eight blobs, cycling every four frames.
  const int blobs = 5 + frame % 4;
  for (int i = 0; i < blobs; ++i) {
    // The order of the Range calls fixes the sequence. Reordering them changes every frame's
    // picture.
    const float a = random.Range(0, 2 * kPi), d = random.Range(0, 6);
    const float radius = random.Range(6, 10);
    canvas.Light(kC + d * std::cos(a), kC + d * std::sin(a), radius, WithAlpha(kWhite, random.Range(0.25f, 0.45f)),
                 1.3f);
  }
}

void PaintClusterParticle(int frame, Canvas& canvas) {
  Seeded random(unsigned(frame) + 301);
  // Three to seven dots, cycling every five frames.
  const int dots = 3 + frame % 5;
  for (int i = 0; i < dots; ++i) {
    const float a = random.Range(0, 2 * kPi), d = random.Range(2, 10);
    const float radius = random.Range(1.8f, 3.6f);
    const Shape dot = Circle(kC + d * std::cos(a), kC + d * std::sin(a), radius);
    canvas.Glow(dot, WithAlpha(kWhite, 0.35f), 3);
    canvas.Fill(dot, kWhite);
  }
}

// Frame 0 is the bold five-point star the scoreboard uses as its game marker; the rest are sparkles.
void PaintStarParticle(int frame, Canvas& canvas) {
  // The point count cycles 5, 4, 6 with frame % 3, so frame 0 is the five-point star.
  const int points = (frame % 3 == 0) ? 5 : ((frame % 3 == 1) ? 4 : 6);
  // The outer radius cycles 13, 12, 11, 10 with frame % 4, and four-point stars get a thinner
  // waist. Frame 1, for example, has 4 points, outer 12 and inner 3.36.
  const float outer = 13 - float(frame % 4), inner = outer * ((points == 4) ? 0.28f : 0.45f);
  // The rotation grows by 9 per frame, so frame 0 is unrotated.
  const Shape star = Star(kC, kC, points, outer, inner, float(frame) * 9);
  canvas.Light(kC, kC, 15, WithAlpha(kWhite, 0.35f), 2);
  canvas.Glow(star, WithAlpha(kWhite, 0.4f), 3);
  canvas.Fill(star, kWhite);
}
