// neon.h -- the shared look of every picture: glowing outlines, hot cores, dark glass bodies
#pragma once

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/seeded.h"

// A glowing tube around the outline with a dark glass body inside.
void NeonShape(Canvas& canvas, const Shape& shape, Rgba colour, float line, float glow, float bodyShade = 0.25f);
// Just the tube, no body.
void NeonLine(Canvas& canvas, const Shape& shape, Rgba colour, float line, float glow);
Rgba Brighten(Rgba colour, float towardsWhite);
Rgba Darken(Rgba colour, float factor);
