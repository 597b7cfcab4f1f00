// icons.cpp -- interface icons: pause-menu and credits icons, option-row icons, the option background tile, pad buttons
#include <cmath>

#include "tools/assetgen/fonts.h"
#include "tools/assetgen/neon.h"
#include "tools/assetgen/painters.h"
#include "tools/assetgen/typeface.h"

// ---- internal helpers ------------------------------------------------------------------------------------------

namespace {

constexpr float kPi = 3.14159265f;

// An arrow pointing left built from a triangle head and a rounded shaft; the shaft's left end (cx
// - 0.3s) lies inside the triangle so the two join. For s = 28 at cx = 62 the tip is at x = 34 and
// the shaft ends at x = 87.2.
Shape LeftArrow(float cx, float cy, float s) {
  return Union(Polygon({cx - s, cy, cx - s * 0.1f, cy - s * 0.8f, cx - s * 0.1f, cy + s * 0.8f}),
               RoundBox(cx + s * 0.3f, cy, s * 0.6f, s * 0.28f, s * 0.08f));
}

// A cog: `teeth` blocks around a disc, with a hole.
Shape Cog(float cx, float cy, float radius, float toothDepth, int teeth, float hole, float angleDegrees) {
  // The disc stops toothDepth short of the full radius; only the teeth reach out to `radius`.
  Shape cog = Circle(cx, cy, radius - toothDepth);
  for (int i = 0; i < teeth; ++i) {
    // Angles start at the top and run clockwise, because x uses sin and y uses -cos in a y-down
    // frame.
    const float a = (angleDegrees + 360.0f * float(i) / float(teeth)) * kPi / 180.0f;
    // Half the tooth base width is a quarter of the arc one tooth spans at the outer radius. For
    // radius 60 and 12 teeth that is about 7.85 pixels.
    const float w = radius * kPi / float(teeth) * 0.5f;
    const float s = std::sin(a), c = std::cos(a);
    // Each tooth starts 2 pixels inside the disc, so the union has no hairline gap at the tooth
    // roots.
    const float r0 = radius - toothDepth - 2, r1 = radius;
    // A trapezoid whose half width narrows from w at its root to 0.7w at its tip.
    cog = Union(cog, Polygon({cx + s * r0 - c * w, cy - c * r0 - s * w, cx + s * r1 - c * w * 0.7f,
                              cy - c * r1 - s * w * 0.7f, cx + s * r1 + c * w * 0.7f, cy - c * r1 + s * w * 0.7f,
                              cx + s * r0 + c * w, cy - c * r0 + s * w}));
  }
  // A hole radius of zero or less leaves the cog solid.
  return hole > 0 ? Subtract(cog, Circle(cx, cy, hole)) : cog;
}

// The glow goes down first so the brightened fill sits on top of it.
void RingedIcon(Canvas& c, Rgba colour, const Shape& symbol) {
  NeonShape(c, Circle(64, 64, 50), colour, 5, 9, 0.2f);
  c.Glow(symbol, WithAlpha(colour, 0.5f), 6);
  c.Fill(symbol, Brighten(colour, 0.45f));
}

// The body is a box from cx - 16 to cx - 8, flaring into a cone that ends at cx + 2 with a half
// height of 15.
void Speaker(Canvas& c, float cx, float cy, Rgba colour, bool waves) {
  c.Fill(Polygon({cx - 16, cy - 7, cx - 8, cy - 7, cx + 2, cy - 15, cx + 2, cy + 15, cx - 8, cy + 7, cx - 16, cy + 7}),
         colour);
  if (!waves) return;
  for (int i = 1; i <= 2; ++i) {
    // The wave arcs have radii 13 and 20.
    const float r = 6.0f + 7.0f * float(i);
    // Each 3-pixel band is clipped to a wedge opening rightwards from the cone's mouth, so only
    // the arcs on the right of the speaker show.
    c.Fill(Intersect(Ring(Circle(cx + 2, cy, r), 1.5f), Polygon({cx + 2, cy, cx + 40, cy - 30, cx + 40, cy + 30})), colour);
  }
}

// Each stem sits just inside the right edge of its note head. The slanted beam spans both stems
// and covers their tops at cy - 12 and cy - 16.
void MusicNote(Canvas& c, float cx, float cy, Rgba colour) {
  c.Fill(Ellipse(cx - 10, cy + 10, 6, 4.5f), colour);
  c.Fill(Ellipse(cx + 8, cy + 6, 6, 4.5f), colour);
  c.Fill(Capsule(cx - 5, cy + 10, cx - 5, cy - 12, 1.6f), colour);
  c.Fill(Capsule(cx + 13, cy + 6, cx + 13, cy - 16, 1.6f), colour);
  c.Fill(Polygon({cx - 6.6f, cy - 12, cx + 14.6f, cy - 16, cx + 14.6f, cy - 10, cx - 6.6f, cy - 6}), colour);
}

void Monitor(Canvas& c, float cx, float cy, Rgba colour) {
  c.Stroke(RoundBox(cx, cy - 4, 18, 12, 2.5f), colour, 3.2f);
  c.Fill(RoundBox(cx, cy + 12, 2.5f, 4, 1), colour);
  c.Fill(RoundBox(cx, cy + 16, 9, 1.8f, 1.8f), colour);
}

// The letter is centred on the knob in near-black, so it reads against the knob's colour.
void Stick(Canvas& c, float cx, float cy, Rgba colour, const char* side) {
  c.Stroke(Ellipse(cx, cy + 10, 17, 6), colour, 3);
  c.Fill(Capsule(cx, cy + 9, cx, cy - 4, 3), colour);
  c.Fill(Circle(cx, cy - 9, 8), colour);
  DrawCentredText(c, Face::kBold, side, cx, cy - 9, 8, Hex(0x101018));
}

void Gauge(Canvas& c, float cx, float cy, Rgba colour) {
  // Outlines the upper half of a disc, flat edge included, because the rectangle clips away
  // everything below cy + 6.
  c.Stroke(Intersect(Circle(cx, cy + 6, 20), Polygon({cx - 30, cy + 6, cx - 30, cy - 30, cx + 30, cy - 30, cx + 30, cy + 6})),
           colour, 3.2f);
  for (int i = 0; i <= 4; ++i) {
    // There are five ticks, at -90, -45, 0, 45 and 90 degrees from straight up, running between
    // radii 14 and 18.
    const float a = (-90.0f + 45.0f * float(i)) * kPi / 180.0f;
    c.Fill(Capsule(cx + 14 * std::sin(a), cy + 6 - 14 * std::cos(a), cx + 18 * std::sin(a), cy + 6 - 18 * std::cos(a), 1.2f),
           colour);
  }
  c.Fill(Capsule(cx, cy + 6, cx + 10, cy - 5, 2), Brighten(colour, 0.5f));
  // The hub cap is filled after the needle so it hides the needle's base.
  c.Fill(Circle(cx, cy + 6, 3.5f), colour);
}

}  // namespace

// ---- the painters ----------------------------------------------------------------------------------------------

void PaintInterfaceIcon(int frame, Canvas& c) {
  // Frames with no case here (2, 4, 5, 7, 8 and above 14) fall to the default and stay empty.
  switch (frame) {
    case 0:  // pause button
      RingedIcon(c, Hex(0x8ce8ff), Union(RoundBox(50, 64, 7, 22, 3), RoundBox(78, 64, 7, 22, 3)));
      break;
    case 1: {  // quit game: a cross
      const Shape cross = Union(Capsule(46, 46, 82, 82, 6.5f), Capsule(82, 46, 46, 82, 6.5f));
      RingedIcon(c, Hex(0xff5a6e), cross);
      break;
    }
    case 3:  // resume: play
      // The triangle's centroid is at x = 64, so the play symbol looks centred even though its
      // bounds are not.
      RingedIcon(c, Hex(0x6bff8a), Polygon({52, 40, 88, 64, 52, 88}));
      break;
    case 6: {  // highlight behind the selected icon
      const Rgba gold = Hex(0xffe27a);
      c.Light(64, 64, 64, WithAlpha(gold, 0.35f), 1.2f);
      NeonLine(c, Circle(64, 64, 57), gold, 5, 7);
      break;
    }
    case 9: {  // tool badge: a hexagon with a spanner
      const Rgba steel = Hex(0x9fd0ff);
      NeonShape(c, RegularPolygon(64, 64, 6, 54, 30), steel, 4, 7, 0.2f);
      // The handle and a round head, minus a small circle and a wedge that opens the jaw to the
      // upper right.
      const Shape spanner = Subtract(Union(Capsule(46, 82, 74, 54, 6), Circle(78, 50, 14)),
                                     Union(Circle(78, 50, 7), Polygon({78, 50, 96, 40, 96, 24, 86, 30})));
      c.Glow(spanner, WithAlpha(steel, 0.5f), 5);
      c.Fill(spanner, Brighten(steel, 0.5f));
      break;
    }
    case 10: {  // maker badge: our spark in a ring
      const Rgba mint = Hex(0x8cffd8);
      NeonShape(c, Circle(64, 64, 52), mint, 4, 8, 0.2f);
      c.Stroke(Circle(64, 64, 42), WithAlpha(mint, 0.5f), 2);
      // Four tips point up, right, down and left. The smaller star at 45 degrees puts its tips
      // between them.
      const Shape spark = Star(64, 64, 4, 34, 9);
      c.Glow(spark, WithAlpha(Hex(0xffffff), 0.6f), 7);
      c.Fill(spark, Hex(0xffffff));
      c.Fill(Star(64, 64, 4, 20, 5, 45), WithAlpha(mint, 0.9f));
      break;
    }
    case 11:  // back arrow
      RingedIcon(c, Hex(0xffd166), LeftArrow(62, 64, 28));
      break;
    case 12: {  // the gear's middle ring, turning backwards
      const Rgba steel = Hex(0xb8c7ff);
      // Cogs 12 and 13 and hub 14 share the centre (64, 64) and nest without overlap. The hub
      // reaches radius 20, inside this ring's hole of 26. This ring's teeth end at 40, inside the
      // big cog's hole of 44.
      const Shape ring = Cog(64, 64, 40, 6, 10, 26, 0);
      c.Glow(ring, WithAlpha(steel, 0.4f), 5);
      c.Fill(ring, Darken(steel, 0.55f));
      c.Stroke(ring, steel, 2.5f);
      break;
    }
    case 13: {  // the gear's big outer cog
      const Rgba steel = Hex(0x8ce8ff);
      const Shape cog = Cog(64, 64, 60, 9, 12, 44, 0);
      c.Glow(cog, WithAlpha(steel, 0.45f), 6);
      c.Fill(cog, Darken(steel, 0.45f));
      c.Stroke(cog, steel, 3);
      break;
    }
    case 14: {  // the gear's fast hub
      const Rgba hot = Hex(0xffffff);
      // An annulus from 6 to 20, less three holes of radius 4 set 13 pixels out and 120 degrees
      // apart, starting from the top.
      Shape hub = Subtract(Circle(64, 64, 20), Circle(64, 64, 6));
      for (int i = 0; i < 3; ++i) {
        const float a = float(i) * 2 * kPi / 3;
        hub = Subtract(hub, Circle(64 + 13 * std::sin(a), 64 - 13 * std::cos(a), 4));
      }
      c.Glow(hub, WithAlpha(Hex(0x8ce8ff), 0.6f), 5);
      c.Fill(hub, hot);
      break;
    }
    default:
      break;  // spare frames stay empty
  }
}

void PaintOptionIcon(int frame, Canvas& c) {
  // Every option glyph is laid out around (34, 34).
  const float m = 34;
  const Rgba light = Hex(0xe8f6ff);
  switch (frame) {
    case 0: c.Fill(LeftArrow(m - 2, m, 20), Hex(0xffd166)); break;
    // The speaker shifts 4 pixels left because its waves reach right. The body starts at x = 14
    // and the outer arc ends near x = 53.5, so the midpoint lands near 34.
    case 1: Speaker(c, m - 4, m, Hex(0x8cffd8), true); break;
    case 2: MusicNote(c, m, m, Hex(0xff9be8)); break;
    case 3: Monitor(c, m, m, Hex(0x8ce8ff)); break;
    case 4: Stick(c, m, m, Hex(0xffe27a), "L"); break;
    case 5: Stick(c, m, m, Hex(0xffa86b), "R"); break;
    case 47: Gauge(c, m, m, Hex(0x9dff7a)); break;
    case 48: {  // the tile of the drifting background (drawn faintly, 64 pixels apart)
      // Dots at 45-degree offsets fall between the diamond's corners.
      c.Stroke(RegularPolygon(m, m, 4, 22), light, 2.5f);
      c.Fill(Circle(m, m, 3.5f), light);
      for (int i = 0; i < 4; ++i) {
        const float a = float(i) * kPi / 2 + kPi / 4;
        c.Fill(Circle(m + 21 * std::sin(a), m - 21 * std::cos(a), 1.8f), WithAlpha(light, 0.7f));
      }
      break;
    }
    default:
      break;  // rows that the options screen does not show
  }
}

// The pad buttons sheet holds the same sixteen pad pictures that hints draw inline as font glyphs.
void PaintPadButton(int frame, Canvas& canvas) { PaintButtonGlyph(96 + frame, canvas); }
