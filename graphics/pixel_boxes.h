// pixel_boxes.h -- rectangles of window pixels: around a shape's corners, and cut into pieces drawn once each
#pragma once

// A rectangle of window pixels, top-left origin, right and bottom excluded.
struct gxtkPixelBox {
    float x0, y0, x1, y1;
};

// At most this many pieces: every piece costs a batch of its own and a scissor change.
constexpr int kMaxPieces = 48;

// The pixels within a pixel of the box around n window-space corners.
gxtkPixelBox AroundCorners(const float* px, const float* py, int n = 4);

// Pixels left out of the pieces: boxes drawn some other way (they do not overlap one another).
struct Holes {
    const gxtkPixelBox* boxes = nullptr;
    int count = 0;
};

// Cuts a union of boxes, less the holes, into at most room boxes that do not overlap (each pixel must be drawn
// once), clipped; returns how many, or room when they do not fit (then draw the shape whole).
int Disjoint(const gxtkPixelBox* boxes, int count, const Holes& holes, const gxtkPixelBox& clip, gxtkPixelBox* out,
             int room);
