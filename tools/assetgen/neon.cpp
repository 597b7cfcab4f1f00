// neon.cpp -- the shared look of every picture: glowing outlines, hot cores, dark glass bodies
#include "tools/assetgen/neon.h"

// Mixes towards opaque white with the alpha kept, so the mix changes only the tint. At 0.75 the
// result is three quarters of the way from the colour to white.
Rgba Brighten(Rgba colour, float towardsWhite) {
  return MixRgba(colour, Rgba{1, 1, 1, colour.a}, towardsWhite);
}

Rgba Darken(Rgba colour, float factor) { return {colour.r * factor, colour.g * factor, colour.b * factor, colour.a}; }

void NeonLine(Canvas& canvas, const Shape& shape, Rgba colour, float line, float glow) {
  // The halo is cast from a ring of the outline taken at half the line width, not from the whole
  // shape, so only the tube glows. Its alpha is 45% of the colour's own alpha.
  if (glow > 0) canvas.Glow(Ring(shape, line * 0.5f), WithAlpha(colour, 0.45f * colour.a), glow);
  canvas.Stroke(shape, colour, line);
  // The narrower stroke, 40% of the width and mostly white, sits on top of the coloured tube as
  // its hot core.
  canvas.Stroke(shape, Brighten(colour, 0.75f), line * 0.4f);
}

void NeonShape(Canvas& canvas, const Shape& shape, Rgba colour, float line, float glow, float bodyShade) {
  if (glow > 0) canvas.Glow(shape, WithAlpha(colour, 0.4f * colour.a), glow);
  // The body is the colour scaled by bodyShade (the default 0.25 gives a quarter of the
  // brightness) at 92% of the colour's alpha. It is filled before the strokes so the tube covers
  // its edge.
  canvas.Fill(shape, WithAlpha(Darken(colour, bodyShade), 0.92f * colour.a));
  canvas.Stroke(shape, colour, line);
  canvas.Stroke(shape, Brighten(colour, 0.75f), line * 0.4f);
}
